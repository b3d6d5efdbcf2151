// The game modes: one current mode, its start (status lines, log line, failures), stop, error
// ending, archive form and save description, and the tutorial's completed list.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "logic/Game/GameInfo.h"
#include "logic/Game/LGameCampaign.h"
#include "logic/Game/LGameQuickCombat.h"
#include "logic/Game/LGameSkirmish.h"
#include "logic/Game/LGameTutorial.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Lockstep/GameServer.h"
#include "tests/logic/Game/GameModeFixture.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

using logic::COMBAT_PARAMS;
using logic::GetCurrentGame;
using logic::GetCurrentGameClient;
using logic::GetCurrentGameServer;
using logic::LGameQuickCombat;

// This matches a whole line exactly, not a part of one, so an expected text must carry everything
// that was logged, down to a trailing space.
bool Has(const std::vector<std::u16string>& lines, const std::u16string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

using GameModes = test::GameModeTest;

// With mode none StartGame still returns true, but it creates neither server nor client. The mode
// stays the current one until the root's next tick finds it without a battle and ends it. The mode
// is made with plain new and never deleted here: the tick ends it, and in other tests TearDown or
// the next mode does.
TEST_F(GameModes, ModeZeroStartsNothingLogsItsLineAndTheModeEndsAtItsNextTick) {
  auto* game = new LGameQuickCombat(u"DevGameSingle");
  COMBAT_PARAMS params = Params(u"scen", COMBAT_PARAMS::kModeNone);
  // Combatant 1 is given before 0, yet the log line expected below names 0 first, so the line
  // follows the ids and not the order given.
  params.races = {{1, u"german"}, {0, u"russian"}};
  params.modes = {{0, u"human"}};
  EXPECT_TRUE(game->StartGame(params));
  EXPECT_EQ(GetCurrentGameServer(), nullptr);
  EXPECT_EQ(GetCurrentGameClient(), nullptr);
  // The races come first as "0:russian 1:german ", then the modes as "0:human ", each pair
  // followed by a space. Difficulty and the two resource values are not set above, so the three
  // ones are what untouched parameters log.
  EXPECT_TRUE(Has(FileLines(), u"LGameQuickCombat:Init scen mode:0 difficulty:1 res_quantity:1 res_increase:1 "
                               u"0:russian 1:german 0:human "));
  const std::vector<std::u16string> status = StatusLines();
  EXPECT_TRUE(Has(status, u"Start: scen"));
  EXPECT_TRUE(Has(status, u"Title: Please wait..."));
  EXPECT_TRUE(Has(status, u"ReadyEvent: Local\\LGameBase_StartCombat"));

  EXPECT_EQ(GetCurrentGame(), game);
  // This tick ends the mode, so nothing below may go through the game pointer any more. Only the
  // global lookup, the root's children and the captured lines are read.
  Root().Tick();
  EXPECT_EQ(GetCurrentGame(), nullptr);
  EXPECT_TRUE(Root().GetChildren().empty());
  EXPECT_EQ(StatusLines().back(), u"Close:");
}

// Server and client become children of the mode, and the global lookups find them. The pointers
// kept here let the test show that a refused second start leaves the very same two objects in
// place, not merely some server and some client.
TEST_F(GameModes, ALocalStartCreatesServerAndClientAndASecondStartChangesNothing) {
  auto* game = new LGameQuickCombat(u"DevGameSingle");
  ASSERT_TRUE(game->StartGame(Params(u"scen", COMBAT_PARAMS::kModeLocal)));
  logic::GameServer* server = GetCurrentGameServer();
  logic::GameClient* client = GetCurrentGameClient();
  ASSERT_NE(server, nullptr);
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(server->GetParent(), game);
  EXPECT_EQ(client->GetParent(), game);
  EXPECT_EQ(client->GetURI(), u"local://game_v1");
  // A reverse search limited to position 0 can only match at the start, so a result of 0 means the
  // id begins with this prefix. What follows the prefix is left open.
  EXPECT_EQ(client->GetUID().rfind(u"LocalUID_", 0), 0u);
  // Params() gives no races, so this one comes from the scenario data, where combatant 0 is the
  // human and german.
  EXPECT_TRUE(Has(StatusLines(), u"Race: german"));

  // Cleared so that the comparison below sees the second start's lines alone; it demands exactly
  // one.
  ClearCaptures();
  // No scenario is called "other", but the answer is "Already started" and not "Unknown scenario".
  // The running battle is thus checked before the name is looked up, and the stored parameters
  // keep "scen".
  EXPECT_FALSE(game->StartGame(Params(u"other", COMBAT_PARAMS::kModeLocal)));
  EXPECT_EQ(StatusLines(), std::vector<std::u16string>{u"ERROR: Already started"});
  EXPECT_EQ(game->GetParams().scenario, u"scen");
  EXPECT_EQ(GetCurrentGameServer(), server);
  EXPECT_EQ(GetCurrentGameClient(), client);

  // Ticking with a client keeps the mode and ticks the battle's entries.
  Root().Tick();
  EXPECT_EQ(GetCurrentGame(), game);
  EXPECT_TRUE(game->StopGame());
  EXPECT_EQ(GetCurrentGameClient(), nullptr);
  EXPECT_EQ(GetCurrentGameServer(), nullptr);
  // The first stop took the battle away, so the second has nothing to stop and returns false.
  // RestartGame then fails for the same reason.
  EXPECT_FALSE(game->StopGame());
  EXPECT_FALSE(game->RestartGame()) << "nothing stopped: no wait, no start";
}

// One mode object serves both names. The second still gets the unknown scenario message and not
// "Already started", so a refused start leaves the mode able to start again.
TEST_F(GameModes, AnUnknownOrUnquotableScenarioIsRefusedWithItsBoxAndRecord) {
  auto* game = new LGameQuickCombat(u"DevGameSingle");
  // The second name holds single quotes. Placed inside a query such as //scenario[@name='...'] it
  // would close the quote early and add a second path that selects the real "scen". It has to be
  // refused just like the name that does not exist.
  for (const char16_t* name : {u"nowhere", u"x'] | //scenario[@name='scen"}) {
    ClearCaptures();
    EXPECT_FALSE(game->StartGame(Params(name, COMBAT_PARAMS::kModeLocal)));
    const std::string utf8 = kv::kvString(name).ToUtf8();
    // The whole list is compared, so exactly one box may appear for each refused name.
    EXPECT_EQ(Boxes(), std::vector<std::string>{"MessageBox (error) [Unknown scenario] " + utf8});
    EXPECT_TRUE(Has(StatusLines(), u"ERROR: Unknown scenario '" + std::u16string(name) + u"'"));
    EXPECT_EQ(GetCurrentGameServer(), nullptr);
    EXPECT_EQ(GetCurrentGameClient(), nullptr);
  }
}

// Local and replay starts share one box text, and only hosting gives the network one. In all three
// cases the failed start must leave no server or client behind and end with the close line.
TEST_F(GameModes, AServerThatCannotStartGivesTheLocalOrNetworkBoxAndCloses) {
  struct Case {
    int32_t mode;
    const char* box;
  };
  for (const Case& c : {Case{COMBAT_PARAMS::kModeLocal, "$MSG_GAME_CORE_FAILED_LOCAL"},
                        Case{COMBAT_PARAMS::kModeReplay, "$MSG_GAME_CORE_FAILED_LOCAL"},
                        Case{COMBAT_PARAMS::kModeHost, "$MSG_GAME_CORE_FAILED_NETWORK"}}) {
    auto* game = new LGameQuickCombat(u"DevGameSingle");
    // Cleared after the new mode has replaced the one from the previous case, so whatever that
    // exchange reports stays out of this case's checks.
    ClearCaptures();
    // "bare" has no combatants, so no server description is built and the server cannot start.
    EXPECT_FALSE(game->StartGame(Params(u"bare", c.mode))) << c.mode;
    EXPECT_EQ(Boxes().back(), std::string("MessageBox (error) [$MSG_ERROR_CAPTION] ") + c.box);
    EXPECT_EQ(StatusLines().back(), u"Close:");
    EXPECT_EQ(GetCurrentGameServer(), nullptr);
    EXPECT_EQ(GetCurrentGameClient(), nullptr);
  }
}

// Constructing a mode is enough to end the current one and its battle; no stop or destroy call is
// needed. From then on the older pointer must not be used, which is why each check reads only the
// newest mode.
TEST_F(GameModes, ANewModeEndsThePreviousOneWithItsBattleAndCarriesItsRuleFlags) {
  auto* first = new LGameQuickCombat(u"DevGameSingle");
  EXPECT_EQ(first->m_ruleFlags, 0x2532u);
  ASSERT_TRUE(first->StartGame(Params(u"scen", COMBAT_PARAMS::kModeLocal)));
  auto* tutorial = new logic::LGameTutorial();
  EXPECT_EQ(GetCurrentGame(), tutorial);
  EXPECT_EQ(GetCurrentGameClient(), nullptr);
  EXPECT_EQ(GetCurrentGameServer(), nullptr);
  // The root holds the new mode alone: the old one has left the tree and not just lost its place
  // as the current mode.
  EXPECT_EQ(Root().GetChildren(), std::vector<hrxLogicEntry*>{tutorial});
  EXPECT_EQ(tutorial->m_ruleFlags, 0x508u);
  EXPECT_EQ(tutorial->GetClassName(), u"LGameTutorial");
  auto* skirmish = new logic::LGameSkirmish();
  EXPECT_EQ(GetCurrentGame(), skirmish);
  // Against quick combat's 0x2532 this has two more bits set, 0x8000 and 0x10000. The campaign's
  // 0x2572 below differs from 0x2532 by the single bit 0x40.
  EXPECT_EQ(skirmish->m_ruleFlags, 0x1A532u);
  EXPECT_EQ(skirmish->GetName(), u"LGameSkirmish");
  auto* campaign = new logic::LGameCampaign();
  EXPECT_EQ(GetCurrentGame(), campaign);
  EXPECT_EQ(campaign->m_ruleFlags, 0x2572u);
}

// What OnError does depends on the client's phase. In Outcome or Error it changes nothing, in
// Running it moves the client to Error and keeps the battle, and in Ready it stops the battle,
// shows the box and closes.
TEST_F(GameModes, OnErrorEndsARunningBattleByItsPhaseAndStopsAnyOther) {
  auto* game = new LGameQuickCombat(u"DevGameSingle");
  ASSERT_TRUE(game->StartGame(Params(u"scen", COMBAT_PARAMS::kModeLocal)));
  logic::GameClient* client = GetCurrentGameClient();
  // A battle that is already ending must not be ended twice: the phase stays, no box appears even
  // though the text is not empty, and the client remains the same object.
  for (logic::ClientPhase phase : {logic::ClientPhase::Outcome, logic::ClientPhase::Error}) {
    client->SetState(phase);
    ClearCaptures();
    game->OnError(u"broken");
    EXPECT_EQ(client->GetPhase(), phase);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(GetCurrentGameClient(), client);
  }
  client->SetState(logic::ClientPhase::Running);
  game->OnError(u"");
  EXPECT_EQ(client->GetPhase(), logic::ClientPhase::Error);
  EXPECT_TRUE(Boxes().empty()) << "an empty text shows no box";
  EXPECT_EQ(GetCurrentGameClient(), client) << "the battle stays for its end dialogs";

  client->SetState(logic::ClientPhase::Ready);
  // This call removes the client, so the local pointer is dead afterwards and the checks go
  // through the global lookup.
  game->OnError(u"broken");
  EXPECT_EQ(GetCurrentGameClient(), nullptr);
  EXPECT_EQ(GetCurrentGameServer(), nullptr);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"MessageBox (error) [$MSG_ERROR_CAPTION] broken"});
  EXPECT_EQ(StatusLines().back(), u"Close:");
}

