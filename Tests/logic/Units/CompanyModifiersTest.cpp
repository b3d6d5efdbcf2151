// Company, price, mixed-company and group modifiers, and the registry's archive: copies of copies
// come back whatever the registry order, and a load that cannot find a source still ends.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dsp/Commands/UnitCommands.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Units/Modifiers.h"
#include "logic/Units/PrototypeModifiers.h"
#include "logic/Units/UnitPrototype.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Units/ModifierTestData.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

using logic::modifier::MT_COMPANY;
using logic::modifier::MT_COMPANY_PROTOTYPE;
using logic::modifier::MT_PRICE;
using logic::modifier::MT_UNIT;
using modifier_test::ModifierTest;
namespace mod = logic::modifier;

// A registered company prototype under its own data name, made from "Riflemen".
const logic::CompanyPrototype* CompanyNamed(const char16_t* name, float armour) {
  // A name already registered is handed back as it stands, so the armour of the first call holds
  // and a later call's value is ignored.
  if (const logic::CompanyPrototype* held = logic::GetCompanyPrototype(name, false)) return held;
  auto copy = std::make_unique<logic::CompanyPrototype>(*logic::GetCompanyPrototype(u"Riflemen", false));
  // Both names are set so that the new prototype counts as data of its own. The overflow report
  // further down compares a copy with [Armour2], not with [Riflemen], for this reason.
  copy->name = copy->m_baseName = name;
  copy->m_info.armor = armour;
  // The registry takes ownership here. Callers get a plain pointer to the registered object, whose
  // prototypeID is what the modifiers are given.
  return logic::RegisterCompanyPrototype(std::move(copy));
}

// Adds one combatant to the inherited state before each test; every company made by CompanyOf
// belongs to it.
class CompanyModifiersTest : public ModifierTest {
 protected:
  void SetUp() override {
    ModifierTest::SetUp();
    owner = AddCombatant();
  }
  // A catalogue entry of the prototype at that price, as the mission set-up makes it.
  void Offer(const char16_t* name, const logic::CompanyPrototype& prototype, int32_t price) {
    // The entry holds the address of the prototype and no copy of it, so the prototype has to
    // outlive the entry. Passing a registered one meets that.
    auto entry = std::make_unique<logic::BuyingCompanyInfo>();
    entry->companyPrototype = &prototype;
    entry->price = price;
    // A failed ASSERT leaves only this helper, and the calling test runs on.
    ASSERT_NE(cs.m_scenarioTracker->insertBuyingInfo(name, std::move(entry)), nullptr);
  }
  // The name must have gone through Offer first, because the entry found is dereferenced at once.
  int32_t Price(const char16_t* name) { return cs.m_scenarioTracker->getReinforcementByName(name)->price; }
  // Here units is a count, not a list. The result is the company's id, which is what MT_COMPANY
  // expects as its target.
  int32_t CompanyOf(int32_t units, const logic::UnitPrototype* prototype) {
    const int32_t id = AddCompany(owner);
    for (int32_t i = 0; i < units; ++i) AddUnitOf(id, prototype);
    return id;
  }
  int32_t owner = -1;
};

