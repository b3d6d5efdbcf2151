// The sample battle run headless: it starts from the sample folder through the real server and
// client, reaches the running phase, ends at its game time, and gives the same checksum rounds
// every time it runs. Its mission script places both sides' companies through the game client; an
// order given at a set time moves a formation and is logged at its stamp; the replay the battle
// records, played back, gives the same checksum rounds again; so does the battle saved at any
// moment, loaded and run on. The field's fortified house and cache trenches are built. A company
// put somewhere at once stays there. A scenario or folder that cannot start says so and runs
// nothing. A save of the sample battle that is damaged or is another kind of file is refused with
// a clear message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Fortification/LFortificationManager.h"
#include "harness/HeadlessBattle.h"
#include "logic/Game/LGameBase.h"
#include "logic/Game/ReplayManager.h"
#include "logic/Game/SavedGame.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Lockstep/GameServer.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Orders/CompanyOrderCommands.h"
#include "logic/Orders/ControlBase.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/OrderBase.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Scenario/ControlPoint.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Unit.h"
#include "platform/System/MessageBox.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempHome.h"
#include "tests/harness/SampleBattleOptions.h"

namespace {

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class HeadlessBattle : public test::TempHomeTest {
 protected:
  static logic::HeadlessBattleOptions SampleOptions(int32_t endTimeMs) {
    logic::HeadlessBattleOptions options = test::SampleBattleOptions(u"sample_field", endTimeMs, 2000);
    options.checksumIntervalMs = 1000;
    return options;
  }
  // The first company of the combatant with the prototype, or null.
  static const logic::Company* FindCompany(int32_t combatant, std::u16string_view prototype) {
    const logic::CombatState* state = logic::GetCurrentCombatState();
    if (state == nullptr) return nullptr;
    for (const auto& [id, company] : state->m_companies)
      if (company->m_combatantID == combatant && company->GetPrototype()->name == prototype) return company;
    return nullptr;
  }
  // Side 0's riflemen marched to (x, y).
  static logic::TimedOrder MoveRiflemen(int32_t time, float x, float y) {
    return logic::MoveCompanyOrder(time, 0, u"RifleSquad", x, y);
  }
  static bool HasLine(const std::vector<std::u16string>& lines, const std::u16string& part) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::u16string& line) { return line.find(part) != std::u16string::npos; });
  }
};

TEST_F(HeadlessBattle, TheSampleBattleRunsInPhasesToItsEndWithChecksumRounds) {
  test::LogCapture log(kv::kLogChannelFile | kv::kLogChannelStatus);
  const logic::HeadlessBattleResult result = RunHeadlessBattle(SampleOptions(10000));
  ASSERT_TRUE(result.started);
  EXPECT_TRUE(result.ran);
  EXPECT_GE(result.gameTimeMs, 10000);
  EXPECT_LT(result.gameTimeMs, 10000 + 2000) << "ends at the first turn past its end";
  // The server schedules each round a second after the last one's results came in: a second plus
  // the results' way back (two turns) apart, and never two rounds with one checksum.
  ASSERT_GE(result.rounds.size(), 7u);
  EXPECT_GE(result.rounds[0].time, 1000);
  for (size_t i = 1; i < result.rounds.size(); ++i) {
    EXPECT_GE(result.rounds[i].time - result.rounds[i - 1].time, 1000);
    EXPECT_LE(result.rounds[i].time - result.rounds[i - 1].time, 1300);
    EXPECT_NE(result.rounds[i].checksum, result.rounds[i - 1].checksum);
  }
  EXPECT_EQ(logic::GetCurrentGameClient(), nullptr) << "the battle was ended";

  const auto lines = log.Lines();
  EXPECT_TRUE(HasLine(lines, u"GameClient: 0 ready"));
  // Every phase is named as it is entered, the started phase too, though the running one follows
  // it in the same turn.
  std::vector<std::u16string> phases;
  for (const std::u16string& line : lines) {
    if (line.rfind(u"GameClient: phase ", 0) == 0) phases.push_back(line.substr(0, line.find(u" at game time")));
  }
  EXPECT_EQ(phases, (std::vector<std::u16string>{
                        u"GameClient: phase 0 (joining)", u"GameClient: phase 1 (loading)",
                        u"GameClient: phase 2 (waiting for the players)", u"GameClient: phase 3 (ready)",
                        u"GameClient: phase 4 (started)", u"GameClient: phase 5 (running)"}));
  EXPECT_TRUE(HasLine(lines, u"GameServer: checksum round 1 at 1"));
  EXPECT_TRUE(HasLine(lines, u"ms: 1 clients agree"));
  EXPECT_TRUE(HasLine(lines, u"Battle: checksum round 1 at game time"));
  EXPECT_FALSE(HasLine(lines, u"targeting.xml not found")) << "the sample carries its preferences";
  EXPECT_TRUE(HasLine(lines, u"GameClient: order class logic::cmd::control::CreateCompany at game time"));
}

