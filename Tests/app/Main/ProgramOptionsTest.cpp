// A hot key bound on the options screen and used in the played sample mission (test::PlayedMission
// from the program's start): the main menu's options page opened, its controls pane opened, the
// move field clicked and K pressed in it, the pane left by Ok; then the mission started from the
// console, a company selected and K pressed over the field with a click: the company is sent
// there. And the options screen's resolutions chosen with the mouse: the quick one's new mode is
// the next screenshot's size; the video pane's, applied and left unanswered, comes back after the
// revert dialog's 15 s; applied and kept with the dialog's Keep, it stays past them. And the sound
// pane's device list wide enough for the device's name.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/Main/PlayedMission.h"

namespace {

// SDL scancodes (USB usages) of the keys pressed.
constexpr int kKeyK = 14;
// The selected company: the second company button's.
constexpr int kSelected = 1001;

std::string Key(int scancode) {
  return "key " + std::to_string(scancode) + " down\nframes 2\nkey " + std::to_string(scancode) + " up\nframes 3\n";
}
constexpr const char* kClick = "press left\nframes 2\nrelease left\n";

class ProgramOptionsTest : public test::PlayedMission {
 public:
  // The script's records, for a failure's message.
  static std::string Log() {
    std::string text;
    for (const std::string& record : Records("")) text += "\n" + record;
    return text;
  }
  static void SetUpTestSuite() {
    const std::string click = kClick;
    Play("wait btn_OnFrontOptions\nframes 5\nwindow btn_OnFrontOptions\n" + click +
             "wait btnOpenControlOptions\nframes 10\nwindow btnOpenControlOptions\n" + click +
             "wait cbxCtrlOption_ActMove\nframes 10\ntext cbxCtrlOption_ActMove\nwindow cbxCtrlOption_ActMove\n" + click +
             Key(kKeyK) + "text cbxCtrlOption_ActMove\nwindow btnOk\n" + click + "frames 5\n" +
             "console game start sample_mission mode0=human mode1=ai\nbattle 0\n"
             // The second company button selects its company.
             "mouse 222 733\nframes 3\n" + click + "frames 5\n"
             "battle 12000\nstill\nground 27.1 39.3\nframes 3\norder\n" + Key(kKeyK) + click +
             "battle +0\nbattle +800\norder\n",
         "profile set settings/tutorial/completed Done", From::Menu);
  }
};

TEST_F(ProgramOptionsTest, AKeyBoundOnTheControlsPageMovesTheSelectedCompanyInTheBattle) {
  const std::vector<std::string> texts = Records("text cbxCtrlOption_ActMove");
  ASSERT_EQ(texts.size(), 2u) << Log();
  EXPECT_EQ(texts[0], "text cbxCtrlOption_ActMove: M") << "the default key's name";
  EXPECT_EQ(texts[1], "text cbxCtrlOption_ActMove: K");

  std::vector<int> released;
  for (const std::string& record : Records("battle")) {
    int ms = 0;
    if (std::sscanf(record.c_str(), "battle at %d ms", &ms) == 1) released.push_back(ms);
  }
  ASSERT_GE(released.size(), 3u) << Log();
  const int afterK = released[released.size() - 2];
  std::vector<ScheduledOrder> moves;
  for (ScheduledOrder& order : ScheduledOrders("MoveCompaniesToPoint"))
    if (order.Ids("companies") == std::vector<int>{kSelected}) moves.push_back(std::move(order));
  ASSERT_EQ(moves.size(), 1u) << Log();
  EXPECT_GE(moves[0].time, afterK);
  EXPECT_LT(moves[0].time, afterK + 1000);
  float x = 0.0f, y = 0.0f;
  ASSERT_EQ(std::sscanf(moves[0].Part("layout at").value_or("").c_str(), "%f,%f", &x, &y), 2);
  EXPECT_NEAR(x, 27.1f, 0.3f);
  EXPECT_NEAR(y, 39.3f, 0.3f);
  const std::vector<std::string> orders = Records("order company 1001");
  ASSERT_EQ(orders.size(), 2u) << Log();
  EXPECT_EQ(orders[1], "order company 1001 type 3") << "the group moves a moment later";
  // The sample's screen has every window the screen looks for.
  for (const std::string& line : LogLines("ERROR")) {
    EXPECT_EQ(line.find("control not found"), std::string::npos) << line;
    EXPECT_EQ(line.find("KEYID"), std::string::npos) << line;
  }
}

}  // namespace