// The value is added to the armour of whatever prototype is passed in, while the range check
// measures against the base data. From 2.0 the first copy reaches 2.6 and the second 3.2. That is
// 1.2 above the data and over the limit of 1.0, so it is reported, yet the copy is still made.
TEST_F(CompanyModifiersTest, RatingsGrowPerCopyAndACopyTooFarAboveItsDataIsReported) {
  ASSERT_TRUE(Register({{u"Plate", u"UICompanyArmorModifier", {{u"value", u"0.6"}}},
                        {u"Plate2", u"UICompanyArmorModifier", {{u"value", u"0.6"}}},
                        {u"Step", u"UICompanyArmorModifier", {{u"value", u"1.0"}}}}));
  test::LogCapture log;
  const logic::CompanyPrototype* data = CompanyNamed(u"Armour2", 2.0f);

  mod::LockModifierRegistry();  // as the tracker does around an offer
  mod::ApplyModifierByName(u"Plate", cs, data->prototypeID, MT_COMPANY_PROTOTYPE, 1);
  // Applying a modifier returns no copy. Its id has to be fetched from this registry-wide value
  // before another application replaces it.
  const int32_t first = mod::GetLastModifiedCompanyPrototypeId();
  mod::UnlockModifierRegistry();
  const logic::CompanyPrototype* copy = logic::GetCompanyPrototypeByID(static_cast<uint32_t>(first));
  // A copy is named after its source, then ">" and the modifier's name, so the name spells out the
  // whole chain.
  EXPECT_EQ(copy->name, u"Armour2>Plate");
  EXPECT_FLOAT_EQ(copy->m_info.armor, 2.6f);
  EXPECT_TRUE(log.Text().empty());

  // The same offer again: the same copy and id.
  mod::ApplyModifierByName(u"Plate", cs, data->prototypeID, MT_COMPANY_PROTOTYPE, 1);
  EXPECT_EQ(mod::GetLastModifiedCompanyPrototypeId(), first);

  // The target is the first copy and not the data prototype, which is what makes the two additions
  // pile up.
  mod::ApplyModifierByName(u"Plate2", cs, first, MT_COMPANY_PROTOTYPE, 1);
  const logic::CompanyPrototype* twice =
      logic::GetCompanyPrototypeByID(static_cast<uint32_t>(mod::GetLastModifiedCompanyPrototypeId()));
  EXPECT_FLOAT_EQ(twice->m_info.armor, 3.2f);
  // Comparing the complete list of lines also proves that nothing was logged by the earlier steps.
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{
                             u"ERROR: Modifier: [Plate2] range overflow. (([Armour2>Plate>Plate2].Info.armor - "
                             u"[Armour2].Info.armor) > 1.0f)"});

  log.Clear();
  // 2.0 plus 1.0 is exactly 1.0 above the data. The check asks for more than 1.0, so the limit
  // itself passes without a report.
  mod::ApplyModifierByName(u"Step", cs, data->prototypeID, MT_COMPANY_PROTOTYPE, 1);
  EXPECT_TRUE(log.Text().empty());
  // A kind the class does not handle changes nothing.
  mod::SetLastModifiedCompanyPrototypeId(-5);
  mod::ApplyModifierByName(u"Step", cs, data->prototypeID, MT_UNIT, 1);
  // The planted -5 would have been replaced by the id of a copy, had one been made.
  EXPECT_EQ(mod::GetLastModifiedCompanyPrototypeId(), -5);
}

// The modifier swaps the prototype of the whole company, then sends the display one command per
// unit in the order of m_units. The units' own prototypes stay as they were.
TEST_F(CompanyModifiersTest, ACompanyTakesTheCopyAndTheDisplayHearsOfEachUnit) {
  ASSERT_TRUE(Register({{u"Elite", u"UICompanyFirepowerModifier", {{u"value", u"0.5"}}}}));
  const logic::UnitPrototype* squad = TankNamed(u"CompanySquad");
  const int32_t company = CompanyOf(5, squad);
  cs.GetCompany(company)->SetPrototype(CompanyNamed(u"Firepower", 1.0f));
  // Takes out what the set-up has queued and drops it, so that the five commands counted below
  // come from the modifier alone.
  Take<dsp::CmdBase>();

  // With MT_COMPANY the target is a company id, whereas MT_COMPANY_PROTOTYPE takes a prototype id.
  // Both are plain integers, so mixing them up would still compile.
  mod::ApplyModifierByName(u"Elite", cs, company, MT_COMPANY, 0);
  const logic::CompanyPrototype* copy = cs.GetCompany(company)->GetPrototype();
  EXPECT_EQ(copy->name, u"Firepower>Elite");
  EXPECT_EQ(mod::GetLastModifiedCompanyPrototypeId(), copy->prototypeID);
  const auto commands = Take<dsp::cmd::AssignCompanyPrototype>();
  // Copied into a vector so that the units can be indexed side by side with the commands.
  const std::vector<int32_t> units(cs.GetCompany(company)->m_units.begin(), cs.GetCompany(company)->m_units.end());
  ASSERT_EQ(commands.size(), 5u);
  for (size_t i = 0; i < units.size(); ++i) {
    EXPECT_EQ(commands[i]->m_unitID, units[i]);
    EXPECT_EQ(commands[i]->m_PrototypeID, copy->prototypeID);
    // The command carries the company prototype's id, and the squad prototype of the unit is not
    // exchanged.
    EXPECT_EQ(cs.GetUnit(units[i])->getPrototype(), squad);
  }
  // Company modifiers keep no record per target.
  EXPECT_FALSE(mod::IsModifierAppliedByName(u"Elite", cs, company, MT_COMPANY));
}

