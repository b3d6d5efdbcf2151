// The script-built groups: which companies a LogicGroup and an AttackGroup stand for, and that a
// copy keeps its class (so a register holding one refuses to save it).
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <vector>

#include "logic/AI/AIActions.h"
#include "logic/AI/GroupActions.h"
#include "logic/AI/ScriptGroups.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

class ScriptGroupsTest : public testing::Test {
 protected:
  void SetUp() override {
    gun.splash_damage[2] = 8;
    gun.BindRules();
    armed.m_states.emplace_back().m_weapons.emplace_back().m_pWeapon = &gun;
    armed.m_primaryState = 0;
    battle.Start();
    side = battle.AddCombatant(std::make_unique<logic::Combatant>());
    for (int32_t id : {1, 2, 3, 4, 5, 6}) battle.AddCompany(std::make_unique<logic::Company>(), side, id);
  }
  logic::Company& C(int32_t id) { return *battle.GetCompany(id); }
  // Gives the company one unit, armed or not.
  void Crew(int32_t id, bool withGun) {
    auto unit = std::make_unique<logic::Unit>();
    if (withGun) unit->m_pPrototype = &armed;
    battle.AddUnit(std::move(unit), id);
  }
  std::vector<int32_t> Ids(const logic::AIGroup& group) {
    std::vector<int32_t> ids;
    for (const logic::Company* company : group.GetCompanies(battle)) ids.push_back(company->m_companyID);
    return ids;
  }

  logic::UnitWeaponInfo gun;
  logic::UnitPrototype armed;
  logic::CombatState battle;
  int32_t side = -1;
};

TEST_F(ScriptGroupsTest, ALogicGroupBringsEachCompanysTransportOrElseItsLastOne) {
  C(1).SetTransportCompany(5, true);   // riding: its transport follows
  C(2).m_nLastTransportCompany = 6;    // got off: its last transport follows
  C(3).SetTransportCompany(99, true);  // a transport that is gone adds nothing
  EXPECT_EQ(Ids(logic::LogicGroup({1, 2, 3, 4, 42})), (std::vector<int32_t>{1, 5, 2, 6, 3, 4}));
}

TEST_F(ScriptGroupsTest, AnAttackGroupKeepsOnlyEntriesWhoseDefaultWeaponDealsDamage) {
  Crew(1, true);
  Crew(2, false);
  Crew(5, true);
  C(4).SetTransportCompany(5, true);
  C(4).ChangeState(logic::AIGroup::kRidingBits, 0);  // a rider is stood for by its armed transport
  EXPECT_EQ(Ids(logic::AttackGroup({1, 2, 3, 4})), (std::vector<int32_t>{1, 5}));
  EXPECT_EQ(Ids(logic::AIGroup({1, 2, 3, 4})), (std::vector<int32_t>{1, 2, 3, 5}));
}

TEST_F(ScriptGroupsTest, ACopyKeepsItsClassAndARegisterHoldingOneRefusesToSave) {
  const logic::LogicGroup logicGroup({1, 2});
  const logic::AttackGroup attackGroup({3});
  const std::unique_ptr<logic::AIGroup> a = logicGroup.Clone(), b = attackGroup.Clone();
  EXPECT_EQ(typeid(*a), typeid(logic::LogicGroup));
  EXPECT_EQ(typeid(*b), typeid(logic::AttackGroup));
  EXPECT_EQ(*a, logicGroup);

  logic::aiaction::GroupActions actions;
  ASSERT_TRUE(actions.AddCandidate(logicGroup, new logic::aiaction::Stop()));
  kv::kvMemStream stream;
  ArchiveHolder holder;
  EXPECT_FALSE(kv::SaveRoot(*holder.CreateBinary(), stream, actions));
}

}  // namespace