// The skirmish the sample's skirmish page starts (Tests/ui/FrontEnd): the player on the axis'
// side 1, the other human side handed to the computer, which places its companies.
TEST_F(HeadlessBattle, TheSampleSkirmishRunsWithThePlayersSideAndTheComputersOther) {
  test::LogCapture log(kv::kLogChannelFile | kv::kLogChannelStatus);
  logic::HeadlessBattleOptions options = test::SampleBattleOptions(u"sample_skirmish", 3000, 600);
  options.params.modes.erase(1);
  options.params.combatants[1] = u"ger";
  const logic::HeadlessBattleResult result = RunHeadlessBattle(options);
  ASSERT_TRUE(result.started);
  EXPECT_TRUE(result.ran);
  const auto lines = log.Lines();
  EXPECT_TRUE(HasLine(lines, u"GameClient: phase 5 (running)"));
  EXPECT_TRUE(HasLine(lines, u"Race: ger")) << "the player's side";
  EXPECT_TRUE(HasLine(lines, u"LGameQuickCombat:Init sample_skirmish mode:1 difficulty:1 res_quantity:1 res_increase:1 0:ai "))
      << "only the other side is the computer's";
  EXPECT_TRUE(HasLine(lines, u"GameClient: order class logic::cmd::control::CreateCompany at game time"));
}

TEST_F(HeadlessBattle, EachSidePlacesInfantryVehiclesAndAGunWithinRangeOfTheOther) {
  logic::HeadlessBattleOptions options = SampleOptions(1300);  // as soon as the battle runs
  bool checked = false;
  options.atEnd = [&] {
    const logic::CombatState* state = logic::GetCurrentCombatState();
    ASSERT_NE(state, nullptr);
    struct Side {
      int32_t combatant;
      std::vector<std::u16string_view> companies;
    };
    const Side sides[] = {{0, {u"RifleSquad", u"Vickers", u"Tanks", u"AtGun"}},
                          {1, {u"Grenadiers", u"MachineGuns", u"Panzers", u"FieldGun"}}};
    for (const Side& side : sides) {
      for (std::u16string_view name : side.companies) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        const logic::Company* company = FindCompany(side.combatant, name);
        ASSERT_NE(company, nullptr);
        EXPECT_EQ(company->m_regularUnitCount, company->GetPrototype()->units_count);
        // Every company stands within 40 m (the shortest weapon range) of the other side's point.
        const logic::Position at = company->GetCenterAndDirection();
        const float enemyX = side.combatant == 0 ? 47.0f : 17.0f;
        EXPECT_LT(std::hypot(at.x - enemyX, at.y - 32.0f), 40.0f);
      }
    }
    // The field's fortifications: the house of its decorations, then the trenches of its cache.
    const logic::LFortificationManager& fortifications = *state->m_poFortificationManager;
    ASSERT_EQ(fortifications.getFortificationCount(), 3u);
    EXPECT_EQ(fortifications.getFortification(0).getType(), 1);
    EXPECT_EQ(fortifications.getFortification(1).getType(), 0);
    EXPECT_EQ(fortifications.getFortification(2).getType(), 0);
    checked = true;
  };
  ASSERT_TRUE(RunHeadlessBattle(options).ran);
  EXPECT_TRUE(checked);
}