// A mode without a battle archives a false running flag and its parameters, and a load of that
// must bring the parameters back without creating a server or client.
TEST_F(GameModes, SavingWithoutABattleWritesFlagParametersAndModeDataThenDone) {
  auto* game = new LGameQuickCombat(u"DevGameSingle");
  COMBAT_PARAMS params = Params(u"scen", COMBAT_PARAMS::kModeNone);
  params.difficulty = 2;
  ASSERT_TRUE(game->StartGame(params));
  ArchiveHolder holder;
  kv::Archive& ar = *holder.CreateBinary();
  kv::kvMemStream saved;
  ClearCaptures();
  ASSERT_TRUE(kv::SaveRoot(ar, saved, *game));
  EXPECT_EQ(StatusLines(), std::vector<std::u16string>{u"Done:"});

  // The same bytes as the flag and the parameters written alone.
  struct Expected {
    bool running = false;
    COMBAT_PARAMS params;
    // The names and their order mirror what the mode is expected to write, so this struct serves
    // as a yardstick for it. A member added to the mode's archive would make the sizes below
    // differ.
    void Serialize(kv::Archive& a) { a.Member("running", running).Member("m_params", params); }
  } expected{false, params};
  kv::kvMemStream reference;
  ASSERT_TRUE(kv::SaveRoot(ar, reference, expected));
  EXPECT_EQ(saved.ToBytes().size(), reference.ToBytes().size());

  // Making this mode ends the saved one, so the save has to be complete before this line.
  auto* loaded = new LGameQuickCombat(u"DevGameSingle");
  std::vector<uint8_t> bytes = saved.ToBytes();
  kv::kvMemStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  ASSERT_TRUE(kv::LoadRoot(ar, in, *loaded));
  EXPECT_EQ(loaded->GetParams().scenario, u"scen");
  EXPECT_EQ(loaded->GetParams().difficulty, 2);
  EXPECT_EQ(GetCurrentGameClient(), nullptr);
  EXPECT_EQ(GetCurrentGameServer(), nullptr);
}

