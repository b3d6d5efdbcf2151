/*
 * Ticks a scenario tracker at chosen game times and checks which Lua function a timer's expiry
 * calls. setTimer takes seconds and keeps whole milliseconds; a tick takes the time since the tick
 * before off a running timer, and one that runs out is set to -1 and its function called by name.
 * The fixture's script appends to the global string "calls", so what ran, and in which order,
 * reads back as one text. An error in a called function disables the Lua state, which refuses
 * later calls.
 */
#include <gtest/gtest.h>
#include <lua.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "logic/Game/ScriptHelper.h"
#include "logic/Scenario/Script/LuaState.h"
#include "logic/Scenario/Script/ScriptApi.h"
#include "tests/logic/Scenario/ScenarioTrackerFixture.h"

namespace {

// The tracker's timers call into a state of their own; the script records each call.
class TimersTest : public scenario_test::TrackerTest {
 protected:
  TimersTest() {
    // As the client prepares its state: the libraries, then the script API.
    lua.OpenLibs();
    logic::OpenScriptApiPackageA(lua.GetState());
    logic::OpenScriptApiPackageB(lua.GetState());
    // The tracker is given the address of the fixture's own state, so ticks and Calls() see the
    // same globals.
    Tracker().setTimerLuaState(&lua);
    EXPECT_TRUE(lua.ExecuteString(
        "calls = ''\n"
        "function OnTimeout(h) calls = calls .. 'T' .. tostring(h == getScriptHelper() and h ~= nil) .. ';' end\n"
        "function First() calls = calls .. 'first;' end\n"
        "function Second() calls = calls .. 'second;' end\n"
        "function Fails() error('boom') end\n",
        false));
  }
  // One test makes a helper on its own stack the current one; it is gone by the time this runs, so
  // the global must not keep pointing at it.
  ~TimersTest() override { logic::SetCurrentScriptHelper(nullptr); }
  // The text is copied before the pop, as Lua owns the characters. "?" stands for a global that is
  // no string, so that it can't pass for "nothing called".
  std::string Calls() {
    lua_State* state = lua.GetState();
    lua_getglobal(state, "calls");
    std::string calls = lua_isstring(state, -1) ? lua_tostring(state, -1) : "?";
    lua_pop(state, 1);
    return calls;
  }
  logic::MissionObjectiveInfo& Objective(int32_t id) { return Tracker().insertObjective(id); }
  void Start(int32_t id, float seconds, const char16_t* function) {
    const kv::kvString name(function);
    Tracker().setTimer(id, seconds, &name);
  }