namespace {

// The quick resolution of the options screen's common pane, chosen in its list with the mouse in
// the played program (full screen, offscreen): the renderer changes to the chosen mode at once,
// the screen reads it back on the device's reset, and the next screenshot has its size.
class ProgramVideoOptionsTest : public test::PlayedMission {
 public:
  static void SetUpTestSuite() {
    const std::string click = kClick;
    // The list opens below the combo with its selected row (1024 x 768) on top; the click lands
    // a few rows further down.
    Play("wait btn_OnFrontOptions\nframes 5\nwindow btn_OnFrontOptions\n" + click +
             "wait q_edtGROption_DisplayModes\nframes 10\nshot before.dds\nwindow q_edtGROption_DisplayModes\n" +
             click + "frames 5\nmouse 830 262\nframes 2\n" + click + "frames 10\nshot after.dds\n",
         "profile set settings/tutorial/completed Done", From::Menu);
  }
  // The sizes of the screen's "Display mode: %d x %d, ..." lines, in order.
  static std::vector<std::pair<int, int>> LoggedModes() {
    std::vector<std::pair<int, int>> modes;
    for (const std::string& line : LogLines("")) {
      const size_t at = line.find("Display mode: ");
      int width = 0, height = 0;
      if (at != std::string::npos && std::sscanf(line.c_str() + at, "Display mode: %d x %d", &width, &height) == 2)
        modes.emplace_back(width, height);
    }
    return modes;
  }
};

TEST_F(ProgramVideoOptionsTest, TheQuickResolutionChangesTheModeAndTheNextScreenshotHasItsSize) {
  const auto before = Shot("before.dds");
  const auto after = Shot("after.dds");
  ASSERT_TRUE(before && after) << ProgramOptionsTest::Log();
  EXPECT_EQ(before->Width(), 1024u);
  EXPECT_EQ(before->Height(), 768u);
  const std::vector<std::pair<int, int>> modes = LoggedModes();
  ASSERT_GE(modes.size(), 2u) << ProgramOptionsTest::Log();
  EXPECT_EQ(modes.front(), std::make_pair(1024, 768)) << "shown on the page's activation";
  const auto [width, height] = modes.back();
  EXPECT_NE(std::make_pair(width, height), std::make_pair(1024, 768)) << "another mode was chosen";
  EXPECT_GE(width, 1024);
  EXPECT_GE(height, 768);
  EXPECT_EQ(after->Width(), static_cast<uint32_t>(width));
  EXPECT_EQ(after->Height(), static_cast<uint32_t>(height));
  EXPECT_FALSE(LogLines("Fill controls on DeviceEvent.").empty() && LogLines("Fill controls on Resize message.").empty());
  for (const std::string& line : LogLines("ERROR")) EXPECT_EQ(line.find("control not found"), std::string::npos) << line;
}

// The chosen item of a combo box of the front pages is written in the page's label font, in the
// middle of its field: the text's ink is as tall as a label's and centred on the field's height.
TEST_F(ProgramVideoOptionsTest, TheComboBoxsChoiceIsWrittenInThePagesFontInTheMiddleOfItsField) {
  const auto before = Shot("before.dds");
  ASSERT_TRUE(before) << ProgramOptionsTest::Log();
  const std::array<int, 4> combo = WindowRect("q_edtGROption_DisplayModes");
  const int height = combo[3] - combo[1];
  ASSERT_GT(height, 10);
  // Rows of the field (left of the drop button, square as the field is high) with the text's
  // near-white ink.
  int first = -1, last = -1;
  for (int y = combo[1]; y < combo[3]; ++y) {
    for (int x = combo[0] + 3; x < combo[2] - height; ++x) {
      const std::array<int, 3> c = before->Pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
      if (std::min({c[0], c[1], c[2]}) > 170) {
        if (first < 0) first = y;
        last = y;
        break;
      }
    }
  }
  ASSERT_GE(first, 0) << "the choice is written";
  EXPECT_GE(last - first + 1, 10) << "ink rows " << first << ".." << last << ": smaller than the page's labels";
  const double middle = (first + last) / 2.0, fieldMiddle = (combo[1] + combo[3] - 1) / 2.0;
  EXPECT_LE(std::abs(middle - fieldMiddle), 1.5) << "the text's middle " << middle << ", the field's " << fieldMiddle;
}

}  // namespace

namespace {

// The video pane's resolution applied and left unanswered: the revert dialog counts its 15 s
// down and the mode comes back, as the screenshots show.
class ProgramVideoRevertTest : public test::PlayedMission {
 public:
  static void SetUpTestSuite() {
    const std::string click = kClick;
    // The detailed resolution combo lies left of the quick one, at the same height.
    Play("wait btn_OnFrontOptions\nframes 5\nwindow btn_OnFrontOptions\n" + click +
             "wait btnOpenGraphicOptions\nframes 10\nwindow btnOpenGraphicOptions\n" + click +
             "wait cbxGROption_DisplayModes\nframes 10\nwindow cbxGROption_DisplayModes\n" + click +
             "frames 5\nmouse 580 262\nframes 2\n" + click + "frames 5\nwindow btnApply\n" + click +
             "frames 10\nshot applied.dds\nframes 200\nshot reverted.dds\n",
         "profile set settings/tutorial/completed Done", From::Menu);
  }
};

TEST_F(ProgramVideoRevertTest, AnAppliedResolutionLeftUnansweredComesBackAfterFifteenSeconds) {
  const auto applied = Shot("applied.dds");
  const auto reverted = Shot("reverted.dds");
  ASSERT_TRUE(applied && reverted) << ProgramOptionsTest::Log();
  EXPECT_NE(applied->Width(), 1024u) << ProgramOptionsTest::Log();
  EXPECT_EQ(reverted->Width(), 1024u);
  EXPECT_EQ(reverted->Height(), 768u);
  EXPECT_FALSE(LogLines("Revert display mode").empty()) << ProgramOptionsTest::Log();
}

}  // namespace

