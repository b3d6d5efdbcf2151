// Upgrades and modifiers on the combat state: what reaches which target, in which order, and the
// modifiers' per-target records.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Units/Modifiers.h"
#include "logic/Units/UpgradeManager.h"
#include "tests/logic/Combat/CombatStateFixture.h"

namespace {

// One application: modifier name, target id, target kind, parameter.
struct Applied {
  std::u16string modifier;
  int32_t target;
  int32_t kind;
  int32_t parameter;
  friend bool operator==(const Applied&, const Applied&) = default;
};

// Changes nothing in the battle and only logs each call, so a test can compare targets and order
// exactly. The log is held by reference and the registry is shared by all tests, which is why the
// fixture empties the registry before its log is destroyed.
class RecordingModifier : public logic::modifier::ModifierBase {
 public:
  RecordingModifier(const char16_t* name, std::vector<Applied>& log) : m_name(name), m_log(log) {}
  void Apply(logic::CombatState&, int32_t targetID, int32_t targetKind, int32_t parameter) override {
    m_log.push_back({m_name, targetID, targetKind, parameter});
  }

 private:
  std::u16string m_name;
  std::vector<Applied>& m_log;
};

class UpgradesTest : public combat_test::CombatStateTest {
 protected:
  UpgradesTest() {
    // The registries outlive a single test, so entries left by an earlier one are cleared before
    // these names are registered.
    Reset();
    const int32_t armour = logic::modifier::AddModifier(std::make_unique<RecordingModifier>(u"armour", log), u"armour");
    const int32_t health = logic::modifier::AddModifier(std::make_unique<RecordingModifier>(u"health", log), u"health");
    logic::modifier::AddModifier(std::make_unique<RecordingModifier>(u"scenario", log), u"scenario");
    // A set of prototype names restricts an upgrade to those prototypes. The empty set of the next
    // upgrade means no restriction among companies and units, so a Panzer gets health but not
    // armour.
    AddUpgrade(u"Tiger armour", armour, {u"UpgradesTest Tiger"});
    AddUpgrade(u"Field medics", health, {});
    tiger.name = u"UpgradesTest Tiger";
    panzer.name = u"UpgradesTest Panzer";
    owner = AddCombatant();
    logic::CombatantInfo& record = cs.m_scenarioTracker->insertCombatant(owner);
    // The unregistered names stand between or before valid ones to show that they are skipped and
    // do not end the list.
    record.upgrades = {u"Tiger armour", u"not registered", u"Field medics"};
    record.modifiers = {u"not registered", u"scenario"};
  }
  ~UpgradesTest() override { Reset(); }
  static void Reset() {
    logic::modifier::ClearModifierRegistry();
    logic::UpgradeManager::Instance().clear();
  }
  static void AddUpgrade(const char16_t* uid, int32_t modifier, std::set<kv::kvString> prototypes) {
    auto upgrade = std::make_unique<logic::UpgradeInfo>();
    upgrade->m_textUid = uid;
    upgrade->m_modifier = modifier;
    upgrade->m_prototypeNames = std::move(prototypes);
    ASSERT_TRUE(logic::UpgradeManager::Instance().addUpgrade(std::move(upgrade)));
  }
  int32_t AddUnitOf(int32_t companyID, const logic::UnitPrototype& prototype) {
    const int32_t id = AddUnit(companyID);
    cs.GetUnit(id)->m_pPrototype = &prototype;
    return id;
  }

