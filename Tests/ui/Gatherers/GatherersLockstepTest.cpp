// The gatherers in a lock-step battle of two clients: a test executer under the host's client
// copies its battle every tick and plans path tasks on the host's battle planner only, while the
// guest has none; both clients' checksums still agree round by round.
#include <gtest/gtest.h>

#include <fstream>
#include <list>
#include <memory>
#include <mutex>

#include "app/Process/hrxProcess.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Lockstep/GameClient.h"
#include "tests/logic/Combat/OpenFieldMap.h"
#include "tests/logic/Game/TwoClientBattle.h"
#include "ui/Gatherers/CombatProperties.h"
#include "ui/Gatherers/CompaniesGatherer.h"
#include "ui/Gatherers/Executer.h"
#include "ui/Gatherers/MissionGatherers.h"

namespace {

class CommandSink : public hrxProcess {};

// The player HUD's six gatherers, run at every logic tick.
class TestExecuter : public gatherer::Executer {
 public:
  TestExecuter() {
    AddGatherer(&groups, 0.0f);
    AddGatherer(&companies, 0.0f);
    AddGatherer(&properties, 0.0f);
    AddGatherer(&countdowns, 0.0f);
    AddGatherer(&waypoints, 0.0f);
    AddGatherer(&paths, 0.0f);
  }
  ~TestExecuter() override { Retire(); }

  gatherer::GroupsBase groups;
  gatherer::CompaniesBase companies;
  gatherer::CombatProperties properties;
  gatherer::CountdownGatherer countdowns;
  gatherer::WaypointGatherer waypoints{0};
  gatherer::PathGatherer paths;
};

class GatherersLockstep : public test::TwoClientBattleTest {
 protected:
  void SetUp() override {
    TwoClientBattleTest::SetUp();
    dsp::GetGameTweakables().MP_CALCULATE_CRC_TIME = 400;
    gatherer::Executer::SetCommandTargetForTests(&m_sink);
  }
  void TearDown() override {
    gatherer::Executer::SetCommandTargetForTests(nullptr);
    TwoClientBattleTest::TearDown();
  }
  CommandSink m_sink;
};

TEST_F(GatherersLockstep, PathTasksPlannedOnOneClientKeepBothClientsChecksumsEqual) {
  std::ofstream("small.map", std::ios::binary) << combat_test::OpenFieldMapFile(200);
  ASSERT_TRUE(StartBattle());
  ASSERT_TRUE(RunUntilBothPlay(300));
  SendMarch(*m_host, 0, {40.0f, 40.0f}, {80.0f, 70.0f}, {130.0f, 60.0f});
  for (int32_t i = 0; i < 50 && BattleOf(*m_host).PeekRoadPathFinder() == nullptr; ++i) Turn();
  ASSERT_NE(BattleOf(*m_host).PeekRoadPathFinder(), nullptr);

  std::unique_ptr<TestExecuter> executer;
  {
    // Built with the host's battle bound, whose messages the companies and groups follow; the
    // command runs as the logic thread would, with the host's client current.
    logic::CurrentGameClientScope scope(m_host);
    executer = std::make_unique<TestExecuter>();
    executer->SetEnabled(true);
    m_sink.Tick();
  }
  ASSERT_NE(executer->GetLogicEntryId(), -1);

  size_t planned = 0;
  for (int32_t turn = 0; turn < 200; ++turn) {
    if (turn % 10 == 0) {
      std::lock_guard<std::recursive_mutex> guard(executer->paths.GetLock());
      for (int32_t i = 0; i < 7; ++i) {
        auto task = std::make_unique<gatherer::PathTask>();
        task->id = i;
        task->startX = 20.0f + static_cast<float>(i * 10);
        task->startY = 30.0f;
        task->endX = 170.0f - static_cast<float>(turn % 50);
        task->endY = 150.0f - static_cast<float>(i * 5);
        task->layer = i % 3;
        task->sortKey = i;
        executer->paths.AddTask(std::move(task));
      }
    }
    Turn();
    std::list<std::unique_ptr<gatherer::PathTask>> done;
    std::lock_guard<std::recursive_mutex> guard(executer->paths.GetLock());
    executer->paths.TakeResults(done);
    for (const auto& task : done)
      if (task->points.size() >= 2) ++planned;
  }
  EXPECT_GT(planned, 100u);
  {
    // Copied after the battle's step of the last tick: the records show the companies as they
    // stand now.
    std::lock_guard<std::recursive_mutex> guard(executer->companies.GetLock());
    ASSERT_FALSE(executer->companies.GetCompanies().empty());
    for (const auto& [id, record] : executer->companies.GetCompanies()) {
      const logic::Company* company = BattleOf(*m_host).GetCompany(id);
      ASSERT_NE(company, nullptr) << id;
      const logic::Position centre = company->GetCenterAndDirection();
      EXPECT_EQ(record.centreX, centre.x) << id;
      EXPECT_EQ(record.centreY, centre.y) << id;
    }
  }

  const size_t rounds = std::min(m_host->reports.size(), m_guest->reports.size());
  ASSERT_GE(rounds, 10u);
  for (size_t i = 0; i < rounds; ++i) {
    EXPECT_EQ(m_host->reports[i].time, m_guest->reports[i].time) << i;
    EXPECT_EQ(m_host->reports[i].crc, m_guest->reports[i].crc) << i;
  }
  executer.reset();  // its entry stays under the host's client, cut off from it
  for (int32_t i = 0; i < 5; ++i) Turn();
  EXPECT_GE(m_host->reports.size(), rounds);
}

}  // namespace