TEST_F(HeadlessBattle, AnOrderAtASetTimeIsStampedLoggedAndSendsTheFormationToItsPlace) {
  test::LogCapture log(kv::kLogChannelFile);
  logic::HeadlessBattleOptions options = SampleOptions(14000);
  options.orders = {MoveRiflemen(2000, 17.0f, 14.0f)};
  std::vector<logic::Position> destinations;
  std::vector<logic::Position> reached;
  int32_t order = -1;
  options.atEnd = [&] {
    logic::CombatState* state = logic::GetCurrentCombatState();
    const logic::Company* riflemen = FindCompany(0, u"RifleSquad");
    ASSERT_NE(riflemen, nullptr);
    const logic::Group* group = state->GetGroup(riflemen->m_groupID);
    ASSERT_NE(group, nullptr);
    order = group->currentOrder() != nullptr ? group->currentOrder()->getTypeId() : -1;
    for (const int32_t unit : riflemen->m_units) {
      destinations.push_back(state->m_trafficCtrlr->getUnitData(unit).finalDest);
      reached.push_back(state->GetUnit(unit)->m_position);
    }
  };
  const logic::HeadlessBattleResult result = RunHeadlessBattle(options);
  ASSERT_TRUE(result.ran);
  EXPECT_EQ(order, logic::order::kOrderMovement);
  // Every soldier's place in the formation lies around the ordered point, 18 m from the start.
  ASSERT_FALSE(destinations.empty());
  for (const logic::Position& at : destinations) EXPECT_LT(std::hypot(at.x - 17.0f, at.y - 14.0f), 8.0f);
  // And they walk there: every soldier started at least 17 m from the point; twelve seconds later
  // the living are well on their way, under fire.
  for (const logic::Position& at : reached) EXPECT_LT(std::hypot(at.x - 17.0f, at.y - 14.0f), 14.0f);
  // Stamped by the server at its time, which is not before the time the order was given.
  const auto lines = log.Lines();
  const auto stamped = std::find_if(lines.begin(), lines.end(), [](const std::u16string& line) {
    return line.find(u"GameClient: order class logic::cmd::control::MoveCompaniesToPoint at game time ") !=
           std::u16string::npos;
  });
  ASSERT_NE(stamped, lines.end());
  const std::u16string time = u"at game time ";
  const int32_t stamp = std::stoi(std::string(stamped->begin() + static_cast<std::ptrdiff_t>(stamped->find(time) + time.size()), stamped->end()));
  EXPECT_GE(stamp, 2000);
  EXPECT_LE(stamp, 2500);
}

TEST_F(HeadlessBattle, WithoutOrdersBothSidesFireAndLoseUnits) {
  logic::HeadlessBattleOptions options = SampleOptions(20000);
  std::map<int32_t, int32_t> living;
  options.atEnd = [&] {
    const logic::CombatState* state = logic::GetCurrentCombatState();
    for (const auto& [id, unit] : state->m_units)
      if (unit->m_HP > 0) ++living[unit->getCombatantId()];
  };
  const logic::HeadlessBattleResult result = RunHeadlessBattle(options);
  ASSERT_TRUE(result.ran);
  // Twelve a side, and the support the script calls: the allies' two aircraft, the axis' transport
  // and its six grenadiers.
  EXPECT_EQ(result.unitsCreated, 33);
  EXPECT_LT(result.unitsLiving, 33);
  for (int32_t side : {0, 1}) EXPECT_LT(living[side], 12) << "side " << side;
}

