// The sample battle drawn by the program through OpenGL (llvmpipe where there is no display):
// 150 frames with the display's commands, and again with every display command dropped
// (`ignore_all_dsp_commands 1`) from the moment the scene stands: the switch is the last of the
// scenario's start-up console lines, which the battle queues after the scene's set-up and before
// the first unit. The two last frames differ on more than 1 % of their pixels (the units, their
// shots and what they leave), and the run with the display writes no error record and ends with
// 0. And the played battle's HUD bar over the field. The fixture (ProgramPictureFixture.h) runs
// every battle at a fixed frame rate; the mission's pictures are ProgramMissionPictureTest.cpp's.
#include "tests/app/Main/ProgramPictureFixture.h"

namespace {

using test::Lines;
namespace fs = std::filesystem;

class ProgramPictureTest : public test::ProgramPictureFixture {};

TEST_F(ProgramPictureTest, TheSampleBattleDrawnDiffersFromTheSameRunWithoutItsDisplayCommands) {
  LinkTheBuiltSample();
  ASSERT_EQ(Picture("shown.dds"), 0);
  EXPECT_EQ(LogLines("ERROR"), Lines{});
  EXPECT_EQ(LogLines("GameClient: phase 5 (running)").size(), 1u);
  ASSERT_NO_FATAL_FAILURE(LinkTheBuiltSample("ignore_all_dsp_commands 1"));
  ASSERT_EQ(Picture("ignored.dds"), 0);
  EXPECT_EQ(LogLines(">ignore_all_dsp_commands 1").size(), 1u) << "the switch came with the battle's start-up lines";

  const std::optional<platform::d3d9::Image> shown = Read("shown.dds");
  const std::optional<platform::d3d9::Image> ignored = Read("ignored.dds");
  ASSERT_TRUE(shown && ignored);
  ASSERT_EQ(shown->width, ignored->width);
  ASSERT_EQ(shown->height, ignored->height);
  const std::vector<uint8_t>& a = shown->At(0, 0);
  const std::vector<uint8_t>& b = ignored->At(0, 0);
  ASSERT_EQ(a.size(), b.size());
  const size_t pixels = static_cast<size_t>(shown->width) * shown->height;
  ASSERT_EQ(a.size(), pixels * 4) << "32-bit pixels";
  size_t differing = 0;
  for (size_t i = 0; i < a.size(); i += 4) differing += (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ? 1 : 0;
  EXPECT_GE(differing * 100, pixels) << differing << " of " << pixels << " pixels differ";
}

// The sample battle played by a person (side 0 human): the last frame of a 300-frame run shows the
// mission HUD's bottom bar, its plate of 0x283828 at 0.85 over the field, between the companies
// panel and the order panel, and the field itself above it.
TEST_F(ProgramPictureTest, APlayedBattleShowsTheHudsBottomBarOverTheField) {
  LinkTheBuiltSample();
  // Without input the cinematic camera takes over after FANCY_MODE_TIME seconds and its bands
  // cover the bar. At a fixed frame rate the 300 frames are 30 s of battle on every machine: drawn
  // freely, a loaded machine's logic fell behind its frames, and a paratrooper's jump came after
  // his plane's flight had ended ("No plane for falling paratroopers.").
  Write("autoexec.cfg", "FANCY_MODE_TIME 3600\ngame fps 10\ngame start sample_field mode0=human mode1=ai\nquit 300\n");
  test::ChildProcess program(m_folder + "/fieldrun", {"-cheats=1", "-screenshot=hud.dds"}, Redirects{});
  ASSERT_EQ(program.Wait(kBattleLimit), 0);
  EXPECT_EQ(LogLines("ERROR"), Lines{});
  std::optional<platform::d3d9::Image> shot;
  ASSERT_NO_FATAL_FAILURE(ReadScreen("hud.dds", &shot));
  // Blue, green, red at (x, y).
  auto pixel = [&](uint32_t x, uint32_t y) { return Pixel(*shot, x, y); };
  for (const auto& [x, y] : {std::pair{660u, 700u}, std::pair{600u, 720u}, std::pair{700u, 745u}}) {
    const std::array<int, 3> bar = pixel(x, y);
    EXPECT_NEAR(bar[2], 0x28, 24) << "red of the bar at " << x << "," << y;
    EXPECT_NEAR(bar[1], 0x38, 24) << "green of the bar at " << x << "," << y;
    EXPECT_NEAR(bar[0], 0x28, 24) << "blue of the bar at " << x << "," << y;
  }
  // The field's grass above the bar: most of a row across the screen (a unit, a parachute or a
  // plume of smoke may stand on any one pixel, wherever the battle has got to by the last frame).
  int grass = 0;
  for (uint32_t x = 64; x < 960; x += 8) grass += pixel(x, 200)[1] > 100 ? 1 : 0;
  EXPECT_GT(grass, 112 * 3 / 4) << "of 112 pixels";
}

}  // namespace
