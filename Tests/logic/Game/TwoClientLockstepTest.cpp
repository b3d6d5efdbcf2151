// Lock-step end to end: a server and two clients in one process compute the same battle from
// one order script, and a battle that drifts apart is caught at the next checksum round.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <fstream>
#include <list>
#include <regex>
#include <string>
#include <vector>

#include "app/Transport/TransportPacket.h"
#include "logic/Combat/Combat.h"
#include "logic/Combat/CombatState.h"
#include "logic/Lockstep/GamePauseRequest.h"
#include "logic/Orders/Group.h"
#include "logic/Scenario/ScEvent.h"
#include "logic/Tactics/Tactics.h"
#include "logic/Tactics/TaskForces.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Scenario/GameStatistics.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Core/Angles.h"
#include "logic/Fortification/FortificationTaskForces.h"
#include "logic/Fortification/LFortificationManager.h"
#include "logic/Orders/CompanyOrderCommands.h"
#include "logic/Orders/OrderBase.h"
#include "logic/Units/PrototypeSerializer.h"
#include "logic/Transport/TransportTaskForces.h"
#include "logic/Units/Unit.h"
#include "tests/logic/Combat/OpenFieldMap.h"
#include "tests/logic/Game/TwoClientBattle.h"
#include "tests/logic/Movement/SquadSetup.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

using test::RecordedClient;

std::vector<std::u16string> CRCLines(const RecordedClient& client) {
  std::vector<std::u16string> lines;
  for (const auto& line : client.lines)
    if (line.rfind(u"CRC: ", 0) == 0) lines.push_back(line);
  return lines;
}

