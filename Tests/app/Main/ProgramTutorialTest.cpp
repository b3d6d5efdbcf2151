// The tests' small tutorial ("sample_tutorial") played as a person (test::PlayedMission, the
// battle started by the start-up lines): side 0 is the tutorial, whose HUD is the tutorial HUD
// with its task panel. The script reads the first task (with its icon), moves on with the panel's
// Next button (the move task selects the riflemen, their rings showing), selects the rifle company
// again and gives it a move order by a right press on the field,
// which ends the second task by itself; then it leaves the mouse still for eight seconds with the
// cinematic camera's idle time at five, and ends the last task with Next.
// What the run shows: the task texts, the mission script's records of the steps and of the orders
// the tutorial HUD reported, the game client's scheduled orders and three shots of the panel.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/app/Main/PlayedMission.h"

namespace {

class ProgramTutorialTest : public test::PlayedMission {
 public:
  static void SetUpTestSuite() {
    const std::string click = "frames 3\npress left\nframes 1\nrelease left\n";
    // The loading screen fades out over the battle's first two seconds: the first shot comes after.
    Play("battle 0\nwait tutorTaskPanel\nbattle 2500\ntext lbTextTutorial\nwindow tutorialDlg\nwindow cpIconTutorial\n"
         "shot first.dds\nwindow btNext\n" + click + "frames 5\ntext lbTextTutorial\nshot second.dds\n"
         "still\npoint own 0\n" + click + "mouse 400 430\nframes 3\npress right\nframes 2\nrelease right\n"
         "frames 10\ntext lbTextTutorial\nmouse 512 300\nbattle +8000\nwindow switchFancyCamera\n"
         "window btNext\n" + click + "frames 5\nshot end.dds\n",
         "FANCY_MODE_TIME 5\ngame start sample_tutorial mode0=tutorial mode1=ai", From::Menu);
  }

