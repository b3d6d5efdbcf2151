// Windows of the main menu as a person opens them (test::PlayedMission from the menu), drawn at
// the interface's scale 0.8 (1280 x 960 on the 1024 x 768 screen):
// - the console window: the console key, then two "help" listings, more lines than the window
//   holds. Everything the window draws stays inside its panel across the top of the screen: the
//   menu below it is the same pixel for pixel as before the window opened, and the panel's rows
//   show the newest output just above the command line;
// - the credits page: its running text stands centred in the text's frame, every line;
// - the in-game menu (Escape in the sample mission, From::Mission) over the HUD's windows: the
//   first objective's title, made while the menu is open, flies in under the menu's page.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/app/Main/PlayedMission.h"

namespace {

class ProgramMenuWindowsTest : public test::PlayedMission {
 public:
  static void SetUpTestSuite() {
    // The mouse rests in the top-left corner, inside where the panel will be, in both shots.
    Play("wait btn_OnFrontNewCampaign\nmouse 4 4\nframes 20\nshot menu.dds\n"
         "key 53 down\nframes 1\nkey 53 up\nframes 2\nconsole help\nconsole help\nframes 4\nshot console.dds\n"
         "window gConsole\nwindow edCmdLine\n"
         // The console closed again; the credits page, its text run up into the frame.
         "key 53 down\nframes 1\nkey 53 up\nframes 2\n"
         "window btn_OnFrontCredits\npress left\nframes 1\nrelease left\nwait Credits_Ctrl\nframes 60\n"
         "shot credits.dds\nwindow Credits_Ctrl\n",
         "profile set settings/tutorial/completed Done", From::Menu);
  }
};

TEST_F(ProgramMenuWindowsTest, TheOutputStaysInsideThePanelAndTheMenuBelowIsUntouched) {
  const auto menu = Shot("menu.dds");
  const auto console = Shot("console.dds");
  ASSERT_TRUE(menu && console);
  ASSERT_EQ(menu->Width(), console->Width());
  ASSERT_EQ(menu->Height(), console->Height());
  const std::array<int, 4> panel = WindowRect("gConsole");
  const std::array<int, 4> line = WindowRect("edCmdLine");
  ASSERT_EQ(panel[0], 0);
  ASSERT_EQ(panel[1], 0);
  ASSERT_GT(panel[3], 40) << "a panel of some height";
  ASSERT_LT(panel[3], static_cast<int>(console->Height()) / 2);
  // Every pixel below the panel (and a pixel for the edge's rounding) is the menu's.
  int changed = 0;
  for (uint32_t y = static_cast<uint32_t>(panel[3]) + 1; y < console->Height(); ++y)
    for (uint32_t x = 0; x < console->Width(); ++x) changed += menu->Pixel(x, y) != console->Pixel(x, y) ? 1 : 0;
  EXPECT_EQ(changed, 0) << "pixels changed below the panel's bottom " << panel[3];
  // The panel is drawn: its rows differ from the menu's across the screen's width, and the
  // output's newest lines stand in the rows just above the command line.
  const auto differs = [&](uint32_t top, uint32_t bottom) {
    int count = 0;
    for (uint32_t y = top; y < bottom; ++y)
      for (uint32_t x = 0; x < console->Width(); ++x) count += menu->Pixel(x, y) != console->Pixel(x, y) ? 1 : 0;
    return count;
  };
  EXPECT_GT(differs(2, static_cast<uint32_t>(panel[3]) - 2), static_cast<int>(console->Width()))
      << "the panel covers the menu's top";
  // Text pixels (bright on the dark panel) in the band above the command line, left of the fields.
  const uint32_t bandBottom = static_cast<uint32_t>(line[1]);
  const int text = console->Count(8, bandBottom - 14, static_cast<uint32_t>(line[2]) - 140, bandBottom,
                                  [](const std::array<int, 3>& c) { return c[0] + c[1] + c[2] > 450; });
  EXPECT_GT(text, 20) << "the newest output line just above the command line";
}

// Each row of the credits text is as wide left of the frame's centre as right of it: the lines are
// laid out in the interface's units and scaled once (scaled twice, at 0.8 they stood some 70
// pixels left of the centre).
TEST_F(ProgramMenuWindowsTest, TheCreditsLinesStandCentredInTheirFrame) {
  const auto shot = Shot("credits.dds");
  ASSERT_TRUE(shot);
  const std::array<int, 4> frame = WindowRect("Credits_Ctrl");
  ASSERT_GT(frame[2] - frame[0], 200);
  const int centre2 = frame[0] + frame[2];  // twice the centre
  // The text's colours (the headings' gold, the names' white, the plain grey) on the dark page.
  const auto text = [](const std::array<int, 3>& c) { return c[0] > 150 && c[1] > 150; };
  // The text's lines: runs of rows with text pixels, each with the leftmost and rightmost of them.
  struct Line {
    int top, bottom, left, right;
  };
  std::vector<Line> lines;
  bool inLine = false;
  for (int y = frame[1]; y < frame[3]; ++y) {
    int left = -1, right = -1;
    for (int x = frame[0]; x < frame[2]; ++x) {
      if (!text(shot->Pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y)))) continue;
      if (left < 0) left = x;
      right = x;
    }
    if (left < 0) {
      inLine = false;
      continue;
    }
    if (!inLine) lines.push_back(Line{y, y, left, right});
    inLine = true;
    Line& line = lines.back();
    line.bottom = y;
    line.left = std::min(line.left, left);
    line.right = std::max(line.right, right);
  }
  int whole = 0;
  for (const Line& line : lines) {
    // A line cut by the frame's top or bottom edge may be missing a part.
    if (line.top <= frame[1] + 1 || line.bottom >= frame[3] - 2 || line.right - line.left < 16) continue;
    ++whole;
    EXPECT_NEAR(line.left + line.right, centre2, 10)
        << "rows " << line.top << ".." << line.bottom << ": " << line.left << ".." << line.right << " in " << frame[0]
        << ".." << frame[2];
  }
  EXPECT_GE(whole, 3) << "whole lines of text in the frame";
}

