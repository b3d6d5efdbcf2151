// The console's "game" and "shop": the timer forms at once, the rest on the logic thread; the
// cheats switch; starts, replays, pauses, outcomes and the shop; the help texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Engine/EngineTimeControl.h"
#include "app/Hooks/Diagnostics.h"
#include "logic/Combat/Combat.h"
#include "logic/Game/GameConsoleCommands.h"
#include "logic/Game/LGameQuickCombat.h"
#include "logic/Game/ReplayManager.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Lockstep/TimeCommands.h"
#include "logic/Lockstep/GamePauseRequest.h"
#include "logic/Orders/WinLoseCmd.h"
#include "tests/logic/Game/GameModeFixture.h"
#include "zorez/Console/kvConsole.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Data/kvDataManager.h"

namespace {

using logic::COMBAT_PARAMS;
using logic::ExecuteGameConsoleCommand;
using logic::OnGameConsoleCommand;

// The command name is the first word, so a test passes the whole line as typed, split at its
// blanks. Taking the vector by value lets a braced list of literals convert in place.
kv::kvConsoleArgs Line(std::vector<kv::kvString> words) { return kv::kvConsoleArgs(std::move(words)); }

// Writes each call down as text in the order it arrives, so one vector comparison proves which
// calls were made, with what arguments, and that no others slipped in.
class RecordingTimer : public app::EngineTimeControl {
 public:
  void ShowFrameRate(bool on) override { calls.push_back(on ? "show" : "hide"); }
  void SetTimeMode(int32_t fps, float scale) override {
    // std::to_string prints a float with six decimals, so a scale of 0.5 is logged as "0.500000";
    // the expected strings in the tests rely on that form.
    calls.push_back("mode " + std::to_string(fps) + " " + std::to_string(scale));
  }
  float GetFrameTime() const override { return 0.0f; }
  std::vector<std::string> calls;
};

// The shop callbacks capture nothing, so they need a namespace-scope log to write to. It outlives
// each test, which is why SetUp empties it.
std::vector<std::string> g_shopCalls;
// The callbacks receive the combatant first but log it last, in the word order of the command: a
// call with (-2, 500) becomes "money 500 -2".
const logic::ShopActions kRecordingShop{
    [](int32_t combatant, const kv::kvString& name) {
      g_shopCalls.push_back("add " + name.ToUtf8() + " " + std::to_string(combatant));
    },
    [](int32_t combatant, const kv::kvString& name) {
      g_shopCalls.push_back("del " + name.ToUtf8() + " " + std::to_string(combatant));
    },
    [](int32_t combatant, int32_t amount) {
      g_shopCalls.push_back("money " + std::to_string(amount) + " " + std::to_string(combatant));
    }};

// Puts recorders in place of the engine timer and the shop, and captures the console channel, so a
// test can compare the return value of a command with its effects and its printed answer.
class GameConsole : public test::GameModeTest {
 protected:
  void SetUp() override {
    GameModeTest::SetUp();
    app::EngineTimeControl::Install(&m_timer);
    logic::SetShopActions(&kRecordingShop);
    g_shopCalls.clear();
    // Cheats start switched on, so a test about refusals has to switch them off itself.
    logic::SetGameConsoleCheats(true);
    m_console = std::make_unique<test::LogCapture>(kv::kLogChannelConsole, u"test://console");
  }
  // The timer, the shop actions and the cheats switch are installed globally, so they are all
  // reset here. The timer matters most: the installed pointer refers to a member of this fixture
  // and would dangle once the fixture is destroyed.
  void TearDown() override {
    m_console.reset();
    logic::SetGameConsoleCheats(false);
    logic::SetShopActions(nullptr);
    app::EngineTimeControl::Install(nullptr);
    GameModeTest::TearDown();
  }
  std::vector<std::u16string> Console() const { return m_console->Lines(); }
  void ClearConsole() { m_console->Clear(); }

