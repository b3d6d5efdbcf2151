// A battle saved while a captured point pays its owner goes on as if never saved: the same money,
// resources, statistics and checksums tick by tick.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Scenario/GameStatistics.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "tests/logic/Scenario/TrackerBattle.h"

namespace {

using order_test::Bytes;

// What one tick leaves: the owner's money, the point's resources, the statistics' money and the
// battle's checksum.
struct Observed {
  float money = 0.0f;
  float allMoney = 0.0f;
  float used = 0.0f;
  int32_t raised = 0;
  uint32_t crc = 0;
  bool operator==(const Observed&) const = default;
};

struct IncomeBattle : scenario_test::TrackerBattle {
  // Two sides; a neutral point of 3 a second and 40 in all, captured by side 0 at 1000 (with a
  // bonus of 25), which runs dry after the save.
  void Start() {
    for (int32_t id = 0; id < 2; ++id) {
      cs->AddCombatant(std::make_unique<logic::Combatant>());
      Tracker().insertCombatant(id).currentMoney = 0.5f;
      cs->m_GameStatistics->insertCombatant(id);
    }
    auto info = std::make_unique<logic::ControlPointInfo>();
    info->id = 3;
    info->maxResource = 40.0f;
    info->moneyPerSecond = 3.0f;
    info->primaryBonus = 25;
    Tracker().insertControlPoint(std::move(info));
    StartTicking();
    cs->m_evaluationQueue->RunUntil(1000);
    EXPECT_TRUE(Tracker().changeControlPointOwner(3, 0));
  }
  void RunTo(int32_t time) {
    cs->m_evaluationQueue->RunUntil(time);
    const logic::CombatantInfo& owner = *Tracker().getCombatantInfo(0);
    seen.push_back({owner.currentMoney, owner.allMoney, Tracker().getControlPoint(3)->usedResources,
                    cs->m_GameStatistics->getCombatantStatistics(0)->getRaiseMoney(), cs->CalcCRC(0xF)});
  }
  std::vector<Observed> seen;
};

TEST(ControlPointIncomeAcrossASave, TheLoadedBattlePaysWhatTheUninterruptedRunPaysTickByTick) {
  std::vector<Observed> uninterrupted;
  {
    IncomeBattle battle;
    battle.Start();
    for (int32_t time = 1100; time <= 16000; time += 100) battle.RunTo(time);
    uninterrupted = battle.seen;
  }
  ASSERT_FALSE(uninterrupted.empty());
  EXPECT_EQ(uninterrupted.back().used, 40.0f) << "the point ran dry within the run";
  EXPECT_EQ(uninterrupted.back().raised, 65) << "0.5 + 25 bonus + 40, truncated";

  Bytes bytes;
  std::vector<Observed> seen;
  {
    IncomeBattle first;
    first.Start();
    for (int32_t time = 1100; time <= 5000; time += 100) first.RunTo(time);
    EXPECT_GT(first.seen.back().used, 0.0f);
    EXPECT_LT(first.seen.back().used, 40.0f) << "saved while paying";
    bytes = first.Save();
    seen = first.seen;
  }
  IncomeBattle loaded;
  ASSERT_TRUE(loaded.Load(bytes));
  loaded.seen = seen;
  for (int32_t time = 5100; time <= 16000; time += 100) loaded.RunTo(time);
  ASSERT_EQ(loaded.seen.size(), uninterrupted.size());
  for (size_t i = 0; i < uninterrupted.size(); ++i)
    EXPECT_EQ(loaded.seen[i], uninterrupted[i]) << "tick " << i;
}

}  // namespace
