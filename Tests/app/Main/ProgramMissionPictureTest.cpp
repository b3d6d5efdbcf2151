// The sample mission played by a person and drawn by the program through OpenGL: the bought
// tanks' button, the opening scene's red below the movie border, the minimap. A file of its own
// (a binary of its own), so that its runs go side by side with the battle pictures' of
// ProgramPictureTest.cpp. The fixture (ProgramPictureFixture.h) runs every battle at a fixed frame
// rate.
#include "tests/app/Main/ProgramPictureFixture.h"

namespace {

using test::Lines;
namespace fs = std::filesystem;

class ProgramMissionPictureTest : public test::ProgramPictureFixture {};

// The sample mission played by a person, the tanks put into the shop by the battle's start-up
// console line: the reinforcement panel at the right edge shows the "Tanks" button with the
// tanks' icon (blue with a white frame) in its slot and the price "300" in yellow along its
// bottom. The interface's 1280-wide space is drawn at 0.8 on the 1024 x 768 screen: the slot spans
// x 971..1015, y 362..406, the icon's frame starts one pixel further in and the caption's glyphs
// lie in rows 387..402.
TEST_F(ProgramMissionPictureTest, APlayedMissionShowsTheBoughtTanksButtonWithItsIconAndPrice) {
  ASSERT_NO_FATAL_FAILURE(LinkTheBuiltSample("shop add Tanks", "sample_mission"));
  std::optional<platform::d3d9::Image> shot;
  ASSERT_NO_FATAL_FAILURE(PlayTheMission("shop.dds", 300, &shot));
  // Blue, green, red at (x, y).
  auto pixel = [&](uint32_t x, uint32_t y) { return Pixel(*shot, x, y); };
  for (const auto& [x, y] : {std::pair{980u, 372u}, std::pair{1000u, 380u}, std::pair{985u, 386u}}) {
    const std::array<int, 3> icon = pixel(x, y);
    EXPECT_NEAR(icon[2], 70, 24) << "red of the icon at " << x << "," << y;
    EXPECT_NEAR(icon[1], 90, 24) << "green of the icon at " << x << "," << y;
    EXPECT_NEAR(icon[0], 150, 24) << "blue of the icon at " << x << "," << y;
  }
  for (const auto& [x, y] : {std::pair{974u, 380u}, std::pair{990u, 365u}}) {
    const std::array<int, 3> frame = pixel(x, y);
    EXPECT_GT(frame[0] + frame[1] + frame[2], 3 * 200) << "the icon's white frame at " << x << "," << y;
  }
  int caption = 0;
  int above = 0;
  for (uint32_t y = 366; y < 403; ++y) {
    for (uint32_t x = 976; x < 1011; ++x) {
      const std::array<int, 3> p = pixel(x, y);
      (y >= 387 ? caption : above) += p[2] > 180 && p[1] > 150 && p[0] < 100 ? 1 : 0;
    }
  }
  EXPECT_GT(caption, 25) << "the price's yellow glyphs";
  EXPECT_EQ(above, 0) << "nothing yellow over the icon";
}

// The sample mission's opening scene drawn by the program (Sample/scene.cfg's run): the movie
// border's black band at the top, the field below it with the scene's red: the arrow to the
// crossroads, which the scene shows from 1 s to 7 s, and the playable zone's band where the view
// reaches the field's edge (the field itself is green and brown). The shot is the 60th frame of
// 100 ms, about 4 s into the scene (the battle loads for the first dozen frames); should the
// loading take longer one day, the 45th (2.5 s) is tried too.
TEST_F(ProgramMissionPictureTest, TheMissionsOpeningSceneShowsItsRedOverTheFieldBelowTheMovieBorder) {
  LinkTheBuiltSample();
  struct Seen {
    int border = 0;  // dark pixels of 14 on the top row
    int grass = 0;   // green pixels of 112 across the middle row
    int red = 0;     // the scene's red on the field between the bands
  };
  std::optional<platform::d3d9::Image> shot;
  Seen seen;
  std::string name;
  for (int frames : {60, 45}) {
    name = "scene_" + std::to_string(frames) + ".dds";
    Write("autoexec.cfg", "game fps 10\ngame start sample_mission mode0=ai mode1=ai\nquit " + std::to_string(frames) + "\n");
    test::ChildProcess program(m_folder + "/fieldrun", {"-cheats=1", "-screenshot=" + name}, Redirects{});
    ASSERT_EQ(program.Wait(kBattleLimit), 0);
    EXPECT_EQ(LogLines("ERROR"), Lines{});
    ASSERT_NO_FATAL_FAILURE(ReadScreen(name, &shot));
    // Blue, green, red at (x, y).
    auto pixel = [&](uint32_t x, uint32_t y) { return Pixel(*shot, x, y); };
    seen = Seen{};
    for (uint32_t x = 200; x < 900; x += 50) {
      const std::array<int, 3> p = pixel(x, 10);
      seen.border += p[0] < 16 && p[1] < 16 && p[2] < 16 ? 1 : 0;
    }
    for (uint32_t x = 64; x < 960; x += 8) {
      const std::array<int, 3> p = pixel(x, 384);
      seen.grass += p[1] > 90 && p[1] > p[2] && p[1] > p[0] ? 1 : 0;
    }
    for (uint32_t y = 100; y < 660; y += 2)
      for (uint32_t x = 0; x < 1024; x += 2) {
        const std::array<int, 3> p = pixel(x, y);
        seen.red += p[2] > 170 && p[1] < 90 && p[0] < 90 ? 1 : 0;
      }
    if (seen.border == 14 && seen.red > 100) break;
  }
  EXPECT_EQ(seen.border, 14) << "the movie border across the top of " << m_folder << "/" << name;
  EXPECT_GT(seen.grass, 112 / 2) << "the field between the bands of " << m_folder << "/" << name;
  EXPECT_GT(seen.red, 100) << "the scene's red in " << m_folder << "/" << name;
}

// The sample mission played by a person: the minimap in the lower left corner shows the field's
// picture (sand along the two roads through the crossroads at the map's centre, grass beside
// them), the playable zone's outline in 0xff00ff00 round the field within 4 m of its edges, the
// player's companies as dots in their minimap colour 0xff30a030 inside the zone, the crossroads'
// icon (the neutral owner's frame, grey in a dark rim) and the camera's outline in 0xff4047b5. The
// interface's 1280 x 960 space is drawn at 0.8: the minimap's map area (160 x 160 at (16, 784))
// spans x 12.8..140.8, y 627.2..755.2 on the screen, a world unit 2.5 interface pixels (the field
// is 64 wide); the map picture is drawn scaled, so its lines blur over two or three pixels. An
// icon stands with its centre at the map point less the map area's left offset and 9 pixels up:
// the crossroads' (32, 32) at interface (81..92, 850..861).
TEST_F(ProgramMissionPictureTest, APlayedMissionShowsTheMinimapWithItsZoneDotsIconAndCameraOutline) {
  LinkTheBuiltSample();
  std::optional<platform::d3d9::Image> shot;
  // 300 frames: 30 s of battle, the companies still in the zone.
  ASSERT_NO_FATAL_FAILURE(PlayTheMission("minimap.dds", 300, &shot));
  const std::vector<uint8_t>& bytes = shot->At(0, 0);
  struct Rgb {
    int r, g, b;
  };
  auto pixel = [&](int x, int y) {
    const size_t at = (static_cast<size_t>(y) * shot->width + static_cast<size_t>(x)) * 4;
    return Rgb{bytes[at + 2], bytes[at + 1], bytes[at]};
  };
  auto near = [](Rgb p, Rgb q, int tolerance) {
    return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance && std::abs(p.b - q.b) <= tolerance;
  };
  // Interface pixels of the map to the screen's.
  auto screen = [](double interface) { return static_cast<int>(interface * 0.8); };
  const int mapLeft = screen(16), mapTop = screen(784), mapRight = screen(176), mapBottom = screen(944);

  // The picture: sand on the roads (world x = 32 and y = 32 run through the map's centre), grass
  // in the four fields between them.
  const Rgb sand{196, 176, 120};
  // The roads are two picture pixels wide, on the screen one to three: any of four across.
  int roads = 0;
  for (int k = 0; k < 8; ++k) {
    bool vertical = false;
    bool horizontal = false;
    for (int across = -1; across <= 2; ++across) {
      vertical = vertical || near(pixel(screen(16 + 80) + across, mapTop + 12 + k * 14), sand, 24);
      horizontal = horizontal || near(pixel(mapLeft + 12 + k * 14, screen(784 + 80) + across), sand, 24);
    }
    roads += (vertical ? 1 : 0) + (horizontal ? 1 : 0);
  }
  EXPECT_GE(roads, 14) << "of 16 road pixels";
  for (const auto& [x, y] : {std::pair{40, 660}, std::pair{110, 660}, std::pair{40, 725}, std::pair{110, 725}}) {
    const Rgb p = pixel(x, y);
    EXPECT_TRUE(p.g > p.r + 20 && p.g > p.b + 30) << "grass at " << x << "," << y;
  }

  // The zone's outline: map 10..150 on both axes; bright green on each of its four sides.
  auto zoneGreen = [](Rgb p) { return p.g >= 0xa0 && p.r < 0x48 && p.b < 0x48 && p.g > p.r + 0x60; };
  const int zoneLow = screen(16 + 10) - 1, zoneHighX = screen(16 + 150) - 1;
  const int zoneTop = screen(784 + 10) - 1, zoneBottom = screen(784 + 150) - 1;
  auto sideHits = [&](bool horizontal, int fixed) {
    int hits = 0;
    for (int along = 0; along < 10; ++along) {
      bool found = false;
      for (int across = -2; across <= 3 && !found; ++across) {
        const int x = horizontal ? zoneLow + 10 + along * 10 : fixed + across;
        const int y = horizontal ? fixed + across : zoneTop + 10 + along * 10;
        found = zoneGreen(pixel(x, y));
      }
      hits += found ? 1 : 0;
    }
    return hits;
  };
  EXPECT_GE(sideHits(true, zoneTop), 8) << "the zone's top side, of 10";
  EXPECT_GE(sideHits(true, zoneBottom), 8) << "the zone's bottom side, of 10";
  EXPECT_GE(sideHits(false, zoneLow), 8) << "the zone's left side, of 10";
  EXPECT_GE(sideHits(false, zoneHighX), 8) << "the zone's right side, of 10";

  // The crossroads' icon: its grey face about its centre, the dark rim on its left. The units'
  // dots are drawn over the map and its icons, and the battle is fought at the crossroads: a dot
  // may cover a few pixels of the face.
  const int iconX = screen(81 + 5), iconY = screen(850 + 5);
  int face = 0;
  for (int y = iconY - 2; y <= iconY + 2; ++y)
    for (int x = iconX - 2; x <= iconX + 2; ++x) face += near(pixel(x, y), Rgb{192, 192, 192}, 28) ? 1 : 0;
  EXPECT_GE(face, 10) << "the icon's face, of the 25 pixels about its centre";
  int rim = 0;
  for (int x = iconX - 7; x < iconX - 2; ++x) {
    const Rgb p = pixel(x, iconY);
    rim += p.r + p.g + p.b < 3 * 60 ? 1 : 0;
  }
  EXPECT_GE(rim, 1) << "the icon's dark rim";

  // Own dots and the camera's outline inside the map area, away from the zone's lines and the icon.
  int own = 0;
  int camera = 0;
  for (int y = mapTop; y < mapBottom; ++y) {
    for (int x = mapLeft; x < mapRight; ++x) {
      const bool onZone = std::abs(x - zoneLow) <= 3 || std::abs(x - zoneHighX) <= 3 || std::abs(y - zoneTop) <= 3 ||
                          std::abs(y - zoneBottom) <= 3;
      const bool onIcon = std::abs(x - iconX) <= 6 && std::abs(y - iconY) <= 6;
      if (onZone || onIcon) continue;
      const Rgb p = pixel(x, y);
      own += near(p, Rgb{0x30, 0xa0, 0x30}, 6) && x > zoneLow && x < zoneHighX && y > zoneTop && y < zoneBottom ? 1 : 0;
      camera += p.b > p.r + 50 && p.b > p.g + 30 ? 1 : 0;
    }
  }
  EXPECT_GE(own, 1) << "the player's companies' dots";
  EXPECT_GE(camera, 20) << "the camera's outline";
}

}  // namespace