  // A fresh fixture is built for each test, so this log starts empty without being cleared.
  RecordingTimer m_timer;
  std::unique_ptr<test::LogCapture> m_console;
};

// The bare refusal. Console lines are compared whole in most checks, so a refusal with a reason
// appended does not match it.
const std::u16string kRefused = u"Error: Parameters format not correct";

TEST_F(GameConsole, TimerFormsActAtOnceAndOtherFormsNeedTheLogicThread) {
  EXPECT_TRUE(OnGameConsoleCommand(Line({u"game", u"fps", u"30"})));
  EXPECT_TRUE(OnGameConsoleCommand(Line({u"game", u"fps", u"show"})));
  EXPECT_TRUE(OnGameConsoleCommand(Line({u"game", u"ratio", u"0.5"})));
  EXPECT_FALSE(OnGameConsoleCommand(Line({u"game", u"ratio", u"-1"})));
  // Each form fills the argument it does not name with a fixed value: "fps 30" passes scale -1,
  // and "ratio 0.5" passes fps 0. The refused ratio of -1 leaves no entry, so it never reached the
  // timer.
  EXPECT_EQ(m_timer.calls, (std::vector<std::string>{"mode 30 -1.000000", "show", "mode 0 0.500000"}));

  // Without a running logic process the forwarded forms are refused by the console.
  EXPECT_FALSE(OnGameConsoleCommand(Line({u"game", u"fps"})));
  logic::SetGameConsoleCheats(false);
  EXPECT_FALSE(OnGameConsoleCommand(Line({u"game", u"ratio", u"0.5"})));
  // Still three calls: with cheats off, the ratio form is turned down before it touches the timer.
  EXPECT_EQ(m_timer.calls.size(), 3u);
  // On the logic thread the forwarded forms are not recognised.
  EXPECT_FALSE(ExecuteGameConsoleCommand(Line({u"game", u"fps"})));
  EXPECT_FALSE(ExecuteGameConsoleCommand(Line({u"game", u"ratio", u"0.5"})));
  EXPECT_FALSE(ExecuteGameConsoleCommand(Line({u"game", u"start", u"scen"}))) << "start needs the cheats switch";
  EXPECT_FALSE(ExecuteGameConsoleCommand(Line({u"game", u"win"})));
  EXPECT_FALSE(ExecuteGameConsoleCommand(Line({u"shop", u"money", u"5"})));
  // The developer's forms name the switch they need; an unknown form gets the bare answer.
  const auto needs = [](const char16_t* form) {
    return kRefused + u": '" + form + u"' needs the switch -cheats=1";
  };
  // Eight commands are refused in this test but five lines are expected, so some refusals just
  // return false and print nothing. The shop line names the whole command, while the game lines
  // name the form as well.
  EXPECT_EQ(Console(), (std::vector<std::u16string>{kRefused, needs(u"game ratio"), needs(u"game start"),
                                                    needs(u"game win"), needs(u"shop")}));
}

TEST_F(GameConsole, StartBuildsParametersFromItsWords) {
  // Mixes good words with two that must be ignored without failing the start: "Mode1=human"
  // because of its capital letter, and "=x" because its key is empty.
  ASSERT_TRUE(ExecuteGameConsoleCommand(
      Line({u"game", u"start", u"scen", u"mode2=ai", u"difficulty=2", u"no_ai", u"Mode1=human", u"=x"})));
  logic::LGameBase* game = logic::GetCurrentGame();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->GetName(), u"ConsoleGameSingle");
  EXPECT_EQ(game->GetClassName(), u"LGameQuickCombat");
  const COMBAT_PARAMS& params = game->GetParams();
  EXPECT_EQ(params.scenario, u"scen");
  EXPECT_EQ(params.mode, COMBAT_PARAMS::kModeLocal);
  EXPECT_EQ(params.difficulty, 2);
  EXPECT_EQ(params.additional_flags, COMBAT_PARAMS::kFlagNoAi);
  // The whole map is compared, so slot 2 must be the sole entry; a slot 1 taken from "Mode1=human"
  // would fail here.
  EXPECT_EQ(params.modes, (COMBAT_PARAMS::SlotTexts{{2, u"ai"}})) << "keys are lower-case letters";
  EXPECT_NE(logic::GetCurrentGameClient(), nullptr);
}

