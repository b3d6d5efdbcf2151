// The main menu played as a person (test::PlayedMission from the program's start, no battle): the
// intro movie on the movie screen before the menu, the version line, the new-campaign page opened by its item
// (through the page switch's lock and video) and closed with Escape, the intro again after the
// idle time (3 s here), skipped, and "Quit" ending the program through the normal shutdown; in a
// run of its own, the page change heard in the mix with the music muted; in another, a damaged menu
// screen file reported and the program ended.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/Main/PlayedMission.h"

namespace {

class ProgramMainMenuTest : public test::PlayedMission {
 public:
  static void SetUpTestSuite() {
    const std::string click = "press left\nframes 1\nrelease left\n";
    Play("wait UIMovieWrapper\nframes 5\nshot intro.dds\n"
         "wait btn_OnFrontCredits\nframes 10\nshot menu.dds\ntext txtAppVersion\nwindow txtAppVersion\nwindow btnURI\n"
         "window btn_OnFrontNewCampaign\n" + click +
         "wait FrontNewCampaign\nframes 20\nshot page.dds\nwindow frontpages_environment\n"
         // Escape with a modifier (left shift, 225) leaves the page; without one it closes it.
         "key 225 down\nkey 41 down\nframes 1\nkey 41 up\nkey 225 up\nframes 5\nshot shifted.dds\n"
         "key 41 down\nframes 1\nkey 41 up\nframes 5\nshot closed.dds\n"
         // No input for the idle time: the intro again, looped until skipped.
         "wait UIMovieWrapper\nframes 15\nshot idle.dds\nkey 41 down\nframes 1\nkey 41 up\n"
         "wait btn_OnFrontCredits\nframes 10\nwindow btnQUIT\n" + click + "frames 100\n",
         "profile set settings/tutorial/completed Done\nmain_menu_intro_movie_period 3", From::Menu);
  }

