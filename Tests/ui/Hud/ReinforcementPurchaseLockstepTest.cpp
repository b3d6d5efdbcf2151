// The placement tool's purchase on the road of a player's order in a lock-step battle of two
// clients: the tool, owned by a player HUD, checks the ground on the battle's own map, sends one
// BuyCompany through the HUD's road to the host's game client; both clients pay the price and
// create the bought company at the side's reinforcement point.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <vector>

#include "dsp/Commands/CmdQueue.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/OrderBase.h"
#include "logic/Scenario/BuyingInfo.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/UnitPrototype.h"
#include "tests/dsp/Commands/NullGraphics.h"
#include "tests/logic/Combat/OpenFieldMap.h"
#include "tests/logic/Game/TwoClientBattle.h"
#include "ui/Hud/UIActionContainer.h"
#include "ui/Hud/UICombatantHuman.h"
#include "ui/Hud/UIReinforcementActions.h"
#include "ui/Mission/UILayoutProcessor.h"

namespace {

constexpr const char16_t* kTanks = u"PurchaseTest Tanks";

class QuietGraphics : public test::NullGraphics {
 public:
  dsp::BaseController* CreateCursorController(int32_t, float, float) override { return nullptr; }
};

class ReinforcementPurchaseLockstep : public test::TwoClientBattleTest {
 protected:
  void SetUp() override {
    TwoClientBattleTest::SetUp();
    graphics.SetInstance(&graphics);
    auto unit = std::make_unique<logic::UnitPrototype>();
    unit->name = unit->m_baseName = u"PurchaseTest Tank";
    unit->unit_class = 2;
    unit->radius = 1.0f;
    unit->max_HP = 30;
    unit->m_states.emplace_back().velocity = 5.0f;
    const logic::UnitPrototype* tank = logic::RegisterUnitPrototype(std::move(unit));
    auto company = std::make_unique<logic::CompanyPrototype>();
    company->name = company->m_baseName = kTanks;
    company->primary_unit = tank->name;
    company->m_pPrimaryUnit = tank;
    company->reinf_type = logic::RCT_COMPANY;
    company->units_count = 2;
    company->price = 300;
    tanks = logic::RegisterCompanyPrototype(std::move(company))->prototypeID;
  }
  void TearDown() override {
    dsp::CmdQueue::getInstance()->Clear();
    graphics.SetInstance(nullptr);
    TwoClientBattleTest::TearDown();
  }
  // The same shop on both clients' trackers, so that the battles stay alike: the tanks at 300,
  // 1000 to spend, one reinforcement point of side 0 long free.
  void OpenTheShop() {
    for (logic::GameClient* client : {static_cast<logic::GameClient*>(m_host), static_cast<logic::GameClient*>(m_guest)}) {
      logic::ScenarioTracker& tracker = *BattleOf(*client).m_scenarioTracker;
      tracker.insertCombatant(0).currentMoney = 1000.0f;
      auto entry = std::make_unique<logic::BuyingCompanyInfo>();
      entry->companyPrototype = logic::GetCompanyPrototype(kTanks);
      entry->price = 300;
      entry->isAlwaysEnabled = true;
      ASSERT_NE(tracker.insertBuyingInfo(kTanks, std::move(entry)), nullptr);
      logic::ReinforcementPoint point;
      point.id = 5;
      point.point = {40.0f, 100.0f};
      point.lastBuyTime = -logic::ScenarioTracker::kPointReuseInterval;
      tracker.insertReinforcementPoint(0, point);
    }
  }
  // The live companies of the prototype of combatant 0.
  static std::vector<const logic::Company*> Bought(logic::CombatState& battle) {
    std::vector<const logic::Company*> out;
    for (const auto entry : battle.m_companies)
      if (entry.second != nullptr && entry.second->m_combatantID == 0 && entry.second->GetPrototype()->name == kTanks)
        out.push_back(entry.second);
    return out;
  }

  QuietGraphics graphics;
  int32_t tanks = -1;
};

TEST_F(ReinforcementPurchaseLockstep, OnePlacedPurchaseIsPaidAndTheCompanyAppearsOnBothClients) {
  std::ofstream("small.map", std::ios::binary) << combat_test::OpenFieldMapFile(200);
  ASSERT_TRUE(StartBattle());
  ASSERT_TRUE(RunUntilBothPlay(300));
  ASSERT_NO_FATAL_FAILURE(OpenTheShop());
  const int32_t before = BattleOf(*m_host).m_scenarioTracker->getCurrentMoney(0);

  auto* owner = new UICombatantHuman(nullptr, 0, 1);
  CursorTargetInfo& target = owner->GetCursorTarget();
  target.SetCursorPoint(120.0f, 90.0f, false);
  action::Placement placement;
  placement.SetOwner(owner);
  {
    logic::CurrentGameClientScope scope(m_host);
    ASSERT_TRUE(placement.IsTargetPointValid()) << "open ground of the battle's map";
    target.SetCursorPoint(-5.0f, 90.0f, false);
    EXPECT_FALSE(placement.IsTargetPointValid()) << "off the map";
    target.SetCursorPoint(120.0f, 90.0f, false);
    ASSERT_EQ(placement.doAction(action::kActivate, tanks, 0), action::kConsumed);
    ASSERT_NE(placement.preview(), nullptr);
    EXPECT_EQ(placement.doAction(action::kPress, 400, 300), action::kConsumed);
    EXPECT_EQ(placement.doAction(action::kRelease, 400, 300), action::kDone);
  }
  EXPECT_EQ(placement.preview(), nullptr);
  for (int32_t i = 0; i < 400 && (Bought(BattleOf(*m_host)).empty() || Bought(BattleOf(*m_guest)).empty()); ++i) Turn();

  for (logic::GameClient* client : {static_cast<logic::GameClient*>(m_host), static_cast<logic::GameClient*>(m_guest)}) {
    logic::CombatState& battle = BattleOf(*client);
    EXPECT_EQ(battle.m_scenarioTracker->getCurrentMoney(0), before - 300);
    const std::vector<const logic::Company*> bought = Bought(battle);
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(Bought(BattleOf(*m_host)).front()->m_companyID, bought.front()->m_companyID) << "the same id on both";
    // On its way from the point to the placed shape: a movement order (type 3).
    const logic::Group* group = battle.GetGroup(bought.front()->m_groupID);
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->currentOrder(), nullptr);
    EXPECT_EQ(group->currentOrder()->getTypeId(), 3);
  }
  EXPECT_EQ(m_game->errors.size(), 0u);
  owner->Destroy();
}

}  // namespace