int32_t Count(const RecordedClient& client, const std::string& prefix) {
  return static_cast<int32_t>(std::count_if(client.operations.begin(), client.operations.end(),
                                            [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
}

// The game times of the client's state dumps "client_<id>_<time, 6 digits>.bin" in the replay folder.
std::vector<std::string> DumpTimes(int32_t clientID) {
  const std::string prefix = "client_" + std::to_string(clientID) + "_";
  std::vector<std::string> times;
  for (const auto& entry : std::filesystem::directory_iterator("replay")) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0 && name.size() == prefix.size() + 6 + 4 && name.ends_with(".bin"))
      times.push_back(name.substr(prefix.size(), 6));
  }
  return times;
}

class TwoClientLockstep : public test::TwoClientBattleTest {
 protected:
  void SetUp() override {
    TwoClientBattleTest::SetUp();
    dsp::GetGameTweakables().MP_CALCULATE_CRC_TIME = 400;
  }
  // Plays the host's transport order on a small open field to its end: both clients meet the same
  // transport task forces (boarding, riding, unloading, each once) with the same riders at every
  // turn, the company carried whole, everybody out at the end, the same poses and checksums.
  void CarryToTheEnd(std::unique_ptr<logic::cmd::control::ControlBase> order, int32_t carried) {
    std::ofstream("small.map", std::ios::binary) << combat_test::OpenFieldMapFile(200);
    ASSERT_TRUE(StartBattle());
    ASSERT_TRUE(RunUntilBothPlay(300));
    m_host->extraDraws = 7;
    m_host->SendControl(std::move(order));
    // What each client computed: the transport task forces met on the way, and who rides.
    struct Seen {
      std::string stages;  // L boarding, I riding, U unloading, each once, in the order first met
      int32_t aboard = 0;
    };
    Seen host, guest;
    const auto look = [](RecordedClient& client, Seen& seen) {
      logic::CombatState& battle = BattleOf(client);
      seen.aboard = 0;
      for (const auto& [id, unit] : battle.m_units) seen.aboard += unit->m_transportID != -1 ? 1 : 0;
      for (auto it = battle.m_groups.begin(); it != battle.m_groups.end(); ++it)
        for (logic::taskforce::TaskForce* tf : battle.m_tactics->GetTaskForces(it.value()->m_groupID)) {
          const char kind = dynamic_cast<logic::taskforce::TransportLoading*>(tf)     ? 'L'
                            : dynamic_cast<logic::taskforce::TransportInside*>(tf)    ? 'I'
                            : dynamic_cast<logic::taskforce::TransportUnloading*>(tf) ? 'U'
                                                                                      : ' ';
          if (kind != ' ' && seen.stages.find(kind) == std::string::npos) seen.stages += kind;
        }
    };
    int32_t mostAboard = 0;
    for (int32_t turn = 0; turn < 2500; ++turn) {
      Turn();
      look(*m_host, host);
      look(*m_guest, guest);
      mostAboard = std::max(mostAboard, host.aboard);
      ASSERT_EQ(guest.stages, host.stages) << turn;
      ASSERT_EQ(guest.aboard, host.aboard) << turn;
    }
    EXPECT_EQ(host.stages, "LIU") << "boarded, rode and unloaded";
    EXPECT_EQ(mostAboard, carried);
    EXPECT_EQ(host.aboard, 0) << "everybody got out";
    const logic::CombatState& battle = BattleOf(*m_host);
    ASSERT_EQ(BattleOf(*m_guest).m_units.Count(), battle.m_units.Count());
    for (const auto& [id, unit] : battle.m_units)
      EXPECT_EQ(unit->m_position, BattleOf(*m_guest).GetUnit(id)->m_position) << id;
    ExpectAgreeingRounds(10);
  }
  // Starts the battle and plays until both clients have reported the same checksums twice.
  void PlayTwoAgreeingRounds() {
    ASSERT_TRUE(StartBattle());
    ASSERT_TRUE(RunUntilBothPlay(300));
    for (int32_t i = 0; i < 100 && (m_host->reports.size() < 2 || m_guest->reports.size() < 2); ++i) Turn();
    ASSERT_GE(m_host->reports.size(), 2u);
    ASSERT_GE(m_guest->reports.size(), 2u);
  }
  // Plays until the server has told both clients to abort; the count of turns it took, or -1.
  int32_t PlayUntilAborted() {
    for (int32_t i = 0; i < 100; ++i) {
      if (Count(*m_host, "OnAbort 0") > 0 && Count(*m_guest, "OnAbort 0") > 0) return i;
      Turn();
    }
    return -1;
  }
  // At least `least` checksum rounds, each the same on both clients, and no abort or error.
  void ExpectAgreeingRounds(size_t least) {
    const size_t rounds = std::min(m_host->reports.size(), m_guest->reports.size());
    ASSERT_GE(rounds, least);
    for (size_t i = 0; i < rounds; ++i) {
      EXPECT_EQ(m_host->reports[i].time, m_guest->reports[i].time) << i;
      EXPECT_EQ(m_host->reports[i].crc, m_guest->reports[i].crc) << i;
    }
    EXPECT_EQ(Count(*m_host, "OnAbort"), 0);
    EXPECT_FALSE(BattleOf(*m_host).m_GameStatistics->isCRCFail());
    EXPECT_FALSE(BattleOf(*m_guest).m_GameStatistics->isCRCFail());
    EXPECT_TRUE(m_game->errors.empty());
  }
  // The hook that makes the guest's battle drift: one unit that only it has.
  void ChangeTheGuestsBattle() {
    auto unit = std::make_unique<logic::Unit>();
    unit->m_position.x = 3.0f;
    BattleOf(*m_guest).AddUnit(std::move(unit), -1);
  }
};

TEST_F(TwoClientLockstep, BothClientsComputeTheSameBattleFromOneOrderScript) {
  dsp::GetGameTweakables().dump_on_crc_fail = 3;
  ASSERT_TRUE(StartBattle());
  EXPECT_EQ(m_host->GetClientID(), 0);
  EXPECT_EQ(m_guest->GetClientID(), 1);
  ASSERT_TRUE(RunUntilBothPlay(300));
  // Draws of the process-wide generator on one client only must not reach the battle.
  m_host->extraDraws = 7;

  // The order script: at each turn, who sends which order (orders of one turn share a stamp).
  struct Step {
    int32_t turn;
    bool fromHost;
    int32_t value;
  };
  const Step script[] = {{1, true, 10}, {1, false, 20}, {4, false, 21}, {4, true, 11},
                         {4, true, 12}, {9, false, 22}, {13, true, 13}};
  int32_t sent = 0;
  for (int32_t turn = 0; turn < 60; ++turn) {
    for (const Step& step : script) {
      if (step.turn != turn) continue;
      RecordedClient& client = step.fromHost ? *m_host : *m_guest;
      SendOrder(client, step.fromHost ? 0 : 1, step.value);
      ++sent;
    }
    Turn();
  }
  ASSERT_EQ(sent, 7);

  // Every order ran on both clients, at the same stamps and in the same order.
  EXPECT_EQ(BattleOf(*m_host).m_units.Count(), 7);
  EXPECT_EQ(BattleOf(*m_guest).m_units.Count(), 7);
  for (int32_t id = 0; id < 7; ++id) {
    const logic::Unit* a = BattleOf(*m_host).GetUnit(id);
    const logic::Unit* b = BattleOf(*m_guest).GetUnit(id);
    ASSERT_TRUE(a != nullptr && b != nullptr) << id;
    EXPECT_EQ(a->m_position, b->m_position) << id;
  }

  // Several rounds of checks, each with the same answer from both.
  const size_t rounds = std::min(m_host->reports.size(), m_guest->reports.size());
  ASSERT_GE(rounds, 5u);
  for (size_t i = 0; i < rounds; ++i) {
    EXPECT_EQ(m_host->reports[i].time, m_guest->reports[i].time) << i;
    EXPECT_EQ(m_host->reports[i].crc, m_guest->reports[i].crc) << i;
  }

  // The per-evaluation lines agree line by line.
  const auto hostLines = CRCLines(*m_host);
  const auto guestLines = CRCLines(*m_guest);
  const size_t common = std::min(hostLines.size(), guestLines.size());
  ASSERT_GE(common, 20u);
  const std::wregex form(L"CRC: [0-9A-F]+\t Time: [0-9]+");
  for (size_t i = 0; i < common; ++i) {
    ASSERT_EQ(hostLines[i], guestLines[i]) << i;
    EXPECT_TRUE(std::regex_match(std::wstring(hostLines[i].begin(), hostLines[i].end()), form)) << i;
  }

  EXPECT_EQ(Count(*m_host, "OnAbort"), 0);
  EXPECT_FALSE(BattleOf(*m_host).m_GameStatistics->isCRCFail());
  EXPECT_FALSE(BattleOf(*m_guest).m_GameStatistics->isCRCFail());
  EXPECT_TRUE(m_game->errors.empty());
  EXPECT_EQ(m_host->GetPhase(), logic::ClientPhase::Running);
  EXPECT_EQ(m_guest->GetPhase(), logic::ClientPhase::Running);
}

// A script that gives far more orders in one tick than a packet carries: the orders up to the
// bound go out in several packets, in order, and run on both clients; the rest are refused with a
// record that names the count, never dropped without a word.
TEST_F(TwoClientLockstep, AFloodOfOrdersInOneTickGoesOutUpToTheBoundAndTheRestIsRefusedAloud) {
  ASSERT_TRUE(StartBattle());
  ASSERT_TRUE(RunUntilBothPlay(300));
  constexpr int32_t kFlood = 20000;
  constexpr auto kBound = static_cast<int32_t>(logic::GameClient::kMaxOrdersPerTick);
  test::LogCapture log;
  for (int32_t i = 0; i < kFlood; ++i) SendOrder(*m_host, 0, i);
  SendOrder(*m_guest, 1, -1);
  for (int32_t turn = 0; turn < 30; ++turn) Turn();
  EXPECT_EQ(BattleOf(*m_host).m_units.Count(), kBound + 1);
  EXPECT_EQ(BattleOf(*m_guest).m_units.Count(), kBound + 1);
  // In order: the last order sent is the bound's last one.
  float highest = -1.0f;
  for (const auto& [id, unit] : BattleOf(*m_host).m_units) highest = std::max(highest, unit->m_position.x);
  EXPECT_GE(highest, static_cast<float>(kBound - 1));
  EXPECT_LT(highest, static_cast<float>(kBound));
  const std::u16string text = log.Text();
  EXPECT_NE(text.find(u"GameClient::Flush: 20000 orders in one tick pass the bound of 2048; the last 17952 are refused"),
            std::u16string::npos);
  EXPECT_EQ(Count(*m_host, "OnAbort"), 0);
}

// Both clients give the most orders a tick may carry, each order padded to a kilobyte: the server
// relays more than one packet carries in one step. Its relay goes in several packets, in order, and
// both clients apply every order at the same stamp in the same order, so their battles agree.
TEST_F(TwoClientLockstep, AStepsRelayLargerThanAPacketReachesBothClientsWholeAndInOrder) {
  ASSERT_TRUE(StartBattle());
  ASSERT_TRUE(RunUntilBothPlay(300));
  constexpr auto kEach = static_cast<int32_t>(logic::GameClient::kMaxOrdersPerTick);
  static_assert(2 * kEach * test::TestPaddedOrder::kPadding > TransportPacket::kMaxPayloadSize);
  test::LogCapture log;
  for (int32_t i = 0; i < kEach; ++i) {
    m_host->SendControl(std::make_unique<test::TestPaddedOrder>(0, i));
    m_guest->SendControl(std::make_unique<test::TestPaddedOrder>(1, kEach + i));
  }
  for (int32_t turn = 0; turn < 30; ++turn) Turn();
  logic::CombatState& host = BattleOf(*m_host);
  logic::CombatState& guest = BattleOf(*m_guest);
  ASSERT_EQ(host.m_units.Count(), 2 * kEach);
  ASSERT_EQ(guest.m_units.Count(), 2 * kEach);
  // Unit ids follow the order of application: each client's orders keep their own order, and
  // both battles applied the same order at every id.
  float lastHost = -1.0f, lastGuest = -1.0f;
  for (const auto& [id, unit] : host.m_units) {
    const logic::Unit* other = guest.GetUnit(id);
    ASSERT_NE(other, nullptr) << id;
    ASSERT_EQ(unit->m_position, other->m_position) << id;
    float& last = unit->m_position.y < 1.0f ? lastHost : lastGuest;
    EXPECT_GT(unit->m_position.x, last) << id;
    last = unit->m_position.x;
  }
  const std::u16string text = log.Text();
  EXPECT_EQ(text.find(u"did not send"), std::u16string::npos);
  EXPECT_EQ(text.find(u"refused"), std::u16string::npos);
  EXPECT_EQ(Count(*m_host, "OnAbort"), 0);
  EXPECT_TRUE(m_game->errors.empty());
}

TEST_F(TwoClientLockstep, ACompanyMarchedByAMoverKeepsBothClientsInStep) {
  std::ofstream("small.map", std::ios::binary) << combat_test::OpenFieldMapFile(200);  // room to march
  ASSERT_TRUE(StartBattle());
  ASSERT_TRUE(RunUntilBothPlay(300));
  m_host->extraDraws = 7;
  SendMarch(*m_host, 0, {40.0f, 40.0f}, {80.0f, 70.0f}, {130.0f, 60.0f});

  const auto finished = [](RecordedClient& client) {
    const auto& squads = test::TestMarchOrder::SquadsOf(BattleOf(client));
    return squads.size() == 1 && squads[0]->IsFinished();
  };
  int32_t turns = 0;
  for (; turns < 400 && !(finished(*m_host) && finished(*m_guest)); ++turns) Turn();
  ASSERT_TRUE(finished(*m_host)) << turns;
  ASSERT_TRUE(finished(*m_guest)) << turns;

  // The march happened on both: every tank left its start for its place in the formation, along a
  // planned path, at the same place on both clients.
  for (RecordedClient* client : {m_host, m_guest}) {
    const logic::squad::Mover& mover = *test::TestMarchOrder::SquadsOf(BattleOf(*client))[0];
    EXPECT_NE(mover.GetPath(), nullptr) << client->GetClientID();
    ASSERT_EQ(mover.m_units.size(), size_t{test::TestMarchOrder::kTanks});
    for (int32_t id : mover.m_units) {
      const logic::Position at = BattleOf(*client).GetUnit(id)->m_position;
      const logic::Position slot = mover.getUnitShapePosition(id);
      EXPECT_GT(at.x, 100.0f) << id;
      EXPECT_LT(std::abs(at.x - slot.x) + std::abs(at.y - slot.y), 30.0f) << id;
    }
  }
  for (int32_t id = 0; id < test::TestMarchOrder::kTanks; ++id)
    EXPECT_EQ(BattleOf(*m_host).GetUnit(id)->m_position, BattleOf(*m_guest).GetUnit(id)->m_position) << id;

  // Every checksum round of the march agreed.
  ExpectAgreeingRounds(10);
}

// A battle saved as a saved game keeps it: the prototypes, the test tanks, then the state.
struct SavedBattle {
  logic::CombatState& cs;
  void Serialize(kv::Archive& ar) {
    logic::PrototypeSerializer prototypes;
    ar.Member("prototypes", prototypes)
        .Member("tank", kv::CrossTarget(const_cast<logic::UnitPrototype&>(test::MarchingTank())))
        .Member("armed tank", kv::CrossTarget(const_cast<logic::UnitPrototype&>(test::ArmedTank())))
        .Member("(*m_combatState)", kv::CrossTarget(cs));
  }
};

std::vector<uint8_t> SaveBattle(logic::CombatState& cs) {
  ArchiveHolder holder;
  kv::kvMemStream stream;
  SavedBattle battle{cs};
  EXPECT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, battle));
  return stream.ToBytes();
}

