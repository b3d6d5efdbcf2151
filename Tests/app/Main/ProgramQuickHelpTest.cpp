// The HUD's quick help as a person opens it with F1 in the sample mission (test::PlayedMission),
// at screen sizes whose interface scales differ: 1024 x 768 (the interface drawn at 0.8), 1280 x
// 800 (at 1), 1152 x 864 (0.9, which the interface keeps at 1) and 1920 x 1080 (1.35). At each,
// every plate of the page lies where the HUD part it explains lies, inside the screen, is drawn
// there in its own colour and shows its text.
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/app/Main/PlayedMission.h"

namespace {

// The HUD's part and the help's plate over it, with the plate's colour (red, green, blue).
const struct Part {
  const char* hud;
  const char* plate;
  std::array<int, 3> colour;
} kParts[] = {
    {"minimap", "helpMinimap", {0x30, 0x60, 0xA0}},
    {"companies_place", "helpCompanies", {0x30, 0xA0, 0x60}},
    {"group_actions", "helpOrders", {0xA0, 0x60, 0x30}},
};

std::string Script() {
  std::string script = "mouse 512 200\nframes 10\n";
  for (const Part& part : kParts) script += "window " + std::string(part.hud) + "\n";
  // F1 opens the page; its release keeps it open.
  script += "key 58 down\nframes 1\nkey 58 up\nframes 5\nwait helpMinimap\nframes 5\nshot help.dds\n";
  for (const Part& part : kParts) script += "window " + std::string(part.plate) + "\n";
  return script;
}

// One program run at the screen size (the program's own 1024 x 768 for 0 x 0).
template <int Width, int Height>
class QuickHelpAt : public test::PlayedMission {
 public:
  static void SetUpTestSuite() {
    std::vector<std::string> switches;
    if (Width != 0)
      switches = {"-fullscreen=0", "-width=" + std::to_string(Width), "-height=" + std::to_string(Height)};
    Play(Script(), "", From::Mission, switches);
  }

 protected:
  void ExpectPlatesOverTheirParts() {
    const auto shot = Shot("help.dds");
    ASSERT_TRUE(shot);
    if (Width != 0) {
      ASSERT_EQ(shot->Width(), static_cast<uint32_t>(Width));
      ASSERT_EQ(shot->Height(), static_cast<uint32_t>(Height));
    }
    const int W = static_cast<int>(shot->Width()), H = static_cast<int>(shot->Height());
    for (const Part& part : kParts) {
      SCOPED_TRACE(part.plate);
      const std::array<int, 4> hud = WindowRect(part.hud);
      const std::array<int, 4> plate = WindowRect(part.plate);
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(plate[i], hud[i], 1) << "edge " << i;
      // Inside the screen (the pixels below are read there).
      ASSERT_GE(plate[0], 0);
      ASSERT_GE(plate[1], 0);
      ASSERT_LE(plate[2], W);
      ASSERT_LE(plate[3], H);
      const auto count = [&](int left, int top, int right, int bottom, auto accept) {
        return shot->Count(static_cast<uint32_t>(left), static_cast<uint32_t>(top), static_cast<uint32_t>(right),
                           static_cast<uint32_t>(bottom), accept);
      };
      // Drawn where it is laid out: its colour fills the rectangle's lower part (below the text)
      // up to a pixel or two of its edges.
      const auto own = [&part](const std::array<int, 3>& c) {
        for (int i = 0; i < 3; ++i)
          if (std::abs(c[i] - part.colour[i]) > 24) return false;
        return true;
      };
      const int left = plate[0] + 2, right = plate[2] - 2, top = plate[1] + (plate[3] - plate[1]) / 2,
                bottom = plate[3] - 2;
      const int area = (right - left) * (bottom - top);
      ASSERT_GT(area, 0);
      EXPECT_GT(count(left, top, right, bottom, own), area * 9 / 10) << "the plate's colour over its rectangle";
      for (const auto& [x, y] :
           {std::array<int, 2>{left, top}, {right - 1, top}, {left, bottom - 1}, {right - 1, bottom - 1}})
        EXPECT_TRUE(own(shot->Pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y))))
            << "the plate's colour at " << x << "," << y;
      // The plate's text: light pixels on its dark colour.
      const int light = count(plate[0], plate[1], plate[2], plate[3],
                              [](const std::array<int, 3>& c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; });
      EXPECT_GT(light, 20) << "the plate's text";
    }
  }
};

using ProgramQuickHelpTest = QuickHelpAt<0, 0>;
using ProgramQuickHelpWideTest = QuickHelpAt<1280, 800>;
using ProgramQuickHelp4By3Test = QuickHelpAt<1152, 864>;
using ProgramQuickHelpFullHdTest = QuickHelpAt<1920, 1080>;

TEST_F(ProgramQuickHelpTest, EachPlateLiesOverItsHudPartAndShowsItsText) { ExpectPlatesOverTheirParts(); }
TEST_F(ProgramQuickHelpWideTest, EachPlateLiesOverItsHudPartAndShowsItsText) { ExpectPlatesOverTheirParts(); }
TEST_F(ProgramQuickHelp4By3Test, EachPlateLiesOverItsHudPartAndShowsItsText) { ExpectPlatesOverTheirParts(); }
TEST_F(ProgramQuickHelpFullHdTest, EachPlateLiesOverItsHudPartAndShowsItsText) { ExpectPlatesOverTheirParts(); }

}  // namespace
