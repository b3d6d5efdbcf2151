// The two script API packages as a mission script sees them: every registered name and constant,
// the read-only start parameters, the zones and paths of "DATA", the overloads, the helper's
// writable fields and what a call on something other than a live object does.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <string>

#include "logic/AI/CommonAIData.h"
#include "logic/Game/CombatParams.h"
#include "logic/Game/ScriptHelper.h"
#include "logic/Scenario/Script/LuaState.h"
#include "logic/Scenario/Script/ScriptApi.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Scenario/Script/ScriptApiState.h"

namespace {

// Checks the script API by running small Lua chunks and comparing what they yield with values held
// in C++. The fixture offers the global h, a helper for combatant 1, whose AI, MOB and DATA fields
// lead to the other script classes; zones and paths made through DATA land in a CommonAIData that
// a test can also read directly. Wrong calls are expected to yield nil, zero or an unchanged value
// without a script error. A log capture must exist before the chunk whose messages it checks.
struct Constant {
  const char* name;
  int value;
};

constexpr Constant kGlobalConstants[] = {
    {"INVALID_ID", -1},
    {"DEFAULT_AIRSTRIKE_TIME", 1000},
    {"SMR_EXCELLENT", 1},
    {"SMR_VERY_GOOD", 2},
    {"SMR_GOOD", 3},
    {"SMR_MEDIOCRE", 4},
    {"SUC_INFANTRY", 1},
    {"SUC_TANKS", 2},
    {"SUC_ARTILLERY", 3},
    {"SUC_SELF_PROPELLED", 4},
    {"SUC_ROCKET_LAUNCHER", 5},
    {"SUC_AIRPLANES", 6},
    {"SUC_TRANSPORT", 7},
    {"SUC_TOTAL", 8},
    {"DIFFICULTY_NONE", -1},
    {"DIFFICULTY_EASY", 0},
    {"DIFFICULTY_MEDIUM", 1},
    {"DIFFICULTY_HARD", 2},
    {"RESOURCES_LOW", 0},
    {"RESOURCES_MEDIUM", 1},
    {"RESOURCES_HIGH", 2},
    {"VICTORY_ANNIHILATION", 0},
    {"VICTORY_CONTROLPOINTS", 1},
    {"VICTORY_CAPTURE_OR_ANNIHILATION", 2},
    {"VICTORY_CAPTURE_AND_ANNIHILATION", 3},
    {"EXTERNAL_SUPPORT_ACCESSIBLE", 0},
    {"EXTERNAL_SUPPORT_INACCESSIBLE", 1},
    {"RES_INCREASE_LOW", 0},
    {"RES_INCREASE_MEDIUM", 1},
    {"RES_INCREASE_HIGH", 2},
    {"RES_QUANTITY_LOW", 0},
    {"RES_QUANTITY_MEDIUM", 1},
    {"RES_QUANTITY_HIGH", 2},
    {"AIE_DAMAGE_RECEIVE", 0},
    {"MOB_STATE_COMPLETED", 1},
    {"MOB_STATE_FAIL", 2},
    {"MOB_STATE_OPENED", 3},
    {"MOB_STATE_NOT_OPENED", 4},
    {"MOB_DEFAULT", 0},
    {"MOB_RUNNING_IN_PAUSE", 1},
    {"SE_ALERT_GOOD", 0},
    {"SE_ALERT_NEUTRAL", 1},
    {"SE_ALERT_BAD", 2},
    {"ALL_COMBATANT", -2},
    {"ENABLE_REINFORCEMENT", 1},
    {"DISABLE_REINFORCEMENT", -1},
    {"RELEASE_MANUAL", 0},
};

// Members are built in this order and destroyed in reverse. The helpers take the address of data,
// so data comes first; lua comes last, so the interpreter closes while the helpers it refers to
// still exist.
class ScriptApiPackagesTest : public ::testing::Test {
 protected:
  ScriptApiPackagesTest() { lua.SetHelper("h", helper); }

