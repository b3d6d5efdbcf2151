// The main menu of the Direct3D 10 program, `fieldrun_DX10`, played as a person from its start
// (test::PlayedMission, offscreen through OpenGL) as `fieldrun`'s menu is in ProgramMainMenuTest:
// its items show their captions, the new-campaign item's click opens its page, and the program
// ends normally. `fieldrun` first shows its menu the same way: the two programs' pictures of the
// menu column agree.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/Support/ScopedEnvironment.h"
#include "tests/app/Main/PlayedMission.h"

namespace {

// The menu column's items, top down (the disabled ones among them: Resume campaign, Single
// scenario, LAN game, Internet game and Load, without a campaign, a network or a saved game).
const char* const kItems[] = {"btn_OnFrontResumeCampaign",
                              "btn_OnFrontNewCampaign",
                              "btn_OnFrontSingleScenario",
                              "btn_OnFrontDeathmatch",
                              "btn_OnFrontSurvival",
                              "btn_OnFrontLANGame",
                              "btn_OnFrontInetGame",
                              "btn_OnFrontTutorial",
                              "btn_OnFrontLoad",
                              "btn_OnFrontOptions",
                              "btn_OnFrontCredits",
                              "btnQUIT"};

class ProgramMainMenuDX10Test : public test::PlayedMission {
 public:
  static void SetUpTestSuite() {
    const std::string startup = "profile set settings/tutorial/completed Done\nmain_menu_intro_movie_period 3600";
    const std::string menu = "wait btn_OnFrontCredits\nframes 10\nshot menu.dds\n";
    // The sanitizer build keeps freed memory from coming back at once, which hid a draw cache
    // that took a new object at a released one's address for that one: the programs run with
    // memory coming back as the optimised build's does.
    const char* options = std::getenv("ASAN_OPTIONS");
    const test::ScopedEnvironment reuse(
        {{"ASAN_OPTIONS",
          std::string(options != nullptr ? options : "") + ":quarantine_size_mb=0:thread_local_quarantine_size_kb=0"}});
    // `fieldrun`'s menu first: its picture is kept, its game folder goes.
    Play(menu, startup, From::Menu);
    FieldrunsMenu() = Shot("menu.dds");
    std::error_code error;
    if (!Folder().empty()) std::filesystem::remove_all(Folder(), error);
    std::string windows;
    for (const char* item : kItems) windows += std::string("window ") + item + "\n";
    const std::string click = "press left\nframes 1\nrelease left\n";
    Play(menu + "shot menu.tga\n" + windows + "window btn_OnFrontNewCampaign\n" + click +
             "wait FrontNewCampaign\nframes 20\nshot page.dds\nwindow frontpages_environment\n",
         startup, From::Menu, {}, "fieldrun_DX10");
  }

 protected:
  static std::optional<Picture>& FieldrunsMenu() {
    static std::optional<Picture> menu;
    return menu;
  }
  // The pixels of the rectangle for which no pixel of `other` within one pixel of the place has
  // every colour channel within `by` of `shot`'s: both programs lay the same picture out, and
  // the Direct3D 10 pixel centre lies half a pixel aside.
  static int Unlike(const Picture& shot, const Picture& other, const std::array<int, 4>& r, int by) {
    int count = 0;
    for (int y = std::max(r[1], 1); y < r[3] && y + 1 < static_cast<int>(shot.Height()); ++y)
      for (int x = std::max(r[0], 1); x < r[2] && x + 1 < static_cast<int>(shot.Width()); ++x) {
        const auto p = shot.Pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
        bool near = false;
        for (int dy = -1; dy <= 1 && !near; ++dy)
          for (int dx = -1; dx <= 1 && !near; ++dx) {
            const auto q = other.Pixel(static_cast<uint32_t>(x + dx), static_cast<uint32_t>(y + dy));
            near = std::abs(p[0] - q[0]) <= by && std::abs(p[1] - q[1]) <= by && std::abs(p[2] - q[2]) <= by;
          }
        count += near ? 0 : 1;
      }
    return count;
  }

  // The pixels of the rectangle whose colour differs from `than`'s pixel there by more than `by`.
  static int Differing(const Picture& shot, const std::array<int, 4>& r, int by, const Picture* than = nullptr) {
    const auto first = shot.Pixel(static_cast<uint32_t>(std::max(r[0], 0)), static_cast<uint32_t>(std::max(r[1], 0)));
    int count = 0;
    for (int y = std::max(r[1], 0); y < r[3] && y < static_cast<int>(shot.Height()); ++y)
      for (int x = std::max(r[0], 0); x < r[2] && x < static_cast<int>(shot.Width()); ++x) {
        const auto p = shot.Pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
        const auto q = than != nullptr ? than->Pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) : first;
        count += (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > by) ? 1 : 0;
      }
    return count;
  }
  // The box (left, top, right, bottom, inclusive) of the rectangle's caption pixels (every
  // channel at least 200: the captions' light grey, which no face reaches); all -1 without one.
  static std::array<int, 4> CaptionBox(const Picture& shot, const std::array<int, 4>& r) {
    std::array<int, 4> box{-1, -1, -1, -1};
    for (int y = std::max(r[1], 0); y < r[3] && y < static_cast<int>(shot.Height()); ++y)
      for (int x = std::max(r[0], 0); x < r[2] && x < static_cast<int>(shot.Width()); ++x) {
        const auto p = shot.Pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
        if (std::min({p[0], p[1], p[2]}) < 200) continue;
        box = box[0] < 0 ? std::array<int, 4>{x, y, x, y}
                         : std::array<int, 4>{std::min(box[0], x), std::min(box[1], y), std::max(box[2], x),
                                              std::max(box[3], y)};
      }
    return box;
  }
};