// The CRC of the saved battle loaded into a state of its own and run on to the time; the map
// file's data is lent by `live`.
uint32_t LoadedAndRunOn(const std::vector<uint8_t>& saved, logic::CombatState& live, int32_t time) {
  logic::CombatState* current = logic::GetCurrentCombatState();
  auto copy = std::make_unique<logic::CombatState>();
  copy->m_pMap = live.m_pMap;
  copy->m_pLayerGraphs = live.m_pLayerGraphs;
  std::vector<uint8_t> bytes = saved;
  kv::kvMemStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  ArchiveHolder holder;
  SavedBattle battle{*copy};
  const bool loaded = kv::LoadRoot(*holder.CreateBinary(), stream, battle);
  EXPECT_TRUE(loaded);
  if (loaded) copy->m_evaluationQueue->RunUntil(time);
  const uint32_t crc = copy->CalcCRC(15);
  copy->m_pMap = nullptr;
  copy->m_pLayerGraphs = nullptr;
  // The copy's task forces end with it, against its own queue and squad ids.
  logic::SetCurrentCombatState(copy.get());
  copy.reset();
  logic::SetCurrentCombatState(current);
  return crc;
}

TEST_F(TwoClientLockstep, AMarchThroughTwoWaypointsAndARotationKeepBothClientsInStepAndSurviveASave) {
  std::ofstream("small.map", std::ios::binary) << combat_test::OpenFieldMapFile(200);  // room to march
  ASSERT_TRUE(StartBattle());
  ASSERT_TRUE(RunUntilBothPlay(300));
  m_host->extraDraws = 7;
  m_host->SendControl(std::make_unique<test::TestCompaniesOrder>(0, common::PointT<float>{30.0f, 40.0f}));
  for (int32_t i = 0; i < 3; ++i) Turn();

  // The three companies of tanks, in one group.
  const auto tanksOf = [](logic::CombatState& cs) {
    std::vector<int32_t> ids;
    for (const auto& [id, company] : cs.m_companies) {
      const logic::Unit* first = company->m_units.empty() ? nullptr : cs.GetUnit(company->m_units.front());
      if (first != nullptr && first->getPrototype() == &test::MarchingTank()) ids.push_back(id);
    }
    return ids;
  };
  const std::vector<int32_t> companies = tanksOf(BattleOf(*m_host));
  ASSERT_EQ(companies.size(), size_t{test::TestCompaniesOrder::kCompanies});
  ASSERT_EQ(tanksOf(BattleOf(*m_guest)), companies);
  const int32_t group = BattleOf(*m_host).GetCompany(companies[0])->m_groupID;
  const auto orderOf = [group](RecordedClient& client) {
    return BattleOf(client).GetGroup(group)->currentOrder()->getTypeId();
  };
  const auto bothAt = [&](int32_t type) { return orderOf(*m_host) == type && orderOf(*m_guest) == type; };

  auto move = std::make_unique<logic::cmd::control::MoveCompaniesToPoint>();
  move->m_companies.assign(companies.begin(), companies.end());
  for (size_t i = 0; i < companies.size(); ++i) {
    std::vector<common::PointT<float>> slots;
    const float y = 40.0f + 40.0f * static_cast<float>(i);
    for (int32_t k = 0; k < test::TestCompaniesOrder::kTanks; ++k)
      slots.push_back({110.0f, y + 9.0f * static_cast<float>(k)});
    move->m_layout.setShape(companies[i], movement_test::Formation({110.0f, y, 0.0f}, slots));
  }
  move->m_waypoints = {{60.0f, 100.0f}, {80.0f, 100.0f}};
  m_host->SendControl(std::move(move));

  // Mid-march both save the same battle, and a copy loaded from it runs on to the same checksum.
  for (int32_t i = 0; i < 30; ++i) Turn();
  ASSERT_TRUE(bothAt(logic::order::kOrderMovement));
  logic::CombatState& host = BattleOf(*m_host);
  const std::vector<uint8_t> saved = SaveBattle(host);
  EXPECT_EQ(SaveBattle(BattleOf(*m_guest)), saved);
  for (int32_t i = 0; i < 20; ++i) Turn();
  const uint32_t live = host.CalcCRC(15);
  EXPECT_EQ(LoadedAndRunOn(saved, host, host.GetTime()), live);

  int32_t turns = 0;
  for (; turns < 800 && !bothAt(logic::order::kOrderDefault); ++turns) Turn();
  ASSERT_TRUE(bothAt(logic::order::kOrderDefault)) << "the march completes";

  auto rotate = std::make_unique<logic::cmd::control::RotateCompanies>();
  rotate->m_companies.assign(companies.begin(), companies.end());
  rotate->m_fDirection = 1.5f;
  m_host->SendControl(std::move(rotate));
  for (turns = 0; turns < 10 && !bothAt(logic::order::kOrderRotate); ++turns) Turn();
  ASSERT_TRUE(bothAt(logic::order::kOrderRotate));
  for (turns = 0; turns < 400 && !bothAt(logic::order::kOrderDefault); ++turns) Turn();
  ASSERT_TRUE(bothAt(logic::order::kOrderDefault)) << "the rotation completes";
  for (RecordedClient* client : {m_host, m_guest})
    for (int32_t company : companies)
      for (int32_t id : BattleOf(*client).GetCompany(company)->m_units)
        EXPECT_TRUE(logic::AnglesEqual(BattleOf(*client).GetUnit(id)->m_position.heading, 1.5f)) << id;
  for (const auto& [id, unit] : BattleOf(*m_host).m_units)
    EXPECT_EQ(unit->m_position, BattleOf(*m_guest).GetUnit(id)->m_position) << id;
  ExpectAgreeingRounds(10);
}

