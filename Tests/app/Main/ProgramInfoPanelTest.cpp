// The sample mission played as a person (test::PlayedMission): the information corner's panel of
// the company the player points at, first over its button in the companies panel (priority 100),
// then with the mouse on the far field (nothing requested: no panel) and last over an enemy unit on the field
// (the cursor target's request, priority 19). The panel (260 x 150 at 0.8: 208 x 120 pixels) sits
// above the companies panel, clear of the HUD's bottom bar, with the company's picture, class,
// name and description and its gauges, the base prototype's row over the upgraded one's.
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/app/Main/PlayedMission.h"

namespace {

class ProgramInfoPanelTest : public test::PlayedMission {
 public:
  static void SetUpTestSuite() {
    // The enemy's units walk: pointing again keeps the mouse on one while the cursor target's
    // gatherer (on the logic thread) catches up, also on a loaded machine.
    Play("mouse 512 200\nframes 60\nmouse 222 733\nframes 10\nshot info_button.dds\n"
         "mouse 600 30\nframes 10\nunder\nshot info_none.dds\n"
         "point other 0\nframes 8\npoint other 0\nframes 8\npoint other 0\nframes 8\nshot info_field.dds\n");
  }

 protected:
  static bool Near(const std::array<int, 3>& c, std::array<int, 3> colour, int tolerance = 16) {
    return std::abs(c[0] - colour[0]) < tolerance && std::abs(c[1] - colour[1]) < tolerance &&
           std::abs(c[2] - colour[2]) < tolerance;
  }
  // The panel's place in the picture: its right edge at the companies panel's, its bottom 78 units
  // above that panel's top.
  static constexpr uint32_t kLeft = 372, kTop = 524, kRight = 578, kBottom = 643;
  static constexpr std::array<int, 3> kBackdrop{0x20, 0x28, 0x20};
  static constexpr std::array<int, 3> kBaseGauge{0x40, 0xc0, 0x40};
  static constexpr std::array<int, 3> kUpGauge{0xc0, 0xc0, 0x40};
  // The light pixels of the text at the right of the picture (class and name).
  static int TextPixels(const Picture& shot) {
    return shot.Count(455, 526, 576, 560, [](const std::array<int, 3>& c) { return c[0] > 150 && c[1] > 150 && c[2] > 150; });
  }
};

TEST_F(ProgramInfoPanelTest, PointingAtACompanysButtonShowsItsPictureTextsAndGaugesAboveTheBottomBar) {
  const auto shot = Shot("info_button.dds");
  ASSERT_TRUE(shot);
  // The backdrop at its four corners: the whole panel stands above the bottom bar (top 648).
  for (const auto& [x, y] : {std::pair{kLeft, kTop}, std::pair{kRight - 2, kTop}, std::pair{kLeft, kBottom - 2},
                             std::pair{kRight - 2, kBottom - 2}})
    EXPECT_TRUE(Near(shot->Pixel(x, y), kBackdrop)) << "the backdrop at " << x << "," << y;
  // The rifle company's flat picture fills its 96 x 64 place.
  for (const auto& [x, y] : {std::pair{378u, 530u}, std::pair{410u, 550u}, std::pair{448u, 575u}})
    EXPECT_TRUE(Near(shot->Pixel(x, y), {60, 120, 60}, 24)) << "the picture at " << x << "," << y;
  EXPECT_GT(TextPixels(*shot), 40) << "the class and the name";
  // Armour 2 (12 of 60 units: about 10 pixels), mobility 6 (36 units) in both rows; the gauges end
  // at their value.
  EXPECT_TRUE(Near(shot->Pixel(378, 614), kBaseGauge));
  EXPECT_TRUE(Near(shot->Pixel(378, 625), kUpGauge));
  EXPECT_TRUE(Near(shot->Pixel(390, 614), kBackdrop)) << "armour 2 ends at a fifth";
  EXPECT_TRUE(Near(shot->Pixel(500, 614), kBaseGauge));
  EXPECT_TRUE(Near(shot->Pixel(500, 625), kUpGauge));
  EXPECT_TRUE(Near(shot->Pixel(510, 614), kBackdrop)) << "mobility 6 ends at three fifths";
}

TEST_F(ProgramInfoPanelTest, WithNothingPointedAtThePanelIsGone) {
  const auto shot = Shot("info_none.dds");
  ASSERT_TRUE(shot);
  const int backdrop = shot->Count(kLeft, kTop, kRight, kBottom, [](const std::array<int, 3>& c) { return Near(c, kBackdrop, 6); });
  const std::vector<std::string> under = Records("under");
  EXPECT_LT(backdrop, 200) << (under.empty() ? std::string("no record") : under[0]);
}

TEST_F(ProgramInfoPanelTest, AnEnemyUnitUnderTheMouseShowsItsCompanysPanel) {
  const auto shot = Shot("info_field.dds");
  ASSERT_TRUE(shot);
  EXPECT_TRUE(Near(shot->Pixel(kRight - 2, kBottom - 2), kBackdrop));
  EXPECT_GT(TextPixels(*shot), 40) << "the class and the name";
  EXPECT_TRUE(Near(shot->Pixel(378, 614), kBaseGauge)) << "its armour";
  const int pictureBackdrop =
      shot->Count(376, 528, 450, 576, [](const std::array<int, 3>& c) { return Near(c, kBackdrop, 6); });
  EXPECT_EQ(pictureBackdrop, 0) << "a picture fills the place";
}

}  // namespace