TEST_F(ProgramMainMenuDX10Test, TheItemsShowTheirCaptionsAndTheClickedItemOpensItsPage) {
  // SetUp checked the exit code 0.
  const auto menu = Shot("menu.dds");
  const auto page = Shot("page.dds");
  ASSERT_TRUE(menu && page);
  // Each item's caption drawn: strokes apart from the item's background.
  for (const char* item : {"btn_OnFrontNewCampaign", "btn_OnFrontCredits", "btnQUIT"}) {
    EXPECT_GT(Differing(*menu, WindowRect(item), 60), 10) << item << "'s caption";
  }
  EXPECT_GT(Differing(*page, WindowRect("frontpages_environment"), 24, &*menu), 1000) << "the new-campaign page shown";
}

TEST_F(ProgramMainMenuDX10Test, TheItemsFacesAreFieldrunsFaces) {
  // Each item's face beside its caption (its left end, which no caption reaches): the enabled
  // items' blue face and the disabled items' grey one, as `fieldrun` draws them. Two faces of
  // one size were composed into one texture: the enabled items had none, and the disabled ones
  // showed the enabled face.
  const auto menu = Shot("menu.dds");
  ASSERT_TRUE(menu && FieldrunsMenu());
  for (const char* item : kItems) {
    const std::array<int, 4> r = WindowRect(item);
    const std::array<int, 4> face{r[0] + 2, r[1] + 2, r[0] + 28, r[3] - 2};
    const int pixels = (face[2] - face[0]) * (face[3] - face[1]);
    EXPECT_LE(Unlike(*menu, *FieldrunsMenu(), face, 24), pixels / 50) << item << "'s face";
    EXPECT_LE(Unlike(*FieldrunsMenu(), *menu, face, 24), pixels / 50) << item << "'s face";
  }
}

TEST_F(ProgramMainMenuDX10Test, TheCaptionsAreCentredAsFieldrunsAre) {
  // A centred caption is placed by its text's measure: measured as the font draws it, it stands
  // in the middle of its item, where `fieldrun` draws it. Measured at a fixed pitch (8 pixels a
  // character, 16 high), "Resume campaign" stood 20 pixels right of it and every caption 3 low.
  const auto menu = Shot("menu.dds");
  ASSERT_TRUE(menu && FieldrunsMenu());
  for (const char* item : kItems) {
    const std::array<int, 4> r = WindowRect(item);
    const std::array<int, 4> drawn = CaptionBox(*menu, r);
    const std::array<int, 4> expected = CaptionBox(*FieldrunsMenu(), r);
    ASSERT_GE(drawn[0], 0) << item << "'s caption";
    for (size_t side = 0; side < 4; ++side) EXPECT_NEAR(drawn[side], expected[side], 1) << item << ", side " << side;
    EXPECT_NEAR(drawn[0] + drawn[2], r[0] + r[2] - 1, 4) << item << "'s caption is centred across";
    EXPECT_NEAR(drawn[1] + drawn[3], r[1] + r[3] - 1, 6) << item << "'s caption is centred down";
  }
}

TEST_F(ProgramMainMenuDX10Test, AShotNamedTgaIsATgaOfTheFrame) {
  // "shot menu.tga" writes what `fieldrun` writes for the name: an uncompressed 24-bit TGA, its
  // bottom row first, of the frame the DDS shot holds (the same frame: the steps take no time).
  // The Direct3D 10 program wrote a BMP under the name.
  const auto menu = Shot("menu.dds");
  ASSERT_TRUE(menu);
  std::ifstream in(Folder() + "/menu.tga", std::ios::binary);
  const std::vector<uint8_t> tga((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(tga.size(), 18u);
  EXPECT_FALSE(tga[0] == 'B' && tga[1] == 'M') << "a BMP";
  ASSERT_EQ(tga[2], 2) << "an uncompressed true-colour TGA";
  const uint32_t width = tga[12] | (tga[13] << 8), height = tga[14] | (tga[15] << 8);
  ASSERT_EQ(width, menu->Width());
  ASSERT_EQ(height, menu->Height());
  ASSERT_EQ(tga[16], 24);
  ASSERT_EQ(tga.size(), 18u + tga[0] + static_cast<size_t>(width) * height * 3);
  int unlike = 0;
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t* p = tga.data() + 18 + tga[0] + (static_cast<size_t>(height - 1 - y) * width + x) * 3;
      const auto q = menu->Pixel(x, y);
      unlike += p[2] != q[0] || p[1] != q[1] || p[0] != q[2] ? 1 : 0;
    }
  EXPECT_EQ(unlike, 0) << "pixels of the TGA unlike the DDS shot's";
}

}  // namespace
