// The script helper: its schedule of LogicMain runs, its script methods and the script state's
// refusals.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "logic/AI/AIEventsManager.h"
#include "logic/AI/CommonAIData.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/CombatState.h"
#include "logic/Game/AICombatant.h"
#include "logic/Game/ScriptHelper.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Game/SidesFixture.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

// Both combatants name one script file, the one that Battle() fills with the test's script text.
constexpr const char* kTwoSides = "<item id=\"0\" script=\"scripts/side.lua\"/><item id=\"1\" script=\"scripts/side.lua\"/>";

// Records "<time>:<id>:<first>:<helper's id>;" per run; the run ends with PostProcess when the
// global post is true.
constexpr const char* kRecorder =
    "calls = ''\n"
    "post = true\n"
    "function LogicMain(id, first)\n"
    "  local h = getScriptHelper()\n"
    "  calls = calls .. string.format('%d:%d:%d:%d;', h:getTime() * 1000 + 0.5, id, first, h:getCombatantID())\n"
    "  if post then h:PostProcess() end\n"
    "end\n";

using ScriptHelperTest = sides_test::SidesTest;

// With the next run at 751 ms the window is half-open, from 751 up to but not including 1501, a
// period of 750 ms. So 0.751 and 1.5 are inside, while 1.501 and 0.75 fall just outside on either
// end.
TEST_F(ScriptHelperTest, CheckTimeCoversOnePeriodFromTheNextRunAndGetTimeIsThatRun) {
  Battle(kTwoSides, "function LogicMain() end");
  auto* side = static_cast<logic::AICombatant*>(Add(u"ai", 0));
  logic::ScriptHelper* helper = side->GetScriptHelper();
  ASSERT_NE(helper, nullptr);
  helper->m_nextRunTime = 751;
  // No tick runs here, so the test itself sets the helper that getScriptHelper() hands to the
  // chunk.
  logic::SetCurrentScriptHelper(helper);
  ASSERT_TRUE(Lua().ExecuteString(
      "local h = getScriptHelper()\n"
      "result = tostring(h:CheckTime(0.751)) .. tostring(h:CheckTime(1.5)) .. tostring(h:CheckTime(1.501)) .."
      "  tostring(h:CheckTime(0.75))\n"
      "time = h:getTime()",
      false));
  EXPECT_EQ(Global("result"), "truetruefalsefalse");
  EXPECT_FLOAT_EQ(std::stof(Global("time")), 0.751f);
}

// The tick at 0 comes before the first run, which is due at 1. Each run moves the schedule by 750
// from the due time and not from the tick: the late tick at 1600 still reports 1501, and the next
// run is due at 2251, not 2350. The ticks at 700 and 2300 find nothing due.
TEST_F(ScriptHelperTest, ARunEndingWithPostProcessKeepsItsScheduleAndOnlyTheFirstRunIsFirst) {
  Battle(kTwoSides, kRecorder);
  logic::GameCombatant* side = Add(u"ai", 0);
  for (int32_t time : {0, 1, 700, 751, 1600, 2251, 2300}) TickAt(side, time);
  EXPECT_EQ(Global("calls"), "1:0:1:0;751:0:0:0;1501:0:0:0;2251:0:0:0;");
}

// PostProcess is what moves the schedule on and ends the first run. Without it the ticks at 5, 5
// and 6 all report the due time 1 with the first flag still 1.
TEST_F(ScriptHelperTest, WithoutPostProcessTheScriptRunsOnEveryTickAlsoWhileTimeStandsStill) {
  // The appended line runs after the recorder's own "post = true" and so wins.
  Battle(kTwoSides, std::string(kRecorder) + "post = false\n");
  logic::GameCombatant* side = Add(u"ai", 0);
  for (int32_t time : {5, 5, 6}) TickAt(side, time);
  EXPECT_EQ(Global("calls"), "1:0:1:0;1:0:1:0;1:0:1:0;");
}