 protected:
  // The pixels of the rectangle whose colours differ between the two shots.
  static int Differing(const Picture& a, const Picture& b, const std::array<int, 4>& r) {
    int count = 0;
    for (int y = std::max(r[1], 0); y < r[3] && y < static_cast<int>(a.Height()); ++y)
      for (int x = std::max(r[0], 0); x < r[2] && x < static_cast<int>(a.Width()); ++x) {
        const auto p = a.Pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
        const auto q = b.Pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
        count += (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24) ? 1 : 0;
      }
    return count;
  }
  static std::array<int, 4> Whole(const Picture& shot) {
    return {0, 0, static_cast<int>(shot.Width()), static_cast<int>(shot.Height())};
  }
};

TEST_F(ProgramMainMenuTest, TheIntroPlaysOnTheMovieScreenBeforeTheMenuAndAgainAfterTheIdleTime) {
  EXPECT_EQ(Records("wait UIMovieWrapper").size(), 2u);
  const auto intro = Shot("intro.dds");
  const auto menu = Shot("menu.dds");
  const auto idle = Shot("idle.dds");
  ASSERT_TRUE(intro && menu && idle);
  // The sample intro's test pattern fills the middle of the screen, one flat colour a second
  // (red, then green), on both plays.
  for (const Picture* shot : {&*intro, &*idle}) {
    const auto middle = shot->Pixel(shot->Width() / 2, shot->Height() / 2);
    EXPECT_GT(*std::max_element(middle.begin(), middle.end()), 160) << middle[0] << "," << middle[1] << "," << middle[2];
    EXPECT_LT(*std::min_element(middle.begin(), middle.end()), 80);
  }
  EXPECT_GT(Differing(*intro, *menu, Whole(*menu)), 100000) << "the menu is another picture";
}

TEST_F(ProgramMainMenuTest, TheVersionLineShowsTheBuildWithoutItsLastPart) {
  const std::vector<std::string> text = Records("text txtAppVersion");
  ASSERT_EQ(text.size(), 1u);
  EXPECT_TRUE(std::regex_match(text[0], std::regex("text txtAppVersion: [0-9]+\\.[0-9]+\\.[0-9]+"))) << text[0];
  const auto menu = Shot("menu.dds");
  const auto intro = Shot("intro.dds");
  ASSERT_TRUE(menu && intro);
  // Its text drawn: the line's pixels are not all of one colour.
  const std::array<int, 4> r = WindowRect("txtAppVersion");
  const auto first = menu->Pixel(static_cast<uint32_t>(r[0]), static_cast<uint32_t>(r[1]));
  int other = 0;
  for (int y = r[1]; y < r[3]; ++y)
    for (int x = r[0]; x < r[2]; ++x) {
      const auto p = menu->Pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
      other += (std::abs(p[0] - first[0]) + std::abs(p[1] - first[1]) + std::abs(p[2] - first[2]) > 60) ? 1 : 0;
    }
  EXPECT_GT(other, 10) << "the text's strokes";
}

TEST_F(ProgramMainMenuTest, TheWebSiteAddressIsDrawnInsideItsButton) {
  const auto menu = Shot("menu.dds");
  ASSERT_TRUE(menu.has_value());
  const std::array<int, 4> r = WindowRect("btnURI");
  // The text's light strokes on the dark menu: inside the button, none in the 100 pixels before it.
  const auto light = [](const std::array<int, 3>& c) { return c[0] > 180 && c[1] > 180 && c[2] > 180; };
  const auto top = static_cast<uint32_t>(r[1]);
  const auto bottom = static_cast<uint32_t>(r[3]);
  EXPECT_GT(menu->Count(static_cast<uint32_t>(r[0]), top, static_cast<uint32_t>(r[2]), bottom, light), 50);
  EXPECT_EQ(menu->Count(static_cast<uint32_t>(std::max(r[0] - 100, 0)), top, static_cast<uint32_t>(r[0]), bottom, light), 0);
}

TEST_F(ProgramMainMenuTest, TheItemOpensItsPageAndEscapeWithoutModifiersClosesIt) {
  const auto menu = Shot("menu.dds");
  const auto page = Shot("page.dds");
  const auto shifted = Shot("shifted.dds");
  const auto closed = Shot("closed.dds");
  ASSERT_TRUE(menu && page && shifted && closed);
  // The page area: the frame shown with the page.
  const std::array<int, 4> area = WindowRect("frontpages_environment");
  const int opened = Differing(*menu, *page, area);
  EXPECT_GT(opened, 1000) << "the new-campaign page shown";
  EXPECT_LT(Differing(*page, *shifted, area), opened / 4) << "shift+Escape leaves it";
  EXPECT_LT(Differing(*menu, *closed, area), opened / 4) << "Escape closes it: no page, as at the start";
}

TEST_F(ProgramMainMenuTest, QuitEndsTheProgramThroughTheNormalShutdown) {
  // SetUp checked the exit code 0; the quit came from the button, before the script's own end.
  EXPECT_EQ(Records("window btnQUIT").size(), 1u);
  EXPECT_EQ(LogLines("UIMainMenu: quit from the menu").size(), 1u);
}

// The page change heard apart from the music: with the music muted the menu is silent, and a
// click on an item gives the mix the interface's click and the page change's glide (0.35 s of the
// sample's "frontpage_change"), after the intro's sound track has ended.
class ProgramMainMenuSoundTest : public test::PlayedMission {
 public:
  static void SetUpTestSuite() {
    Play("wait btn_OnFrontCredits\nframes 40\nwindow btn_OnFrontNewCampaign\npress left\nframes 1\nrelease left\n"
         "wait FrontNewCampaign\nframes 40\n",
         "snd music muted on", From::Menu, {"-soundcapture=menu.wav"});
  }