// The quick combat's victory rule is annihilation: the mission script of the side whose enemy has
// no company left declares its victory, and the battle ends with that outcome long before the
// sample's four minutes are up.
TEST_F(HeadlessBattle, TheSampleBattleEndsWhenOneSideHasNoCompanyLeft) {
  logic::HeadlessBattleOptions options = SampleOptions(240000);
  options.maxTurns = 4000;
  test::LogCapture log(kv::kLogChannelFile | kv::kLogChannelStatus);
  bool ended = false;
  std::map<int32_t, size_t> companies;
  std::map<int32_t, bool> won;
  options.atEnd = [&] {
    const logic::CombatState* state = logic::GetCurrentCombatState();
    ASSERT_NE(state, nullptr);
    ended = state->m_isEndGame;
    for (const auto& [id, company] : state->m_companies) ++companies[company->m_combatantID];
    for (int32_t side : {0, 1})
      if (const logic::Combatant* combatant = state->GetCombatant(side))
        won[side] = (combatant->m_combatantState & logic::Combatant::kStateWon) != 0;
  };
  const logic::HeadlessBattleResult result = RunHeadlessBattle(options);
  ASSERT_TRUE(result.ran);
  ASSERT_TRUE(ended) << "the battle has an outcome";
  ASSERT_NE(won[0], won[1]) << "one side won, the other lost";
  const int32_t winner = won[0] ? 0 : 1;
  const int32_t loser = 1 - winner;
  EXPECT_EQ(companies[loser], 0u) << "the losing side has no company left";
  EXPECT_GT(companies[winner], 0u);
  const auto digit = [](int32_t side) { return std::u16string(1, static_cast<char16_t>(u'0' + side)); };
  const std::u16string declared =
      u"LogicMain: side " + digit(loser) + u" has no company left; side " + digit(winner) + u" has won";
  EXPECT_TRUE(HasLine(log.Lines(), declared)) << "the script says why the battle ended";
  // The outcome comes inside the program's run of the sample (4800 frames: at least 80 s of battle).
  int32_t outcomeAt = -1;
  for (const std::u16string& line : log.Lines())
    if (line.rfind(u"GameClient: phase 6 (outcome) at game time ", 0) == 0)
      outcomeAt = std::stoi(kv::kvString(line.substr(line.rfind(u' ') + 1)).ToUtf8());
  EXPECT_GT(outcomeAt, 0);
  EXPECT_LT(outcomeAt, 75000);
}

TEST_F(HeadlessBattle, TheRecordedReplayPlayedBackGivesTheSameChecksumLog) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::create_directories(InHome("replay"));
  std::filesystem::current_path(Home());
  logic::HeadlessBattleOptions options = SampleOptions(8000);
  options.orders = {MoveRiflemen(2000, 17.0f, 20.0f)};
  options.record = true;
  const logic::HeadlessBattleResult recorded = RunHeadlessBattle(options);
  const std::string file = FileBytes("replay/last_replay.rep");

  logic::HeadlessBattleOptions playback = SampleOptions(8000);
  playback.params = {};  // all of it comes from the replay
  playback.replay = u"last_replay";
  const logic::HeadlessBattleResult played = RunHeadlessBattle(playback);
  // The start parameters at 0 and nine orders: eight companies placed and one move.
  size_t params = 0;
  size_t orders = 0;
  {
    logic::ReplayManager replays;
    EXPECT_TRUE(replays.LoadByName(u"last_replay"));
    for (auto [channel, count] : {std::pair<int32_t, size_t*>{logic::ReplayManager::kChannelParams, &params},
                                  std::pair<int32_t, size_t*>{logic::ReplayManager::kChannelOrders, &orders}}) {
      logic::ReplayCursor cursor;
      if (!replays.OpenCursor(channel, 0, 1 << 30, cursor)) continue;
      int32_t size = 0;
      while (replays.ReadNext(cursor, size) != nullptr) ++*count;
      replays.CloseCursor(cursor);
    }
    replays.Clear();
  }
  const std::string after = FileBytes("replay/last_replay.rep");
  std::filesystem::current_path(previous);

  ASSERT_TRUE(recorded.ran);
  ASSERT_TRUE(played.ran);
  ASSERT_GE(recorded.rounds.size(), 5u);
  EXPECT_EQ(logic::FormatChecksumRounds(recorded.rounds), logic::FormatChecksumRounds(played.rounds));
  EXPECT_TRUE(after == file) << "playing the last replay back does not overwrite it";
  EXPECT_EQ(params, 1u);
  // The companies' orders and the sample field's support: an aviation direction and a call a side.
  EXPECT_EQ(orders, 13u);
}

TEST_F(HeadlessBattle, TheSameBattleTwiceGivesTheSameChecksumLog) {
  const logic::HeadlessBattleResult first = RunHeadlessBattle(SampleOptions(6000));
  const logic::HeadlessBattleResult second = RunHeadlessBattle(SampleOptions(6000));
  ASSERT_TRUE(first.ran);
  ASSERT_TRUE(second.ran);
  ASSERT_FALSE(first.rounds.empty());
  EXPECT_EQ(logic::FormatChecksumRounds(first.rounds), logic::FormatChecksumRounds(second.rounds));
  EXPECT_EQ(first.gameTimeMs, second.gameTimeMs);
}

