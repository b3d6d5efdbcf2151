// The mission helper's functions on the lock-step road of a two-client battle: what a script on the
// host sends is applied by both clients at one stamp; a player's slot may surrender its own
// combatant but never declare a victory.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <lua.hpp>

#include "logic/Combat/CombatState.h"
#include "logic/Game/GameConsoleCommands.h"
#include "logic/Game/ScriptHelper.h"
#include "logic/Orders/WinLoseCmd.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/LuaHostileScripts.h"
#include "tests/logic/Game/TwoClientBattle.h"

namespace {

using test::RecordedClient;

// How many times the clients scheduled an order of the class.
size_t Scheduled(const std::vector<std::u16string>& lines, const char16_t* typeName) {
  // The name is enclosed by fixed text on both sides, so a class whose name only begins the same
  // is not counted. Both clients write to the same log, so one order applied by both counts as 2.
  const std::u16string said = std::u16string(u"GameClient: order ") + typeName + u" at game time ";
  return static_cast<size_t>(
      std::count_if(lines.begin(), lines.end(), [&](const std::u16string& line) { return line.find(said) != std::u16string::npos; }));
}

class MOBHelperLockstep : public test::TwoClientBattleTest {
 protected:
  void SetUp() override {
    TwoClientBattleTest::SetUp();
    // Keeps checksum reports coming within the turns a test plays, as ExpectTheSameChecksums needs
    // at least one round from both clients.
    dsp::GetGameTweakables().MP_CALCULATE_CRC_TIME = 400;
  }
  void TearDown() override {
    // The helpers go first, while the battle they were made for still exists.
    m_helpers.clear();
    TwoClientBattleTest::TearDown();
  }
  // Runs the script on the client's state with a helper of the combatant as the current one, as
  // the client's own tick would.
  void RunScript(RecordedClient& client, int32_t combatant, const std::string& code) {
    // Both clients live in one process, so the one whose script runs has to be made current for
    // the length of the call.
    logic::CurrentGameClientScope current(&client);
    // SetCurrentScriptHelper gets a bare pointer that stays set after this function returns, so
    // the helper is kept in the list until TearDown.
    m_helpers.push_back(std::make_unique<logic::ScriptHelper>(combatant, u"ai", nullptr));
    logic::SetCurrentScriptHelper(m_helpers.back().get());
    ASSERT_TRUE(client.GetLuaState().ExecuteString("local mob = getScriptHelper().MOB\n" + code, false));
  }
  void Turns(int32_t n) {
    for (int32_t i = 0; i < n; ++i) Turn();
  }
  void ExpectTheSameChecksums() {
    // One client may have reported a round more than the other when the turns end, so only the
    // rounds both have are compared.
    const size_t rounds = std::min(m_host->reports.size(), m_guest->reports.size());
    ASSERT_GE(rounds, 1u);
    for (size_t i = 0; i < rounds; ++i) {
      // The times are compared as well, because equal checksums say nothing about lock-step if
      // they were taken at different moments.
      EXPECT_EQ(m_host->reports[i].time, m_guest->reports[i].time) << i;
      EXPECT_EQ(m_host->reports[i].crc, m_guest->reports[i].crc) << i;
    }
  }

  std::vector<std::unique_ptr<logic::ScriptHelper>> m_helpers;
};

TEST_F(MOBHelperLockstep, AScriptThatLoopsEndsWithinItsBudgetOnEachClientAndBothPlayOnInStep) {
  ASSERT_TRUE(StartBattle());
  ASSERT_TRUE(RunUntilBothPlay(300));
  test::LogCapture log;
  for (RecordedClient* client : {m_host, m_guest}) {
    logic::CurrentGameClientScope current(client);
    const auto start = std::chrono::steady_clock::now();
    // The pcall sits inside the loop to catch errors raised there, so the budget has to end a
    // script that keeps swallowing them. False is the result of being cut off.
    EXPECT_FALSE(client->GetLuaState().ExecuteString("looped = 1 while true do pcall(string.rep, 'x', 9) end", false));
    EXPECT_LT(std::chrono::steady_clock::now() - start, test::kHostileScriptBound);
  }
  const std::vector<std::u16string> lines = log.Lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::u16string& line) { return line.find(u"ran past its budget of") != std::u16string::npos; }),
            2) << "once on each client";
  // Counted before playing on, so the growth proves that the battle continues after the scripts
  // were cut off.
  const size_t reportsBefore = m_host->reports.size();
  Turns(30);
  EXPECT_GT(m_host->reports.size(), reportsBefore) << "the host plays on";
  EXPECT_GT(m_guest->reports.size(), 0u);
  ExpectTheSameChecksums();
}

