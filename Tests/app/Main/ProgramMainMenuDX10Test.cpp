// The main menu of the Direct3D 10 program, `fieldrun_DX10`, played as a person from its start
// (test::PlayedMission, offscreen through OpenGL) as `fieldrun`'s menu is in ProgramMainMenuTest:
// its items show their captions, the new-campaign item's click opens its page, and the program
// ends normally.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/app/Main/PlayedMission.h"

namespace {

class ProgramMainMenuDX10Test : public test::PlayedMission {
 public:
  static void SetUpTestSuite() {
    const std::string click = "press left\nframes 1\nrelease left\n";
    Play("wait btn_OnFrontCredits\nframes 10\nshot menu.dds\n"
         "window btn_OnFrontNewCampaign\nwindow btn_OnFrontCredits\nwindow btnQUIT\n"
         "window btn_OnFrontNewCampaign\n" + click +
         "wait FrontNewCampaign\nframes 20\nshot page.dds\nwindow frontpages_environment\n",
         "profile set settings/tutorial/completed Done\nmain_menu_intro_movie_period 3600", From::Menu, {},
         "fieldrun_DX10");
  }

 protected:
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

}  // namespace