TEST_F(ScriptHelperTest, PreProcessHandsTheQueuedDamageToTheHookOnceAndKeepsTheHook) {
  Battle(kTwoSides,
         "calls = ''\n"
         "function onHit(id, t) calls = calls .. string.format('%d:%d:%d;', id, t.attacker, t.damage) end\n"
         "function LogicMain() local h = getScriptHelper(); h:PreProcess(); h:PreProcess() end");
  logic::GameCombatant* side = Add(u"ai", 0);
  logic::ScriptHelper* helper = static_cast<logic::AICombatant*>(side)->GetScriptHelper();
  ASSERT_NE(helper, nullptr);
  ASSERT_NE(helper->GetCommonAIData(), nullptr);
  logic::CombatState& cs = *battle->GetCombatState();
  // The id comes from AddCompany, so the expected text below is built from it rather than from a
  // fixed number.
  const int32_t company = cs.AddCompany(std::make_unique<logic::Company>(), 0, -1);
  logic::AIEventsManager& events = helper->GetCommonAIData()->GetEventsManager();
  events.Hook(company, 0, u"onHit");
  auto damage = std::make_unique<logic::DamageEvent>();
  damage->companyID = company;
  damage->attackerID = 3;
  damage->nDamage = 30;
  events.Post(company, std::move(damage));
  ASSERT_EQ(events.GetEvents(company, 0).size(), 1u);
  // LogicMain calls PreProcess twice in this one run. The first call passes attacker 3 and damage
  // 30 to onHit and empties the queue, so the second adds nothing to the recorded text.
  TickAt(side, 1);
  EXPECT_TRUE(events.GetEvents(company, 0).empty()) << "a run consumes what was queued before it";
  EXPECT_EQ(Global("calls"), std::to_string(company) + ":3:30;") << "the second PreProcess finds nothing";
  EXPECT_TRUE(events.IsHooked(company, 0));
}

// The last number of each record is the id of the helper the script got, the second the id passed
// to LogicMain; they must match. Side 1 also sees first as 1 although side 0 has already run, so
// that flag belongs to the helper and not to the shared state.
TEST_F(ScriptHelperTest, TwoSidesSharingOneStateEachSeeTheirOwnHelper) {
  Battle(kTwoSides, kRecorder);
  logic::GameCombatant* first = Add(u"ai", 0);
  logic::GameCombatant* second = Add(u"ai", 1);
  TickAt(first, 1);
  TickAt(second, 1);
  EXPECT_EQ(Global("calls"), "1:0:1:0;1:1:1:1;");
}

TEST_F(ScriptHelperTest, CombatantDifficultyIsMinusOneForNoneBeyondTheTableAndDeletedRecords) {
  Battle(kTwoSides, "function LogicMain() end");
  auto* side = static_cast<logic::AICombatant*>(Add(u"ai", 0));
  logic::CombatState& cs = *battle->GetCombatState();
  cs.GetCombatant(1)->m_eDifficulty = 2;
  // Find gives the slot itself, so the record can be deleted and the slot set to null while id 0
  // stays in the table. That makes a different case from id 99, which has no slot.
  logic::Combatant** deleted = cs.m_combatants.Find(0);
  ASSERT_NE(deleted, nullptr);
  delete *deleted;
  *deleted = nullptr;
  logic::SetCurrentScriptHelper(side->GetScriptHelper());
  ASSERT_TRUE(Lua().ExecuteString(
      "local h = getScriptHelper()\n"
      "result = string.format('%d %d %d %d', h:getCombatantDifficulty(-1), h:getCombatantDifficulty(99),"
      "  h:getCombatantDifficulty(0), h:getCombatantDifficulty(1))",
      false));
  EXPECT_EQ(Global("result"), "-1 -1 -1 2");
}

// Two ticks leave one log line and a run count of 1: the error in the first run switches the state
// off, and the second tick never enters LogicMain.
TEST_F(ScriptHelperTest, AFailingRunReportsAndSwitchesTheStateOffForLaterRuns) {
  Battle(kTwoSides, "runs = 0\nfunction LogicMain() runs = runs + 1; error('boom') end");
  logic::GameCombatant* side = Add(u"ai", 0);
  test::LogCapture log(kv::kLogChannelConsole, u"test://console");
  TickAt(side, 1);
  TickAt(side, 2);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].rfind(u"SCRIPT ERROR: ", 0), 0u);
  EXPECT_FALSE(Lua().IsEnabled());
  // Global() reads the Lua state directly, so it still works after scripts are switched off.
  EXPECT_EQ(Global("runs"), "1");
}