TEST_F(TwoClientLockstep, AnAttackOrderCarriedOutByTheTacticsLayerKeepsBothClientsInStep) {
  std::ofstream("small.map", std::ios::binary) << combat_test::OpenFieldMapFile(200);
  ASSERT_TRUE(StartBattle());
  ASSERT_TRUE(RunUntilBothPlay(300));
  m_host->extraDraws = 7;
  m_host->SendControl(std::make_unique<test::TestAttackOrder>(0, 1, common::PointT<float>{30.0f, 40.0f},
                                                              common::PointT<float>{160.0f, 60.0f}));
  const auto attack = [](RecordedClient& client) -> const logic::taskforce::Attack* {
    const logic::CombatState& battle = BattleOf(client);
    for (auto it = battle.m_groups.begin(); it != battle.m_groups.end(); ++it)
      for (logic::taskforce::TaskForce* tf : battle.m_tactics->GetTaskForces(it.value()->m_groupID))
        if (const auto* found = dynamic_cast<const logic::taskforce::Attack*>(tf)) return found;
    return nullptr;
  };
  // Mid-attack both save the same battle.
  for (int32_t turn = 0; turn < 60; ++turn) Turn();
  ASSERT_NE(attack(*m_host), nullptr);
  logic::CombatState& battle = BattleOf(*m_host);
  const std::vector<uint8_t> saved = SaveBattle(battle);
  EXPECT_EQ(SaveBattle(BattleOf(*m_guest)), saved);
  for (int32_t turn = 0; turn < 20; ++turn) Turn();
  const int32_t later = battle.GetTime();
  const uint32_t crcLater = battle.CalcCRC(15);
  for (int32_t turn = 0; turn < 120; ++turn) Turn();

  // Both planned the attack and arranged the company alike around the enemy.
  const logic::taskforce::Attack* host = attack(*m_host);
  const logic::taskforce::Attack* guest = attack(*m_guest);
  ASSERT_NE(host, nullptr);
  ASSERT_NE(guest, nullptr);
  EXPECT_TRUE(host->m_Destination.isEqual(guest->m_Destination));
  EXPECT_EQ(host->m_ptAttack, guest->m_ptAttack);
  EXPECT_FALSE(host->m_squads.empty());
  const int32_t units = BattleOf(*m_host).m_units.Count();
  ASSERT_EQ(units, test::TestAttackOrder::kTanks + 1);
  for (int32_t id = 0; id < units; ++id)
    EXPECT_EQ(BattleOf(*m_host).GetUnit(id)->m_position, BattleOf(*m_guest).GetUnit(id)->m_position) << id;
  // The attackers closed in on their firing places within range of the enemy.
  for (int32_t id = 0; id < test::TestAttackOrder::kTanks; ++id)
    EXPECT_GT(BattleOf(*m_host).GetUnit(id)->m_position.x, 60.0f) << id;
  ExpectAgreeingRounds(10);

  // Last, as the copy's logic messages reach every battle of the process: a copy loaded from the
  // save runs on to the checksum the live battle had then.
  EXPECT_EQ(LoadedAndRunOn(saved, battle, later), crcLater);
}