 protected:
  // The rectangle of the first "window <name>" record.
  static std::array<uint32_t, 4> Rect(const std::string& name) {
    const std::vector<std::string> records = Records("window " + name + " at ");
    std::array<int, 4> r{};
    if (records.empty() ||
        std::sscanf(records[0].c_str(), ("window " + name + " at %d,%d,%d,%d").c_str(), &r[0], &r[1], &r[2], &r[3]) != 4 ||
        r[0] < 0 || r[1] < 0 || r[2] <= r[0] || r[3] <= r[1]) {
      ADD_FAILURE() << "no record of window " << name;
      return {0, 0, 1, 1};
    }
    return {static_cast<uint32_t>(r[0]), static_cast<uint32_t>(r[1]), static_cast<uint32_t>(r[2]),
            static_cast<uint32_t>(r[3])};
  }
  // The index of the first log line that begins with the prefix, -1 without one.
  static int FirstLine(const std::string& prefix) {
    const std::vector<std::string> all = LogLines("");
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    return -1;
  }
  // The task dialog's own colour, 0x203040 at 0.85 over the field.
  static bool Dialog(const std::array<int, 3>& c) {
    return std::abs(c[0] - 0x20) <= 14 && std::abs(c[1] - 0x30) <= 14 && std::abs(c[2] - 0x40) <= 16;
  }
};

// Each task's text shows in the panel as its step starts; Next ends the first and the last, the
// move order the second.
TEST_F(ProgramTutorialTest, ThePanelShowsEachTasksTextAndNextMovesOn) {
  EXPECT_EQ(LogLines("sample_tutorial: 3 steps").size(), 1u);
  for (const std::string& error : LogLines("ERROR:")) ADD_FAILURE() << "the scenario runs clean: " << error;
  const std::vector<std::string> texts = Records("text lbTextTutorial");
  const std::vector<std::string> expected = {
      "text lbTextTutorial: These are your riflemen. Press Next when you are ready.",
      "text lbTextTutorial: Select the riflemen and move them towards the crossroads.",
      "text lbTextTutorial: Well done. Press Next to end the tutorial."};
  EXPECT_EQ(texts, expected);
  for (int step = 1; step <= 3; ++step)
    EXPECT_EQ(LogLines("sample_tutorial: step " + std::to_string(step) + " starts").size(), 1u) << step;
}

// The main menu, the battle's HUDs and the tutorial's reads of its HUD are made and read on the
// main thread (the logic asks it through posted calls): a window used off it would have ended this
// checked build's run (the fixture checks its exit) with its record.
TEST_F(ProgramTutorialTest, EveryWindowOfTheMenuAndTheTutorialIsTheMainThreads) {
  for (const std::string& line : LogLines(""))
    EXPECT_EQ(line.find("a window is used off the interface's thread"), std::string::npos) << line;
  EXPECT_FALSE(LogLines("sample_tutorial: step 1 starts").empty()) << "the tutorial ran from the menu";
}

// The first task's icon fills its place in the dialog; the second task has none; after the last
// Next the panel is gone from the picture.
TEST_F(ProgramTutorialTest, TheFirstTasksIconShowsAndThePanelHidesAfterTheLastTask) {
  const auto first = Shot("first.dds");
  const auto second = Shot("second.dds");
  const auto end = Shot("end.dds");
  ASSERT_TRUE(first && second && end);
  const auto [dl, dt, dr, db] = Rect("tutorialDlg");
  const auto [il, it, ir, ib] = Rect("cpIconTutorial");
  const int icon = static_cast<int>((ir - il) * (ib - it));
  // The dialog's lower strip right of the icon holds neither text nor buttons.
  const uint32_t stripLeft = ir + 10, stripRight = dl + (dr - dl) * 2 / 3, stripTop = db - 14, stripBottom = db - 2;
  const int strip = static_cast<int>((stripRight - stripLeft) * (stripBottom - stripTop));
  EXPECT_GT(first->Count(stripLeft, stripTop, stripRight, stripBottom, Dialog), strip * 9 / 10);
  EXPECT_LT(first->Count(il, it, ir, ib, Dialog), icon / 4) << "the rifle company's icon";
  EXPECT_GT(second->Count(il, it, ir, ib, Dialog), icon * 3 / 4) << "no icon";
  EXPECT_LT(end->Count(stripLeft, stripTop, stripRight, stripBottom, Dialog), strip / 20) << "the panel hidden";
}

// The move order is reported to the mission script, as its facing in degrees, before it goes to
// the game client; the report ends the second task.
TEST_F(ProgramTutorialTest, TheMoveOrderIsReportedToTheScriptBeforeItGoes) {
  const std::vector<std::string> reports = LogLines("sample_tutorial: a move order facing ");
  ASSERT_EQ(reports.size(), 1u);
  float degrees = -1000.0f;
  EXPECT_EQ(std::sscanf(reports[0].c_str(), "sample_tutorial: a move order facing %f", &degrees), 1);
  EXPECT_GE(degrees, -180.0f);
  EXPECT_LE(degrees, 360.0f);
  EXPECT_TRUE(LogLines("sample_tutorial: a rotate order").empty());
  const int reported = FirstLine("sample_tutorial: a move order facing ");
  const int scheduled = FirstLine("GameClient: order class logic::cmd::control::MoveCompaniesToPoint");
  ASSERT_GE(scheduled, 0);
  EXPECT_LT(reported, scheduled);
  EXPECT_GT(FirstLine("sample_tutorial: step 3 starts"), reported);
}

// The move task selects the riflemen through the tutorial HUD (the script's selection command):
// the HUD's own selection, so their selection rings show at their feet on the field, a light
// reddish glow on the ground that the first task's picture does not have there.
TEST_F(ProgramTutorialTest, TheMoveTaskSelectsTheRiflemenAndTheirRingsShow) {
  EXPECT_EQ(LogLines("sample_tutorial: the riflemen selected").size(), 1u);
  const std::vector<std::string> pointed = Records("point own 0");
  ASSERT_FALSE(pointed.empty());
  int company = -1, combatant = -1, unit = -1, x = -1, y = -1;
  ASSERT_EQ(std::sscanf(pointed[0].c_str(), "point own 0: company %d combatant %d unit %d at %d,%d", &company, &combatant,
                        &unit, &x, &y),
            5)
      << pointed[0];
  const auto first = Shot("first.dds");
  const auto second = Shot("second.dds");
  ASSERT_TRUE(first && second);
  const auto ring = [](const std::array<int, 3>& c) { return c[0] > 110 && c[0] > c[1] + 8; };
  const uint32_t left = static_cast<uint32_t>(std::max(0, x - 100)), top = static_cast<uint32_t>(std::max(0, y - 80));
  const uint32_t right = static_cast<uint32_t>(x + 100), bottom = static_cast<uint32_t>(y + 80);
  // The crossroads' sand roads are reddish too, in both pictures: what counts is the glow the
  // second picture has where the first has none.
  int appeared = 0;
  for (uint32_t py = top; py < bottom && py < first->Height() && py < second->Height(); ++py)
    for (uint32_t px = left; px < right && px < first->Width() && px < second->Width(); ++px)
      appeared += ring(second->Pixel(px, py)) && !ring(first->Pixel(px, py)) ? 1 : 0;
  EXPECT_GT(appeared, 30) << "the riflemen's rings, which the first task's picture does not have";
}

// Eight seconds without input, with the idle time at five, and the HUD still shows: the tutorial
// never starts the cinematic camera by idleness (it would take the HUD off the screen).
TEST_F(ProgramTutorialTest, TheCinematicCameraNeverStartsByIdleness) {
  const std::vector<std::string> battles = Records("battle at ");
  ASSERT_EQ(battles.size(), 3u);
  int from = 0, to = 0;
  ASSERT_EQ(std::sscanf(battles[1].c_str(), "battle at %d ms", &from), 1);
  ASSERT_EQ(std::sscanf(battles[2].c_str(), "battle at %d ms", &to), 1);
  EXPECT_GE(to - from, 8000) << "the still mouse's eight seconds came after the first shot";
  EXPECT_EQ(Records("window switchFancyCamera at ").size(), 1u);
  EXPECT_EQ(LogLines("ERROR: input_script").size(), 0u);
}

}  // namespace