 protected:
  // The spans of the capture (16-bit stereo at 48000 Hz) in which something is heard, in seconds
  // from its start: 10 ms blocks above a quiet level, blocks less than 0.3 s apart joined.
  static std::vector<std::pair<double, double>> HeardSpans(const std::string& wave) {
    constexpr size_t kHeader = 44, kFrameBytes = 4, kBlockFrames = 480;
    std::vector<std::pair<double, double>> spans;
    const size_t frames = wave.size() > kHeader ? (wave.size() - kHeader) / kFrameBytes : 0;
    for (size_t block = 0; (block + 1) * kBlockFrames <= frames; ++block) {
      double energy = 0.0;
      for (size_t f = block * kBlockFrames; f < (block + 1) * kBlockFrames; ++f) {
        const size_t at = kHeader + f * kFrameBytes;
        const double left = static_cast<int16_t>(static_cast<uint8_t>(wave[at]) | (static_cast<uint8_t>(wave[at + 1]) << 8));
        energy += left * left;
      }
      if (std::sqrt(energy / kBlockFrames) < 100.0) continue;
      const double start = static_cast<double>(block) * 0.01;
      if (!spans.empty() && start - spans.back().second < 0.3) {
        spans.back().second = start + 0.01;
      } else {
        spans.emplace_back(start, start + 0.01);
      }
    }
    return spans;
  }
};

TEST_F(ProgramMainMenuSoundTest, APageChangeIsHeardApartFromTheMutedMusic) {
  std::ifstream in(Folder() + "/menu.wav", std::ios::binary);
  const std::string wave((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::vector<std::pair<double, double>> spans = HeardSpans(wave);
  ASSERT_FALSE(spans.empty()) << "the click and the page change in the mix";
  const auto [start, end] = spans.back();
  const double silentBefore = spans.size() > 1 ? start - spans[spans.size() - 2].second : start;
  EXPECT_GE(end - start, 0.25) << "the page change's glide, longer than the click";
  EXPECT_LE(end - start, 1.0) << "no music after it";
  EXPECT_GE(silentBefore, 1.0) << "the menu is silent before the click while the music is muted";
  EXPECT_EQ(LogLines("ERROR"), std::vector<std::string>{});
}

}  // namespace

namespace {

// A damaged menu screen file (a patch package over the game's data whose "_init.lua" is no Lua)
// leaves the main menu without an item: no page to open and no way out but closing the window.
// The program says so, in its log and in the game's error box, and when the player has read it
// ends through the normal shutdown, instead of a black screen until the window is closed; the
// patch package stays as it was.
class ProgramDamagedMenuTest : public test::PlayedMission {
 public:
  static void SetUpTestSuite() {
    // The game's own box waits for the script's click on its OK; the last shot is taken only when
    // the program goes on after it.
    Play("boxes\nwait btnOk\nframes 5\nshot box.dds\nwindow btnOk\nframes 2\npress left\nframes 1\nrelease left\n"
         "frames 100\nshot goes_on.dds\n",
         "profile set settings/tutorial/completed Done\nmain_menu_intro_movie_period 3600", From::Menu, {}, "fieldrun",
         &LayDamagedMenu);
  }

 protected:
  static uintmax_t& PatchBytes() {
    static uintmax_t bytes = 0;
    return bytes;
  }
  // The game's package under a patch of one file, made with the package tool.
  static std::string LayDamagedMenu(const std::string& folder) {
    namespace fs = std::filesystem;
    const fs::path bin(platform::ExecutableDirectory());
    const fs::path packages = fs::path(folder) / "packages";
    const fs::path source = fs::path(folder) / "patch" / "GUI" / "UIMain";
    std::error_code error;
    fs::remove(packages, error);
    fs::create_directories(packages);
    fs::create_symlink(fs::canonical(bin / "packages" / "data.pkg"), packages / "data.pkg");
    fs::create_directories(source);
    std::ofstream(source / "_init.lua", std::ios::binary) << "this is not Lua (\n";
    test::ChildProcess tool((bin / "fieldrun_pkg").string(),
                            {"create", (packages / "data_p1.pkg").string(), (fs::path(folder) / "patch").string()},
                            test::ChildProcess::Redirects{});
    if (tool.Wait(std::chrono::seconds(60)) != 0) return "fieldrun_pkg could not make the patch package";
    PatchBytes() = fs::file_size(packages / "data_p1.pkg", error);
    return {};
  }
  static size_t Lines(const std::string& part) {
    const std::vector<std::string> log = LogLines("");
    return static_cast<size_t>(
        std::count_if(log.begin(), log.end(), [&](const std::string& line) { return line.find(part) != std::string::npos; }));
  }
};

TEST_F(ProgramDamagedMenuTest, TheProgramSaysTheMenuCannotBeMadeAndEndsInsteadOfShowingNothing) {
  // SetUp checked the exit code 0: the normal shutdown.
  EXPECT_EQ(Lines("data/GUI/UIMain/_init.lua: [string"), 1u) << "the Lua error names the file";
  EXPECT_EQ(Lines("ERROR: UIMainMenu: the screen 'data/GUI/UIMain/_init.lua' made no menu item"), 1u);
  // The box: its panel in the middle of an otherwise black screen, then its OK ends the program.
  const auto box = Shot("box.dds");
  ASSERT_TRUE(box.has_value());
  const auto lit = [](const std::array<int, 3>& c) { return c[0] + c[1] + c[2] > 120; };
  EXPECT_GT(box->Count(box->Width() / 2 - 100, box->Height() / 2 - 40, box->Width() / 2 + 100, box->Height() / 2 + 40, lit),
            10000);
  EXPECT_EQ(box->Count(0, 0, box->Width(), 100, lit), 0) << "no menu behind it";
  EXPECT_EQ(Records("window btnOk").size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(Folder() + "/goes_on.dds")) << "the program ended with the box's OK";
  std::error_code error;
  EXPECT_EQ(std::filesystem::file_size(Folder() + "/packages/data_p1.pkg", error), PatchBytes()) << "kept";
}

}  // namespace