class ProgramIngameMenuOverHudTest : public test::PlayedMission {
 public:
  static void SetUpTestSuite() {
    // Escape before the first objective's title comes; it comes while the menu is open (and
    // stays, the battle paused). Shots with the menu open, and a moment after Escape closed it.
    Play("objective 1\n" + kEscape + "objective 1 until flying\nwindow UIObjectiveVisualizer\nframes 20\n"
         "shot covered.dds\n" + kEscape + "frames 5\nwindow UIObjectiveVisualizer\nshot uncovered.dds\n");
  }

 protected:
  static inline const std::string kEscape = "key 41 down\nframes 1\nkey 41 up\n";
};

TEST_F(ProgramIngameMenuOverHudTest, AnObjectivesTitleMadeWhileTheMenuIsOpenStaysUnderIt) {
  const std::vector<std::string> objective = Records("objective 1 ");
  ASSERT_GE(objective.size(), 2u);
  EXPECT_EQ(objective[0].rfind("objective 1 hidden", 0), 0u) << objective[0];
  const std::vector<std::string> log = LogLines("");
  const auto at = [&](const std::string& prefix) {
    return std::find_if(log.begin(), log.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
  };
  EXPECT_LT(at("UIIngameMenu: open"), at("input_script: objective 1 flying")) << "the title came after the menu";
  const std::vector<std::string> places = Records("window UIObjectiveVisualizer at");
  ASSERT_EQ(places.size(), 2u);
  EXPECT_EQ(places[0], places[1]) << "the title waits in its place";
  const std::array<int, 4> title = WindowRect("UIObjectiveVisualizer");
  ASSERT_GT(title[2] - title[0], 100);
  // The title's warm text colour; the menu's page there is dark with grey and white text.
  const auto warm = [](const std::array<int, 3>& c) { return c[0] >= 150 && c[1] >= 120 && c[0] - c[2] >= 40; };
  const auto titlePixels = [&](const char* name) {
    const auto shot = Shot(name);
    if (!shot) ADD_FAILURE() << "no shot " << name;
    const auto r = [](int v) { return static_cast<uint32_t>(v); };
    return shot ? shot->Count(r(title[0]), r(title[1]), r(title[2]), r(title[3]), warm) : -1;
  };
  EXPECT_EQ(titlePixels("covered.dds"), 0) << "the title drew over the menu";
  EXPECT_GT(titlePixels("uncovered.dds"), 100) << "the title shows once the menu is closed";
}

}  // namespace