TEST_F(TwoClientLockstep, CompaniesOccupyingATrenchAndAHouseKeepBothClientsInStep) {
  std::ofstream("small.map", std::ios::binary) << combat_test::OpenFieldMapFile(200);
  test::RegisterHouseFirepoints();
  ASSERT_TRUE(StartBattle());
  ASSERT_TRUE(RunUntilBothPlay(300));
  m_host->extraDraws = 7;
  m_host->SendControl(std::make_unique<test::TestOccupyOrder>(0, common::PointT<float>{60.0f, 100.0f}));
  for (int32_t turn = 0; turn < 200; ++turn) Turn();

  // What each client computed: both companies inside, the house manned from its windows.
  struct Seen {
    uint32_t trenchState = 0;
    uint32_t houseState = 0;
    size_t trenchUnits = 0;
    int32_t firepointCompany = -1;
    bool support = false;
    int32_t occupations = 0;
  };
  const auto seen = [](RecordedClient& client) {
    const logic::CombatState& battle = BattleOf(client);
    const logic::LFortificationManager& forts = *battle.m_poFortificationManager;
    Seen s;
    const std::list<int32_t> inTrench = forts.getLoadedCompanies(test::TestOccupyOrder::kTrenchID);
    const std::list<int32_t> inHouse = forts.getLoadedCompanies(test::TestOccupyOrder::kHouseID);
    if (!inTrench.empty()) s.trenchState = battle.GetCompany(inTrench.front())->m_companyState;
    if (!inHouse.empty()) s.houseState = battle.GetCompany(inHouse.front())->m_companyState;
    s.trenchUnits = forts.getLoadedUnits(test::TestOccupyOrder::kTrenchID).size();
    if (const auto* house = dynamic_cast<const logic::LFortificationHouse*>(forts.findFortification(test::TestOccupyOrder::kHouseID)))
      s.firepointCompany = house->m_nFirepointCompanyID;
    for (auto it = battle.m_groups.begin(); it != battle.m_groups.end(); ++it)
      for (logic::taskforce::TaskForce* tf : battle.m_tactics->GetTaskForces(it.value()->m_groupID)) {
        s.support = s.support || dynamic_cast<const logic::taskforce::FirepointSupport*>(tf) != nullptr;
        s.occupations += dynamic_cast<const logic::taskforce::OccupyFortification*>(tf) != nullptr ? 1 : 0;
      }
    return s;
  };
  const Seen host = seen(*m_host);
  const Seen guest = seen(*m_guest);
  EXPECT_EQ(host.trenchState, 0x10001u) << "walked into the trench";
  EXPECT_EQ(host.houseState, 0x10001u) << "placed in the house";
  EXPECT_EQ(host.trenchUnits, 3u);
  EXPECT_NE(host.firepointCompany, -1) << "the house's windows are manned";
  EXPECT_TRUE(host.support) << "the firepoint company fights under its support task force";
  EXPECT_EQ(host.occupations, 2);
  EXPECT_EQ(guest.trenchState, host.trenchState);
  EXPECT_EQ(guest.houseState, host.houseState);
  EXPECT_EQ(guest.trenchUnits, host.trenchUnits);
  EXPECT_EQ(guest.firepointCompany, host.firepointCompany);
  EXPECT_EQ(guest.support, host.support);
  EXPECT_EQ(guest.occupations, host.occupations);
  const int32_t units = BattleOf(*m_host).m_units.Count();
  ASSERT_EQ(BattleOf(*m_guest).m_units.Count(), units);
  for (int32_t id = 0; id < units; ++id)
    EXPECT_EQ(BattleOf(*m_host).GetUnit(id)->m_position, BattleOf(*m_guest).GetUnit(id)->m_position) << id;
  ExpectAgreeingRounds(10);
}

