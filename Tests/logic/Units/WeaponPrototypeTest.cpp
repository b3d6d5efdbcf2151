// Weapon prototypes: defaults, what the tree gives, the entry's annotations and the copy's rules.
#include <gtest/gtest.h>

#include <cfloat>
#include <memory>

#include "logic/Units/Prototypes.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Units/PrototypeTestData.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"

namespace {

using prototype_test::PrototypeTest;

// The children of that name of the weapon's entry.
size_t ChildrenNamed(const kv::kvString& weapon, std::u16string_view child) {
  kv::kvDMNode* entry = logic::GetWeaponNode(weapon);
  size_t n = 0;
  // Walks the direct children only, so nodes of that name deeper in the entry are not counted. A
  // weapon without an entry gives 0.
  for (kv::kvDMNode* c = entry ? entry->GetFirstChild() : nullptr; c != nullptr; c = c->GetNextSibling())
    if (c->GetName() == child) ++n;
  return n;
}

TEST_F(PrototypeTest, AWeaponWithoutValuesHasEveryDefaultAndBothRules) {
  const logic::UnitWeaponInfo* bare = logic::GetWeaponPrototype(u"Bare");
  // Stops here if the lookup fell back to the dummy, since the checks below are meant for a
  // registered weapon.
  ASSERT_NE(bare, logic::GetDummyWeaponPrototype());
  const logic::UnitWeaponInfo& w = *bare;
  EXPECT_EQ(w.max_range, 100.0f);
  EXPECT_EQ(w.inv_shell_speed, 10);
  EXPECT_EQ(w.close_mult, 1.0f);
  EXPECT_EQ(w.morale_damage, 1);
  EXPECT_EQ(w.burst_shots, 1);
  EXPECT_EQ(w.fire_nodes, 1);
  EXPECT_EQ(w.fire_sector_ui, FLT_MAX);
  for (uint32_t i = 0; i < logic::UnitWeaponInfo::kArmourClasses; ++i) {
    EXPECT_EQ(w.direct_damage[i], 0);
    EXPECT_EQ(w.splash_damage[i], 0);
  }
  // Fields that default to zero are gathered by type, so a failure tells the value but not which
  // field held it.
  const float zeros[] = {w.min_range, w.force, w.deviation, w.hit_chance, w.burn_chance, w.fire_sector,
                         w.fire_sector_v, w.angular_velocity};
  for (float zero : zeros) EXPECT_EQ(zero, 0.0f);
  const int32_t intZeros[] = {w.splash_radius, w.is_grenade, w.fire_range_ui, w.pre_fire_time, w.post_fire_time,
                              w.reload_time, w.max_delay_time, w.burst_inv_rate, w.ignore_obstacles};
  for (int32_t zero : intZeros) EXPECT_EQ(zero, 0);
  EXPECT_TRUE(w.shell_path_model.empty());
  ASSERT_TRUE(w.m_pUpdater && w.m_pCalculator);
  // Each rule object points back at the prototype that owns it, and the copy test below relies on
  // the same link.
  EXPECT_EQ(w.m_pUpdater->m_pPrototype, bare);
  EXPECT_EQ(w.m_pCalculator->m_pPrototype, bare);
}

TEST_F(PrototypeTest, AReadWeaponAnnotatesItsEntryOnceAndIgnoresAGivenIndex) {
  const logic::UnitWeaponInfo* cannon = logic::GetWeaponPrototype(u"Cannon");
  // The second lookup returns the same object. It must not annotate the entry again, which the
  // child counts below would show as one more "name" or "prototypeID".
  EXPECT_EQ(logic::GetWeaponPrototype(u"Cannon"), cannon);
  EXPECT_EQ(cannon->max_range, 300.0f);
  EXPECT_NE(cannon->prototypeID, 77) << "the entry's own prototypeID child has no effect";
  EXPECT_EQ(ChildrenNamed(u"Cannon", u"name"), 1u);
  EXPECT_EQ(ChildrenNamed(u"Cannon", u"prototypeID"), 2u) << "the given one and the registration's";
  // Registration appends its number after the children the data gave, so the last child is the
  // added one, and its text converts back to the prototype's index.
  kv::kvDMNode* added = logic::GetWeaponNode(u"Cannon")->GetLastChild();
  EXPECT_EQ(added->GetName(), u"prototypeID");
  EXPECT_EQ(added->getValue().toInt(), cannon->prototypeID);
}

TEST_F(PrototypeTest, AnUnknownWeaponIsReportedEachTimeAndIsTheDummy) {
  test::LogCapture log;
  EXPECT_EQ(logic::GetWeaponPrototype(u"Ghost"), logic::GetDummyWeaponPrototype());
  // Asked twice on purpose: the failed name is not remembered, so each lookup writes its own
  // report.
  EXPECT_EQ(logic::GetWeaponPrototype(u"Ghost"), logic::GetDummyWeaponPrototype());
  size_t reports = 0;
  for (const auto& line : log.Lines())
    if (line.find(u"Unknown Weapon prototype - Ghost") != std::u16string::npos) ++reports;
  EXPECT_EQ(reports, 2u);
  const logic::UnitWeaponInfo* dummy = logic::GetDummyWeaponPrototype();
  EXPECT_EQ(dummy->prototypeID, -1);
  EXPECT_EQ(dummy->m_pUpdater->m_pPrototype, dummy);
}

TEST_F(PrototypeTest, AWeaponCopyHasRulesOfItsOwnPointingAtTheCopy) {
  const logic::UnitWeaponInfo* mg = logic::GetWeaponPrototype(u"MG");
  logic::CloneStatus status{};
  // The clone comes back as a raw pointer that the caller owns, hence the unique_ptr; the outcome
  // is told through the status argument.
  std::unique_ptr<logic::UnitWeaponInfo> copy(logic::CloneWeaponPrototype(mg, u"MG+copy", status));
  ASSERT_EQ(status, logic::CloneStatus::kCopied);
  EXPECT_EQ(copy->burst_shots, 5);
  EXPECT_EQ(copy->direct_damage[0], 3);
  EXPECT_EQ(copy->m_baseName, u"MG");
  // Plain values such as the 5 burst shots carry over, but the rules must be new objects. Sharing
  // the original's would leave the copy computing from the MG's values, and repointing them would
  // break the MG, which the last line checks.
  EXPECT_EQ(copy->m_pUpdater->m_pPrototype, copy.get());
  EXPECT_EQ(copy->m_pCalculator->m_pPrototype, copy.get());
  EXPECT_NE(copy->m_pUpdater.get(), mg->m_pUpdater.get());
  EXPECT_EQ(mg->m_pUpdater->m_pPrototype, mg);
}

TEST_F(PrototypeTest, TheCalculatorGivesTheDamageOfTheTargetsArmourClass) {
  const logic::UnitWeaponInfo* cannon = logic::GetWeaponPrototype(u"Cannon");
  const logic::UnitPrototype* tank = logic::GetUnitPrototype(u"Tank", false);  // UC_HEAVY_TANK: heavy
  const logic::UnitPrototype* squad = logic::GetUnitPrototype(u"Squad", false);  // UC_INFANTRY: none
  // The same weapon gives 40 against the heavy class and 0 against the class without armour, so
  // the result depends on the target's prototype as well as on the weapon.
  EXPECT_EQ(cannon->m_pCalculator->GetDirectDamage(*tank), 40);
  EXPECT_EQ(cannon->m_pCalculator->GetDirectDamage(*squad), 0);
}

}  // namespace
