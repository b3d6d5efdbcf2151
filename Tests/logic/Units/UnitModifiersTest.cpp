// Unit and weapon prototype modifiers: the copies they give units, what each class changes, the
// records a revert uses, and the hidden states StateUnhider leaves.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "logic/Fortification/LFortificationManager.h"
#include "logic/Units/Modifiers.h"
#include "logic/Units/PrototypeModifiers.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Units/ModifierTestData.h"

namespace {

using logic::modifier::MT_COMPANY;
using logic::modifier::MT_UNIT;
using modifier_test::ModifierTest;
namespace mod = logic::modifier;

// Runs modifiers against units of one company and looks at the prototype each unit ends up with. A
// test first registers its modifiers, whose index is their place in that list, then adds units and
// applies modifiers by name or index. Applying one moves the unit to a copied prototype named
// "source>modifier" and leaves a record in cs under the modifier index and unit ID, which a revert
// uses to go back. Prototypes are compared by address where sharing or an exact return matters.
class UnitModifiersTest : public ModifierTest {
 protected:
  // Reads the unit's prototype at the moment of the call. Applying or reverting a modifier changes
  // which prototype the unit points to, so a reference taken earlier goes on showing the earlier
  // one. The unit must still be in cs.
  const logic::UnitPrototype& PrototypeOf(int32_t unitID) { return *cs.GetUnit(unitID)->getPrototype(); }
  int32_t company = -1;
  // The base set-up runs first because the combatant and company are added through the base
  // fixture.
  void SetUp() override {
    ModifierTest::SetUp();
    company = AddCompany(AddCombatant());
  }
};

// The last argument of the apply calls decides the hit points: with 0 the fresh unit goes to the
// new maximum, 100 * 1.5 = 150, while with 1 the wounded unit stays at 40.
TEST_F(UnitModifiersTest, HealthGivesTheCopyOnceAndKeepsOrResetsHitPoints) {
  ASSERT_TRUE(Register({{u"Veteran", u"HealthModifier", {{u"value", u"1.5"}}}}));
  const logic::UnitPrototype* p = TankNamed(u"HP100", 100);
  const int32_t fresh = AddUnitOf(company, p);
  const int32_t wounded = AddUnitOf(company, p);
  cs.GetUnit(wounded)->m_HP = 40;

  EXPECT_TRUE(mod::ApplyModifierByName(u"Veteran", cs, fresh, MT_UNIT, 0));
  const logic::UnitPrototype& copy = PrototypeOf(fresh);
  EXPECT_EQ(copy.name, u"HP100>Veteran");
  EXPECT_EQ(copy.m_baseName, u"HP100");
  EXPECT_EQ(copy.max_HP, 150);
  EXPECT_EQ(cs.GetUnit(fresh)->m_HP, 150);
  // The record is the source prototype itself, the one the revert below puts back.
  EXPECT_EQ(cs.GetModifierData(0, fresh), p);
  EXPECT_TRUE(mod::IsModifierAppliedByIndex(0, cs, fresh, MT_UNIT));
  // The record counts only for the target type it was made for; the same ID asked about as a
  // company has none.
  EXPECT_FALSE(mod::IsModifierAppliedByIndex(0, cs, fresh, MT_COMPANY));

  // The second unit of the prototype reuses the copy: no new index, no second source name.
  EXPECT_TRUE(mod::ApplyModifierByIndex(0, cs, wounded, MT_UNIT, 1));
  // Compares addresses, so an equal but separate second copy would fail.
  EXPECT_EQ(&PrototypeOf(wounded), &copy);
  EXPECT_EQ(cs.GetUnit(wounded)->m_HP, 40);
  const auto* health = dynamic_cast<mod::HealthModifier*>(mod::GetModifierByIndex(0));
  ASSERT_NE(health, nullptr);
  EXPECT_EQ(health->m_prototypeNames, std::vector<kv::kvString>{u"HP100"});

  // Revert: the prototype back, hit points kept, the record gone.
  EXPECT_TRUE(mod::RevertModifierByIndex(0, cs, fresh, MT_UNIT));
  EXPECT_EQ(&PrototypeOf(fresh), p);
  // The revert does not cut hit points down to the restored maximum: the unit keeps 150 on a
  // prototype made with 100.
  EXPECT_EQ(cs.GetUnit(fresh)->m_HP, 150);
  EXPECT_FALSE(mod::IsModifierAppliedByIndex(0, cs, fresh, MT_UNIT));
}

// The numbers tell truncation from the other roundings: 101 * 0.95 = 95.95 gives 95, where
// rounding to nearest would give 96, and -7 * 0.95 = -6.65 gives -6, where rounding down would
// give -7.
TEST_F(UnitModifiersTest, IntegerFieldsAreTruncatedTowardZero) {
  ASSERT_TRUE(Register({{u"Tired", u"HealthModifier", {{u"value", u"0.95"}}},
                        {u"Slow", u"InvShellSpeedModifier", {{u"value", u"0.95"}}}}));
  auto weapon = std::make_unique<logic::UnitWeaponInfo>(*logic::GetWeaponPrototype(u"MG"));
  // The copied weapon needs a name of its own before it is registered, since registering a name
  // already held gives back the held weapon.
  weapon->name = weapon->m_baseName = u"ShellMinus7";
  weapon->inv_shell_speed = -7;
  const logic::UnitWeaponInfo* shell = logic::RegisterWeaponPrototype(std::move(weapon));
  auto prototype = std::make_unique<logic::UnitPrototype>(*TankNamed(u"HP101", 101));
  prototype->name = prototype->m_baseName = u"HP101Shell";
  prototype->m_states[2].m_weapons[0].m_pWeapon = shell;
  const int32_t unit = AddUnitOf(company, logic::RegisterUnitPrototype(std::move(prototype)));

  mod::ApplyModifierByName(u"Tired", cs, unit, MT_UNIT, 0);
  EXPECT_EQ(PrototypeOf(unit).max_HP, 95);
  mod::ApplyModifierByName(u"Slow", cs, unit, MT_UNIT, 0);
  // The second modifier works on the first one's copy, so the names chain in the order of
  // application. The weapon was changed only by the second, so its name below has just that one
  // suffix.
  EXPECT_EQ(PrototypeOf(unit).name, u"HP101Shell>Tired>Slow");
  EXPECT_EQ(PrototypeOf(unit).m_states[2].m_weapons[0].m_pWeapon->inv_shell_speed, -6);
  EXPECT_EQ(PrototypeOf(unit).m_states[2].m_weapons[0].prototype, u"ShellMinus7>Slow");
}

// The second application starts from the first copy, not from the source: 100 becomes 150, then
// 225. One revert therefore returns to the copy with 150.
TEST_F(UnitModifiersTest, AppliedTwiceStacksAndOneRevertLeavesTheFirstCopy) {
  ASSERT_TRUE(Register({{u"A", u"HealthModifier", {{u"value", u"1.5"}}}, {u"B", u"ArmorModifier", {{u"value", u"2"}}}}));
  const logic::UnitPrototype* p = TankNamed(u"Stack", 100);
  const int32_t unit = AddUnitOf(company, p);
  mod::ApplyModifierByName(u"A", cs, unit, MT_UNIT, 0);
  const logic::UnitPrototype* first = &PrototypeOf(unit);
  mod::ApplyModifierByName(u"A", cs, unit, MT_UNIT, 0);
  EXPECT_EQ(PrototypeOf(unit).name, u"Stack>A>A");
  EXPECT_EQ(PrototypeOf(unit).max_HP, 225);
  mod::RevertModifierByName(u"A", cs, unit, MT_UNIT);
  EXPECT_EQ(&PrototypeOf(unit), first);

  // A, B, then revert A: back to what the unit had before A; B's record remains.
  const int32_t other = AddUnitOf(company, p);
  mod::ApplyModifierByName(u"A", cs, other, MT_UNIT, 0);
  mod::ApplyModifierByName(u"B", cs, other, MT_UNIT, 0);
  EXPECT_FLOAT_EQ(PrototypeOf(other).m_states[0].armor_front, 2.0f);
  mod::RevertModifierByName(u"A", cs, other, MT_UNIT);
  // The revert goes straight to the prototype recorded when A was applied, so B's armor change
  // disappears with it, although B still counts as applied.
  EXPECT_EQ(&PrototypeOf(other), p);
  EXPECT_TRUE(mod::IsModifierAppliedByName(u"B", cs, other, MT_UNIT));
}

// Two modifiers are applied to the unit that goes, to show that its removal clears its records
// under every index used, while the other unit's record under index 0 is left alone.
TEST_F(UnitModifiersTest, ARemovedUnitLeavesNoRecord) {
  ASSERT_TRUE(Register({{u"A", u"HealthModifier", {{u"value", u"2"}}}, {u"B", u"UnitPrototypeModifier"}}));
  const int32_t unit = AddUnitOf(company, TankNamed(u"Gone"));
  const int32_t stays = AddUnitOf(company, TankNamed(u"Gone"));
  mod::ApplyModifierByIndex(0, cs, unit, MT_UNIT, 0);
  mod::ApplyModifierByIndex(1, cs, unit, MT_UNIT, 0);
  mod::ApplyModifierByIndex(0, cs, stays, MT_UNIT, 0);
  cs.RemoveUnit(unit);
  EXPECT_EQ(cs.GetModifierData(0, unit), nullptr);
  EXPECT_EQ(cs.GetModifierData(1, unit), nullptr);
  EXPECT_NE(cs.GetModifierData(0, stays), nullptr);
  // Nothing left to revert for a unit that is gone.
  EXPECT_TRUE(mod::RevertModifierByIndex(0, cs, unit, MT_UNIT));
}

TEST_F(UnitModifiersTest, WeaponModifiersChangeOnlyTheChosenMounts) {
  // The choice goes by weaponID, not by position in the mount list: weapon 3 sits at m_weapons[2]
  // of state 2.
  ASSERT_TRUE(Register({{u"Long", u"MaxRangeModifier", {{u"value", u"2"}, {u"items/weaponID", u"1, 3"}}},
                        {u"All", u"DeviationModifier", {{u"value", u"0.5"}}}}));
  auto prototype = std::make_unique<logic::UnitPrototype>(*logic::GetUnitPrototype(u"Tank", false));
  prototype->name = prototype->m_baseName = u"FourMounts";
  logic::UnitStateInfo& c = prototype->m_states[2];  // C: MG as weapon 1
  // The copied mount brings its old weaponID along, so the next line must give it a new one, or
  // two mounts would answer to the same ID.
  c.m_weapons.push_back(prototype->m_states[1].m_weapons[0]);
  c.m_weapons.back().weaponID = 2;  // Cannon
  // Pushing an element of the vector into the same vector is allowed; push_back has to work even
  // when it reallocates.
  c.m_weapons.push_back(c.m_weapons[0]);
  c.m_weapons.back().weaponID = 3;  // MG again
  const logic::UnitPrototype* p = logic::RegisterUnitPrototype(std::move(prototype));
  const int32_t unit = AddUnitOf(company, p);

  mod::ApplyModifierByName(u"Long", cs, unit, MT_UNIT, 0);
  const logic::UnitPrototype& copy = PrototypeOf(unit);
  const float mgRange = logic::GetWeaponPrototype(u"MG")->max_range;
  // The same address as the registered weapon means that this mount was skipped and not given an
  // equal copy.
  EXPECT_EQ(copy.m_states[1].m_weapons[0].m_pWeapon, logic::GetWeaponPrototype(u"Cannon"));  // weapon 0
  EXPECT_EQ(copy.m_states[2].m_weapons[1].m_pWeapon, logic::GetWeaponPrototype(u"Cannon"));  // weapon 2
  // Weapons 1 and 3 share one copy.
  EXPECT_EQ(copy.m_states[2].m_weapons[0].m_pWeapon, copy.m_states[2].m_weapons[2].m_pWeapon);
  EXPECT_EQ(copy.m_states[2].m_weapons[0].m_pWeapon->name, u"MG>Long");
  EXPECT_FLOAT_EQ(copy.m_states[2].m_weapons[0].m_pWeapon->max_range, 2.0f * mgRange);
  EXPECT_EQ(copy.m_states[2].m_weapons[0].m_pWeapon->m_baseName, u"MG");
  // The source prototype's mounts are untouched.
  EXPECT_EQ(p->m_states[2].m_weapons[0].m_pWeapon, logic::GetWeaponPrototype(u"MG"));

  // Without a choice every weapon of every state changes.
  mod::ApplyModifierByName(u"All", cs, unit, MT_UNIT, 0);
  // The cannon was skipped by the first modifier, so its name has one suffix, while the MG mount
  // builds on its earlier copy and has two.
  EXPECT_EQ(PrototypeOf(unit).m_states[1].m_weapons[0].m_pWeapon->name, u"Cannon>All");
  EXPECT_EQ(PrototypeOf(unit).m_states[2].m_weapons[0].m_pWeapon->name, u"MG>Long>All");
}

// The names in the value are tried against the unit's states, and an unknown one is passed over:
// "Nowhere, C" still finds C. The unit then moves from state 0 to state 2, state 0 becomes hidden
// and state 2 visible.
TEST_F(UnitModifiersTest, StateUnhiderSwitchesAHiddenStateOrSaysThereIsNone) {
  ASSERT_TRUE(Register({{u"OnlyC", u"StateUnhider", {{u"value", u"Nowhere, C"}}},
                        {u"None", u"StateUnhider", {{u"value", u"Nowhere"}}}}));
  test::LogCapture log;
  const int32_t unit = AddUnitOf(company, TankNamed(u"Hider"));
  ASSERT_EQ(cs.GetUnit(unit)->m_StateID, 0);
  mod::ApplyModifierByName(u"OnlyC", cs, unit, MT_UNIT, 1);
  EXPECT_EQ(PrototypeOf(unit).m_states[0].hidden, 1);
  EXPECT_EQ(PrototypeOf(unit).m_states[2].hidden, 0);
  EXPECT_EQ(cs.GetUnit(unit)->m_StateID, 2);
  // Has to be checked before the second modifier is applied, because the captured log keeps
  // growing and that one does write the message.
  EXPECT_EQ(log.Text().find(u"No valid state"), std::u16string::npos);

  mod::ApplyModifierByName(u"None", cs, unit, MT_UNIT, 1);
  // With no matching state the unit stays in the state it already had.
  EXPECT_EQ(cs.GetUnit(unit)->m_StateID, 2);
  EXPECT_NE(log.Text().find(u"No valid state after applying modifier."), std::u16string::npos);
}

TEST_F(UnitModifiersTest, MissingValuesFailAStateUnhiderAndAreReportedElsewhere) {
  test::LogCapture log;
  // Registration stops at the StateUnhider without a value: the three entries before it are kept,
  // and the last one is never reached. That is why the count is 3 and why only one missing value
  // is reported, although two HealthModifiers lack theirs.
  EXPECT_FALSE(Register({{u"Bare", u"HealthModifier"},
                         {u"Copy", u"WeaponPrototypeModifier"},  // copies only: no factor to miss
                         {u"NoRide", u"RemovePassengerModifier"},
                         {u"Hidden", u"StateUnhider"},
                         {u"Later", u"HealthModifier"}}));
  EXPECT_EQ(mod::GetModifierCount(), 3);
  // A missing factor leaves the modifier registered with a value of 0.
  EXPECT_FLOAT_EQ(dynamic_cast<mod::HealthModifier&>(*mod::GetModifierByIndex(0)).m_value, 0.0f);
  size_t records = 0;
  // Each line of the log adds 1 if it holds the text and 0 if not.
  for (const std::u16string& line : log.Lines()) records += line.find(u"has no \"value\"") != std::u16string::npos;
  EXPECT_EQ(records, 1u);
  EXPECT_NE(log.Text().find(u"[Bare] has no \"value\""), std::u16string::npos);
}

TEST_F(UnitModifiersTest, FortModifierListsItsPrototypesForTheFortificationManager) {
  ASSERT_TRUE(Register({{u"Bunker",
                         u"FortModifier",
                         {{u"value", u"C"}},
                         {{u"items/unit", {{u"prototype", u"Tank"}}}, {u"items/unit", {{u"prototype", u"NoSuchUnit"}}}}}}));
  // A fortification modifier is applied without a unit, hence the target -1; its result is a list
  // kept by the manager under the modifier's index.
  mod::ApplyModifierByIndex(0, cs, -1, mod::MT_FORTIFICATION, 0);
  const std::list<int32_t>* accepted = cs.m_poFortificationManager->getModifierPrototypes(0);
  ASSERT_NE(accepted, nullptr);
  // An unknown prototype name is not dropped from the list: it turns into the ID of the dummy
  // prototype, in the same position.
  EXPECT_EQ(*accepted, (std::list<int32_t>{logic::GetUnitPrototype(u"Tank", false)->prototypeID,
                                             logic::GetDummyUnitPrototype()->prototypeID}));
}

// The group has index 2, after its members at 0 and 1. Its list holds the members' prototypes in
// the order the group names them, and the unknown member "Nobody" adds nothing.
TEST_F(UnitModifiersTest, AGroupOfFortModifiersJoinsTheirListsOnce) {
  ASSERT_TRUE(Register({{u"Tanks", u"FortModifier", {{u"value", u"C"}}, {{u"items/unit", {{u"prototype", u"Tank"}}}}},
                        {u"Cars", u"FortModifier", {{u"value", u"Drive"}}, {{u"items/unit", {{u"prototype", u"WideCar"}}}}},
                        {u"Both",
                         u"GroupModifier",
                         {},
                         {{u"items/modifier", {{u"name", u"Tanks"}}},
                          {u"items/modifier", {{u"name", u"Nobody"}}},
                          {u"items/modifier", {{u"name", u"Cars"}}}}}}));
  const int32_t tank = logic::GetUnitPrototype(u"Tank", false)->prototypeID;
  const int32_t car = logic::GetUnitPrototype(u"WideCar", false)->prototypeID;
  mod::ApplyModifierByName(u"Both", cs, -1, mod::MT_FORTIFICATION, 0);
  const std::list<int32_t>* joined = cs.m_poFortificationManager->getModifierPrototypes(2);
  ASSERT_NE(joined, nullptr);
  EXPECT_EQ(*joined, (std::list<int32_t>{tank, car}));
  // A list once given stays.
  cs.m_poFortificationManager->setModifierPrototypes(0, {car});
  // Index 0 already had its list although only the group was applied, so applying a group fills
  // the lists of its members too. The later call with the car is ignored and the tank stays.
  EXPECT_EQ(*cs.m_poFortificationManager->getModifierPrototypes(0), std::list<int32_t>{tank});
}

}  // namespace
