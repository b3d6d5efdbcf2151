// The sample mission played headless to its end by its mission script: one result, and the same
// commands and statistics every time it runs, also when it is saved halfway and loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "harness/HeadlessBattle.h"
#include "logic/Combat/CombatState.h"
#include "logic/Game/LGameBase.h"
#include "logic/Game/SavedGame.h"
#include "logic/Scenario/GameStatistics.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempHome.h"

namespace {

// The mission's timer decides at about 48 s of game time.
constexpr int32_t kEndMs = 52000;
// Saved after the capture's orders, before the timer: the script's progress rides in the save.
constexpr int32_t kSaveMs = 33000;

// What a run leaves: the script's orders and lines, and the statistics with the result.
struct MissionRun {
  std::vector<std::u16string> commands;  // "GameClient: order ..." and the script's Echo lines
  std::string statistics;
};

std::string Statistics() {
  const logic::CombatState* state = logic::GetCurrentCombatState();
  if (state == nullptr || state->m_GameStatistics == nullptr) return "no statistics";
  const logic::GameStatistics& stats = *state->m_GameStatistics;
  std::string text = "rating " + std::to_string(stats.getMissionRating());
  for (int32_t side : {0, 1}) {
    const logic::CombatantStatistics* record = stats.getCombatantStatistics(side);
    if (record == nullptr) continue;
    text += " | side " + std::to_string(side) + " flags " + std::to_string(record->getStatFlags()) + " captured " +
            std::to_string(record->getCPCapturedCount());
    for (int32_t statClass = 1; statClass <= 8; ++statClass)
      text += " " + std::to_string(record->getDeploys(statClass)) + "/" + std::to_string(record->getLosses(statClass));
  }
  return text;
}

class SampleMission : public test::TempHomeTest {
 protected:
  static logic::HeadlessBattleOptions Options(int32_t endMs) {
    logic::HeadlessBattleOptions options;
    options.gameFolder = FIELDRUN_SAMPLE_DIR;
    options.params.scenario = u"sample_mission";
    options.params.modes[0] = u"ai";
    options.params.modes[1] = u"ai";
    options.endTimeMs = endMs;
    options.maxTurns = 4000;
    return options;
  }
  static MissionRun Run(logic::HeadlessBattleOptions options) {
    MissionRun run;
    test::LogCapture log(kv::kLogChannelFile | kv::kLogChannelStatus | kv::kLogChannelConsole);
    options.atEnd = [&run] { run.statistics = Statistics(); };
    const logic::HeadlessBattleResult result = RunHeadlessBattle(options);
    EXPECT_TRUE(result.started);
    for (const std::u16string& line : log.Lines()) {
      if (line.rfind(u"GameClient: order ", 0) == 0 || line.find(u"sample_mission: ") != std::u16string::npos)
        run.commands.push_back(line);
    }
    return run;
  }
  static size_t Count(const std::vector<std::u16string>& lines, const std::u16string& part) {
    size_t n = 0;
    for (const std::u16string& line : lines) n += line.find(part) != std::u16string::npos;
    return n;
  }
};

TEST_F(SampleMission, TheScriptTakesTheCrossroadsAndTheTimerEndsTheMissionWithOneResult) {
  const MissionRun run = Run(Options(kEndMs));
  EXPECT_EQ(Count(run.commands, u"the crossroads are taken"), 1u);
  EXPECT_EQ(Count(run.commands, u"Tanks became buyable"), 1u);
  EXPECT_EQ(Count(run.commands, u"control::CreateReinforcementPointCmd"), 1u);
  EXPECT_EQ(Count(run.commands, u"control::MoveCompaniesToPoint"), 2u) << "the riflemen, then the tanks";
  EXPECT_EQ(Count(run.commands, u"objective 2's timer"), 1u);
  EXPECT_EQ(Count(run.commands, u"control::WinLoseCmd"), 1u);
  // Side 0 won (victory and finished bits), side 1 lost (finished only), with the script's rating.
  EXPECT_EQ(run.statistics.substr(0, run.statistics.find(" 0/0")), "rating 1 | side 0 flags 10 captured 1")
      << run.statistics;
  EXPECT_NE(run.statistics.find("| side 1 flags 8 captured 0"), std::string::npos) << run.statistics;
}

TEST_F(SampleMission, TwoRunsAndARunSavedHalfwayAndLoadedGiveTheSameCommandsAndStatistics) {
  const MissionRun first = Run(Options(kEndMs));
  const MissionRun second = Run(Options(kEndMs));
  EXPECT_EQ(first.commands, second.commands);
  EXPECT_EQ(first.statistics, second.statistics);

  struct InHome {
    explicit InHome(const std::string& home) : previous(std::filesystem::current_path()) {
      std::filesystem::current_path(home);
    }
    ~InHome() { std::filesystem::current_path(previous); }
    std::filesystem::path previous;
  } inHome(Home());
  logic::HeadlessBattleOptions saving = Options(kSaveMs);
  bool saved = false;
  MissionRun before;
  {
    test::LogCapture log(kv::kLogChannelFile | kv::kLogChannelStatus | kv::kLogChannelConsole);
    saving.atEnd = [&saved] {
      logic::GAME_INFO info;
      saved = logic::GetCurrentGame()->FillSaveInfo(info) && logic::SaveGameArchive(u"save/mission.simple", info);
    };
    ASSERT_TRUE(RunHeadlessBattle(saving).ran);
    for (const std::u16string& line : log.Lines())
      if (line.rfind(u"GameClient: order ", 0) == 0 || line.find(u"sample_mission: ") != std::u16string::npos)
        before.commands.push_back(line);
  }
  ASSERT_TRUE(saved);
  logic::HeadlessBattleOptions loading = Options(kEndMs);
  loading.load = u"save/mission.simple";
  MissionRun after = Run(loading);
  // A loaded mission helper sends its objective markers again for the display: one command the
  // battle never saved does not send.
  const auto restored = std::find_if(after.commands.begin(), after.commands.end(), [](const std::u16string& line) {
    return line.find(u"control::ObjectiveAttachControlPoint") != std::u16string::npos;
  });
  ASSERT_NE(restored, after.commands.end());
  after.commands.erase(restored);
  std::vector<std::u16string> joined = before.commands;
  joined.insert(joined.end(), after.commands.begin(), after.commands.end());
  EXPECT_EQ(joined, first.commands);
  EXPECT_EQ(after.statistics, first.statistics);
}

}  // namespace