  LuaState lua;
};

// With ticks every 100 ms, 2450 ms is still short at 2400 and fires at 2500. Half a millisecond
// becomes 0 and fires in the first tick, as does -2000; only -1 means "not running".
TEST_F(TimersTest, ATimerFiresInTheFirstTickThatReachesItsTime) {
  struct Case {
    float seconds;
    int32_t timer;     // after setTimer
    int32_t firesAt;   // game time of the tick that calls; -1 never
  };
  for (const Case& c : {Case{0.0005f, 0, 100}, Case{-0.001f, -1, -1}, Case{-2.0f, -2000, 100}, Case{2.5f, 2500, 2500},
                        Case{2.45f, 2450, 2500}}) {
    SCOPED_TRACE(std::to_string(c.seconds));
    logic::CombatState battle;
    logic::ScenarioTracker& tracker = *battle.m_scenarioTracker;
    tracker.setTimerLuaState(&lua);
    // All cases share one Lua state, so the record is emptied for each new battle.
    ASSERT_TRUE(lua.ExecuteString("calls = ''", false));
    tracker.insertObjective(1);
    const kv::kvString name(u"First");
    tracker.setTimer(1, c.seconds, &name);
    EXPECT_EQ(tracker.getObjective(1)->timer, c.timer);
    int32_t firedAt = -1;
    for (int32_t time = 100; time <= 3000; time += 100) {
      battle.m_evaluationQueue->RunUntil(time);
      tracker.tick(battle);
      if (firedAt == -1 && Calls() == "first;") firedAt = time;
    }
    EXPECT_EQ(firedAt, c.firesAt);
    // The loop ticks on to 3000 after the call, so a second call would show as "first;first;".
    EXPECT_EQ(Calls(), c.firesAt == -1 ? "" : "first;") << "once per start";
    EXPECT_EQ(tracker.getTimer(1), -0.001f);
  }
}

// 1000 - 300 leaves 700. The tick at 5000 takes nothing off but still moves the last update time,
// so the one at 5600 measures 600 ms, not 5300, and leaves 100.
TEST_F(TimersTest, APausedTimerKeepsWhatIsLeft) {
  Objective(1);
  Start(1, 1.0f, u"First");
  TickAt(300);
  Tracker().PauseTimer(1, true);
  TickAt(5000);
  EXPECT_EQ(Tracker().getObjective(1)->timer, 700);
  Tracker().PauseTimer(1, false);
  TickAt(5600);
  EXPECT_EQ(Tracker().getObjective(1)->timer, 100);
  EXPECT_EQ(Calls(), "");
  TickAt(5700);
  EXPECT_EQ(Calls(), "first;");
}

// Inserted as 9, 2, 5 but called as 2, 5, 9. "Ttrue" means the argument was the current helper and
// not nil.
TEST_F(TimersTest, ExpiriesCallInObjectiveIdOrderAndTheScriptGetsItsHelper) {
  logic::ScriptHelper helper(0, u"human", nullptr);
  logic::SetCurrentScriptHelper(&helper);
  Objective(9);
  Objective(2);
  Objective(5);
  Start(9, 0.1f, u"First");
  Start(2, 0.1f, u"Second");
  Start(5, 0.1f, u"OnTimeout");
  TickAt(100);
  EXPECT_EQ(Calls(), "second;Ttrue;first;");
}

TEST_F(TimersTest, AnEmptyNameCallsNothingAndNamesThatAreNoIdentifierAreRefused) {
  Objective(1);
  Start(1, 0.1f, u"");
  TickAt(100);
  EXPECT_EQ(Calls(), "");
  EXPECT_TRUE(Lines().empty());
  for (const char16_t* bad : {u"os.execute('x')", u"a.b", u"f()", u"1f"}) {
    SCOPED_TRACE(kv::kvString(bad).ToUtf8());
    // Puts a known good name back, so that the refused one has something to leave in place.
    Start(1, 0.1f, u"Second");
    Start(1, 0.2f, bad);
    EXPECT_EQ(Tracker().getObjective(1)->timer, 200) << "started all the same";
    EXPECT_EQ(Tracker().getObjective(1)->timerLuaFunction, u"Second") << "the old name kept";
  }
  Tracker().setTimer(1, 0.3f, nullptr);
  EXPECT_EQ(Tracker().getObjective(1)->timer, 300);
  const auto lines = Lines();
  // Four bad names and the null pointer log one line each; the empty name and "Second" log none.
  ASSERT_EQ(lines.size(), 5u);
  for (const auto& line : lines) EXPECT_EQ(line, u"ERROR: ScenarioTracker::setTimer: Invalid timerLuaFunction name.");
}

// Writes the fields directly, past setTimer's check, so expiry has to judge the name itself: the
// timer stops, nothing runs, and the state stays enabled because no script error arose.
TEST_F(TimersTest, ABadNameFromASaveIsNeverCalled) {
  logic::MissionObjectiveInfo& objective = Objective(1);
  objective.timer = 50;
  objective.timerLuaFunction = u"First() calls = 'hijacked' --";
  TickAt(100);
  EXPECT_EQ(Calls(), "");
  EXPECT_EQ(objective.timer, -1);
  EXPECT_TRUE(lua.IsEnabled());
}

// Both timers run out in the same tick. Objective 1 comes first and its error disables the state;
// objective 2 is still set to -1, though its function can't run.
TEST_F(TimersTest, AnErrorInTheFunctionSwitchesTheScriptsOff) {
  Objective(1);
  Objective(2);
  Start(1, 0.1f, u"Fails");
  Start(2, 0.1f, u"First");
  TickAt(100);
  EXPECT_FALSE(lua.IsEnabled());
  EXPECT_EQ(Tracker().getObjective(2)->timer, -1) << "stopped, its call refused";
}

// A name that is an identifier but no global function is a script error at expiry, as a call of
// nil is: the scripts stop.
TEST_F(TimersTest, ANameWithoutAGlobalFunctionSwitchesTheScriptsOff) {
  Objective(1);
  Start(1, 0.1f, u"NoSuchFunction");
  TickAt(100);
  EXPECT_FALSE(lua.IsEnabled());
  EXPECT_EQ(Tracker().getObjective(1)->timer, -1);
}

// All four calls log the same text, whichever method was used. An unknown objective reads 0, a
// stopped timer -0.001, which is -1 ms in seconds.
TEST_F(TimersTest, UnknownObjectivesLogTheTimersMessageAndStopClearsTheName) {
  const kv::kvString name(u"First");
  Tracker().setTimer(3, 1.0f, &name);
  EXPECT_EQ(Tracker().getTimer(3), 0.0f);
  Tracker().StopTimer(3);
  Tracker().PauseTimer(3, true);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 4u);
  for (const auto& line : lines) EXPECT_EQ(line, u"ERROR: ScenarioTracker::setTimer: Invalid objective ID.");
  Objective(3);
  Start(3, 1.0f, u"First");
  Tracker().StopTimer(3);
  EXPECT_EQ(Tracker().getTimer(3), -0.001f);
  EXPECT_TRUE(Tracker().getObjective(3)->timerLuaFunction.empty());
}

TEST_F(TimersTest, AnOpenedObjectiveMarksItsPointsInEveryTick) {
  AddPoint(4, -1);
  logic::MissionObjectiveInfo& objective = Objective(1);
  objective.controlPoints = {4, 8};  // 8 names no point
  // The state is written directly, so the marks can only come from the tick, which passes over id
  // 8.
  objective.state = logic::MOB_STATE_OPENED;
  TickAt(100);
  EXPECT_TRUE(Tracker().getControlPoint(4)->isObjective);
  EXPECT_EQ(Tracker().getControlPoint(4)->objectiveID, 1);
}

}  // namespace