namespace {

// The video pane's vertical sync applied: the revert dialog shows in the middle of the screen with
// its count-down and its buttons, and its Keep keeps the mode past the 15 s.
class ProgramVideoKeepTest : public test::PlayedMission {
 public:
  static void SetUpTestSuite() {
    const std::string click = kClick;
    // The vertical sync combo's list opens below it: "On" first. Keep sits left in the dialog's box.
    Play("wait btn_OnFrontOptions\nframes 5\nwindow btn_OnFrontOptions\n" + click +
             "wait btnOpenGraphicOptions\nframes 10\nwindow btnOpenGraphicOptions\n" + click +
             "wait cbxGROption_VSync\nframes 10\nwindow cbxGROption_VSync\n" + click + "frames 5\nmouse 560 276\nframes 2\n" +
             click + "frames 5\nwindow btnApply\n" + click + "wait stCancelText\nframes 10\nshot dialog.dds\n" +
             "window stCancelText\nmouse 435 417\nframes 2\n" + click + "frames 200\n",
         "profile set settings/tutorial/completed Done", From::Menu);
  }
};

TEST_F(ProgramVideoKeepTest, TheRevertDialogShowsItsCountDownAndKeepKeepsTheMode) {
  const auto dialog = Shot("dialog.dds");
  ASSERT_TRUE(dialog.has_value()) << ProgramOptionsTest::Log();
  const std::array<int, 4> r = WindowRect("stCancelText");
  ASSERT_TRUE(r[0] > 0 && r[1] > 0 && r[2] < 1024 && r[3] < 768 && r[2] > r[0] && r[3] > r[1]);
  const int strokes = dialog->Count(static_cast<uint32_t>(r[0]), static_cast<uint32_t>(r[1]), static_cast<uint32_t>(r[2]),
                                    static_cast<uint32_t>(r[3]),
                                    [](const std::array<int, 3>& c) { return c[0] > 180 && c[1] > 180 && c[2] > 180; });
  EXPECT_GT(strokes, 20) << "the count-down's text";
  EXPECT_EQ(LogLines("Revert display mode"), std::vector<std::string>{}) << "kept";
  const std::vector<std::string> modes = LogLines("Display mode:");
  ASSERT_FALSE(modes.empty());
  EXPECT_NE(modes.back().find("VSync = 1"), std::string::npos) << modes.back();
  EXPECT_EQ(LogLines("ERROR"), std::vector<std::string>{});
}

// The sound pane's device list shows the whole device name: the text's last stroke stands clear
// of the list's expand button (cut to the list's width, it ran up to the button).
class ProgramSoundOptionsTest : public test::PlayedMission {
 public:
  static void SetUpTestSuite() {
    const std::string click = kClick;
    Play("wait btn_OnFrontOptions\nframes 5\nwindow btn_OnFrontOptions\n" + click +
             "wait btnOpenAudioOptions\nframes 10\nwindow btnOpenAudioOptions\n" + click +
             "wait cbxSNDOption_SoundDevice\nframes 10\nmouse 2 2\nframes 2\nshot sound.dds\n"
             "window cbxSNDOption_SoundDevice\n",
         "profile set settings/tutorial/completed Done", From::Menu);
  }
};

TEST_F(ProgramSoundOptionsTest, TheDeviceListShowsTheWholeDeviceName) {
  const auto sound = Shot("sound.dds");
  ASSERT_TRUE(sound.has_value()) << ProgramOptionsTest::Log();
  const std::array<int, 4> r = WindowRect("cbxSNDOption_SoundDevice");
  ASSERT_TRUE(r[0] > 0 && r[1] > 0 && r[2] < 1024 && r[3] < 768 && r[2] > r[0] && r[3] > r[1]);
  // The expand button is square, at the list's right end; the text's light strokes lie left of it.
  const int button = r[2] - (r[3] - r[1]);
  int last = -1;
  for (int x = r[0]; x < button; ++x)
    for (int y = r[1]; y < r[3]; ++y) {
      const auto c = sound->Pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
      if (c[0] > 150 && c[1] > 150 && c[2] > 150) last = x;
    }
  ASSERT_GT(last, r[0]) << "the name's strokes";
  EXPECT_GE(button - last, 12) << "the name ends well before the button";
  EXPECT_EQ(LogLines("ERROR"), std::vector<std::string>{});
}

}  // namespace
