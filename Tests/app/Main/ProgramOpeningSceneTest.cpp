// The sample mission's opening scene in the real program (test::PlayedMission, at its fixed ten
// frames a second), its script started with the battle's first frame and timed by the scene's
// own clock: the scene comes out of black (the movie screen's fade panel black at first, its
// alpha falling linearly from 0.5 s to 2.0 s, then hidden), its three tanks drive while the
// camera flies the opening path; at 3 s the player presses Escape through the window layer: the
// screen goes black, the battle fast-forwards past the scene's stop, and the battle's HUD shows
// with the scene over (not skipping, not running, the tanks gone) and the camera at the battle
// view. A second Escape changes nothing.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/Main/PlayedMission.h"

namespace {

class ProgramOpeningSceneTest : public test::PlayedMission {
 public:
  static void SetUpTestSuite() {
    Play("scene 100\nscene 300\nscene 700\nscene 1000\nscene 1300\nscene 1600\nscene 1900\n"
         "scene 2300\nscene 3000\nshot field.dds\n"
         "key 41 down\nframes 1\nkey 41 up\nscene 3400\nscene 5000\n"
         // The HUD shows once the scene is over, the fast-forward's target is the stop plus 2 s
         // (a frame then for the display's due steps); the glide to the battle view takes 2 s.
         "battle 11000\nframes 2\nscene 1\nbattle +3000\nscene 1\n"
         // Escape in the battle opens the in-game menu, which pauses the battle: frames, not
         // battle time, until the last record.
         "key 41 down\nframes 1\nkey 41 up\nframes 10\nscene 1\n",
         "", From::BattleStart);
  }