// Only the bit 0x100 differs between 0x78101 and 0x78001. The modifier has to copy the primary
// unit as well as the company, since other companies may point to the same unit prototype.
TEST_F(CompanyModifiersTest, RemovePassengerClearsTheCarrierBitOfACopiedPrimaryUnit) {
  ASSERT_TRUE(Register({{u"NoRide", u"RemovePassengerModifier"}}));
  auto unit = std::make_unique<logic::UnitPrototype>(*TankNamed(u"Infantry"));
  unit->name = unit->m_baseName = u"InfantryClass";
  unit->unit_class = 0x78101;
  // The unit is registered first because the company below stores a pointer to the registered
  // object.
  const logic::UnitPrototype* infantry = logic::RegisterUnitPrototype(std::move(unit));
  // CompanyNamed returns a const prototype, so a changed primary unit needs a further copy,
  // registered under a name of its own.
  auto company = std::make_unique<logic::CompanyPrototype>(*CompanyNamed(u"Walkers", 1.0f));
  company->name = company->m_baseName = u"WalkersOfInfantry";
  company->m_pPrimaryUnit = infantry;
  const logic::CompanyPrototype* walkers = logic::RegisterCompanyPrototype(std::move(company));

  // Index 0 is the single modifier registered above.
  mod::ApplyModifierByIndex(0, cs, walkers->prototypeID, MT_COMPANY_PROTOTYPE, 1);
  const logic::CompanyPrototype* copy =
      logic::GetCompanyPrototypeByID(static_cast<uint32_t>(mod::GetLastModifiedCompanyPrototypeId()));
  EXPECT_EQ(copy->GetPrimaryUnitPrototype()->unit_class, 0x78001);
  // The copied unit follows the same naming rule as a copied company.
  EXPECT_EQ(copy->GetPrimaryUnitPrototype()->name, u"InfantryClass>NoRide");
  // The source unit keeps its bit, so the change was made on the copy alone.
  EXPECT_EQ(infantry->unit_class, 0x78101);
}

// Half of 301 is 150.5, which is stored as 150. HalfAgain has the same value but is another
// modifier, so it scales once more, from 150 to 75.
TEST_F(CompanyModifiersTest, APriceIsScaledOncePerModifierAndDataName) {
  ASSERT_TRUE(Register({{u"Half", u"PriceModifier", {{u"value", u"0.5"}}},
                        {u"HalfAgain", u"PriceModifier", {{u"value", u"0.5"}}}}));
  const logic::CompanyPrototype* offer = CompanyNamed(u"Priced", 1.0f);
  // The entry bears the prototype's own name, while the modifier is given nothing but the
  // prototype's id.
  Offer(u"Priced", *offer, 301);
  mod::ApplyModifierByName(u"Half", cs, offer->prototypeID, MT_PRICE, 1);
  EXPECT_EQ(Price(u"Priced"), 150);
  mod::ApplyModifierByName(u"Half", cs, offer->prototypeID, MT_PRICE, 1);
  mod::ApplyModifierByName(u"Half", cs, offer->prototypeID, MT_COMPANY, 1);
  // Covers both calls before it: the repeated MT_PRICE and the one with MT_COMPANY leave the price
  // alone. One more halving would show 75.
  EXPECT_EQ(Price(u"Priced"), 150);
  mod::ApplyModifierByName(u"HalfAgain", cs, offer->prototypeID, MT_PRICE, 1);
  EXPECT_EQ(Price(u"Priced"), 75);
}

