// A local battle started by its game mode runs through the real server and client: handshake,
// loading phases with their status lines, time steps and the start of the combat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dsp/Commands/GameTweakables.h"
#include "logic/Combat/Combat.h"
#include "logic/Combat/CombatState.h"
#include "logic/Game/LGameQuickCombat.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Lockstep/GameServer.h"
#include "logic/Lockstep/ServerClock.h"
#include "logic/Orders/ControlBase.h"
#include "logic/Scenario/GameStatistics.h"
#include "tests/logic/Game/LocalBattleFixture.h"

namespace {

using logic::COMBAT_PARAMS;
using test::LocalBattle;

// An order that records its name and the battle's time when it runs.
class StampedMark : public logic::cmd::control::ControlBase {
 public:
  static constexpr const char* kTypeName = "class test::StampedMark";
  struct Run {
    std::string name;
    int32_t time;
    // Lets a test compare whole lists, so a wrong name, time, order or number of runs fails in one
    // check.
    bool operator==(const Run&) const = default;
  };
  StampedMark() = default;
  explicit StampedMark(std::string name) : m_name(std::move(name)) {}
  void Serialize(kv::Archive& ar) override { ar.BaseClass<ControlBase>(*this).Member("m_name", m_name); }
  void Apply(logic::CombatState& state) override { Runs().push_back({m_name, state.GetTime()}); }
  // The record is static because SendControl takes the order away and leaves the test no object to
  // ask. It lives as long as the process, so a test clears it before use.
  static std::vector<Run>& Runs() {
    static std::vector<Run> runs;
    return runs;
  }
  static bool Registered() {
    // A local static is initialised once, so repeated calls register the class a single time and
    // return the first result.
    static const bool registered =
        kv::PatternFactory<logic::cmd::CommandBase>::getInstance().Register<StampedMark>("TestStampedMark");
    return registered;
  }
  std::string m_name;
};

TEST_F(LocalBattle, JoinsItsServerLoadsAndStartsTheCombat) {
  auto* game = new logic::LGameQuickCombat(u"DevGameSingle");
  game->Start();
  ASSERT_TRUE(game->StartGame(Params(u"scen", COMBAT_PARAMS::kModeLocal)));
  // No turn has run yet: the client, its endpoint, its id 0 and its combat are all there when
  // StartGame returns.
  logic::GameClient* client = logic::GetCurrentGameClient();
  ASSERT_NE(client, nullptr);
  EXPECT_NE(client->GetEndpoint(), -1);
  EXPECT_EQ(client->GetClientID(), 0);
  ASSERT_NE(client->GetCombat(), nullptr);
  EXPECT_TRUE(HasStatus(u"GameClient initializing..."));
  EXPECT_TRUE(HasStatus(u"GameClient: 0 ready"));

  // At most 200 turns of 100 ms, which is 20 seconds on the stepped clock; a client that
  // disappears ends the wait early with false.
  const bool running = TickUntilRunning(200);
  ASSERT_TRUE(running);
  EXPECT_TRUE(HasStatusStartingWith(u"PromptEvent: Local\\LGameClient_PressAnyKey"));
  EXPECT_TRUE(HasStatus(u"Message: $UI_LOADING_PRESS_ANYKEY"));
  EXPECT_TRUE(HasStatus(u"Prompt:"));
  const auto file = FileLines();
  EXPECT_NE(std::find(file.begin(), file.end(), u"Done:"), file.end()) << "StartCombat arrived";
  // The loading screen closes once the battle runs: after the player's answer, as the last line.
  const auto status = StatusLines();
  // The search for Close: begins at the prompt, so one logged before the player was asked would
  // not satisfy it.
  const auto prompt = std::find(status.begin(), status.end(), u"Prompt:");
  ASSERT_NE(prompt, status.end());
  EXPECT_NE(std::find(prompt, status.end(), u"Close:"), status.end());
  EXPECT_EQ(status.back(), u"Close:");
  EXPECT_FALSE(HasStatus(u"Message: $UI_LOADING_WAITING_PLAYERS")) << "only the multiplayer mode waits";
  EXPECT_TRUE(Boxes().empty());

  // Playing on, the battle follows the server's time.
  const int32_t before = client->GetCombat()->GetCombatState()->GetTime();
  // Ten turns move the server's clock by one second.
  for (int32_t i = 0; i < 10; ++i) Turn();
  EXPECT_GT(client->GetCombat()->GetCombatState()->GetTime(), before);
  // The client may lag behind the server's game time but must not run ahead of it.
  EXPECT_LE(client->GetCombat()->GetCombatState()->GetTime(), logic::GetCurrentGameServer()->GetGameTime());
}

TEST_F(LocalBattle, OrdersSentTogetherRunOnceAtTheirStampedTimeInTheOrderSent) {
  ASSERT_TRUE(StampedMark::Registered());
  // The list is shared by the whole process, so runs noted earlier would spoil the comparison at
  // the end.
  StampedMark::Runs().clear();
  auto* game = new logic::LGameQuickCombat(u"DevGameSingle");
  ASSERT_TRUE(game->StartGame(Params(u"scen", COMBAT_PARAMS::kModeLocal)));
  logic::GameClient* client = logic::GetCurrentGameClient();
  ASSERT_TRUE(TickUntilRunning(200));
  // Drops the lines logged while loading, so the orders counted below are the two sent here.
  ClearCaptures();
  // Both go out before the next turn, which is what lets them share one stamp.
  client->SendControl(std::make_unique<StampedMark>("first"));
  client->SendControl(std::make_unique<StampedMark>("second"));
  for (int32_t i = 0; i < 10; ++i) Turn();

  // The client logs each order it is given with its stamp: "GameClient: order <class> at game time <ms>".
  std::vector<int32_t> stamps;
  const std::u16string at = u" at game time ";
  for (const std::u16string& line : FileLines())
    if (line.rfind(u"GameClient: order ", 0) == 0 && line.find(at) != std::u16string::npos)
      stamps.push_back(std::stoi(kv::kvString(line.substr(line.find(at) + at.size())).ToUtf8()));
  ASSERT_EQ(stamps.size(), 2u);
  EXPECT_EQ(stamps[0], stamps[1]) << "sent in one turn, stamped with one time";
  // The extra parentheses keep the macro from splitting its arguments at the commas inside the
  // braces.
  EXPECT_EQ(StampedMark::Runs(), (std::vector<StampedMark::Run>{{"first", stamps[0]}, {"second", stamps[0]}}));
}

TEST_F(LocalBattle, ChecksumRequestsAreAnsweredAndAStaleStampRunsAtTheCurrentTime) {
  dsp::GameTweakables& tweakables = dsp::GetGameTweakables();
  // GetGameTweakables returns a reference to settings shared with other tests, so a copy is kept
  // here and written back on the last line.
  const dsp::GameTweakables saved = tweakables;
  tweakables.MP_CALCULATE_CRC_TIME = 300;
  tweakables.dump_on_crc_fail = 1;
  auto* game = new logic::LGameQuickCombat(u"DevGameSingle");
  // Set before StartGame, so the battle is started with the checksum rule on.
  game->m_ruleFlags |= logic::kRuleChecksums;
  ASSERT_TRUE(game->StartGame(Params(u"scen", COMBAT_PARAMS::kModeLocal)));
  logic::GameClient* client = logic::GetCurrentGameClient();
  ASSERT_TRUE(TickUntilRunning(200));
  // Thirty turns cover 3000 ms, well past the 300 set above, so at least one request must have
  // been answered.
  for (int32_t i = 0; i < 30; ++i) Turn();
  EXPECT_GE(client->GetLastCRCTime(), 300) << "the server's checks reached the battle";
  EXPECT_EQ(client->GetPhase(), logic::ClientPhase::Running) << "one client never differs from itself";
  EXPECT_TRUE(Boxes().empty());

  // A request stamped before the battle's time runs at the current time: the clock never goes back.
  logic::CombatState& state = *client->GetCombat()->GetCombatState();
  const int32_t now = state.GetTime();
  // The stamp used below is 1, so it only lies in the past if the battle has already gone beyond
  // that.
  ASSERT_GT(now, 1);
  ClearCaptures();
  client->ScheduleCRC(1, 1);
  Turn();
  // Equal to the time read before the turn: the request was answered before that turn moved the
  // battle on, and not at its stamp of 1.
  EXPECT_EQ(client->GetLastCRCTime(), now);
  const auto file = FileLines();
  EXPECT_TRUE(std::any_of(file.begin(), file.end(), [](const std::u16string& line) {
    // A substring search, so the rest of the line is free to vary.
    return line.find(u"GameClient::ScheduleCRC: stamped at 1, before the battle's time") != std::u16string::npos;
  }));
  tweakables = saved;
}

TEST_F(LocalBattle, ADifferentChecksumIsMarkedAtLevelOneAndReportedWithADumpAtLevelTwo) {
  dsp::GameTweakables& tweakables = dsp::GetGameTweakables();
  const dsp::GameTweakables saved = tweakables;
  auto* game = new logic::LGameQuickCombat(u"DevGameSingle");
  ASSERT_TRUE(game->StartGame(Params(u"scen", COMBAT_PARAMS::kModeLocal)));
  logic::GameClient* client = logic::GetCurrentGameClient();
  ASSERT_TRUE(TickUntilRunning(200));

  tweakables.dump_on_crc_fail = 1;
  // Called directly, since one client alone has no other checksum to differ from. At level 1 the
  // difference is noted in the statistics and the battle plays on without a message box.
  client->OnAbort(0);
  EXPECT_TRUE(client->GetCombat()->GetCombatState()->m_GameStatistics->isCRCFail());
  EXPECT_EQ(client->GetPhase(), logic::ClientPhase::Running);
  EXPECT_TRUE(Boxes().empty());

  tweakables.dump_on_crc_fail = 2;
  // Read before the abort because the dump's file name carries this time.
  const int32_t allowed = client->GetCombat()->GetCombatState()->m_targetTime;
  client->OnAbort(0);
  EXPECT_EQ(client->GetPhase(), logic::ClientPhase::Error);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find("$MSG_GAME_CHECKSUM_IS_DIFFERENT"), std::string::npos);
  // The file is looked for only after one more turn of the logic thread.
  Turn();
  char name[64];
  // The time is padded to six digits, so 4200 would give client_0_004200.bin.
  std::snprintf(name, sizeof(name), "replay/client_0_%06d.bin", allowed);
  EXPECT_TRUE(std::filesystem::exists(name)) << name;
  tweakables = saved;
}

}  // namespace
