// The sample mission played as a person (test::PlayedMission): the minimap in the lower left
// corner after two battle seconds, the mouse resting over the field (no company hot-tracked, so
// no dot blinks). The interface's 1280 x 960 space is drawn at 0.8: the map area (160 x 160 at
// (16, 784)) spans the screen's x 12.8..140.8, y 627.2..755.2. The map texture is drawn scaled
// and filtered; the dots are drawn over it on whole screen pixels, so a one-pixel infantry dot
// keeps its side's exact minimap colour instead of a blend with the picture under it.
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/app/Main/PlayedMission.h"

namespace {

class ProgramMinimapTest : public test::PlayedMission {
 public:
  static void SetUpTestSuite() { Play("mouse 512 200\nframes 20\nshot minimap.dds\n"); }

 protected:
  static constexpr uint32_t kMapLeft = 13, kMapTop = 628, kMapRight = 140, kMapBottom = 755;
  static bool Exactly(const std::array<int, 3>& c, int r, int g, int b) {
    return std::abs(c[0] - r) <= 2 && std::abs(c[1] - g) <= 2 && std::abs(c[2] - b) <= 2;
  }
};

// Both sides' companies stand on the field: their dots show in the exact colours 0x30a030 (own)
// and 0xd03030 (enemy), each on whole pixels; drawn into the scaled map texture, the enemy's
// one-pixel dots came out between (139, 84, 52) and (201, 128, 93).
TEST_F(ProgramMinimapTest, OwnAndEnemyDotsShowInTheirSidesExactColours) {
  const auto shot = Shot("minimap.dds");
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->Width(), 1024u);
  const int enemy = shot->Count(kMapLeft, kMapTop, kMapRight, kMapBottom,
                                [](const std::array<int, 3>& c) { return Exactly(c, 0xd0, 0x30, 0x30); });
  const int own = shot->Count(kMapLeft, kMapTop, kMapRight, kMapBottom,
                              [](const std::array<int, 3>& c) { return Exactly(c, 0x30, 0xa0, 0x30); });
  EXPECT_GE(enemy, 2) << "the enemy's dots in 0xd03030";
  EXPECT_GE(own, 2) << "the player's dots in 0x30a030";
  // No red blend of a dot and the picture anywhere on the map, and the enemy's dots on their side
  // of the field: the enemy came in at world x 47 (map rows below the centre, y above 691 on the
  // screen) and two seconds are too few to cross the crossroads at x 32.
  for (uint32_t y = kMapTop; y < kMapBottom; ++y) {
    for (uint32_t x = kMapLeft; x < kMapRight; ++x) {
      const std::array<int, 3> c = shot->Pixel(x, y);
      if (c[0] < c[1] + 50 || c[0] < c[2] + 50) continue;
      EXPECT_TRUE(Exactly(c, 0xd0, 0x30, 0x30)) << "a red pixel at " << x << "," << y << ": " << c[0] << " " << c[1]
                                                << " " << c[2];
      EXPECT_GT(y, 691u) << "an enemy dot at " << x << "," << y;
    }
  }
}

}  // namespace

namespace {

// The skirmish played as a person (side 0 human, the computer side 1): its minimap shows the
// field's picture as the mission's does (its texture is made: no "can not create texture"), the
// field's green with the crossroads' sand roads, and the roads lie on the ground too.
class ProgramSkirmishMinimapTest : public test::PlayedMission {
 public:
  static void SetUpTestSuite() {
    Play("battle 0\nmouse 512 200\nframes 20\nshot skirmish_minimap.dds\n",
         "game start sample_skirmish mode0=human mode1=ai", From::Menu);
  }
};

TEST_F(ProgramSkirmishMinimapTest, TheMinimapShowsTheFieldsPicture) {
  for (const std::string& line : LogLines(""))
    EXPECT_EQ(line.find("UIMinimap: can not create texture"), std::string::npos) << line;
  const auto shot = Shot("skirmish_minimap.dds");
  ASSERT_TRUE(shot);
  // The map area of the 1024-wide screen (as the mission's suite above): mostly the field's
  // picture, not the empty panel.
  const int field = shot->Count(13, 628, 140, 755, [](const std::array<int, 3>& c) {
    return c[1] > c[0] + 20 && c[1] > c[2] + 20;  // the field's green
  });
  EXPECT_GT(field, (140 - 13) * (755 - 628) / 2) << "the field's green over half the map";
}

// The crossroads' roads lie on the ground as the minimap draws them: the west road's sand crosses
// the screen's left third at the height of the crossroads (the skirmish's camera looks north over
// them, their centre near (512, 472)); without them the band is grass.
TEST_F(ProgramSkirmishMinimapTest, TheRoadsLieOnTheGroundAsOnTheMinimap) {
  const auto shot = Shot("skirmish_minimap.dds");
  ASSERT_TRUE(shot);
  const auto sand = [](const std::array<int, 3>& c) { return c[0] > 150 && c[1] > 130 && c[0] > c[2] + 50; };
  const int west = shot->Count(0, 462, 340, 482, sand);
  EXPECT_GT(west, 340 * 20 / 2) << "the west road's sand over half the band";
  const int grass = shot->Count(0, 300, 340, 320, sand);
  EXPECT_LT(grass, 340 * 20 / 20) << "grass away from the road";
}

}  // namespace

namespace {

// The skirmish played to its end under the page's default rule, capture and annihilation
// ("victory=3" of "game start"): the player's side 0, given no orders, loses its last company and
// holds no point, so the computer's side has won; the battle ends once and the end screen shows.
class ProgramSkirmishEndTest : public test::PlayedMission {
 public:
  static void SetUpTestSuite() {
    Play("battle 0\nwait btnNext\n", "game start sample_skirmish mode0=human mode1=ai victory=3", From::Menu);
  }
};

TEST_F(ProgramSkirmishEndTest, TheDefaultRuleEndsTheBattleWithTheEndScreen) {
  EXPECT_EQ(LogLines("LogicMain: side 0 has no company left; side 1 has won").size(), 1u);
  EXPECT_EQ(LogLines("GameClient: order class logic::cmd::control::WinLoseCmd").size(), 1u) << "one outcome";
  EXPECT_EQ(Records("wait btnNext"), std::vector<std::string>{"wait btnNext: shown"}) << "the end screen";
}

}  // namespace