TEST_F(CompanyModifiersTest, MixedCompanyHandsOutPrototypesCountByCount) {
  // The counts are written once in decimal and once in hexadecimal; "0x3" has to be read as 3.
  // Together the items provide five places.
  ASSERT_TRUE(Register({{u"Mix",
                         u"MixedCompany",
                         {},
                         {{u"items/unit", {{u"prototype", u"MixA"}, {u"count", u"2"}}},
                          {u"items/unit", {{u"prototype", u"MixB"}, {u"count", u"0x3"}}}}}}));
  // The modifier resolved its names when loaded; register them first, then load again.
  const logic::UnitPrototype* a = TankNamed(u"MixA");
  const logic::UnitPrototype* b = TankNamed(u"MixB");
  const logic::UnitPrototype* start = TankNamed(u"MixStart");
  ASSERT_TRUE(mod::ResetModifierRegistry());
  // Four units use up only part of the five places and get a, a, b, b. With six, the last unit
  // finds no place left and keeps the prototype it started with.
  for (int32_t size : {4, 6}) {
    const int32_t company = CompanyOf(size, start);
    mod::ApplyModifierByName(u"Mix", cs, company, MT_COMPANY, 0);
    std::vector<const logic::UnitPrototype*> got;
    for (int32_t id : cs.GetCompany(company)->m_units) got.push_back(cs.GetUnit(id)->getPrototype());
    std::vector<const logic::UnitPrototype*> expected = {a, a, b, b, b, start};
    // Cuts the list to the first four for the small company and leaves all six for the large one.
    expected.resize(static_cast<size_t>(size));
    EXPECT_EQ(got, expected) << size;
  }
}

TEST_F(CompanyModifiersTest, AGroupAppliesInOrderAndRevertsBackwards) {
  // XQZ names Q, which is not registered, and Loop names itself. Neither keeps the registration
  // from succeeding; the effect shows only when they are applied.
  ASSERT_TRUE(Register({{u"X", u"HealthModifier", {{u"value", u"2"}}},
                        {u"Y", u"HealthModifier", {{u"value", u"3"}}},
                        {u"Z", u"HealthModifier", {{u"value", u"5"}}},
                        {u"XYZ",
                         u"GroupModifier",
                         {},
                         {{u"items/modifier", {{u"name", u"X"}}},
                          {u"items/modifier", {{u"name", u"Y"}}},
                          {u"items/modifier", {{u"name", u"Z"}}}}},
                        {u"XQZ",
                         u"GroupModifier",
                         {},
                         {{u"items/modifier", {{u"name", u"X"}}},
                          {u"items/modifier", {{u"name", u"Q"}}},
                          {u"items/modifier", {{u"name", u"Z"}}}}},
                        {u"Loop", u"GroupModifier", {}, {{u"items/modifier", {{u"name", u"Loop"}}}}}}));
  const logic::UnitPrototype* p = TankNamed(u"Grouped", 1);
  const int32_t company = CompanyOf(2, p);
  const int32_t unit = cs.GetCompany(company)->m_units.front();
  const int32_t other = cs.GetCompany(company)->m_units.back();

  // Each member works on the result of the one before it, which the order in the copy's name makes
  // visible.
  mod::ApplyModifierByName(u"XYZ", cs, unit, MT_UNIT, 0);
  EXPECT_EQ(cs.GetUnit(unit)->getPrototype()->name, u"Grouped>X>Y>Z");
  EXPECT_TRUE(mod::IsModifierAppliedByName(u"XYZ", cs, unit, MT_UNIT));
  // Reverting backwards restores each step; forwards would end on Grouped>X>Y.
  mod::RevertModifierByName(u"XYZ", cs, unit, MT_UNIT);
  // Comparing pointers shows that the unit is back on the very prototype it began with, not on an
  // equal copy.
  EXPECT_EQ(cs.GetUnit(unit)->getPrototype(), p);
  // The record of each member is gone too, so nothing is left that a later revert could act on.
  EXPECT_TRUE(cs.m_ModifierDataMap.empty());

  mod::ApplyModifierByName(u"XQZ", cs, other, MT_UNIT, 0);
  // The unknown Q is passed over and Z still follows.
  EXPECT_EQ(cs.GetUnit(other)->getPrototype()->name, u"Grouped>X>Z");
  // X and Z are in force on this unit, but a group counts as applied only if each member does, and
  // Q never can.
  EXPECT_FALSE(mod::IsModifierAppliedByName(u"XQZ", cs, other, MT_UNIT));
  // The answer depends on the kind of target: for the company it is true, although the group was
  // applied to one unit only.
  EXPECT_TRUE(mod::IsModifierAppliedByName(u"XQZ", cs, company, MT_COMPANY));

  // A group inside itself is refused, not followed without end.
  test::LogCapture log;
  mod::ApplyModifierByName(u"Loop", cs, other, MT_UNIT, 0);
  EXPECT_FALSE(mod::IsModifierAppliedByName(u"Loop", cs, other, MT_UNIT));
  EXPECT_NE(log.Text().find(u"GroupModifier [Loop] contains itself"), std::u16string::npos);
}