  std::vector<Applied> log;
  logic::UnitPrototype tiger;
  logic::UnitPrototype panzer;
  int32_t owner = -1;
};

TEST_F(UpgradesTest, ModifierRecordsShareAKeyWhenIdsDifferAboveSixteenBits) {
  int first = 1, second = 2;
  // Only the low 16 bits of the second number enter the key: 0x10005, 0x20005 and 0x7FFF0005 all
  // become 5. Storing under one therefore replaces the record of the others, and forgetting one
  // forgets them all. The first number is kept apart, so 4 finds nothing.
  cs.SetModifierData(3, 0x10005, &first);
  EXPECT_EQ(cs.GetModifierData(3, 0x20005), &first);
  EXPECT_EQ(cs.GetModifierData(4, 0x10005), nullptr);
  cs.SetModifierData(3, 5, &second);
  EXPECT_EQ(cs.m_ModifierDataMap.size(), 1u);
  EXPECT_EQ(cs.GetModifierData(3, 0x10005), &second);
  cs.ForgetModifierData(3, 0x7FFF0005);
  EXPECT_EQ(cs.GetModifierData(3, 5), nullptr);
  cs.ForgetModifierData(3, 5);  // absent: nothing
  EXPECT_TRUE(cs.m_ModifierDataMap.empty());
}

TEST_F(UpgradesTest, CompanyThenItsUnitsEachFilteredByPrototype) {
  const int32_t company = AddCompany(owner);
  const int32_t t = AddUnitOf(company, tiger);
  const int32_t p = AddUnitOf(company, panzer);
  // Kind 1 is a company and kind 0 a unit. The company gets armour because one of its units is a
  // Tiger; the Panzer is passed over, which leaves 3 + 3 + 2 = 8 entries.
  cs.ApplyUpgradesToCompany(*cs.GetCompany(company), true, 7);
  // Upgrades in name order ("Field medics" before "Tiger armour"), then the modifiers.
  const std::vector<Applied> expected = {
      {u"health", company, 1, 7}, {u"armour", company, 1, 7}, {u"scenario", company, 1, 7},
      {u"health", t, 0, 7},       {u"armour", t, 0, 7},       {u"scenario", t, 0, 7},
      {u"health", p, 0, 7},       {u"scenario", p, 0, 7}};
  EXPECT_EQ(log, expected);

  log.clear();
  // With false the units are left out, and only the company's own three applications remain.
  cs.ApplyUpgradesToCompany(*cs.GetCompany(company), false, 0);
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(UpgradesTest, UnitWithoutACompanyGetsNothing) {
  const int32_t loose = AddUnitOf(-1, tiger);
  cs.ApplyUpgradesToUnit(*cs.GetUnit(loose), 0);
  EXPECT_TRUE(log.empty());
}

TEST_F(UpgradesTest, ApplyAllUpgradesAppliesAgainOnEveryRun) {
  auto prototype = std::make_unique<logic::CompanyPrototype>();
  // A company prototype is matched by name against the upgrade's set, so it receives armour.
  // Health, with its empty set, and the scenario modifier do not reach it, unlike companies and
  // units.
  prototype->name = u"UpgradesTest Tiger";
  prototype->m_baseName = prototype->name;
  const int32_t prototypeID = logic::RegisterCompanyPrototype(std::move(prototype))->prototypeID;
  const int32_t company = AddCompany(owner);
  AddUnitOf(company, panzer);
  AddCompany(AddCombatant());  // an owner without upgrades

  cs.ApplyAllUpgrades();
  const std::vector<Applied> once = log;
  cs.ApplyAllUpgrades();
  ASSERT_EQ(log.size(), 2 * once.size());
  // The second run adds the same five entries again, ten in all: nothing remembers that an upgrade
  // was already applied, so callers must not run this twice by accident.
  EXPECT_EQ(std::vector<Applied>(log.begin() + static_cast<long>(once.size()), log.end()), once);
  // The company (parameter 1), its Panzer unit, then the Tiger company prototype.
  const std::vector<Applied> expected = {{u"health", company, 1, 1},
                                         {u"scenario", company, 1, 1},
                                         {u"health", 0, 0, 1},
                                         {u"scenario", 0, 0, 1},
                                         {u"armour", prototypeID, 3, 1}};
  EXPECT_EQ(once, expected);
}

}  // namespace
