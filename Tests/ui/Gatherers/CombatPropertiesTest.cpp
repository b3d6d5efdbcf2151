// The combat properties gatherer: the enemy matrix, the combatants' money and the control points
// copied from the scenario tracker, and the scenario events raised between two runs.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Scenario/CombatantInfo.h"
#include "logic/Scenario/ControlPoint.h"
#include "logic/Scenario/ScEvent.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "ui/Gatherers/CombatProperties.h"

namespace {

// Fills a CombatState by hand, runs CombatProperties::Gather on it and checks what the gatherer
// then answers. Enemies are set on the combatants themselves, while money, control points and
// events go through the scenario tracker. Changes to the state are expected to show after the next
// Gather, so each test writes first and gathers second. The event test depends on using one
// gatherer throughout, since what a run shows depends on where the previous run stopped reading.
class CombatPropertiesTest : public testing::Test {
 protected:
  CombatPropertiesTest() {
    a = state.AddCombatant(std::make_unique<logic::Combatant>(0));
    b = state.AddCombatant(std::make_unique<logic::Combatant>(0));
    c = state.AddCombatant(std::make_unique<logic::Combatant>(0));
  }
  logic::ScenarioTracker& Tracker() { return *state.m_scenarioTracker; }
  void Post(int count) {
    for (int i = 0; i < count; ++i) {
      auto* event = new logic::ScEvent<1>();
      // The number runs on across calls, so the newest event always carries the current value of
      // posted.
      event->controlPointId = ++posted;
      Tracker().postEvent(event);
    }
  }

  logic::CombatState state;
  gatherer::CombatProperties properties;
  int32_t a = -1, b = -1, c = -1;
  int32_t posted = 0;
};

TEST_F(CombatPropertiesTest, EnemiesAreReadPerColumnAndIdsOutsideTheMatrixAreNoEnemies) {
  state.GetCombatant(a)->m_Enemies = {b};
  state.GetCombatant(b)->m_Enemies = {a};
  state.GetCombatant(c)->m_Enemies = {a};  // one-sided: a does not count c
  state.m_evaluationQueue->RunUntil(700);
  properties.Gather(state);
  EXPECT_EQ(properties.GetGameTime(), 700);
  std::lock_guard<std::recursive_mutex> guard(properties.GetLock());
  EXPECT_TRUE(properties.IsEnemy(a, b));
  EXPECT_TRUE(properties.IsEnemy(b, a));
  // The second argument is the one whose enemy list counts: c lists a, so (a, c) is true, while a
  // lists only b, so (c, a) below is false.
  EXPECT_TRUE(properties.IsEnemy(a, c));
  EXPECT_FALSE(properties.IsEnemy(c, a));
  EXPECT_FALSE(properties.IsEnemy(a, a));
  EXPECT_FALSE(properties.IsEnemy(a, 64));
  EXPECT_FALSE(properties.IsEnemy(-1, a));
  // The capacity itself is already out of range, which checks the upper bound exactly.
  EXPECT_FALSE(properties.IsEnemy(a, state.m_combatants.Capacity()));
}

TEST_F(CombatPropertiesTest, MoneyAndControlPointsComeFromTheTracker) {
  // Only a gets a record; b stays without one for the default checked below.
  logic::CombatantInfo& record = Tracker().insertCombatant(a);
  record.currentMoney = 250.0f;
  record.allMoney = 900.0f;
  record.companyLimit = 12;
  auto info = std::make_unique<logic::ControlPointInfo>();
  info->id = 7;
  info->point = {40.0f, 60.0f};
  info->maxResource = 500.0f;
  info->name = u"Bridge";
  ASSERT_NE(Tracker().insertControlPoint(std::move(info)), nullptr);
  // The info was moved into the tracker, so the point is now reached by its id. This must happen
  // before Gather to be counted.
  Tracker().getControlPoint(7)->usedResources = 120.5f;
  properties.Gather(state);

  // Held to the end of the test because the pointers returned by the Find calls are read after
  // those calls return.
  std::lock_guard<std::recursive_mutex> guard(properties.GetLock());
  EXPECT_FLOAT_EQ(properties.GetCurrentMoney(a), 250.0f);
  EXPECT_FLOAT_EQ(properties.GetAllMoney(a), 900.0f);
  ASSERT_NE(properties.FindCombatant(a), nullptr);
  EXPECT_EQ(properties.FindCombatant(a)->companyLimit, 12);
  EXPECT_EQ(properties.FindCombatant(b)->companyLimit, -1);  // no record: no limit
  // An unknown id reads as no money, and its record as null.
  EXPECT_FLOAT_EQ(properties.GetCurrentMoney(99), 0.0f);
  EXPECT_EQ(properties.FindCombatant(99), nullptr);
  const gatherer::ControlPointData* point = properties.FindControlPoint(7);
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->name, kv::kvString(u"Bridge"));
  // 500 - 120.5 leaves 379.5, and the fraction is dropped rather than rounded up to 380.
  EXPECT_EQ(point->remainingResources, 379);
  EXPECT_FLOAT_EQ(point->x, 40.0f);
  EXPECT_EQ(properties.FindControlPoint(8), nullptr);
  EXPECT_EQ(properties.GetNamedCounter(u"nobody"), 0);
}

TEST_F(CombatPropertiesTest, EventsFollowTheRingOfEight) {
  properties.Gather(state);
  Post(3);
  properties.Gather(state);
  {
    std::lock_guard<std::recursive_mutex> guard(properties.GetLock());
    ASSERT_EQ(properties.GetEvents().size(), 3u);
    EXPECT_EQ(properties.GetEvents()[0]->kind, 1);
  }
  properties.Gather(state);  // an event is shown for one period
  EXPECT_TRUE(properties.GetEvents().empty());

  // With eight slots, three events leave the position at 3, and eight more give 11, which is slot
  // 3 again.
  Post(8);  // the write position is back where the reader stands: none of them
  properties.Gather(state);
  EXPECT_TRUE(properties.GetEvents().empty());

  // Nine more make 20 in all, slot 4, one past the reader's slot 3.
  Post(9);  // one ahead: only the newest
  properties.Gather(state);
  ASSERT_EQ(properties.GetEvents().size(), 1u);
  // The cast relies on Post creating nothing but ScEvent<1>. The id expected here is 20 (3 + 8 +
  // 9), the last one posted.
  EXPECT_EQ(static_cast<const logic::ScEvent<1>&>(*properties.GetEvents()[0]).controlPointId, posted);
}

}  // namespace