// ----- the registry's archive --------------------------------------------------------------------

struct RegistryRoot {
  // The registry is reached through free functions, while SaveRoot and LoadRoot want an object
  // with a Serialize method. This type bridges the two and holds no state, so a new instance will
  // do for each run.
  void Serialize(kv::Archive& ar) { mod::SerializeModifierRegistry(ar); }
};

// An empty vector means that saving failed, so callers must check for it before they load.
std::vector<uint8_t> SaveRegistry() {
  ArchiveHolder holder;
  kv::kvMemStream stream;
  RegistryRoot root;
  if (!kv::SaveRoot(*holder.CreateBinary(), stream, root)) return {};
  return stream.ToBytes();
}

// Taken by value because the stream gets a writable pointer into the buffer. The parameter
// outlives the stream, and the caller's bytes stay as they are.
bool LoadRegistry(std::vector<uint8_t> bytes) {
  kv::kvMemStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  ArchiveHolder holder;
  RegistryRoot root;
  return kv::LoadRoot(*holder.CreateBinary(), stream, root);
}

// A stands before B in the registry, yet A's copy Saved>B>A is built on Saved>B. A load making one
// pass in registry order would reach A before its source exists.
TEST_F(CompanyModifiersTest, CopiesOfCopiesMadeAgainstRegistryOrderComeBack) {
  const std::vector<modifier_test::Item> items = {{u"A", u"HealthModifier", {{u"value", u"2"}}},
                                                  {u"B", u"WeaponPrototypeModifier", {{u"value", u"1"}}},
                                                  {u"C", u"UICompanyRangeModifier", {{u"value", u"0.25"}}},
                                                  {u"D", u"PriceModifier", {{u"value", u"0.5"}}}};
  ASSERT_TRUE(Register(items));
  const int32_t unit = AddUnitOf(AddCompany(owner), TankNamed(u"Saved", 10));
  mod::ApplyModifierByName(u"B", cs, unit, MT_UNIT, 0);
  mod::ApplyModifierByName(u"A", cs, unit, MT_UNIT, 0);  // Saved>B>A: A's source is B's copy
  const logic::CompanyPrototype* offer = CompanyNamed(u"SavedOffer", 1.0f);
  mod::ApplyModifierByName(u"C", cs, offer->prototypeID, MT_COMPANY_PROTOTYPE, 1);
  // This time the source is a copy made by the same modifier, so C depends on its own earlier
  // result.
  mod::ApplyModifierByName(u"C", cs, mod::GetLastModifiedCompanyPrototypeId(), MT_COMPANY_PROTOTYPE, 1);
  Offer(u"SavedOffer", *offer, 10);
  mod::ApplyModifierByName(u"D", cs, offer->prototypeID, MT_PRICE, 1);
  const std::vector<uint8_t> bytes = SaveRegistry();
  ASSERT_FALSE(bytes.empty());

  // A loaded game starts from a fresh store and registry.
  logic::RemoveModifiedPrototypes();
  ASSERT_TRUE(Register(items));
  // Makes sure the copy is really gone, so that finding it after the load proves it came from the
  // archive.
  ASSERT_EQ(logic::GetUnitPrototype(u"Saved>B>A", false), nullptr);
  ASSERT_TRUE(LoadRegistry(bytes));
  const logic::UnitPrototype* copy = logic::GetUnitPrototype(u"Saved>B>A", false);
  ASSERT_NE(copy, nullptr);
  // The data health of 10 doubled by A.
  EXPECT_EQ(copy->max_HP, 20);
  // A's copy still carries B's weapon, so it was rebuilt from Saved>B and not from the data
  // prototype.
  EXPECT_EQ(copy->m_states[2].m_weapons[0].m_pWeapon->name, u"MG>B");
  EXPECT_NE(logic::GetWeaponPrototype(u"Cannon>B")->m_baseName, u"");
  const logic::CompanyPrototype* twice = logic::GetCompanyPrototype(u"SavedOffer>C>C", false);
  ASSERT_NE(twice, nullptr);
  // SavedOffer was made from Riflemen with the range unchanged, and two applications of C add 0.25
  // each.
  EXPECT_FLOAT_EQ(twice->m_info.range, logic::GetCompanyPrototype(u"Riflemen", false)->m_info.range + 0.5f);
  // The price was scaled once already: the loaded modifier knows it.
  mod::ApplyModifierByName(u"D", cs, offer->prototypeID, MT_PRICE, 1);
  // The entry went from 10 to 5 before saving. A loaded modifier without its memory of scaled
  // names would have halved it again.
  EXPECT_EQ(Price(u"SavedOffer"), 5);
}

