/*
 * Checks when the tracker ticks: from its set-up by Initialize or the battle's start, through the
 * repeater in the evaluation queue, until the end of the game. Time is measured with a long timer,
 * whose loss equals the milliseconds the ticks have counted. Initialize looks up a scenario node
 * in the data tree, so the first fixture loads a tiny tree of its own and makes it the global
 * instance. The last test covers what constructing and destroying the tracker does to its captions
 * and its global pointer.
 */
#include <gtest/gtest.h>
#include <cctype>
#include <memory>
#include <string>

#include "logic/Combat/EvaluationQueue.h"
#include "tests/logic/Scenario/ScenarioTrackerFixture.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDataManager.h"

namespace {

using scenario_test::TrackerTest;

// A data tree that knows one scenario node.
class TrackerStartTest : public scenario_test::TrackerTest {
 protected:
  TrackerStartTest() {
    m_data.SetInstance(&m_data);
    EXPECT_TRUE(m_data.Initialize());
    // Has to be set before LoadRoot, which gets the file's text through it. Every other path is
    // answered with false.
    m_data.SetResourceReader([](const kv::kvString& path, std::string& bytes) {
      if (path.ToUtf8() != "game/main.xml") return false;
      bytes = "<root><scenario name=\"test\"/></root>";
      return true;
    });
    EXPECT_TRUE(m_data.LoadRoot(u"game/main.xml"));
    kv::kvDMNode* scenario = m_data.GetNode(u"scenario");
    EXPECT_NE(scenario, nullptr);
    // EXPECT doesn't stop the constructor, so a missing node must not be followed; -1 is kept
    // instead.
    m_nodeId = scenario != nullptr ? scenario->GetNodeId() : -1;
  }
  // The global instance points at a member of this fixture and must be cleared before that goes.
  ~TrackerStartTest() override { m_data.SetInstance(nullptr); }
  // An objective whose timer runs long enough to show every interval the ticks measured.
  logic::MissionObjectiveInfo& Clock() {
    // Call it after Initialize, which resets the tracker.
    logic::MissionObjectiveInfo& clock = Tracker().insertObjective(1);
    clock.timer = 1000000;
    return clock;
  }

  kv::kvDataManager m_data;
  int32_t m_nodeId = -1;
};

TEST_F(TrackerStartTest, SetUpAtTimeZeroTicksAtOnceThenEveryPeriod) {
  ASSERT_TRUE(Tracker().Initialize(m_nodeId, cs));
  logic::MissionObjectiveInfo& clock = Clock();
  cs.m_evaluationQueue->RunUntil(0);
  EXPECT_EQ(clock.timer, 1000000) << "the first tick, due at once, sees 0 ms";
  cs.m_evaluationQueue->RunUntil(99);
  EXPECT_EQ(clock.timer, 1000000);
  // Each due tick measures its own 100 ms. The last runs at 400, so the remaining 50 ms are not
  // counted yet.
  cs.m_evaluationQueue->RunUntil(450);  // four due ticks in one run: 100, 200, 300, 400
  EXPECT_EQ(clock.timer, 1000000 - 400);
  EXPECT_EQ(Tracker().GetLastUpdateTime(), 400);
}

TEST_F(TrackerStartTest, SetUpLaterTicksOneMillisecondOnThenEveryPeriod) {
  cs.m_evaluationQueue->RunUntil(500);
  ASSERT_TRUE(Tracker().Initialize(m_nodeId, cs));
  EXPECT_EQ(Tracker().GetLastUpdateTime(), 500);
  logic::MissionObjectiveInfo& clock = Clock();
  cs.m_evaluationQueue->RunUntil(501);
  EXPECT_EQ(clock.timer, 1000000 - 1);
  // Ticks fall at 501, 601, 701 and 801: the period counts from the first tick, not from the
  // set-up, and 801 - 500 gives 301.
  cs.m_evaluationQueue->RunUntil(801);
  EXPECT_EQ(clock.timer, 1000000 - 301);
  EXPECT_EQ(Tracker().GetLastUpdateTime(), 801);
}

size_t TrackerRepeaters(const logic::CombatState& cs) {
  size_t repeaters = 0;
  for (const logic::Evaluation* evaluation : cs.m_evaluationQueue->PeriodicInRunOrder())
    if (dynamic_cast<const logic::eval::Repeater<logic::ScenarioTracker>*>(evaluation) != nullptr) ++repeaters;
  return repeaters;
}

TEST_F(TrackerStartTest, AnUnknownScenarioNodeStartsNothing) {
  Tracker().insertCombatant(0);
  EXPECT_FALSE(Tracker().Initialize(m_nodeId + 1000, cs));
  EXPECT_EQ(Tracker().getCombatantInfo(0), nullptr) << "reset all the same";
  EXPECT_EQ(TrackerRepeaters(cs), 0u);
}

TEST_F(TrackerStartTest, TheBattlesStartAddsTheRepeaterForItsScenarioNode) {
  // The node id must be in place before Start, which sets the tracker up from it.
  cs.m_scenarioNodeId = m_nodeId;
  cs.Start();
  EXPECT_EQ(TrackerRepeaters(cs), 1u);
}

TEST_F(TrackerTest, AfterTheEndOfTheGameATickChangesNothing) {
  logic::MissionObjectiveInfo& objective = Tracker().insertObjective(3);
  objective.timer = 150;
  objective.timerLuaFunction = u"OnTimeout";
  TickAt(100);
  EXPECT_EQ(objective.timer, 50);
  Tracker().endGame();
  Tracker().endGame();
  EXPECT_TRUE(Tracker().isEndGame());
  // 400 ms have passed and only 50 are left, so a tick that still worked would end the timer; the
  // last update time stays at 100 as well.
  TickAt(500);
  EXPECT_EQ(objective.timer, 50);
  EXPECT_EQ(Tracker().GetLastUpdateTime(), 100);
}

TEST_F(TrackerTest, ConstructionFillsTheCaptionsAndDestructionClearsTheGlobal) {
  EXPECT_EQ(logic::g_scenarioTracker, cs.m_scenarioTracker.get());
  const auto& captions = Tracker().getStatisticCaptions();
  ASSERT_EQ(captions.size(), 17u);
  EXPECT_EQ(captions[0], u"OBJECTIVES_ENEMY_INFANTRY_KILLED");
  EXPECT_EQ(captions[3], u"OBJECTIVES_ENEMY_AIRPLANES_KILLED");
  EXPECT_EQ(captions[4], u"Untitled");
  EXPECT_EQ(captions[11], u"OBJECTIVES_OUR_AIRPLANES_LOST");
  EXPECT_EQ(captions[16], u"Untitled");
  Tracker().insertCombatant(0);
  // Destroys the tracker while it holds a combatant. The static console function below then finds
  // the global null.
  cs.m_scenarioTracker.reset();
  EXPECT_EQ(logic::g_scenarioTracker, nullptr);
  logic::ScenarioTracker::consoleGiveMoney(-2, 100);  // no tracker: nothing happens
}

}  // namespace
