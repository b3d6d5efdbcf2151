// A battle saved halfway through a capture goes on as if never saved: the same progress, owner and
// checksum tick by tick, and the capture at the same tick.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Scenario/GameStatistics.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Units/Unit.h"
#include "tests/logic/Scenario/TrackerBattle.h"

namespace {

using order_test::Bytes;

// Equality is defaulted, so the floats are compared exactly: the smallest drift in progress after
// a load fails the test, even where the owner is still the same.
struct Observed {
  float percent = 0.0f;
  int32_t destCombat = -1;
  int32_t owner = -1;
  uint32_t crc = 0;
  bool operator==(const Observed&) const = default;
};

struct CaptureBattle : scenario_test::TrackerBattle {
  // Two sides and a neutral point of radius 8 at (50, 50) with a unit of side 1 inside it.
  void Start() {
    for (int32_t id = 0; id < 2; ++id) {
      cs->AddCombatant(std::make_unique<logic::Combatant>());
      Tracker().insertCombatant(id);
      cs->m_GameStatistics->insertCombatant(id);
    }
    auto info = std::make_unique<logic::ControlPointInfo>();
    info->id = 4;
    info->point = {50.0f, 50.0f};
    info->radius = 8.0f;
    Tracker().insertControlPoint(std::move(info));
    const int32_t company = cs->AddCompany(std::make_unique<logic::Company>(), 1, -1);
    auto unit = std::make_unique<logic::Unit>();
    // The offset from the centre is (2, -3), a distance of about 3.6, well within the radius of 8.
    unit->m_position = {52.0f, 47.0f, 0.0f};
    cs->AddUnit(std::move(unit), company);
    StartTicking();
  }
  // Calls must come with rising times, one per 100 ms from 100 on, so that seen[i] stands for time
  // (i + 1) * 100 and two runs can be compared by index.
  void RunTo(int32_t time) {
    cs->m_evaluationQueue->RunUntil(time);
    const logic::ControlPoint& point = *Tracker().getControlPoint(4);
    seen.push_back({point.capturedInfo.percent, point.capturedInfo.destCombat, point.owner, cs->CalcCRC(0xF)});
  }
  std::vector<Observed> seen;
};

// The tick of the first observation that shows the new owner.
size_t CaptureTick(const std::vector<Observed>& seen) {
  for (size_t i = 0; i < seen.size(); ++i)
    if (seen[i].owner == 1) return i;
  // With no capture the result is the size, one past the last index, so a caller must check it
  // against the size first.
  return seen.size();
}

TEST(ControlPointCaptureAcrossASave, TheLoadedBattleCapturesAtTheUninterruptedRunsTick) {
  constexpr int32_t kSaveTime = 10000;
  constexpr int32_t kEndTime = 22000;
  std::vector<Observed> uninterrupted;
  {
    CaptureBattle battle;
    battle.Start();
    for (int32_t time = 100; time <= kEndTime; time += 100) battle.RunTo(time);
    uninterrupted = battle.seen;
  }
  const size_t captured = CaptureTick(uninterrupted);
  // Without this check two runs that never capture would both give 220 and agree for nothing.
  ASSERT_LT(captured, uninterrupted.size()) << "captured within the run";

  Bytes bytes;
  std::vector<Observed> seen;
  {
    CaptureBattle first;
    first.Start();
    for (int32_t time = 100; time <= kSaveTime; time += 100) first.RunTo(time);
    EXPECT_GT(first.seen.back().percent, 0.4f) << "saved halfway";
    EXPECT_EQ(first.seen.back().owner, -1);
    bytes = first.Save();
    seen = first.seen;
  }
  CaptureBattle loaded;
  // Start is not called on this battle: sides, point, unit and pending ticks must all come out of
  // the bytes.
  ASSERT_TRUE(loaded.Load(bytes));
  // The 100 rows from before the save are put in front, so the rows added from 10100 on line up
  // with the uninterrupted run's 220.
  loaded.seen = seen;
  for (int32_t time = kSaveTime + 100; time <= kEndTime; time += 100) loaded.RunTo(time);
  ASSERT_EQ(loaded.seen.size(), uninterrupted.size());
  EXPECT_EQ(CaptureTick(loaded.seen), captured);
  for (size_t i = 0; i < uninterrupted.size(); ++i) EXPECT_EQ(loaded.seen[i], uninterrupted[i]) << "tick " << i;
}

}  // namespace