TEST_F(CompanyModifiersTest, ALoadNamingAMissingSourceEnds) {
  const std::vector<modifier_test::Item> items = {{u"A", u"HealthModifier", {{u"value", u"2"}}},
                                                  {u"B", u"HealthModifier", {{u"value", u"3"}}}};
  ASSERT_TRUE(Register(items));
  // A source that the next game's store will not hold: it reads as a modified prototype.
  auto ghost = std::make_unique<logic::UnitPrototype>(*TankNamed(u"GhostData"));
  // Only name changes, unlike in CompanyNamed: m_baseName stays as copied, so the two differ.
  ghost->name = u"Ghost";
  const int32_t unit = AddUnitOf(AddCompany(owner), logic::RegisterUnitPrototype(std::move(ghost)));
  // The chain is Ghost, Ghost>B, Ghost>B>A. Both copies hang on a prototype that is removed before
  // the load.
  mod::ApplyModifierByName(u"B", cs, unit, MT_UNIT, 0);
  mod::ApplyModifierByName(u"A", cs, unit, MT_UNIT, 0);
  const std::vector<uint8_t> bytes = SaveRegistry();
  ASSERT_FALSE(bytes.empty());

  logic::RemoveModifiedPrototypes();
  ASSERT_TRUE(Register(items));
  test::LogCapture log;
  // Missing sources do not fail the load; the copies concerned are left out and reported.
  EXPECT_TRUE(LoadRegistry(bytes));
  EXPECT_EQ(logic::GetUnitPrototype(u"Ghost>B>A", false), nullptr);
  // Without Ghost there is no Ghost>B, and without that no Ghost>B>A, so each link of the chain
  // has a report of its own.
  EXPECT_NE(log.Text().find(u"the source prototype Ghost>B is missing"), std::u16string::npos);
  EXPECT_NE(log.Text().find(u"the source prototype Ghost is missing"), std::u16string::npos);
}

}  // namespace
