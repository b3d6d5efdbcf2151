// The HUD's quick help as a person opens it with F1 in the sample mission (test::PlayedMission),
// at 1024 x 768 (the interface drawn at 0.8) and at 1280 x 800 (drawn at 1): each of the page's
// plates lies where the HUD part it explains lies, inside the screen, and shows its text.
#include <array>
#include <string>
#include <vector>

#include "tests/app/Main/PlayedMission.h"

namespace {

// The HUD's part and the help's plate over it.
const struct Part {
  const char* hud;
  const char* plate;
} kParts[] = {
    {"minimap", "helpMinimap"},
    {"companies_place", "helpCompanies"},
    {"group_actions", "helpOrders"},
};

std::string Script() {
  std::string script = "mouse 512 200\nframes 10\n";
  for (const Part& part : kParts) script += "window " + std::string(part.hud) + "\n";
  // F1 opens the page; its release keeps it open.
  script += "key 58 down\nframes 1\nkey 58 up\nframes 5\nwait helpMinimap\nframes 5\nshot help.dds\n";
  for (const Part& part : kParts) script += "window " + std::string(part.plate) + "\n";
  return script;
}

class ProgramQuickHelpTest : public test::PlayedMission {
 public:
  static void SetUpTestSuite() { Play(Script()); }

 protected:
  void ExpectPlatesOverTheirParts() {
    const auto shot = Shot("help.dds");
    ASSERT_TRUE(shot);
    const int W = static_cast<int>(shot->Width()), H = static_cast<int>(shot->Height());
    for (const Part& part : kParts) {
      SCOPED_TRACE(part.plate);
      const std::array<int, 4> hud = WindowRect(part.hud);
      const std::array<int, 4> plate = WindowRect(part.plate);
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(plate[i], hud[i], 1) << "edge " << i;
      EXPECT_GE(plate[0], 0);
      EXPECT_GE(plate[1], 0);
      EXPECT_LE(plate[2], W);
      EXPECT_LE(plate[3], H);
      // The plate's text: light pixels on its dark colour.
      const int light = shot->Count(static_cast<uint32_t>(plate[0]), static_cast<uint32_t>(plate[1]),
                                    static_cast<uint32_t>(plate[2]), static_cast<uint32_t>(plate[3]),
                                    [](const std::array<int, 3>& c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; });
      EXPECT_GT(light, 20) << "the plate's text";
    }
  }
};

class ProgramQuickHelpWideTest : public ProgramQuickHelpTest {
 public:
  static void SetUpTestSuite() { Play(Script(), "", From::Mission, {"-fullscreen=0", "-width=1280", "-height=800"}); }
};

TEST_F(ProgramQuickHelpTest, EachPlateLiesOverItsHudPartAndShowsItsText) { ExpectPlatesOverTheirParts(); }

TEST_F(ProgramQuickHelpWideTest, EachPlateLiesOverItsHudPartAndShowsItsText) {
  const auto shot = Shot("help.dds");
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->Width(), 1280u);
  ASSERT_EQ(shot->Height(), 800u);
  ExpectPlatesOverTheirParts();
}

}  // namespace