// Here the running flag is true, so the load has to build server and client again, under the new
// mode and marked as restored.
TEST_F(GameModes, ASavedRunningBattleComesBackWithARestoredServerAndClient) {
  auto* game = new LGameQuickCombat(u"DevGameSingle");
  ASSERT_TRUE(game->StartGame(Params(u"scen", COMBAT_PARAMS::kModeLocal)));
  // The scenario's human is combatant 0, so finding 1 after the load shows that the id came out of
  // the archive and was not chosen again from the scenario.
  GetCurrentGameClient()->SetLocalCombatantID(1);
  ArchiveHolder holder;
  kv::Archive& ar = *holder.CreateBinary();
  kv::kvMemStream saved;
  ASSERT_TRUE(kv::SaveRoot(ar, saved, *game));

  auto* loaded = new LGameQuickCombat(u"DevGameSingle");
  // The new mode has ended the saved battle. Without this check, a client left over from before
  // could pass for the loaded one below.
  ASSERT_EQ(GetCurrentGameClient(), nullptr);
  std::vector<uint8_t> bytes = saved.ToBytes();
  kv::kvMemStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  ASSERT_TRUE(kv::LoadRoot(ar, in, *loaded));
  ASSERT_NE(GetCurrentGameClient(), nullptr);
  ASSERT_NE(GetCurrentGameServer(), nullptr);
  EXPECT_TRUE(GetCurrentGameClient()->IsRestored());
  EXPECT_EQ(GetCurrentGameClient()->GetLocalCombatantID(), 1);
  EXPECT_EQ(GetCurrentGameServer()->GetParent(), loaded);
}

