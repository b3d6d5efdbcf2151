// The in-game menu's leaving items in the real program, in the played sample mission (an input
// script, Tests/app/Main/PlayedMission.h): each asks first in the game's own message box, which the
// script answers by clicking its buttons. Declined, the menu stays as it was; accepted, restart
// starts the mission again, end game goes back to the main menu and exit ends the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/Support/RequireOpenGl.h"
#include "tests/Support/TempHome.h"
#include "tests/harness/PlayedMissionLog.h"

namespace {

using test::Logged;
using test::PlayInMission;
using test::ReportOnFailure;

const std::string kClick = "press left\nrelease left\n";

// The menu's item and the answer to its question.
std::string Ask(const std::string& item, const std::string& answer) {
  return "wait " + item + "\nwindow " + item + "\n" + kClick + "frames 5\nwait " + answer + "\nshot question.dds\nwindow " +
         answer + "\n" + kClick + "frames 5\n";
}

// The menu's item, then the key (its scan code, down and up) that answers the question once the
// box shows `button`.
std::string AskByKey(const std::string& item, const std::string& button, int scancode) {
  const std::string key = std::to_string(scancode);
  return "wait " + item + "\nwindow " + item + "\n" + kClick + "frames 5\nwait " + button + "\nkey " + key + " down\nkey " + key +
         " up\nframes 5\n";
}

// Escape opens the menu; then its item and the answer.
std::string AskFromTheMenu(const std::string& item, const std::string& answer) {
  return "boxes\nkey 41 down\nkey 41 up\nframes 5\n" + Ask(item, answer);
}

size_t Count(const std::vector<std::string>& log, const std::string& part) {
  return static_cast<size_t>(
      std::count_if(log.begin(), log.end(), [&part](const std::string& line) { return line.find(part) != std::string::npos; }));
}

class ProgramInGameMenuTest : public test::TempHomeTest {
 protected:
  // Plays the script; the program's exit, with its log.
  int Play(const std::string& script, std::vector<std::string>& log) {
    std::string folder;
    const int exit = PlayInMission(script, "", folder, log);
    EXPECT_FALSE(folder.empty());
    std::error_code error;
    if (!folder.empty()) std::filesystem::remove_all(folder, error);
    return exit;
  }
};

// "No" to the restart question leaves the menu open over the same battle; "Yes" starts the mission
// again and its battle runs.
TEST_F(ProgramInGameMenuTest, RestartAsksFirstAndStartsTheMissionAgain) {
  FIELDRUN_REQUIRE_OPENGL();
  const std::string script = "battle +1000\n" + AskFromTheMenu("btn_OnIngameRestartGame", "btnNo") +
                             "wait btn_OnIngameContinue\n" + Ask("btn_OnIngameRestartGame", "btnYes") +
                             "frames 40\nbattle +1000\n";
  std::vector<std::string> log;
  EXPECT_EQ(Play(script, log), 0) << "the program's exit";
  EXPECT_TRUE(Logged(log, "input_script: wait btn_OnIngameContinue: shown")) << "declined, the menu stayed";
  EXPECT_EQ(Count(log, "LGameQuickCombat:Init sample_mission"), 2u) << "accepted, the mission started again";
  EXPECT_EQ(Count(log, "input_script: battle at"), 3u) << "and its battle ran";
  ReportOnFailure(log);
}

// The question's box takes the keys a player expects: Escape answers No (the menu stays) and Enter
// the first button, Yes (the mission starts again).
TEST_F(ProgramInGameMenuTest, EscapeDeclinesTheRestartQuestionAndEnterAcceptsIt) {
  FIELDRUN_REQUIRE_OPENGL();
  constexpr int kEscape = 41, kEnter = 40;
  const std::string openMenu = "key 41 down\nkey 41 up\nframes 5\n";
  // Declined, the box is gone: the menu's Continue takes the click and closes the menu.
  const std::string script = "battle +1000\nboxes\n" + openMenu + AskByKey("btn_OnIngameRestartGame", "btnNo", kEscape) +
                             "wait btn_OnIngameContinue\nwindow btn_OnIngameContinue\n" + kClick + "frames 5\n" + openMenu +
                             AskByKey("btn_OnIngameRestartGame", "btnYes", kEnter) + "frames 40\nbattle +1000\n";
  std::vector<std::string> log;
  EXPECT_EQ(Play(script, log), 0) << "the program's exit";
  std::vector<std::string> menu;
  for (const std::string& line : log) {
    if (line.find("UIIngameMenu: open") != std::string::npos) menu.push_back("open");
    if (line.find("UIIngameMenu: closed") != std::string::npos) menu.push_back("closed");
  }
  ASSERT_GE(menu.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(menu.begin(), menu.begin() + 3), (std::vector<std::string>{"open", "closed", "open"}))
      << "declined, the menu stayed usable";
  EXPECT_EQ(Count(log, "LGameQuickCombat:Init sample_mission"), 2u) << "accepted, the mission started again";
  EXPECT_EQ(Count(log, "input_script: battle at"), 3u) << "and its battle ran";
  ReportOnFailure(log);
}

// "Yes" to the end-game question leaves the battle for the main menu.
TEST_F(ProgramInGameMenuTest, EndGameAsksFirstAndGoesBackToTheMainMenu) {
  FIELDRUN_REQUIRE_OPENGL();
  const std::string script = "battle +1000\n" + AskFromTheMenu("btn_OnIngameEndGame", "btnYes") + "frames 40\nwait btn_OnFrontLoad\n";
  std::vector<std::string> log;
  EXPECT_EQ(Play(script, log), 0) << "the program's exit";
  EXPECT_TRUE(Logged(log, "input_script: wait btn_OnFrontLoad: shown")) << "the main menu came back";
  EXPECT_EQ(Count(log, "LGameQuickCombat:Init sample_mission"), 1u);
  ReportOnFailure(log);
}

// "Yes" to the exit question ends the program at once: the script's later steps never run.
TEST_F(ProgramInGameMenuTest, ExitAsksFirstAndEndsTheProgram) {
  FIELDRUN_REQUIRE_OPENGL();
  const std::string script = "battle +1000\n" + AskFromTheMenu("btn_OnIngameExitToOS", "btnYes") + "frames 100\nshot never.dds\n";
  std::vector<std::string> log;
  EXPECT_EQ(Play(script, log), 0) << "the program's exit";
  EXPECT_TRUE(Logged(log, "UIIngameMenu: quit from the in-game menu"));
  EXPECT_FALSE(Logged(log, "input_script: shot never.dds")) << "the program ended before";
  ReportOnFailure(log);
}

}  // namespace
