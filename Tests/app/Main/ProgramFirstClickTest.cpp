// Clicks a player makes the very frame a page shows, played by the real program
// (test::PlayedMission). The interface's clock moves a tenth of a second a frame, so "the frame
// it shows" is the same on every machine: the briefing's Start as the briefing appears after the
// campaign's start, and the in-game menu's "Main menu" as the menu appears in a battle started
// from the start-up scripts (the main menu never shown before). Each click is acted on.
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "tests/app/Main/PlayedMission.h"

namespace {

const std::string kClick = "press left\nframes 1\nrelease left\n";

// The index of the log's first line that begins with the text; the log's size when none does.
size_t FirstLine(const std::vector<std::string>& log, const std::string& text) {
  const auto found =
      std::find_if(log.begin(), log.end(), [&text](const std::string& line) { return line.rfind(text, 0) == 0; });
  return static_cast<size_t>(found - log.begin());
}

// The run's log up to the script's record of the shot (a failure when there is none).
std::vector<std::string> LogBeforeShot(const std::vector<std::string>& log, const std::string& shot) {
  const size_t at = FirstLine(log, "input_script: shot " + shot);
  if (at == log.size()) ADD_FAILURE() << "no shot " << shot;
  return {log.begin(), log.begin() + static_cast<std::ptrdiff_t>(at)};
}

class ProgramFirstFrameStartTest : public test::PlayedMission {
 public:
  static void SetUpTestSuite() {
    Play("wait btn_OnFrontNewCampaign\nwindow btn_OnFrontNewCampaign\n" + kClick +
             "wait btnStartCampaign_usa\nwindow btnStartCampaign_usa\n" + kClick +
             "wait btnStartCombat\nwindow btnStartCombat\n" + kClick + "frames 30\nshot after_start.dds\n",
         "profile set settings/tutorial/completed Done", From::Menu);
  }
};

TEST_F(ProgramFirstFrameStartTest, TheBriefingsStartClickedAsTheBriefingShowsStartsTheMission) {
  EXPECT_EQ(Records("wait btnStartCombat"), std::vector<std::string>{"wait btnStartCombat: shown"});
  const std::vector<std::string> log = LogBeforeShot(LogLines(""), "after_start.dds");
  const size_t click = FirstLine(log, "input_script: window btnStartCombat");
  ASSERT_LT(click, log.size());
  EXPECT_LT(FirstLine(log, "LGameCampaign:Init sample_mission"), log.size())
      << "the mission began within three seconds of the click";
}

class ProgramFirstFrameMainMenuTest : public test::PlayedMission {
 public:
  static void SetUpTestSuite() {
    Play("key 41 down\nframes 1\nkey 41 up\nwait btnMainMenu\nwindow btnMainMenu\n" + kClick +
             "frames 30\nshot after_main_menu.dds\n",
         "", From::Mission);
  }
};

TEST_F(ProgramFirstFrameMainMenuTest, TheInGameMainMenuClickedAsTheMenuShowsLeavesTheBattle) {
  EXPECT_EQ(Records("wait btnMainMenu"), std::vector<std::string>{"wait btnMainMenu: shown"});
  const std::vector<std::string> log = LogBeforeShot(LogLines(""), "after_main_menu.dds");
  const size_t click = FirstLine(log, "input_script: window btnMainMenu");
  ASSERT_LT(click, log.size());
  EXPECT_LT(FirstLine(log, "UIIngameMenu: open"), click);
  EXPECT_LT(FirstLine(log, "UIIngameMenu: closed"), log.size()) << "the menu went with the battle within three seconds";
}

}  // namespace