// The console's "lua 1" code in a battle's mission-script state: refused on every client while the
// battle is a multiplayer one (the code would run on one client alone); in a battle of one player
// it runs in the host's state, which an error in the code does not stop.
TEST_F(MOBHelperLockstep, TheConsolesLuaIsRefusedInAMultiplayerBattleAndRunsInTheHostsStateOtherwise) {
  ASSERT_TRUE(StartBattle());
  ASSERT_TRUE(RunUntilBothPlay(300));
  test::LogCapture log(kv::kLogChannelFile | kv::kLogChannelConsole);
  ASSERT_TRUE(logic::MultiplayerBattleRuns());
  for (RecordedClient* client : {m_host, m_guest}) {
    // RunConsoleLua takes its state from the current client, so the refusal is tried with both in
    // turn.
    logic::CurrentGameClientScope current(client);
    logic::RunConsoleLua(u"refused = 1");
    lua_getglobal(client->GetLuaState().GetState(), "refused");
    // The global is still nil, which shows that the code did not run at all.
    EXPECT_TRUE(lua_isnil(client->GetLuaState().GetState(), -1));
    // lua_getglobal pushed a value, and the pop leaves the client's Lua stack as it was.
    lua_pop(client->GetLuaState().GetState(), 1);
  }
  EXPECT_NE(log.Text().find(u"Error: lua 1 is refused while a multiplayer battle runs"), std::u16string::npos);
  log.Clear();
  // The same battle as a game mode of one player has it.
  m_game->m_ruleFlags &= ~logic::kRuleMultiplayerOnly;
  EXPECT_FALSE(logic::MultiplayerBattleRuns());
  {
    logic::CurrentGameClientScope current(m_host);
    // The broken line goes first, so the assignment after it shows that the same state still takes
    // code.
    logic::RunConsoleLua(u"typo(");
    logic::RunConsoleLua(u"fromConsole = 7");
  }
  EXPECT_NE(log.Text().find(u"SCRIPT ERROR: "), std::u16string::npos);
  EXPECT_TRUE(m_host->GetLuaState().IsEnabled()) << "a typo keeps the mission scripts running";
  lua_getglobal(m_host->GetLuaState().GetState(), "fromConsole");
  // lua_tonumber gives 0 for a global that was never set, so 7 can only come from the console's
  // code.
  EXPECT_EQ(lua_tonumber(m_host->GetLuaState().GetState(), -1), 7.0);
  lua_pop(m_host->GetLuaState().GetState(), 1);
  log.Clear();
  {
    // With no current client there is no state to run in, and the call reports that instead.
    logic::CurrentGameClientScope none(nullptr);
    logic::RunConsoleLua(u"fromConsole = 8");
  }
  EXPECT_NE(log.Text().find(u"Error: GameClient is not initialized."), std::u16string::npos);
}