// This uses no fixture, so none of the set-up of GameModeTest has run. The archive is written by a
// stand-alone struct that claims a running battle but holds only the flag and the parameters.
TEST(GameModeLoad, ASaveClaimingABattleWhoseServerCannotStartFailsTheLoad) {
  // No event manager: the restored server cannot register, so it does not start.
  struct Claim {
    bool running = true;
    COMBAT_PARAMS params;
    void Serialize(kv::Archive& a) { a.Member("running", running).Member("m_params", params); }
  } claim;
  ArchiveHolder holder;
  kv::Archive& ar = *holder.CreateBinary();
  kv::kvMemStream saved;
  ASSERT_TRUE(kv::SaveRoot(ar, saved, claim));
  std::vector<uint8_t> bytes = saved.ToBytes();
  kv::kvMemStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  auto* game = new LGameQuickCombat(u"DevGameSingle");
  EXPECT_FALSE(kv::LoadRoot(ar, in, *game));
  EXPECT_EQ(GetCurrentGameClient(), nullptr) << "nothing after the server was tried";
  // A failed load leaves the mode alive, and no fixture will clear it up here, so the test
  // destroys it itself. A mode left behind would still be the current one when the next test
  // begins.
  game->Destroy();
  EXPECT_EQ(GetCurrentGameServer(), nullptr);
  EXPECT_EQ(GetCurrentGame(), nullptr);
}