TEST_F(ScriptHelperTest, PrecompiledChunksAreRefusedAndTheStateStaysOn) {
  // The length is given because the text ends in a zero byte, at which the plain constructor would
  // stop.
  Battle("<item id=\"0\" script=\"scripts/side.lua\"/>", std::string("\x1bLua\x51\x00", 6) + "junk");
  // The capture starts after the battle has begun but before Add(), which runs the side's file and
  // logs the first of the two refusals.
  test::LogCapture log;
  logic::GameCombatant* side = Add(u"ai", 0);
  EXPECT_NE(static_cast<logic::AICombatant*>(side)->GetScriptHelper(), nullptr);  // made all the same
  EXPECT_FALSE(Lua().ExecuteString(std::string("\x1bLuaQ", 5), false));
  EXPECT_TRUE(Lua().IsEnabled());
  const std::vector<std::u16string> lines = log.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], u"ERROR: LuaState::ExecuteFile: precompiled chunk '@scripts/side.lua' refused");
}

TEST_F(ScriptHelperTest, AHelperKeptByTheScriptPastItsSideDoesNothingAndLogs) {
  Battle(kTwoSides, "function LogicMain() kept = getScriptHelper() end");
  logic::GameCombatant* side = Add(u"ai", 0);
  TickAt(side, 1);
  side->Destroy();
  EXPECT_EQ(logic::GetCurrentScriptHelper(), nullptr);
  test::LogCapture log;
  // The call on the dead helper is logged but is no script error: ExecuteString still succeeds and
  // the state stays on.
  EXPECT_TRUE(Lua().ExecuteString("kept:PostProcess()", false));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find(u"ScriptHelper::PostProcess: not called on a live ScriptHelper object"),
            std::u16string::npos);
  EXPECT_TRUE(Lua().IsEnabled());
}

}  // namespace

namespace {

class ScriptHelperArchive : public sides_test::SidesTest {
 protected:
  // The battle with its scripted side 0 after one run, saved with the helper's due state changed.
  std::vector<uint8_t> SaveBattle() {
    Battle("<item id=\"0\" script=\"scripts/side.lua\"/>", kRecorder);
    logic::GameCombatant* side = battle->AddCombatant(u"ai", 0, true);
    // One run with PostProcess moves the schedule from 1 to 751, a value that a newly made helper
    // would not have.
    TickAt(side, 1);
    logic::ScriptHelper* helper = static_cast<logic::AICombatant*>(side)->GetScriptHelper();
    EXPECT_EQ(helper->m_nextRunTime, 751);
    helper->m_bImplemented = false;
    kv::kvMemStream stream;
    ArchiveHolder holder;
    EXPECT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, *battle));
    battle->Destroy();
    return stream.ToBytes();
  }
  // The bytes come by value, so the stream works on a copy and the caller's vector stays as it
  // was.
  bool LoadBattle(std::vector<uint8_t> bytes) {
    battle = MakeBattle(-1, false);
    kv::kvMemStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
    ArchiveHolder holder;
    return kv::LoadRoot(*holder.CreateBinary(), stream, *battle);
  }
};

TEST_F(ScriptHelperArchive, ALoadedSideResumesItsScriptOnTheSavedSchedule) {
  const std::vector<uint8_t> bytes = SaveBattle();
  ASSERT_TRUE(LoadBattle(bytes));
  ASSERT_EQ(battle->GetCombatantEntries().size(), 1u);
  auto* side = static_cast<logic::AICombatant*>(battle->GetCombatantEntries().front().entry);
  ASSERT_NE(side->GetScriptHelper(), nullptr);
  EXPECT_EQ(side->GetScriptHelper()->m_nextRunTime, 751);
  EXPECT_FALSE(side->GetScriptHelper()->m_bImplemented);
}

TEST_F(ScriptHelperArchive, AStoredHelperForASideWithoutOneFailsTheLoad) {
  // The battle is saved before the flag below is in force, so the archive does hold a helper,
  // while the side made during the load gets none.
  const std::vector<uint8_t> bytes = SaveBattle();
  logic::COMBAT_PARAMS passive;
  passive.additional_flags = 1;
  logic::SetCurrentCombatParams(&passive);
  test::LogCapture log;
  EXPECT_FALSE(LoadBattle(bytes));
  // The parameters are a local object, so the global pointer to them is cleared before they go out
  // of scope.
  logic::SetCurrentCombatParams(nullptr);
}

}  // namespace
