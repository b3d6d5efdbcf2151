// The in-game menu's leaving items in the real program, in the played sample mission (an input
// script, Tests/app/Main/PlayedMission.h): each asks first in the game's own message box, which the
// script answers by clicking its buttons. Declined, the menu stays as it was; accepted, restart
// starts the mission again, end game goes back to the main menu and exit ends the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/Support/RequireOpenGl.h"
#include "tests/Support/TempHome.h"
#include "tests/harness/PlayedMissionLog.h"

namespace {

using test::Clocks;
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


// The share (0..1) of a screenshot's pixels that are not black; nullopt for a missing or unreadable file.
std::optional<double> LitShare(const std::string& file) {
  const std::optional<test::PlayedMission::Picture> shot = test::PlayedMission::ReadPicture(file);
  if (!shot || shot->Width() == 0 || shot->Height() == 0) return std::nullopt;
  const int lit = shot->Count(0, 0, shot->Width(), shot->Height(),
                              [](const std::array<int, 3>& rgb) { return std::max({rgb[0], rgb[1], rgb[2]}) > 24; });
  return static_cast<double>(lit) / (static_cast<double>(shot->Width()) * shot->Height());
}

class ProgramInGameMenuTest : public test::TempHomeTest {
 protected:
  // Plays the script; the program's exit, with its log. `inspect` looks at the game folder
  // (the script's shots) before it goes.
  template <typename Inspect>
  int Play(const std::string& script, std::vector<std::string>& log, test::PlayedMission::From from, Inspect inspect) {
    std::string folder;
    const int exit = PlayInMission(script, "", folder, log, from);
    EXPECT_FALSE(folder.empty());
    if (!folder.empty()) inspect(folder);
    std::error_code error;
    if (!folder.empty()) std::filesystem::remove_all(folder, error);
    return exit;
  }
  int Play(const std::string& script, std::vector<std::string>& log) {
    return Play(script, log, test::PlayedMission::From::Mission, [](const std::string&) {});
  }
};

// The keys on the game's question and the End game's covers: suites of their own, so that each
// suite's played runs end well within CTest's time for one test on a busy machine.
class ProgramInGameQuestionKeysTest : public ProgramInGameMenuTest {};
class ProgramEndGameCoverTest : public ProgramInGameMenuTest {};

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
TEST_F(ProgramInGameQuestionKeysTest, EscapeDeclinesTheRestartQuestionAndEnterAcceptsIt) {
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

// End game in a skirmish started from the main menu: the black cover holds the screen while the
// battle goes (0.3 s in, 4 s held, 0.3 s out) and the main menu is what it uncovers, not a black
// screen that waits on. A shot every half second of interface time from the answer on (however
// slow the frames, the clock is read before the answer, so a shot is never younger than it says).
TEST_F(ProgramEndGameCoverTest, EndGameInASkirmishUncoversTheMainMenuWhenTheBlackCoverEnds) {
  FIELDRUN_REQUIRE_OPENGL();
  constexpr int kShots = 16;
  constexpr int kStepMs = 500;
  std::string shots;
  for (int i = 0; i < kShots; ++i) shots += "clock +" + std::to_string(kStepMs) + "\nshot after" + std::to_string(i) + ".dds\n";
  const std::string script = "wait btn_OnFrontDeathmatch\nwindow btn_OnFrontDeathmatch\n" + kClick +
                             "wait btnStartDeathmatch\nframes 5\nwindow btnStartDeathmatch\n" + kClick + "battle +1000\n" +
                             "boxes\nkey 41 down\nkey 41 up\nframes 5\nwait btn_OnIngameEndGame\nwindow btn_OnIngameEndGame\n" +
                             kClick + "frames 5\nwait btnYes\nwindow btnYes\n" +
                             // The clock before the answer: the cover starts no earlier than that.
                             "clock\n" + kClick + shots + "wait btn_OnFrontLoad\n";
  std::vector<std::string> log;
  std::vector<std::optional<double>> lit;
  EXPECT_EQ(Play(script, log, test::PlayedMission::From::Menu,
                 [&lit](const std::string& folder) {
                   for (int i = 0; i < kShots; ++i) lit.push_back(LitShare(folder + "/after" + std::to_string(i) + ".dds"));
                 }),
            0)
      << "the program's exit";
  EXPECT_TRUE(Logged(log, "input_script: wait btn_OnFrontLoad: shown")) << "the main menu came back";
  const std::vector<int> clocks = Clocks(log);
  ASSERT_EQ(clocks.size(), static_cast<size_t>(kShots) + 1u);
  ASSERT_EQ(lit.size(), static_cast<size_t>(kShots));
  // The cover's own 4.6 s, the logic's half-second wait inside it, and a margin for slow frames.
  constexpr int kBoundMs = 6500;
  std::optional<int> uncovered;
  for (int i = 0; i < kShots; ++i) {
    ASSERT_TRUE(lit[i].has_value()) << "shot " << i;
    const int since = clocks[i + 1] - clocks[0];
    if (since < 4000) {
      EXPECT_LT(*lit[i], 0.01) << "the cover holds the screen black at " << since << " ms";
    }
    if (!uncovered && *lit[i] > 0.5) uncovered = since;
  }
  ASSERT_TRUE(uncovered.has_value()) << "the screen stayed black " << clocks.back() - clocks[0] << " ms";
  EXPECT_LE(*uncovered, kBoundMs) << "the main menu showed " << *uncovered << " ms after End game";
  EXPECT_GT(*lit.back(), 0.5) << "and stays";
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