TEST_F(HeadlessBattle, WhatCannotStartSaysSoAndRunsNothing) {
  struct Case {
    const char* name;
    std::string folder;
    const char16_t* scenario;
    const char16_t* replay;
    const char16_t* message;
  };
  // Replays that cannot be played: another kind of file, and one that recorded no start.
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::create_directories(InHome("replay"));
  std::filesystem::current_path(Home());
  std::ofstream("replay/foreign.rep", std::ios::binary) << "\x89PNG\r\n\x1a\n not a replay";
  {
    logic::ReplayManager replays;
    ASSERT_TRUE(replays.StartRecording());  // the version and nothing else
    replays.Clear();
    std::filesystem::rename("replay/last_replay.rep", "replay/unstarted.rep");
  }
  const Case cases[] = {
      {"unknown scenario", FIELDRUN_SAMPLE_DIR, u"no_such_field", u"", u"RunHeadlessBattle: the scenario 'no_such_field' did not start"},
      {"folder without data", InHome("empty"), u"sample_field", u"", u"RunHeadlessBattle: game/main.xml was not loaded"},
      {"missing replay", FIELDRUN_SAMPLE_DIR, u"", u"nothing", u"RunHeadlessBattle: the replay 'nothing' was not loaded"},
      {"foreign replay", FIELDRUN_SAMPLE_DIR, u"", u"foreign", u"RunHeadlessBattle: the replay 'foreign' was not loaded"},
      {"replay without a start", FIELDRUN_SAMPLE_DIR, u"", u"unstarted", u"RunHeadlessBattle: Invalid replay data in 'unstarted'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::LogCapture log;
    logic::HeadlessBattleOptions options = SampleOptions(1000);
    options.gameFolder = c.folder;
    options.params.scenario = c.scenario;
    options.replay = c.replay;
    const logic::HeadlessBattleResult result = RunHeadlessBattle(options);
    EXPECT_FALSE(result.started);
    EXPECT_FALSE(result.ran);
    EXPECT_TRUE(result.rounds.empty());
    EXPECT_TRUE(HasLine(log.Lines(), c.message));
    EXPECT_EQ(logic::GetCurrentGameClient(), nullptr);
  }
  std::filesystem::current_path(previous);
}

// Message boxes collected instead of shown, for one test.
class BoxCapture {
 public:
  BoxCapture() : m_previous(platform::GetMessageBoxSink()) {
    platform::SetMessageBoxSink([this](std::string_view line) {
      std::lock_guard<std::mutex> hold(m_lock);
      m_boxes.emplace_back(line);
    });
  }
  // The sink found (the log's) is given back; the test main keeps the stderr copy off.
  ~BoxCapture() { platform::SetMessageBoxSink(std::move(m_previous)); }
  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> hold(m_lock);
    return std::exchange(m_boxes, {});
  }

 private:
  std::mutex m_lock;
  std::vector<std::string> m_boxes;
  platform::MessageBoxSink m_previous;
};

TEST_F(HeadlessBattle, ADamagedOrForeignSaveOfTheSampleBattleIsRefusedWithAClearMessage) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(Home());
  BoxCapture boxes;
  bool checked = false;
  logic::HeadlessBattleOptions options = SampleOptions(3000);
  options.atEnd = [&] {
    logic::GAME_INFO info;
    ASSERT_NE(logic::GetCurrentGame(), nullptr);
    ASSERT_TRUE(logic::GetCurrentGame()->FillSaveInfo(info));
    ASSERT_TRUE(logic::SaveGameArchive(u"save/sample.simple", info));
    const std::string good = FileBytes("save/sample.simple");
    ASSERT_GT(good.size(), 100u);
    std::string flipped = good;
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x5A);
    struct Case {
      const char* name;
      std::string bytes;
      const char* box;
    };
    const Case cases[] = {
        {"cut short", good.substr(0, good.size() / 2), "$MSG_ERROR_GAME_LOAD_TEXT"},
        {"a byte changed", flipped, "$MSG_ERROR_GAME_LOAD_TEXT"},
        {"only the magic", good.substr(0, logic::kSaveMagicBytes), "$MSG_INVALID_ARCHIVE_VERSION"},
        {"another kind of file", std::string("\x89PNG\r\n\x1a\n") + good.substr(8), "$MSG_INVALID_ARCHIVE_VERSION"},
        {"a save of another version", "IVL_INGAME01" + good.substr(12), "$MSG_INVALID_ARCHIVE_VERSION"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      std::ofstream("save/bad.simple", std::ios::binary | std::ios::trunc) << c.bytes;
      boxes.Take();
      EXPECT_FALSE(logic::LoadGameArchive(u"save/bad.simple"));
      const std::vector<std::string> shown = boxes.Take();
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_NE(shown[0].find(c.box), std::string::npos) << shown[0];
    }
    // A save is no replay: given as one, it is refused too.
    std::filesystem::create_directories("replay");
    std::filesystem::copy_file("save/sample.simple", "replay/sample.rep");
    logic::ReplayManager replays;
    test::LogCapture log;
    EXPECT_FALSE(replays.LoadByName(u"sample"));
    EXPECT_FALSE(log.Lines().empty()) << "the refusal is logged";
    checked = true;
  };
  const logic::HeadlessBattleResult result = RunHeadlessBattle(options);
  std::filesystem::current_path(previous);
  EXPECT_TRUE(result.ran);
  EXPECT_TRUE(checked);
}