// A scenario that names no modes: the words' modes hold, the first combatant left without one
// plays as the person when nobody does, the rest as the computer, and the console says so.
TEST_F(GameConsole, StartGivesCombatantsWithoutAModeASensibleOne) {
  struct Case {
    std::vector<kv::kvString> words;
    COMBAT_PARAMS::SlotTexts modes;
    int32_t primary;
  };
  // In the second case mode0=ai leaves combatant 1 as the first without a mode, and nobody is
  // human yet, so 1 becomes the person and the primary combatant. In the third, mode1=human
  // already supplies the person, so combatant 0 falls to the computer.
  const Case cases[] = {
      {{u"game", u"start", u"scen"}, {{0, u"human"}, {1, u"ai"}}, 0},
      {{u"game", u"start", u"scen", u"mode0=ai"}, {{0, u"ai"}, {1, u"human"}}, 1},
      {{u"game", u"start", u"scen", u"mode1=human"}, {{0, u"ai"}, {1, u"human"}}, 1},
  };
  for (const Case& c : cases) {
    {
      // The data lock covers just the edit of the scenario nodes; the inner block ends it before
      // the command starts the game.
      kv::kvDataManager::DataLockGuard hold(Data());
      kv::kvDMNodeCollection combatants;
      logic::FindScenarioByName(u"scen")->FindNodes(u"combat/combatants/*", combatants);
      for (kv::kvDMNode* combatant : combatants) combatant->SetAttribute(u"mode", nullptr);
    }
    ClearConsole();
    ASSERT_TRUE(ExecuteGameConsoleCommand(Line(c.words)));
    EXPECT_EQ(logic::GetCurrentGame()->GetParams().modes, c.modes);
    ASSERT_NE(logic::GetCurrentGameClient(), nullptr);
    EXPECT_EQ(logic::GetCurrentGameClient()->GetPrimaryCombatantID(), c.primary);
    // Checked separately because the loop below would pass without testing anything if the console
    // had printed nothing.
    EXPECT_FALSE(Console().empty());
    for (const auto& line : Console()) EXPECT_NE(line.find(u"game start: combatant"), std::u16string::npos);
  }
}

TEST_F(GameConsole, StartOfAReplayFileTakesItsParametersInReplayMode) {
  {
    // The block ends the recorder's life before its file is renamed, as some platforms refuse to
    // rename a file that is still open.
    logic::ReplayManager recorder;
    ASSERT_TRUE(recorder.StartRecording());
    COMBAT_PARAMS recorded = Params(u"scen", COMBAT_PARAMS::kModeLocal);
    // Differs on purpose from the difficulty=2 given on the command line later, so the result
    // shows which of the two won.
    recorded.difficulty = 0;
    recorded.races = {{0, u"german"}};
    ASSERT_TRUE(recorder.RecordObject(logic::ReplayManager::kChannelParams, 0, recorded));
    recorder.Clear();
  }
  // The new name is all lower case because the command lowers the name it is given: "Absent.Rep"
  // is reported as 'replay/absent.rep', and "MyBattle.REP" finds this file.
  std::filesystem::rename("replay/last_replay.rep", "replay/mybattle.rep");
  auto* replays = new logic::ReplayManager();
  replays->SetInstance(replays);

  ClearConsole();
  EXPECT_FALSE(ExecuteGameConsoleCommand(Line({u"game", u"start", u"Absent.Rep"})));
  ASSERT_FALSE(Console().empty());
  EXPECT_NE(Console().front().find(u"the replay file 'replay/absent.rep' was not found"), std::u16string::npos);
  ASSERT_TRUE(ExecuteGameConsoleCommand(Line({u"game", u"start", u"MyBattle.REP", u"difficulty=2"})));
  const COMBAT_PARAMS& params = logic::GetCurrentGame()->GetParams();
  EXPECT_EQ(params.scenario, u"scen");
  // The parameters were recorded with kModeLocal, so the mode is the one field checked here that
  // does not come from the recording.
  EXPECT_EQ(params.mode, COMBAT_PARAMS::kModeReplay);
  EXPECT_EQ(params.difficulty, 0) << "the replay's parameters replace the words";
  EXPECT_EQ(params.races, (COMBAT_PARAMS::SlotTexts{{0, u"german"}}));

  // The game goes first, while the replay manager still exists. The instance pointer is then
  // cleared before the delete, so nobody can reach a freed manager through it.
  logic::GetCurrentGame()->Destroy();
  replays->Clear();
  replays->SetInstance(nullptr);
  delete replays;
}

