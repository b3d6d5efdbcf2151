// The mission script's control commands on the lock-step road: a host's command is stamped once
// and applied by both clients at that stamp; a remote client's is dropped by the server with one
// record, since mission scripts run on the host only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Scenario/Script/MissionCommands.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Game/TwoClientBattle.h"

namespace {

namespace control = logic::cmd::control;
using test::RecordedClient;

constexpr int32_t kObjective = 2;

std::unique_ptr<control::SetTimer> Timer(float seconds) {
  auto timer = std::make_unique<control::SetTimer>();
  timer->m_objectiveID = kObjective;
  timer->m_seconds = seconds;
  return timer;
}

// The stamps at which the clients scheduled orders of the class, in the order they did.
std::vector<std::u16string> Scheduled(const std::vector<std::u16string>& lines, const char16_t* typeName) {
  const std::u16string said = std::u16string(u"GameClient: order ") + typeName + u" at game time ";
  std::vector<std::u16string> stamps;
  for (const auto& line : lines)
    if (const size_t at = line.find(said); at != std::u16string::npos) stamps.push_back(line.substr(at + said.size()));
  return stamps;
}

class ScriptCommandsLockstep : public test::TwoClientBattleTest {
 protected:
  int32_t TimerOn(RecordedClient& client) {
    return BattleOf(client).m_scenarioTracker->getObjective(kObjective)->timer;
  }
};

TEST_F(ScriptCommandsLockstep, AHostsCommandAppliesOnBothClientsAtOneStampAndAGuestsIsDroppedAndLogged) {
  dsp::GetGameTweakables().MP_CALCULATE_CRC_TIME = 400;
  ASSERT_TRUE(StartBattle());
  ASSERT_TRUE(RunUntilBothPlay(300));
  for (RecordedClient* client : {m_host, m_guest}) BattleOf(*client).m_scenarioTracker->insertObjective(kObjective);
  test::LogCapture refusals(201);  // the server's refusal channels
  test::LogCapture scheduling;

  m_guest->SendControl(Timer(99.0f));
  m_host->SendControl(Timer(30.0f));
  for (int32_t i = 0; i < 30; ++i) Turn();

  // Each client scheduled the one relayed command, at one stamp.
  const auto stamps = Scheduled(scheduling.Lines(), u"class logic::cmd::control::SetTimer");
  ASSERT_EQ(stamps.size(), 2u) << "only the host's command was relayed, to both clients";
  EXPECT_EQ(stamps[0], stamps[1]);
  for (RecordedClient* client : {m_host, m_guest}) {
    SCOPED_TRACE(client->GetClientID());
    const int32_t left = TimerOn(*client);
    EXPECT_GT(left, 0);
    EXPECT_LE(left, 30000) << "the host's timer, never the guest's 99 s";
  }
  EXPECT_EQ(TimerOn(*m_host), TimerOn(*m_guest));
  EXPECT_EQ(refusals.Lines(),
            std::vector<std::u16string>{u"ERROR: GameServer::BroadcastControl: a class "
                                        u"logic::cmd::control::SetTimer order of client 1 was refused"});

  // The tracker is checksummed: the clients agree round after round.
  const size_t rounds = std::min(m_host->reports.size(), m_guest->reports.size());
  ASSERT_GE(rounds, 3u);
  for (size_t i = 0; i < rounds; ++i) {
    EXPECT_EQ(m_host->reports[i].time, m_guest->reports[i].time) << i;
    EXPECT_EQ(m_host->reports[i].crc, m_guest->reports[i].crc) << i;
  }
  EXPECT_TRUE(m_game->errors.empty());
}

}  // namespace