TEST_F(HeadlessBattle, ABattleSavedAtAnyMomentLoadsAndRunsOnWithItsChecksumRounds) {
  constexpr int32_t kRunOnMs = 30000;
  // The saves go to the test's home, and the folder is given back however the test ends.
  test::WorkingFolder inHome(Home());
  // The first slot has not acknowledged the server's last step.
  auto unacknowledged = [] {
    const logic::GameServer* server = logic::GetCurrentGameServer();
    return server != nullptr && !server->m_clients.empty() &&
           (server->m_clients.front().m_State & logic::GameServer::kSlotAcknowledged) == 0;
  };
  // The client has not yet been told the server's game time.
  auto adjustmentInFlight = [] {
    const logic::GameServer* server = logic::GetCurrentGameServer();
    const logic::CombatState* state = logic::GetCurrentCombatState();
    return server != nullptr && state != nullptr && state->m_targetTime < server->GetGameTime();
  };
  struct Case {
    const char* name;
    int32_t from;  // the save is taken at the first chosen moment at or after this game time
    bool inTurn;   // between the logic tree's tick and its events, else after a whole turn
    std::function<bool()> moment;
  };
  const Case cases[] = {
      {"after a whole turn, marching", 3000, false, [] { return true; }},
      {"between a step and its time adjustment", 3000, true, [&] { return unacknowledged() && adjustmentInFlight(); }},
      {"between the adjustment and its acknowledgement", 3000, true,
       [&] { return unacknowledged() && !adjustmentInFlight(); }},
      {"in the firefight, acknowledgement pending", 9000, true, [&] { return unacknowledged(); }},
  };
  const std::vector<logic::TimedOrder> march = {MoveRiflemen(2000, 17.0f, 20.0f)};
  logic::HeadlessBattleOptions never = SampleOptions(9000 + kRunOnMs + 2000);
  never.orders = march;
  const logic::HeadlessBattleResult reference = RunHeadlessBattle(never);
  ASSERT_TRUE(reference.ran);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t savedAt = -1;
    auto save = [&](int32_t time) {
      if (savedAt >= 0 || time < c.from || !c.moment()) return;
      logic::GAME_INFO info;
      ASSERT_TRUE(logic::GetCurrentGame()->FillSaveInfo(info));
      ASSERT_TRUE(logic::SaveGameArchive(u"save/moment.simple", info));
      savedAt = time;
    };
    logic::HeadlessBattleOptions saving = SampleOptions(c.inTurn ? c.from + 2000 : c.from);
    saving.orders = march;
    if (c.inTurn) saving.inTurn = save;
    else saving.atEnd = [&] { save(logic::GetCurrentCombatState()->GetTime()); };
    ASSERT_TRUE(RunHeadlessBattle(saving).ran);
    ASSERT_GE(savedAt, c.from) << "the moment came";

    logic::HeadlessBattleOptions loading = SampleOptions(savedAt + kRunOnMs);
    loading.load = u"save/moment.simple";
    std::string runs[2];
    for (std::string& run : runs) {
      const logic::HeadlessBattleResult loaded = RunHeadlessBattle(loading);
      ASSERT_TRUE(loaded.ran) << "the loaded battle advances";
      EXPECT_GE(loaded.gameTimeMs, savedAt + kRunOnMs);
      std::vector<logic::ChecksumRound> after;
      for (const logic::ChecksumRound& round : loaded.rounds)
        if (round.time > savedAt) after.push_back(round);
      EXPECT_GE(after.size(), 25u) << "checksum rounds go on";
      // Every round at a time the battle never saved also checked gives its checksum; a load
      // starts one more chain of rounds, so not every round has a partner.
      size_t partners = 0;
      for (const logic::ChecksumRound& round : after) {
        if (round.time > savedAt + kRunOnMs) continue;
        const auto same = std::find_if(reference.rounds.begin(), reference.rounds.end(),
                                       [&](const logic::ChecksumRound& r) { return r.time == round.time; });
        if (same == reference.rounds.end()) continue;
        ++partners;
        EXPECT_EQ(round.checksum, same->checksum) << "round at game time " << round.time;
      }
      EXPECT_GE(partners, 20u);
      run = logic::FormatChecksumRounds(after);
    }
    EXPECT_EQ(runs[0], runs[1]) << "a loaded battle runs on the same way every time";
  }
}