TEST_F(GameConsole, PauseAndOutcomeGoThroughTheClient) {
  // With no game started there is no client to carry the request, so both forms are refused even
  // though cheats are on.
  EXPECT_FALSE(ExecuteGameConsoleCommand(Line({u"game", u"pause"})));
  EXPECT_FALSE(ExecuteGameConsoleCommand(Line({u"game", u"win"})));
  auto* game = new logic::LGameQuickCombat(u"DevGameSingle");
  ASSERT_TRUE(game->StartGame(Params(u"scen", COMBAT_PARAMS::kModeLocal)));
  logic::GameClient* client = logic::GetCurrentGameClient();
  EXPECT_FALSE(ExecuteGameConsoleCommand(Line({u"game", u"pause", u"1"}))) << "not running yet";
  // The client exists after StartGame but pause is refused until its phase is Running, so the test
  // sets the phase by hand.
  client->SetState(logic::ClientPhase::Running);
  ASSERT_TRUE(ExecuteGameConsoleCommand(Line({u"game", u"pause", u"0"})));
  // The start-up's time acknowledgement waits for the first tick; the pause request follows it.
  ASSERT_EQ(client->GetOutgoing().size(), 2u);
  EXPECT_NE(dynamic_cast<const logic::cmd::protocol::ClientTimeAdjusted*>(client->GetOutgoing()[0].get()), nullptr);
  const auto* pause = dynamic_cast<const logic::cmd::protocol::GamePauseRequest*>(client->GetOutgoing()[1].get());
  // dynamic_cast gives null for any other command type, so this must stop the test before the
  // fields are read.
  ASSERT_NE(pause, nullptr);
  EXPECT_EQ(pause->m_kind, 3u);
  EXPECT_TRUE(pause->m_value);

  ASSERT_TRUE(ExecuteGameConsoleCommand(Line({u"game", u"lose"})));
  // The outcome travels in a separate queue from the pause request, so its count starts at one
  // here rather than three.
  ASSERT_EQ(client->GetOutgoingControls().size(), 1u);
  const auto* outcome = dynamic_cast<const logic::cmd::control::WinLoseCmd*>(client->GetOutgoingControls()[0].get());
  ASSERT_NE(outcome, nullptr);
  EXPECT_EQ(outcome->m_combatantID, 0);
  EXPECT_FALSE(outcome->m_isVictory);
  EXPECT_TRUE(outcome->m_isStatistic);
  EXPECT_FALSE(outcome->m_isSurrender);
  EXPECT_FALSE(outcome->m_isSurvival);
  EXPECT_EQ(outcome->m_delaySeconds, 0.0f);

  // Clearing this rule bit blocks the outcome but not the command: "win" still returns true, and
  // the queue keeps just the earlier "lose".
  game->m_ruleFlags &= ~logic::kRuleConsoleWinLose;
  EXPECT_TRUE(ExecuteGameConsoleCommand(Line({u"game", u"win"}))) << "answered without sending";
  EXPECT_EQ(client->GetOutgoingControls().size(), 1u);
}

