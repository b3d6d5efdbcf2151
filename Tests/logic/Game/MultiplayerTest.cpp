// The multiplayer mode: the server description built from the start parameters' slots, the
// combatant of a player's unique id, and the report of an Internet match, sent once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Process/FrontEndScreen.h"
#include "app/Transport/CombatReport.h"
#include "app/Transport/OnlineSession.h"
#include "logic/Combat/CombatState.h"
#include "logic/Core/CombatStateAccessor.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Game/LGameMultiplayer.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Scenario/GameStatistics.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/RacePrototype.h"
#include "logic/Units/Unit.h"
#include "tests/logic/Game/GameModeFixture.h"
#include "tests/ui/ScreenFactory/InGameScreensForTests.h"
#include "zorez/CommandLine/kvCommandLine.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/Text/kvDataStorage.h"

namespace {

using logic::COMBAT_PARAMS;
using logic::LGameMultiplayer;

// The online engine as the logic sees it, with a statistics service that counts new reports.
class FakeOnline : public kv::SubsystemImpl<FakeOnline>, public app::OnlineSession, public app::CombatStatistics {
 public:
  // The fake carries the engine's type name, so that logic code asking the registry for the online
  // engine gets this object.
  static constexpr const char* kTypeName = "gs::Engine";
  int32_t GetMode() const override { return mode; }
  // Accepts and stores whatever it is given, so a test can read mode afterwards to see what the
  // game switched the engine to.
  bool SetMode(int32_t value) override {
    mode = value;
    return true;
  }
  kv::kvString GetUniqueId() const override { return uid; }
  std::recursive_mutex& GetLock() override { return lock; }
  // The object is its own statistics service and the answer is never null. Whether a report is
  // made therefore depends on the game's own conditions, not on a missing service.
  app::CombatStatistics* GetStatistics() override { return this; }
  // Each call destroys the previous report, so a reference from an earlier call must not be used
  // after it. The count shows how many reports the game began, whether or not they were sent.
  gs::CombatReport& NewCombatReport() override {
    ++begun;
    report = std::make_unique<gs::CombatReport>();
    return *report;
  }
  // Only counts the call. The finished report stays in the report member, where the tests read it
  // after StopGame.
  int32_t SendCombatReport() override {
    ++sent;
    return 5;
  }