// The combatant's first company of the prototype put at once at (x, y), facing +x.
logic::TimedOrder PutCompany(int32_t time, int32_t combatant, std::u16string prototype, float x, float y) {
  return {time, [=]() -> std::unique_ptr<logic::cmd::control::ControlBase> {
            const logic::CombatState* state = logic::GetCurrentCombatState();
            for (const auto& [id, company] : state->m_companies) {
              if (company->m_combatantID != combatant || company->GetPrototype()->name != prototype) continue;
              auto put = std::make_unique<logic::cmd::control::ModifyPosition>();
              put->m_companyID = id;
              put->m_position = {x, y, 0.0f};
              return put;
            }
            return nullptr;
          }};
}

TEST_F(HeadlessBattle, ACompanyPutSomewhereAtOnceStaysThereMarchingOrStanding) {
  struct Case {
    const char* name;
    std::u16string company;
    float x, y;
  };
  // Both points lie well away from where the companies stood or were going.
  const Case cases[] = {{"marching riflemen", u"RifleSquad", 8.0f, 54.0f}, {"a gun standing", u"AtGun", 8.0f, 20.0f}};
  logic::HeadlessBattleOptions options = SampleOptions(6000);
  options.orders = {MoveRiflemen(2000, 17.0f, 14.0f)};
  for (const Case& c : cases) options.orders.push_back(PutCompany(3000, 0, c.company, c.x, c.y));
  // By company and unit: just after the command ran, and at the end.
  using Positions = std::map<std::u16string, std::map<int32_t, logic::Position>>;
  Positions put;
  Positions later;
  bool marching = false;
  auto positions = [&](Positions& into) {
    const logic::CombatState* state = logic::GetCurrentCombatState();
    for (const Case& c : cases)
      for (const int32_t unit : FindCompany(0, c.company)->m_units)
        into[c.company][unit] = state->GetUnit(unit)->m_position;
  };
  options.inTurn = [&](int32_t time) {
    if (time >= 2800 && time < 3000 && !marching) {
      const logic::CombatState* state = logic::GetCurrentCombatState();
      const int32_t unit = FindCompany(0, u"RifleSquad")->m_units.front();
      marching = state->GetUnit(unit)->hasFlags(logic::Unit::kMoving);
    }
    if (time >= 3600 && put.empty()) positions(put);
  };
  options.atEnd = [&] { positions(later); };
  ASSERT_TRUE(RunHeadlessBattle(options).ran);
  EXPECT_TRUE(marching) << "the riflemen were on their way when put";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(put[c.company].empty());
    EXPECT_FALSE(later[c.company].empty()) << "one of them lives to tell";
    for (const auto& [unit, at] : put[c.company]) {
      EXPECT_LT(std::hypot(at.x - c.x, at.y - c.y), 12.0f) << "put in formation around the point";
      const auto end = later[c.company].find(unit);
      if (end == later[c.company].end()) continue;  // fallen in the firefight
      EXPECT_LT(std::hypot(end->second.x - at.x, end->second.y - at.y), 0.05f) << "unit " << unit;
    }
  }
}

}  // namespace