TEST_F(GameModes, SaveDescriptions) {
  logic::GAME_INFO info;
  auto* tutorial = new logic::LGameTutorial();
  EXPECT_FALSE(tutorial->FillSaveInfo(info));

  auto* quick = new LGameQuickCombat(u"DevGameReplay");
  COMBAT_PARAMS params = Params(u"scen", COMBAT_PARAMS::kModeNone);
  params.difficulty = 2;
  ASSERT_TRUE(quick->StartGame(params));
  ASSERT_TRUE(quick->FillSaveInfo(info));
  EXPECT_EQ(info.type, u"simple");
  EXPECT_EQ(info.scenario, u"scen");
  EXPECT_EQ(info.difficulty, 2);
  // The start in mode none created no client, so there is no battle to take a time or a combatant
  // from: the time is 0 and the combatant is -1.
  EXPECT_EQ(info.gameTime, 0);
  EXPECT_EQ(info.localCombatantID, -1);

  auto* skirmish = new logic::LGameSkirmish();
  logic::GAME_INFO other;
  // This mode was never started, yet it can describe itself: the type comes from the kind of mode
  // and needs no battle.
  ASSERT_TRUE(skirmish->FillSaveInfo(other));
  EXPECT_EQ(other.type, u"skirmish");
}

TEST(GameInfo, ArchivesItsSevenFieldsWithTheTimeAsSixteenBytes) {
  logic::GAME_INFO info;
  info.type = u"simple";
  info.creationTime = {2026, 12, 5, 18, 1, 2, 3, 0x0104};
  info.gameTime = 65000;
  info.difficulty = 2;
  info.localCombatantID = 1;
  info.scenario = u"scen";
  info.campaignPoints = 7;
  ArchiveHolder holder;
  kv::Archive& ar = *holder.CreateBinary();
  kv::kvMemStream saved;
  ASSERT_TRUE(kv::SaveRoot(ar, saved, info));
  const std::vector<uint8_t> bytes = saved.ToBytes();
  // Eight 16-bit numbers, low byte first: 2026 is 0x07EA and becomes EA 07, and 0x0104 becomes 04
  // 01. Eight times two bytes gives the sixteen.
  const std::vector<uint8_t> time = {0xEA, 0x07, 12, 0, 5, 0, 18, 0, 1, 0, 2, 0, 3, 0, 0x04, 0x01};
  // The run of bytes may stand anywhere in the archive, so the test does not fix what comes before
  // it or after it.
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), time.begin(), time.end()), bytes.end());

  logic::GAME_INFO back;
  std::vector<uint8_t> copy = bytes;
  kv::kvMemStream in(copy.data(), static_cast<uint32_t>(copy.size()), false);
  ASSERT_TRUE(kv::LoadRoot(ar, in, back));
  EXPECT_EQ(back.type, u"simple");
  EXPECT_EQ(back.creationTime.year, 2026);
  EXPECT_EQ(back.creationTime.milliseconds, 0x0104);
  EXPECT_EQ(back.gameTime, 65000);
  EXPECT_EQ(back.localCombatantID, 1);
  EXPECT_EQ(back.scenario, u"scen");
  EXPECT_EQ(back.campaignPoints, 7);
}

TEST(TutorialProgress, TheCompletedListIsNormalisedAndAListedOneWritesNothing) {
  struct Case {
    const char16_t* stored;
    const char16_t* scenario;
    bool changed;
    const char16_t* updated;
  };
  // The rows show that comma, semicolon, dot, colon and tab all separate names, that "Aborted" is
  // dropped, and that a repeated name is kept once. For example "a; b. a" with "c" splits into a,
  // b, a, loses the second a, gains c and is joined as "a, b, c".
  const Case cases[] = {
      {u"Aborted", u"c", true, u"c"},
      {u"", u"a", true, u"a"},
      {u"a, b", u"c", true, u"a, b, c"},
      {u"a; b. a", u"c", true, u"a, b, c"},
      {u"Aborted, a:\tb", u"c", true, u"a, b, c"},
      {u"a, b", u"b", false, u"untouched"},
  };
  for (const Case& c : cases) {
    // Preset to a text that no result gives, so a call that returns false can be seen to have left
    // the output alone.
    kv::kvString updated = u"untouched";
    EXPECT_EQ(logic::AddCompletedTutorial(c.stored, c.scenario, updated), c.changed) << kv::kvString(c.stored).ToUtf8();
    EXPECT_EQ(updated, c.updated) << kv::kvString(c.stored).ToUtf8();
  }
}

}  // namespace