  int32_t mode = kModeOff;
  kv::kvString uid;
  std::recursive_mutex lock;
  // Filled from the start, so a test can dereference it even when the game began no report; it
  // then sees an empty one.
  std::unique_ptr<gs::CombatReport> report = std::make_unique<gs::CombatReport>();
  int32_t begun = 0;
  int32_t sent = 0;
};

// One slot as the server description holds it, with each attribute kept as text. The defaulted
// comparison lets whole descriptions be checked with a single EXPECT_EQ.
struct Combatant {
  std::string id, mode, difficulty, race;
  bool operator==(const Combatant&) const = default;
};
struct Client {
  std::string uid;
  std::vector<Combatant> combatants;
  bool operator==(const Client&) const = default;
};

// A missing attribute and an empty one both give "", so the expected values below do not tell them
// apart.
std::string Attribute(kv::kvDMNode* node, const char16_t* name) {
  const kv::kvString* text = node->GetAttribute(name);
  return text != nullptr ? text->ToUtf8() : "";
}

// Turns the description into plain values in document order, since the order of the clients is
// part of what is tested. A server without a clients node gives an empty list, but each client
// must have both a uid and a combatants child.
std::vector<Client> Clients(kv::kvDMNode& server) {
  std::vector<Client> clients;
  kv::kvDMNode* list = server.GetChild(u"clients");
  for (kv::kvDMNode* client = list ? list->GetFirstChild() : nullptr; client; client = client->GetNextSibling()) {
    Client c{client->GetChild(u"uid")->getValue().toWString().ToUtf8(), {}};
    for (kv::kvDMNode* combatant = client->GetChild(u"combatants")->GetFirstChild(); combatant;
         combatant = combatant->GetNextSibling())
      c.combatants.push_back({Attribute(combatant, u"id"), Attribute(combatant, u"mode"),
                              Attribute(combatant, u"difficulty"), Attribute(combatant, u"race")});
    clients.push_back(c);
  }
  return clients;
}

class Multiplayer : public test::GameModeTest {
 protected:
  void SetUp() override {
    GameModeTest::SetUp();
    m_online = static_cast<FakeOnline*>(kv::SubsystemRegistry::RegisterSubsystem(new FakeOnline()));
  }
  void TearDown() override {
    // The base fixture goes first, while the engine is still registered: a mode that ends switches
    // the engine off and so needs to reach it. The registration in SetUp mirrors this by coming
    // after the base.
    GameModeTest::TearDown();
    kv::SubsystemRegistry::ShutdownSubsystem(m_online);
  }
  FakeOnline* m_online = nullptr;
};

TEST_F(Multiplayer, TheLocalPlayersClientComesFirstAndCarriesTheComputerSidesTheHostRuns) {
  m_online->uid = u"B";
  COMBAT_PARAMS params;
  // Slots 0 and 1 belong to players A and B, and slots 2 to 4 have a mode but no player. The local
  // player is B, so its client must come first although A holds the lower slot.
  params.combatants = {{0, u"A"}, {1, u"B"}};
  params.modes = {{0, u"human"}, {1, u"human"}, {2, u"ai_hard"}, {3, u"neutral"}, {4, u"ai"}};
  params.races = {{0, u"german"}, {2, u"russian"}};
  kv::kvDMNode server(u"_server");
  ASSERT_TRUE(LGameMultiplayer::FillServerNode(&server, params));
  // The slot's mode text is split: "ai_hard" gives mode "ai" with difficulty "2", while plain "ai"
  // and "neutral" get "-1" and a human slot has none. Races were given for slots 0 and 2 only, so
  // the others read as "".
  const std::vector<Client> expected = {
      {"B", {{"1", "human", "", ""}, {"2", "ai", "2", "russian"}, {"3", "neutral", "-1", ""}, {"4", "ai", "-1", ""}}},
      {"A", {{"0", "human", "", "german"}}},
  };
  EXPECT_EQ(Clients(server), expected);
  EXPECT_FALSE(LGameMultiplayer::FillServerNode(nullptr, params));

  // A server whose own player plays no slot gives them to the first slot's client.
  m_online->uid = u"C";
  kv::kvDMNode dedicated(u"_server");
  ASSERT_TRUE(LGameMultiplayer::FillServerNode(&dedicated, params));
  // No slot belongs to C, so no client is made for it. The clients follow slot order, and A takes
  // the three sides without a player after its own slot 0.
  const std::vector<Client> first = {
      {"A",
       {{"0", "human", "", "german"}, {"2", "ai", "2", "russian"}, {"3", "neutral", "-1", ""}, {"4", "ai", "-1", ""}}},
      {"B", {{"1", "human", "", ""}}},
  };
  EXPECT_EQ(Clients(dedicated), first);
}

TEST_F(Multiplayer, ItCannotBeSavedAndListsTheProfileIds) {
  auto* game = new LGameMultiplayer();
  // Compares the rule flags as one whole value, so a change to any single bit shows here.
  EXPECT_EQ(game->m_ruleFlags, 0x1DA85u);
  logic::GAME_INFO info;
  EXPECT_FALSE(game->FillSaveInfo(info));
  EXPECT_EQ(game->GetProfileIdList(), u"");
  // The second value of each pair is the profile id. The list joins the ids with commas in the
  // given order and is empty before any players are set.
  game->SetPlayers({{u"A", 7}, {u"B", 12}});
  EXPECT_EQ(game->GetProfileIdList(), u"7,12");
}

TEST_F(Multiplayer, TheScreenFollowsTheOnlineModeAndEndingTheModeSwitchesTheEngineOff) {
  // The engine's mode is set before the game exists, because the game chooses its screen by it.
  m_online->mode = app::OnlineSession::kModeLAN;
  auto* game = new LGameMultiplayer();
  // The screen is looked at only after the root has ticked once.
  Root().Tick();
  ASSERT_NE(game->GetScreen(), nullptr);
  EXPECT_GE(game->GetScreen()->GetEventId(u"StartCombat"), 0);
  game->Destroy();
  // The fake outlives the game, so its stored mode shows what Destroy did: LAN has become off.
  EXPECT_EQ(m_online->mode, app::OnlineSession::kModeOff);
}

TEST_F(Multiplayer, AStartedBattleHandsTheScreenItsGameClientsStateEvent) {
  m_online->mode = app::OnlineSession::kModeLAN;
  auto* game = new LGameMultiplayer();
  Root().Tick();
  ASSERT_NE(game->GetScreen(), nullptr);
  // Clears the events from the making of the screen, so the list compared at the end holds only
  // what the battle's start adds.
  test::TakeScreenEvents(*game->GetScreen());
  COMBAT_PARAMS params = Params(u"scen", COMBAT_PARAMS::kModeLocal);
  params.combatants = {{1, u"B"}};
  params.modes = {{0, u"ai"}, {1, u"human"}};
  kv::kvDataStorage storage;
  // The parameters travel as text, the way the screen sends them: Write fills the storage, its
  // text is the payload, and the handler has to read the slots back before it can start the
  // battle.
  params.Write(storage);
  ASSERT_TRUE(game->GetScreen()->Raise(u"StartCombat", storage.Text()));
  kv::kvEventManager::Instance()->ProcessQueue(Root().GetEventQueue());
  logic::GameClient* client = logic::GetCurrentGameClient();
  ASSERT_NE(client, nullptr);
  // The id is looked up on the running client by name, so the test holds whatever number the event
  // gets. It can be asked for only now, because the client comes with the battle.
  const int32_t stateChanged = client->GetEventId(u"StateChanged");
  ASSERT_GE(stateChanged, 0);
  EXPECT_EQ(test::TakeScreenEvents(*game->GetScreen()),
            (std::vector<app::ScreenEvent>{{app::FrontEndScreen::kEventClientStateEvent, stateChanged}}));
}

TEST_F(Multiplayer, APlayersCombatantIsItsSlotElseTheFirstWithoutAClient) {
  auto* game = new LGameMultiplayer();
  COMBAT_PARAMS params = Params(u"scen", COMBAT_PARAMS::kModeLocal);
  // B holds slot 1 and slot 0 is the computer's. So B's id is found directly as 1, while an
  // unknown id falls back to 0, the lowest side without a client.
  params.combatants = {{1, u"B"}};
  params.modes = {{0, u"ai"}, {1, u"human"}};
  ASSERT_TRUE(game->StartGame(params));
  const logic::CombatState* state = logic::GetCurrentCombatState();
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(game->FindCombatantByUid(u"B", *state), 1);
  EXPECT_EQ(game->FindCombatantByUid(u"nobody", *state), 0) << "the first combatant without a client";
}

TEST_F(Multiplayer, AnInternetMatchReportsOnceAndLANOrNoPlayersReportNothing) {
  struct Case {
    int32_t mode;
    bool players;
    int32_t reports;
  };
  // Both conditions are needed for a report, an Internet match and a list of players. The second
  // and third cases each drop one of them.
  for (const Case& c : {Case{app::OnlineSession::kModeInternet, true, 1}, Case{app::OnlineSession::kModeLAN, true, 0},
                        Case{app::OnlineSession::kModeInternet, false, 0}}) {
    // Set again for each case, since destroying the previous case's game switches the engine off.
    // The count is reset too, because one fake serves all three cases.
    m_online->mode = c.mode;
    m_online->begun = 0;
    auto* game = new LGameMultiplayer();
    COMBAT_PARAMS params = Params(u"scen", COMBAT_PARAMS::kModeLocal);
    params.combatants = {{0, u"A"}};
    ASSERT_TRUE(game->StartGame(params));
    // Makes sure that a battle is really running, so a count of zero comes from the mode or the
    // missing players and not from a start that failed.
    ASSERT_NE(logic::GetCurrentGameClient(), nullptr);
    if (c.players) game->SetPlayers({{u"A", 7}});
    game->StopGame();
    EXPECT_EQ(game->GetProfileIdList(), u"") << "the list is cleared";
    // The second battle gets no SetPlayers call. StopGame emptied the list after the first one, so
    // this stop has nobody to report and the Internet case stays at 1 instead of reaching 2.
    ASSERT_TRUE(game->StartGame(params));
    game->StopGame();
    EXPECT_EQ(m_online->begun, c.reports) << "mode " << c.mode;
    game->Destroy();
  }
}

TEST_F(Multiplayer, TheReportCarriesTheStatisticsOfEveryPlayerAndTheGame) {
  m_online->mode = app::OnlineSession::kModeInternet;
  auto* game = new LGameMultiplayer();
  COMBAT_PARAMS params = Params(u"scen", COMBAT_PARAMS::kModeLocal);
  params.combatants = {{0, u"A"}};  // B plays the first side without a client: 1
  ASSERT_TRUE(game->StartGame(params));
  logic::CombatState* cs = logic::GetCurrentCombatState();
  ASSERT_NE(cs, nullptr);
  // Allies 0 and 1; 0 killed a tank of 1 and one of its own, and ended the battle finished.
  for (int32_t id : {0, 1}) {
    // The same team id makes the two sides allies, so the kill of side 1's tank counts under
    // killedAllies. Both trackers need an entry for each side before anything is recorded for it.
    cs->m_scenarioTracker->insertCombatant(id).teamId = 4;
    cs->m_GameStatistics->insertCombatant(id);
  }
  auto tank = std::make_unique<logic::UnitPrototype>();
  tank->name = tank->m_baseName = u"ReportTest Tank";
  tank->statistic_class = logic::SUC_TANKS;
  // Ownership moves into the registry, and the returned pointer is what the units below use.
  const logic::UnitPrototype* prototype = logic::RegisterUnitPrototype(std::move(tank));
  // Side 0 is the killer both times. The first victim belongs to side 1 and the second to side 0
  // itself, so side 0 ends with two kills, one of an ally and one of its own, and one loss; side 1
  // has one loss and no kill.
  for (int32_t victim : {1, 0}) {
    const int32_t company = cs->AddCompany(std::make_unique<logic::Company>(), victim, -1);
    const int32_t unit = cs->AddUnit(std::make_unique<logic::Unit>(), company);
    // The prototype comes before the kill is recorded, because the statistics file the unit under
    // its prototype's name and class.
    cs->GetUnit(unit)->assignPrototype(prototype, false);
    cs->m_GameStatistics->onUnitKilled(unit, 0);
  }
  logic::GameStatistics& stats = *cs->m_GameStatistics;
  stats.onUnitDeployed(u"ReportTest Tank", 0);
  // The amounts are money raised, then money spent: 900 arrives as raiseMoney and 300 as
  // spendMoney.
  stats.setMoney(0, 900, 300);
  stats.addControlPointsCaptured(0, 2);
  stats.addControlPointsLost(0, 1);
  stats.setStatFlags(0, logic::CombatantStatistics::kFinished);
  stats.setScenarioName(u"scen");
  stats.setControlPointCount(5);
  stats.setLastCRC(77u);
  // The mismatch makes the checksum go out with the report; setLastCRC alone does not, as the
  // document test below shows.
  stats.setCRCFail();
  // The players must be known before StopGame, which builds the report from them and then clears
  // the list. A is matched to side 0 by its slot.
  game->SetPlayers({{u"A", 7}, {u"B", 8}});
  game->StopGame();

  // Bound only after StopGame, because beginning the report replaced the object that the fake held
  // before.
  const gs::CombatReport& report = *m_online->report;
  EXPECT_TRUE(report.GetGame().scriptVictory) << "a finished player";
  EXPECT_EQ(report.GetGame().cpCount, 5);
  EXPECT_EQ(report.GetGame().map, u"scen");
  EXPECT_TRUE(report.GetGame().hasLastCrc) << "sent with a checksum mismatch";
  EXPECT_EQ(report.GetGame().lastCrc, 77u);
  // Players are keyed by profile id, not by side, and at() throws if one is missing.
  const gs::CombatReport::PlayerInfo& first = report.GetPlayers().at(7);
  EXPECT_EQ(first.teamId, 4);
  EXPECT_EQ(first.cpCaptured, 2);
  EXPECT_EQ(first.cpLost, 1);
  EXPECT_EQ(first.raiseMoney, 900);
  EXPECT_EQ(first.spendMoney, 300);
  EXPECT_EQ(first.killedAllies, 1);
  EXPECT_EQ(first.killedOwn, 1);
  ASSERT_EQ(first.units.size(), 1u);
  const gs::CombatReport::UnitInfo& tanks = first.units[0];
  EXPECT_EQ(tanks.name, u"ReportTest Tank");
  EXPECT_EQ(tanks.classId, logic::SUC_TANKS);
  EXPECT_EQ(tanks.deployed, 1);
  EXPECT_EQ(tanks.killed, 2);
  EXPECT_EQ(tanks.lost, 1) << "its own tank";
  const gs::CombatReport::PlayerInfo& second = report.GetPlayers().at(8);
  EXPECT_EQ(second.killedAllies, 0);
  EXPECT_EQ(second.killedOwn, 0);
  EXPECT_EQ(second.units.size(), 1u) << "its lost tank";
  game->Destroy();
}

// The document the statistics service sends, from a battle of two allied match players: the
// winner A (profile 5) killed one of B's tanks and one of its own; B (profile -2) lost. The
// checksum goes only with a mismatch; a map and an army name that would break it are escaped;
// the profile ids come in unsigned order.
TEST_F(Multiplayer, TheReportDocumentOfABattleIsWrittenByteForByte) {
  m_online->mode = app::OnlineSession::kModeInternet;
  auto tank = std::make_unique<logic::UnitPrototype>();
  tank->name = tank->m_baseName = u"Bytes_Tank";
  tank->statistic_class = logic::SUC_TANKS;
  const logic::UnitPrototype* prototype = logic::RegisterUnitPrototype(std::move(tank));
  auto race = std::make_unique<logic::RacePrototype>();
  // The quotation mark is there to be escaped: in the Army attribute it must come out as &quot;.
  race->name = u"Ger\"man";
  const logic::RacePrototype* german = logic::RegisterRacePrototype(std::move(race));
  auto* game = new LGameMultiplayer();
  // The same battle runs twice in one game, and the second pass adds only the mismatch. The
  // expected numbers do not change, Killed is 2 both times and not 4, so each start must begin
  // with fresh statistics.
  for (const bool crcFail : {false, true}) {
    SCOPED_TRACE(testing::Message() << "checksum mismatch " << crcFail);
    COMBAT_PARAMS params = Params(u"scen", COMBAT_PARAMS::kModeLocal);
    params.combatants = {{0, u"A"}};  // B plays the first side without a client: 1
    ASSERT_TRUE(game->StartGame(params));
    logic::CombatState* cs = logic::GetCurrentCombatState();
    ASSERT_NE(cs, nullptr);
    for (int32_t id : {0, 1}) {
      cs->m_scenarioTracker->insertCombatant(id).teamId = 4;
      cs->m_GameStatistics->insertCombatant(id);
    }
    // Only side 0 gets a race. Side 1 keeps none of its own, and its Army is expected to be the
    // dummy race's name.
    cs->GetCombatant(0)->SetRace(german);
    cs->GetCombatant(1)->m_combatantState |= 2;  // B lost
    for (int32_t victim : {1, 0}) {
      const int32_t company = cs->AddCompany(std::make_unique<logic::Company>(), victim, -1);
      const int32_t unit = cs->AddUnit(std::make_unique<logic::Unit>(), company);
      cs->GetUnit(unit)->assignPrototype(prototype, false);
      cs->m_GameStatistics->onUnitKilled(unit, 0);
    }
    logic::GameStatistics& stats = *cs->m_GameStatistics;
    stats.onUnitDeployed(u"Bytes_Tank", 0);
    stats.setMoney(0, 900, 300);
    stats.addControlPointsCaptured(0, 2);
    stats.addControlPointsLost(0, 1);
    stats.setStatFlags(0, logic::CombatantStatistics::kFinished);
    stats.setScenarioName(u"A & B");
    stats.setControlPointCount(5);
    // Set in both passes, so the missing LastCRC in the first one is due to the absent mismatch
    // and not to an absent value.
    stats.setLastCRC(77u);
    if (crcFail) stats.setCRCFail();
    // Read while the battle still exists; cs is not used after StopGame. The document's Time must
    // equal this value.
    const int32_t time = cs->GetTime();
    // Taken as unsigned 32-bit, -2 is 4294967294 and sorts after 5, so A's element comes first;
    // signed order would put B first. The list is set in each pass because StopGame clears it.
    game->SetPlayers({{u"A", 5}, {u"B", -2}});
    game->StopGame();
    // Exactly one report is sent for each battle. The count goes back to zero so that the second
    // pass can make the same check.
    ASSERT_EQ(m_online->sent, 1);
    m_online->sent = 0;

    // The unit's name becomes an element name with u_ in front. Both players' elements begin with
    // this same text and differ only in the counts that follow.
    const kv::kvString tanks = kv::kvString::Format(u"<Units><u_Bytes_Tank ClassID=\"%d\"", logic::SUC_TANKS);
    // Time, the build text, the class id and the dummy race's name are taken from the program, so
    // the test does not break when they change; the rest is fixed text. A has Killed 2, Lost 1 and
    // Deployed 1, while B has 0, 1 and 0. The winner's Place is 1 and the loser's is 0, and the
    // map "A & B" appears as "A &amp; B".
    const std::u16string expected =
        u"<root><Game Time=\"" + std::u16string(kv::kvString::Format(u"%d", time)) +
        u"\" ScriptVictory=\"1\" CPCount=\"5\" Map=\"A &amp; B\" FileVersion=\"" +
        std::u16string(kv::kvCommandLine::Instance().GetBuild()) + u"\"" + (crcFail ? u" LastCRC=\"77\"" : u"") +
        u"/><Player ProfileID=\"5\" Place=\"1\" Army=\"Ger&quot;man\" TeamID=\"4\" CPLost=\"1\" CPCaptured=\"2\" "
        u"SpendMoney=\"300\" RaiseMoney=\"900\" KilledAllies=\"1\" KilledOwn=\"1\">" + std::u16string(tanks) +
        u" Killed=\"2\" Lost=\"1\" Deployed=\"1\"/></Units></Player><Player ProfileID=\"-2\" Place=\"0\" Army=\"" +
        std::u16string(logic::GetDummyRacePrototype()->name) +
        u"\" TeamID=\"4\" CPLost=\"0\" CPCaptured=\"0\" SpendMoney=\"0\" RaiseMoney=\"0\" KilledAllies=\"0\" "
        u"KilledOwn=\"0\">" + std::u16string(tanks) + u" Killed=\"0\" Lost=\"1\" Deployed=\"0\"/></Units></Player></root>";
    EXPECT_EQ(std::u16string(m_online->report->WriteXml()), expected);
  }
  game->Destroy();
}

}  // namespace