  logic::CommonAIData data;
  logic::ScriptHelper helper{1, u"ai", &data};
  logic::ScriptHelper other{2, u"ai", &data};
  test::ScriptApiState lua;
};

TEST_F(ScriptApiPackagesTest, EveryGlobalConstantHasItsValue) {
  for (const Constant& constant : kGlobalConstants) {
    // Number yields 0 for nil, so a missing constant whose value is 0, such as DIFFICULTY_EASY,
    // would pass the second check; the type check catches it.
    EXPECT_EQ(lua.Show("type(" + std::string(constant.name) + ")"), "number") << constant.name;
    EXPECT_EQ(lua.Number(constant.name), constant.value) << constant.name;
  }
}

TEST_F(ScriptApiPackagesTest, CombatParamsCarriesItsOwnCopiesOfTheRuleConstants) {
  for (const Constant& constant : kGlobalConstants) {
    const std::string name = constant.name;
    // rfind with start 0 tests for a prefix. RES_ does not cover RESOURCES_LOW, whose fourth
    // character is O, so both prefixes are listed.
    const bool copied = name.rfind("RESOURCES_", 0) == 0 || name.rfind("VICTORY_", 0) == 0 ||
                        name.rfind("EXTERNAL_SUPPORT_", 0) == 0 || name.rfind("RES_", 0) == 0;
    // Absence is checked as the text nil, because Number gives 0 both for nil and for a real zero:
    // SMR_GOOD must be nil here, while RES_QUANTITY_LOW must be 0.
    if (copied) EXPECT_EQ(lua.Number("COMBAT_PARAMS." + name), constant.value) << name;
    else EXPECT_EQ(lua.Show("COMBAT_PARAMS." + name), "nil") << name;
  }
}

TEST_F(ScriptApiPackagesTest, EveryClassAndGlobalFunctionIsRegistered) {
  for (const char* name : {"COMBAT_PARAMS", "AIHelper", "ScriptHelper", "CLuaInitableObj", "MOBHelper", "rPoint",
                           "CompanyPrototype", "CommonAIData", "tolua"})
    EXPECT_EQ(lua.Show("type(" + std::string(name) + ")"), "table") << name;
  for (const char* name : {"getScriptHelper", "TRACE", "LOG", "IncludeScript", "InitObject", "tolua.type",
                           "tolua.takeownership", "tolua.releaseownership", "tolua.cast"})
    EXPECT_EQ(lua.Show("type(" + std::string(name) + ")"), "function") << name;
  for (const char* name :
       {"CheckTime", "getTime", "getCombatantID", "getPrimaryCombatantID", "getScenarioDifficulty",
        "getCombatantDifficulty", "getScenarioInfo", "Echo", "PreInitialize", "PostInitialize", "PreProcess",
        "PostProcess", "getCombatantType", "getCombatantRace", "getScenarioName"})
    EXPECT_EQ(lua.Show("type(h." + std::string(name) + ")"), "function") << name;
  for (const char* name : {"CreateZone", "AddPointToZone", "CreatePath", "AddToPath", "HookEvent", "UnhookEvent",
                           "FinalizeZones", "getPathPoints"})
    EXPECT_EQ(lua.Show("type(h.DATA." + std::string(name) + ")"), "function") << name;
  for (const char* name : {"TutorialInit", "getSelection", "setSelection", "AddMapArrow", "ObjectiveAttachGroup",
                           "ObjectiveAttachTaggedObject", "Win", "Lose", "setTimer", "ShowAlert"})
    EXPECT_EQ(lua.Show("type(h.MOB." + std::string(name) + ")"), "function") << name;
}

TEST_F(ScriptApiPackagesTest, ToluaTypeGivesTheScriptTypeNames) {
  EXPECT_EQ(lua.Show("tolua.type(h)"), "ScriptHelper");
  EXPECT_EQ(lua.Show("tolua.type(h.AI)"), "AIHelper");
  EXPECT_EQ(lua.Show("tolua.type(h.MOB)"), "MOBHelper");
  EXPECT_EQ(lua.Show("tolua.type(h.DATA)"), "CommonAIData");
  EXPECT_EQ(lua.Show("tolua.type(h:getScenarioInfo())"), "const COMBAT_PARAMS");
  EXPECT_EQ(lua.Show("tolua.type(h.AI:getCompanyPrototype('none'))"), "const CompanyPrototype");
  EXPECT_EQ(lua.Show("tolua.type(h.AI:getZoneCenter(0))"), "rPoint");
  EXPECT_EQ(lua.Show("tolua.type(3)"), "number");
}

TEST_F(ScriptApiPackagesTest, ScenarioInfoReadsTheStartParametersAndRefusesWrites) {
  const logic::COMBAT_PARAMS defaults;
  EXPECT_EQ(lua.Number("h:getScenarioInfo().nDifficulty"), defaults.difficulty);
  EXPECT_EQ(lua.Number("h:getScenarioInfo().nVictoryRule"), defaults.victory);
  EXPECT_EQ(lua.Number("h:getScenarioInfo().nResourcesQuantity"), defaults.resources_quantity);
  EXPECT_EQ(lua.Number("h:getScenarioInfo().nResourcesIncrease"), defaults.resources_increase);
  EXPECT_EQ(lua.Number("h:getScenarioInfo().VICTORY_CONTROLPOINTS"), 1);
  test::LogCapture log;
  // The refused write raises no script error: Run succeeds, the chunk goes on to its last
  // statement and n reads the old value. The log tells of the refusal.
  ASSERT_TRUE(lua.Run("local info = h:getScenarioInfo(); info.nDifficulty = 7; n = info.nDifficulty"));
  EXPECT_EQ(lua.Number("n"), defaults.difficulty);
  EXPECT_NE(log.Text().find(u"COMBAT_PARAMS::__newindex"), std::u16string::npos);
}

TEST_F(ScriptApiPackagesTest, CreateZoneTakesTheNamedFormOnlyForExactlyOneText) {
  // Ids count up from 0 across the zone calls, whichever form is taken, and a text that names
  // nothing still yields the next id. Paths are numbered on their own, so they start at 0 again.
  EXPECT_EQ(lua.Number("h.DATA:CreateZone()"), 0);
  EXPECT_EQ(lua.Number("h.DATA:CreateZone('nowhere')"), 1);
  EXPECT_EQ(lua.Number("h.DATA:CreateZone('nowhere', 2)"), 2);
  EXPECT_EQ(lua.Number("h.DATA:CreatePath()"), 0);
  EXPECT_EQ(lua.Number("h.DATA:CreatePath('nowhere')"), 1);
}

TEST_F(ScriptApiPackagesTest, AddPointToZoneTruncatesTowardZero) {
  // Truncation turns -3.9 into -3, where rounding down would give -4, and 10.7 into 10, where
  // rounding to the nearest would give 11.
  ASSERT_TRUE(lua.Run("z = h.DATA:CreateZone(); h.DATA:AddPointToZone(z, 10.7, -3.9)"));
  ASSERT_EQ(data.GetZone(0).size(), 1u);
  EXPECT_EQ(data.GetZone(0).front().x, 10.0f);
  EXPECT_EQ(data.GetZone(0).front().y, -3.0f);
}

TEST_F(ScriptApiPackagesTest, PathPointsComeBackAsTablesAndAnUnknownPathAsAnEmptyArray) {
  ASSERT_TRUE(lua.Run("p = h.DATA:CreatePath(); h.DATA:AddToPath(p, 1.5, 2.5); h.DATA:AddToPath(p, -4, 8)"));
  EXPECT_EQ(lua.Show("#h.DATA:getPathPoints(p)"), "2");
  // Lua lists start at 1, so [2] is the second point added. The y of 2.5 given for the first is
  // cut to a whole number and reads 2.
  EXPECT_EQ(lua.Number("h.DATA:getPathPoints(p)[2].x"), -4);
  EXPECT_EQ(lua.Number("h.DATA:getPathPoints(p)[1].y"), 2);
  // Without an id the result is an empty table, not nil; the length operator would raise a script
  // error on nil.
  EXPECT_EQ(lua.Show("#h.DATA:getPathPoints()"), "0");
}

TEST_F(ScriptApiPackagesTest, IncludeScriptRunsNothingUnlessGivenExactlyOneText) {
  test::LogCapture log;
  // The number 5 does not count as text, although Lua converts numbers to strings readily. An
  // attempt to load a missing file would leave a message, as the next test shows, so an empty log
  // means that none was made.
  ASSERT_TRUE(lua.Run("IncludeScript('Game/missing.lua', 2); IncludeScript(); IncludeScript(5)"));
  EXPECT_TRUE(log.Text().empty()) << std::string(log.Text().begin(), log.Text().end());
}

TEST(ScriptApiIncludeScriptTest, RunsTheFileThroughTheStateThatOwnsTheInterpreter) {
  LuaState state;
  state.OpenLibs();
  logic::OpenScriptApiPackageA(state.GetState());
  logic::OpenScriptApiPackageB(state.GetState());
  EXPECT_EQ(LuaState::FromState(state.GetState()), &state);
  test::LogCapture log;
  // No data manager in this test: the file cannot be read, which the owner reports.
  EXPECT_TRUE(state.ExecuteString("IncludeScript('Game/none.lua'); after = 1", false));
  EXPECT_NE(log.Text().find(u"LuaState::ExecuteFile"), std::u16string::npos);
  // A failed include neither makes the calling chunk fail nor disables the state.
  EXPECT_TRUE(state.IsEnabled());
}

TEST_F(ScriptApiPackagesTest, AFieldTakesAnObjectOfItsOwnClassOnly) {
  lua.SetHelper("o", other);
  test::LogCapture log;
  ASSERT_TRUE(lua.Run("h.MOB = h.AI"));
  EXPECT_NE(log.Text().find(u"ScriptHelper::__newindex: 'MOB' takes a live MOBHelper object only"),
            std::u16string::npos);
  EXPECT_EQ(lua.Show("h.MOB == h.AI"), "false");
  // The "or h" covers a nil from getScriptHelper. The AI object of another helper has the right
  // class and is taken, while the number 3 is refused and DATA keeps its object.
  ASSERT_TRUE(lua.Run("s = getScriptHelper() or h; h.AI = o.AI; h.DATA = 3"));
  EXPECT_EQ(lua.Show("h.AI == o.AI"), "true");
  EXPECT_EQ(lua.Show("tolua.type(h.DATA)"), "CommonAIData");
}

TEST_F(ScriptApiPackagesTest, ACallOnNilADeadOrAForeignObjectReturnsNothingAndLogs) {
  auto doomed = std::make_unique<logic::ScriptHelper>(3, u"ai", &data);
  lua.SetHelper("d", *doomed);
  // The sub-objects are stored as globals while the helper lives, since reading a field of d after
  // the reset gives nil.
  ASSERT_TRUE(lua.Run("dMOB = d.MOB; dDATA = d.DATA"));
  doomed.reset();
  test::LogCapture log;
  // The dot form passes the receiver by hand, so nil or an object of another class can stand in
  // its place. A call without results shows as nil, because the parameter of show is then unset.
  EXPECT_EQ(lua.Show("h.getCombatantID(nil)"), "nil");
  EXPECT_EQ(lua.Show("h.getCombatantID(h.MOB)"), "nil");
  EXPECT_EQ(lua.Show("dMOB:getMoney()"), "nil");
  // The CommonAIData behind dDATA still exists in the fixture; the call yields nil all the same,
  // as the helper it was reached through is gone.
  EXPECT_EQ(lua.Show("dDATA:CreateZone()"), "nil");
  EXPECT_EQ(lua.Show("h.DATA.CreateZone({})"), "nil");
  EXPECT_EQ(lua.Show("d.AI"), "nil");
  EXPECT_NE(log.Text().find(u"ScriptHelper::getCombatantID: not called on a live ScriptHelper object"),
            std::u16string::npos);
  EXPECT_NE(log.Text().find(u"MOBHelper::getMoney: not called on a live MOBHelper object"), std::u16string::npos);
  EXPECT_EQ(lua.Number("h:getCombatantID()"), 1);
}

TEST_F(ScriptApiPackagesTest, WrongArgumentKindsReadAsZeroOrEmptyWithoutAScriptError) {
  // Both sides make the same call, so the test states that the text counts as 0 without fixing
  // what CheckTime(0) yields.
  EXPECT_EQ(lua.Show("h:CheckTime('soon')"), lua.Show("h:CheckTime(0)"));
  EXPECT_EQ(lua.Number("h:getCombatantDifficulty({})"), lua.Number("h:getCombatantDifficulty(0)"));
  // Run fails the test on a script error, so getting through the chunk is the whole check.
  EXPECT_TRUE(lua.Run("h:Echo({}); h.MOB:setNextTutorialStep('x'); h.MOB:setButtonLockTime()"));
  EXPECT_TRUE(lua.Run("TRACE(1, 2); LOG({})"));
}

}  // namespace