TEST_F(TwoClientLockstep, ATransportOrderCarriedToItsEndKeepsBothClientsInStep) {
  CarryToTheEnd(std::make_unique<test::TestTransportOrder>(0, common::PointT<float>{20.0f, 20.0f}),
                test::TestTransportOrder::kSoldiers);
}

TEST_F(TwoClientLockstep, AGunTransportOrderCarriedToItsEndKeepsBothClientsInStep) {
  CarryToTheEnd(std::make_unique<test::TestGunTransportOrder>(0, common::PointT<float>{20.0f, 20.0f}),
                test::TestGunTransportOrder::kGuns);
}

TEST_F(TwoClientLockstep, ADifferenceAtLevelOneIsMarkedOnBothAndTheyPlayOn) {
  dsp::GetGameTweakables().dump_on_crc_fail = 1;
  PlayTwoAgreeingRounds();
  ChangeTheGuestsBattle();
  const int32_t turns = PlayUntilAborted();
  ASSERT_GE(turns, 0);
  EXPECT_LE(turns, 10) << "caught by the next round, 400 ms of game time on";
  const int32_t checks = Count(*m_host, "ScheduleCRC");
  const int32_t time = BattleOf(*m_host).GetTime();
  for (int32_t i = 0; i < 20; ++i) Turn();

  EXPECT_EQ(Count(*m_host, "ScheduleCRC"), checks) << "no further check";
  EXPECT_EQ(Count(*m_host, "OnAbort"), 1);
  EXPECT_EQ(Count(*m_guest, "OnAbort"), 1);
  EXPECT_TRUE(BattleOf(*m_host).m_GameStatistics->isCRCFail());
  EXPECT_TRUE(BattleOf(*m_guest).m_GameStatistics->isCRCFail());
  EXPECT_EQ(m_host->GetPhase(), logic::ClientPhase::Running);
  EXPECT_EQ(m_guest->GetPhase(), logic::ClientPhase::Running);
  EXPECT_GT(BattleOf(*m_host).GetTime(), time) << "the battle plays on";
  EXPECT_TRUE(m_game->errors.empty());
  EXPECT_TRUE(DumpTimes(0).empty());
  EXPECT_TRUE(DumpTimes(1).empty());
}