namespace {

// The sample field's script calls for support once per side: the allies' two aircraft fly their
// strike over the axis' point and leave the map, the axis' transport flies in and its grenadiers
// come down by parachute near the axis' point, a second grenadier company of six.
TEST_F(HeadlessBattle, TheSampleFieldsSupportFliesItsAircraftAndDropsItsGrenadiers) {
  logic::HeadlessBattleOptions options = SampleOptions(30000);
  std::map<int32_t, std::pair<std::u16string, size_t>> most;  // company id: prototype, most units
  options.inTurn = [&](int32_t) {
    const logic::CombatState* state = logic::GetCurrentCombatState();
    for (const auto& [id, company] : state->m_companies) {
      auto& entry = most[id];
      entry.first = company->GetPrototype()->name;
      entry.second = std::max(entry.second, company->m_units.size());
    }
  };
  size_t aircraftLeft = 0;
  options.atEnd = [&] {
    const logic::CombatState* state = logic::GetCurrentCombatState();
    for (const auto& [id, company] : state->m_companies) {
      const std::u16string& name = company->GetPrototype()->name;
      if (name == u"AlliedPlanes" || name == u"A_A.C47Skytrain") aircraftLeft += company->m_units.size();
    }
  };
  const logic::HeadlessBattleResult result = RunHeadlessBattle(options);
  ASSERT_TRUE(result.ran);
  std::map<std::u16string, std::vector<size_t>> companies;
  for (const auto& [id, entry] : most) companies[entry.first].push_back(entry.second);
  EXPECT_EQ(companies[u"AlliedPlanes"], std::vector<size_t>{2});
  EXPECT_EQ(companies[u"A_A.C47Skytrain"], std::vector<size_t>{1});
  EXPECT_EQ(companies[u"Grenadiers"], (std::vector<size_t>{6, 6})) << "the placed company and the dropped one";
  EXPECT_EQ(result.unitsCreated, 33);
  EXPECT_EQ(aircraftLeft, 0u) << "the aircraft have flown off";
}

}  // namespace

// The skirmish page's four victory rules, the player's side 0 sending its riflemen to the
// crossroads' point and the computer playing side 1: every rule ends the battle once, with one
// outcome. The infantry falls on the way, so the crossroads stay neutral and each rule ends by the
// side with no company left (under the capture rules because that side holds no point either);
// the tanks that survive take no points.
TEST_F(HeadlessBattle, TheSkirmishEndsUnderEachVictoryRuleItsPageOffers) {
  for (const int32_t rule : {0, 1, 2, 3}) {
    SCOPED_TRACE(rule);
    test::LogCapture log(kv::kLogChannelFile | kv::kLogChannelStatus);
    logic::HeadlessBattleOptions options = test::SampleBattleOptions(u"sample_skirmish", 150000, 20000);
    options.params.victory = rule;
    options.params.modes.erase(0);
    options.orders.push_back(logic::MoveCompanyOrder(2000, 0, u"RifleSquad", 32.0f, 32.0f));
    bool ended = false;
    int32_t pointOwner = -2;
    options.atEnd = [&] {
      const logic::CombatState* state = logic::GetCurrentCombatState();
      ASSERT_NE(state, nullptr);
      ended = state->m_isEndGame;
      const logic::ControlPoint* crossroads = state->m_scenarioTracker->getControlPoint(1);
      ASSERT_NE(crossroads, nullptr) << "the skirmish has its crossroads point";
      pointOwner = crossroads->owner;
    };
    ASSERT_TRUE(RunHeadlessBattle(options).started);
    const auto lines = log.Lines();
    const auto count = [&](const std::u16string& part) {
      return std::count_if(lines.begin(), lines.end(),
                           [&](const std::u16string& line) { return line.find(part) != std::u16string::npos; });
    };
    EXPECT_TRUE(ended) << "the battle ends";
    EXPECT_EQ(count(u"has no company left; side "), 1);
    EXPECT_EQ(count(u"holds every control point"), 0);
    EXPECT_EQ(count(u"order class logic::cmd::control::WinLoseCmd"), 1) << "one outcome";
    EXPECT_EQ(pointOwner, -1);
  }
}