TEST_F(GameConsole, ShopFormsAndTheirCombatants) {
  EXPECT_FALSE(ExecuteGameConsoleCommand(Line({u"shop", u"off", u"x", u"1"})));
  EXPECT_EQ(Console(), std::vector<std::u16string>{kRefused});
  EXPECT_TRUE(ExecuteGameConsoleCommand(Line({u"shop", u"del", u"x", u"1"})));
  EXPECT_TRUE(ExecuteGameConsoleCommand(Line({u"shop", u"add", u"tanks"})));
  EXPECT_TRUE(ExecuteGameConsoleCommand(Line({u"shop", u"money", u"500"})));
  EXPECT_TRUE(ExecuteGameConsoleCommand(Line({u"shop", u"money", u"500", u"1"})));
  EXPECT_FALSE(ExecuteGameConsoleCommand(Line({u"shop", u"money"})));
  // A form without a combatant passes -2, as in "shop money 500", while an explicit 1 goes through
  // unchanged. The unknown "off" form and "money" without an amount add no entry.
  EXPECT_EQ(g_shopCalls, (std::vector<std::string>{"del x 1", "add tanks -2", "money 500 -2", "money 500 1"}));

  logic::SetGameConsoleCheats(false);
  ClearConsole();
  EXPECT_FALSE(ExecuteGameConsoleCommand(Line({u"shop", u"money", u"500"})));
  EXPECT_EQ(Console(), std::vector<std::u16string>{kRefused + u": 'shop' needs the switch -cheats=1"});
  // The count stays at four, so the switch is checked before the shop action is called.
  EXPECT_EQ(g_shopCalls.size(), 4u);
}

TEST_F(GameConsole, TheFourHelpTexts) {
  logic::RegisterGameConsoleCommands();
  app::RegisterDiagnosticCommands();
  kv::kvConsole* console = kv::kvConsole::getInstance();
  const struct {
    const char16_t* name;
    const char16_t* help;
  } texts[] = {
      {u"game",
       u"The Game control routine. Syntax:\n  game fps [<value>|show|hide]\n  game pause [1|0]\n"
       u"  game ratio <timer_ratio> (needs -cheats=1)\n"
       u"  game start <SCENARIO|REPLAY_FILE> [no_ai] [no_decorations] [difficulty=0|1|2]\n"
       u"             [modeX=ai|human|neutral] where X is combatant number (needs -cheats=1)\n"
       u"  game win|lose (needs -cheats=1)"},
      {u"shop",
       u"The Shop control routine (needs -cheats=1). Syntax:\n  shop add <company_name> <combatantID>\n"
       u"  shop del <company_name> <combatantID>\n  shop money <digit> \n"},
      {u"meminfo", u"Memory usage statistics\n  Syntax: meminfo [logging_interval_in_sec]"},
      {u"process_var", u"Virtual regions statistics\n  Syntax: process_var"},
  };
  for (const auto& t : texts) {
    ClearConsole();
    // Runs through the console itself, unlike the other tests, which call the handlers directly;
    // this also proves that the commands were registered with it.
    console->Execute(kv::kvString(u"help ") + t.name);
    const std::u16string text = m_console->Text();
    const std::u16string expected = kv::kvString(t.name) + u" - " + t.help + u"\r\n";
    // Guards the subtraction below: the sizes are unsigned, so a shorter text would wrap to a huge
    // offset and substr would throw.
    ASSERT_GE(text.size(), expected.size());
    EXPECT_EQ(text.substr(text.size() - expected.size()), expected) << "after the echoed line";
  }
  // The console is a shared instance that outlives this test, so the game commands are taken out
  // again, and the next check proves that they are gone.
  logic::UnregisterGameConsoleCommands();
  EXPECT_FALSE(console->HasCommand(u"game"));
}

}  // namespace