TEST_F(TwoClientLockstep, ADifferenceAtLevelTwoDumpsBothStatesAndReportsIt) {
  dsp::GetGameTweakables().dump_on_crc_fail = 2;
  PlayTwoAgreeingRounds();
  ChangeTheGuestsBattle();
  ASSERT_GE(PlayUntilAborted(), 0);
  for (int32_t i = 0; i < 10; ++i) Turn();

  ASSERT_EQ(m_game->errors.size(), 2u);
  std::vector<int32_t> reported;
  for (const auto& error : m_game->errors) {
    EXPECT_EQ(error.text, u"$MSG_GAME_CHECKSUM_IS_DIFFERENT");
    reported.push_back(error.clientID);
  }
  std::sort(reported.begin(), reported.end());
  EXPECT_EQ(reported, (std::vector<int32_t>{0, 1}));
  // Each dumped its state once, both at the time the server had allowed when the abort came.
  const auto host = DumpTimes(0);
  ASSERT_EQ(host.size(), 1u);
  EXPECT_EQ(DumpTimes(1), host);
  EXPECT_EQ(Count(*m_host, "ScheduleCRC"), Count(*m_guest, "ScheduleCRC"));
  EXPECT_EQ(m_host->GetPhase(), logic::ClientPhase::Error);
  EXPECT_EQ(m_guest->GetPhase(), logic::ClientPhase::Error);
  EXPECT_EQ(Boxes().size(), 2u);
}