 protected:
  // A "scene" record.
  struct Scene {
    int time = -1;    // of the scene's clock, -1 when no scene runs
    int battle = -1;  // the battle's game time
    int fade = -1;
    unsigned colour = 0;
    int skipping = -1, running = -1, units = -1;
    float x = 0, y = 0, z = 0, fx = 0, fy = 0, fz = 0;
    int Alpha() const { return static_cast<int>(colour >> 24); }
  };
  static std::vector<Scene> Scenes() {
    std::vector<Scene> scenes;
    for (const std::string& record : Records("scene")) {
      Scene s;
      if (std::sscanf(record.c_str(),
                      "scene at %d ms battle %d ms fade %d colour %X skipping %d running %d units %d camera %f %f %f "
                      "forward %f %f %f",
                      &s.time, &s.battle, &s.fade, &s.colour, &s.skipping, &s.running, &s.units, &s.x, &s.y, &s.z,
                      &s.fx, &s.fy, &s.fz) == 13)
        scenes.push_back(s);
    }
    return scenes;
  }
  static std::string Listed() {
    std::string text;
    for (const std::string& record : Records("scene")) text += record + "\n";
    return text;
  }
  // The pose of the camera file (data/scenes/sample_battle_view.cam).
  static void ExpectTheBattleView(const Scene& s) {
    EXPECT_NEAR(s.x, 32.0f, 1e-2f);
    EXPECT_NEAR(s.y, 30.0f, 1e-2f);
    // The file's z of 2 lies outside the playable zone (4 to 60): the camera is kept inside.
    EXPECT_GE(s.z, 4.0f);
    EXPECT_LE(s.z, 6.0f);
    EXPECT_NEAR(s.fy, -0.559f, 1e-2f);
    EXPECT_NEAR(s.fz, 0.8292f, 1e-2f);
  }
  static constexpr size_t kInScene = 9;  // the records before the Escape
};

// The fade from black: black (alpha 255) until 0.5 s, falling linearly to 0 by 2.0 s, the panel
// hidden after; meanwhile the scene runs with its three tanks and the camera flies.
TEST_F(ProgramOpeningSceneTest, TheSceneComesOutOfBlackWhileItsTanksDriveAndTheCameraFlies) {
  const std::vector<Scene> scenes = Scenes();
  ASSERT_GE(scenes.size(), kInScene) << Listed();
  for (size_t i = 0; i < kInScene; ++i) {
    const Scene& s = scenes[i];
    EXPECT_EQ(s.running, 1) << "at " << s.time;
    EXPECT_EQ(s.skipping, 0) << "at " << s.time;
    EXPECT_EQ(s.colour & 0xFFFFFFu, 0u) << "a black overlay, at " << s.time;
    EXPECT_EQ(s.units, 3) << "the scene's tanks, at " << s.time;
    if (s.time <= 500) {
      EXPECT_EQ(s.fade, 1) << "at " << s.time;
      EXPECT_EQ(s.Alpha(), 0xFF) << "at " << s.time;
    } else if (s.time < 2000) {
      // Linear from 255 at 0.5 s to 0 at 2.0 s, to the colour word's rounding; the panel takes
      // its colour as the frame begins, so it may show the next frame's already.
      auto alpha = [](int ms) { return 255.0 * (2000 - ms) / 1500.0; };
      EXPECT_EQ(s.fade, 1) << "at " << s.time;
      EXPECT_GE(s.Alpha(), alpha(s.time + 100) - 2.0) << "at " << s.time << "\n" << Listed();
      EXPECT_LE(s.Alpha(), alpha(s.time) + 2.0) << "at " << s.time << "\n" << Listed();
    } else {
      EXPECT_EQ(s.fade, 0) << "the fade panel hidden, at " << s.time;
    }
  }
  // The frames step the scene's clock by 100 ms, so each wait ends on its own time.
  EXPECT_EQ(scenes[2].time, 700) << Listed();
  EXPECT_EQ(scenes[kInScene - 1].time, 3000) << Listed();
  const Scene& early = scenes[2];
  const Scene& late = scenes[kInScene - 1];
  const float moved = std::abs(late.x - early.x) + std::abs(late.y - early.y) + std::abs(late.z - early.z);
  EXPECT_GT(moved, 1.0f) << "the camera flies the opening path\n" << Listed();
}

// At 3 s the field shows between the scene's black bars.
TEST_F(ProgramOpeningSceneTest, TheFieldShowsBetweenTheBarsAt3s) {
  const auto field = Shot("field.dds");
  ASSERT_TRUE(field);
  auto lit = [](const std::array<int, 3>& p) { return p[0] + p[1] + p[2] > 60; };
  const uint32_t w = field->Width(), h = field->Height();
  EXPECT_GT(field->Count(0, h / 4, w, h * 3 / 4, lit), static_cast<int>(w * h / 2 * 9 / 10)) << "the field";
  EXPECT_EQ(field->Count(0, 0, w, 8, lit), 0) << "the top bar";
  EXPECT_EQ(field->Count(0, h - 8, w, h, lit), 0) << "the bottom bar";
}

// Escape at 3 s, through the window layer: the scene is skipped (the screen going black) and then
// over, the battle past the stop, the tanks gone, the camera at the battle view; a second Escape
// changes nothing.
TEST_F(ProgramOpeningSceneTest, EscapeSkipsTheSceneToItsEndState) {
  const std::vector<Scene> scenes = Scenes();
  ASSERT_EQ(scenes.size(), kInScene + 5) << Listed();
  const Scene& skipping = scenes[kInScene];
  EXPECT_EQ(skipping.skipping, 1) << Listed();
  EXPECT_EQ(skipping.fade, 1) << "the screen goes black";
  EXPECT_GT(skipping.Alpha(), 0) << "the screen goes black";
  const Scene& black = scenes[kInScene + 1];
  EXPECT_EQ(black.skipping, 1) << Listed();
  EXPECT_GE(black.Alpha(), 0xC0) << "nearly black before the fast-forward\n" << Listed();
  EXPECT_LT(black.battle, 9000) << "the fast-forward after the fade to black\n" << Listed();
  for (size_t i = kInScene + 2; i < scenes.size(); ++i) {
    const Scene& s = scenes[i];
    EXPECT_GE(s.battle, 11000) << "past the stop";
    EXPECT_EQ(s.time, -1);
    EXPECT_EQ(s.skipping, 0) << "at " << s.battle;
    EXPECT_EQ(s.running, 0) << "at " << s.battle;
    EXPECT_EQ(s.units, 0) << "at " << s.battle;
  }
  ExpectTheBattleView(scenes[kInScene + 3]);
  const Scene& after = scenes.back();
  EXPECT_EQ(after.fade, 0) << "the fade from black is over and a second Escape shows no black";
  ExpectTheBattleView(after);
}

// The mission skipped at 3 s by an Escape and then played on: it ends with its usual result, the
// allies' victory at objective 2's timer (the company in the house takes the crossroads when the
// rifle company there is lost, which the fast-forward brings about), and its end screen shows.
class ProgramSkippedMissionTest : public test::PlayedMission {
 public:
  static void SetUpTestSuite() {
    Play("scene 3000\nkey 41 down\nframes 1\nkey 41 up\nbattle 11000\nscene 1\nwait btnNext\n", "",
         From::BattleStart);
  }
};

TEST_F(ProgramSkippedMissionTest, SkippedAt3sTheMissionPlaysOnToItsUsualResult) {
  const std::vector<std::string> scene = Records("scene");
  ASSERT_EQ(scene.size(), 2u);
  EXPECT_NE(scene[1].find("scene at -1 ms"), std::string::npos) << "the scene is over: " << scene[1];
  auto lines = [](const std::string& part) {
    size_t n = 0;
    for (const std::string& line : LogLines("")) n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
  };
  EXPECT_EQ(lines("sample_mission: victory"), 1u) << "the allies win";
  EXPECT_EQ(lines("sample_mission: defeat"), 0u);
  EXPECT_EQ(Records("wait btnNext").size(), 1u) << "the end screen shows";
}

// The frame at 4 s probed where the scene's marks lie: the red arrow to the crossroads (its top
// 2 above the ground) and the crossroads ring's grey rim (0.5 above it, radius 6), and beside
// each the field's green, off the crossroads' roads (3 m wide along x = 32 and y = 32). The camera then flies the opening path at (14, 26, 12); each probe is
// the ground point the camera sees the mark's point over (the script's "ground" step projects a
// ground point), the frame the one drawn after that step, with the camera it used.
class ProgramOpeningScenePixelsTest : public test::PlayedMission {
 public:
  struct Probe {
    const char* what;
    float x, z;       // the mark's point (map x, y)
    float height;     // above the (level) ground
    bool mark;        // the mark's colour, else the field's
  };
  static constexpr float kCameraX = 14.0f, kCameraY = 26.0f, kCameraZ = 12.0f;
  static constexpr Probe kProbes[] = {
      {"the arrow's tail", 20.0f, 32.0f, 2.0f, true},
      {"the arrow's middle", 23.0f, 32.0f, 2.0f, true},
      {"the arrow's neck", 26.0f, 32.0f, 2.0f, true},
      {"the field beyond the arrow", 23.0f, 36.5f, 0.0f, false},
      {"the field this side of the arrow", 23.0f, 28.5f, 0.0f, false},
      {"the ring's rim east", 37.75f, 32.0f, 0.5f, true},
      {"the ring's rim north-east", 36.07f, 36.07f, 0.5f, true},
      {"the ring's rim north", 32.0f, 37.75f, 0.5f, true},
      {"the field east of the ring", 40.0f, 28.5f, 0.0f, false},
      {"the field north-east of the ring", 38.0f, 38.0f, 0.0f, false},
      {"the field north of the ring", 28.5f, 40.0f, 0.0f, false},
  };
  // The ground point on the camera's line of sight through the mark's point.
  static std::pair<float, float> Seen(const Probe& p) {
    const float t = kCameraY / (kCameraY - p.height);
    return {kCameraX + (p.x - kCameraX) * t, kCameraZ + (p.z - kCameraZ) * t};
  }
  static void SetUpTestSuite() {
    std::ostringstream script;
    script << "scene 4000\n";
    for (const Probe& p : kProbes) {
      const auto [x, z] = Seen(p);
      script << "ground " << x << " " << z << "\n";
    }
    script << "frames 1\nshot probes.dds\n";
    Play(script.str(), "", From::BattleStart);
  }
};

TEST_F(ProgramOpeningScenePixelsTest, TheArrowAndTheRingShowTheirColoursAndTheFieldBesideThem) {
  const std::vector<std::string> scene = Records("scene");
  ASSERT_EQ(scene.size(), 1u);
  EXPECT_NE(scene[0].find("camera 14.000 26.000 12.000"), std::string::npos) << "the probes' camera: " << scene[0];
  const std::vector<std::string> grounds = Records("ground");
  ASSERT_EQ(grounds.size(), std::size(kProbes));
  const auto shot = Shot("probes.dds");
  ASSERT_TRUE(shot);
  // A failing frame is kept beside the test's other output.
  const std::string kept = (std::filesystem::path(testing::TempDir()) / "opening_scene_probes.dds").string();
  auto keep = [&] {
    std::error_code error;
    std::filesystem::copy_file(Folder() + "/probes.dds", kept, std::filesystem::copy_options::overwrite_existing,
                               error);
    return kept;
  };
  auto red = [](const std::array<int, 3>& c) { return c[0] > 170 && c[1] < 90 && c[2] < 90; };
  auto grey = [](const std::array<int, 3>& c) { return std::min({c[0], c[1], c[2]}) > 140; };
  auto field = [](const std::array<int, 3>& c) { return c[1] > c[0] + 10 && c[1] > c[2] + 40 && c[1] < 170; };
  for (size_t i = 0; i < grounds.size(); ++i) {
    const Probe& p = kProbes[i];
    int x = -1, y = -1;
    ASSERT_EQ(std::sscanf(grounds[i].c_str(), "ground %*f,%*f at %d,%d", &x, &y), 2) << grounds[i];
    const std::array<int, 3> c = shot->Pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
    const bool arrow = p.height == 2.0f;
    const bool ok = !p.mark ? field(c) : arrow ? red(c) : grey(c);
    EXPECT_TRUE(ok) << p.what << " at " << x << "," << y << " is (" << c[0] << ", " << c[1] << ", " << c[2]
                    << "); the frame: " << keep();
  }
}

}  // namespace