TEST_F(MOBHelperLockstep, GiveMoneyToEveryCombatantRaisesEachOnBothClientsAtOneGameTime) {
  ASSERT_TRUE(StartBattle());
  ASSERT_TRUE(RunUntilBothPlay(300));
  std::vector<float> before;
  for (RecordedClient* client : {m_host, m_guest})
    for (int32_t combatant : {0, 1}) {
      // Combatant 0 starts with 0 and combatant 1 with 50, the same on both clients: different
      // amounts show whether each was raised and not set, and equal clients keep the checksums
      // comparable.
      BattleOf(*client).m_scenarioTracker->insertCombatant(combatant).currentMoney = 50.0f * static_cast<float>(combatant);
      before.push_back(BattleOf(*client).m_scenarioTracker->getCurrentMoneyFloat(combatant));
    }
  test::LogCapture scheduling;
  // The -2 addresses all combatants at once, so a single order does the work: it is scheduled once
  // per client, not once per combatant.
  RunScript(*m_host, 0, "mob:GiveMoney(-2, 100)");
  Turns(30);
  EXPECT_EQ(Scheduled(scheduling.Lines(), u"class logic::cmd::control::GiveMoney"), 2u) << "once on each client";
  // The amounts were stored as host 0, host 1, guest 0, guest 1; this loop walks in the same
  // order, so i finds the matching one.
  size_t i = 0;
  for (RecordedClient* client : {m_host, m_guest})
    for (int32_t combatant : {0, 1}) {
      SCOPED_TRACE(i);
      EXPECT_EQ(BattleOf(*client).m_scenarioTracker->getCurrentMoneyFloat(combatant), before[i] + 100.0f);
      ++i;
    }
  ExpectTheSameChecksums();
}

TEST_F(MOBHelperLockstep, WinAfterVictorySendsTwoOutcomesAndTheBattleEndsOnce) {
  ASSERT_TRUE(StartBattle());
  ASSERT_TRUE(RunUntilBothPlay(300));
  test::LogCapture scheduling;
  RunScript(*m_host, 0, "mob:Victory(5)\nmob:Win(1)");
  // Checked before any turn: both outcomes wait to be sent, and the second is not held back by the
  // first.
  ASSERT_EQ(m_host->GetOutgoingControls().size(), 2u);
  Turns(30);
  // Two orders applied by two clients make four lines, so the second outcome does reach a battle
  // that has already ended and must do no harm there.
  EXPECT_EQ(Scheduled(scheduling.Lines(), u"class logic::cmd::control::WinLoseCmd"), 4u) << "two on each client";
  for (RecordedClient* client : {m_host, m_guest}) {
    SCOPED_TRACE(client->GetClientID());
    EXPECT_TRUE(BattleOf(*client).m_isEndGame);
    EXPECT_TRUE(BattleOf(*client).m_scenarioTracker->isEndGame());
  }
  EXPECT_TRUE(m_game->errors.empty());
}

TEST_F(MOBHelperLockstep, APlayersScriptVictoryIsDroppedAndItsOwnSurrenderAdmitted) {
  ASSERT_TRUE(StartBattle());
  ASSERT_TRUE(RunUntilBothPlay(300));
  test::LogCapture refusals(201);
  // Run on the guest's state for its own combatant 1, so the order reaches the server from client
  // 1 and not from the host.
  RunScript(*m_guest, 1, "mob:Victory(0)");
  Turns(20);
  EXPECT_EQ(refusals.Lines(),
            std::vector<std::u16string>{u"GameServer::BroadcastControl: client 1 declared its own side's outcome, which "
                                        u"the host's copy decides; its class logic::cmd::control::WinLoseCmd order "
                                        u"is not relayed"});
  // The order was not relayed, so the guest that sent it has not ended its own battle either.
  for (RecordedClient* client : {m_host, m_guest}) EXPECT_FALSE(BattleOf(*client).m_isEndGame);

  // Built by hand and sent as the player's own order: combatant 1 is the guest's, and the
  // surrender flag is what sets it apart from the outcome dropped above.
  auto surrender = std::make_unique<logic::cmd::control::WinLoseCmd>();
  surrender->m_combatantID = 1;
  surrender->m_isSurrender = true;
  m_guest->SendControl(std::move(surrender));
  Turns(20);
  for (RecordedClient* client : {m_host, m_guest}) {
    SCOPED_TRACE(client->GetClientID());
    // Both copies end, so the server relayed the order to the host as well as back to its sender.
    EXPECT_TRUE(BattleOf(*client).m_isEndGame);
  }
}

}  // namespace