TEST_F(TwoClientLockstep, AClientThatLeavesEndsTheOthersBattleWithConnectionLost) {
  dsp::GetGameTweakables().dump_on_crc_fail = 1;
  PlayTwoAgreeingRounds();
  m_guest->Destroy();  // its session closes with it
  m_guest = nullptr;
  for (int32_t i = 0; i < 5; ++i) Turn();

  EXPECT_EQ(Count(*m_host, "OnAbort 1"), 1);
  ASSERT_EQ(m_game->errors.size(), 1u);
  EXPECT_EQ(m_game->errors[0].clientID, 0);
  EXPECT_EQ(m_game->errors[0].text, u"$MSG_CONNECTION_LOST");
  EXPECT_EQ(m_host->GetPhase(), logic::ClientPhase::Error);
}

TEST_F(TwoClientLockstep, AClientThatLeavesDuringLoadingStopsTheOthersGame) {
  ASSERT_TRUE(StartBattle());
  Turn();
  ASSERT_LT(m_host->GetPhase(), logic::ClientPhase::Running);
  m_guest->Destroy();
  m_guest = nullptr;
  for (int32_t i = 0; i < 5; ++i) Turn();

  // Before the battle runs, the mode stops the game: client and server are gone.
  ASSERT_EQ(m_game->errors.size(), 1u);
  EXPECT_EQ(m_game->errors[0].clientID, 0);
  EXPECT_EQ(m_game->errors[0].text, u"$MSG_CONNECTION_LOST");
  EXPECT_EQ(logic::GetCurrentGameClient(), nullptr);
  EXPECT_EQ(logic::GetCurrentGameServer(), nullptr);
  EXPECT_TRUE(m_game->GetChildren().empty());
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(TwoClientLockstep, APauseRequestOfOneClientReachesBothBattlesScripts) {
  ASSERT_TRUE(StartBattle());
  ASSERT_TRUE(RunUntilBothPlay(300));
  m_guest->QueueOutgoing(std::make_unique<logic::cmd::protocol::GamePauseRequest>(1, true));
  for (int32_t i = 0; i < 3; ++i) Turn();

  // The multiplayer mode raises the pause as a named event of each battle's mission state.
  for (RecordedClient* client : {m_host, m_guest}) {
    logic::ScEventCursor cursor;
    const auto first = cursor.next(*BattleOf(*client).m_scenarioTracker);
    EXPECT_EQ(cursor.next(*BattleOf(*client).m_scenarioTracker), nullptr) << client->GetClientID();
    const auto* named = dynamic_cast<const logic::ScEvent<11>*>(first.get());
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->text.rfind(u"GAME_NET_", 0), 0u) << client->GetClientID();
  }
}

}  // namespace
