// The strategy camera flown by injected window input on the headless engine, its zoom and
// altitude levels, its limits, and the console command "camera".
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/Camera/CameraHandler.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Landscape/HeightMap.h"
#include "engine/Main/crvMain.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Scene/SceneManager.h"
#include "platform/Window/GlWindow.h"
#include "tests/Support/LogCapture.h"
#include "tests/app/Camera/WindowInputFixture.h"
#include "tests/engine/Landscape/HeightMapFiles.h"
#include "zorez/Console/kvConsole.h"

namespace {

using namespace test;
// Flies the camera by injected keys, cursor moves, wheel turns and console lines, and reads the
// resulting pose back from the engine and the velocities from the camera handler. A test sets up
// its input, then advances the clock frame by frame with Step, which lets the engine take the
// input before the camera moves. The camera smooths frame times over a ring of recent frames, so
// tests that measure a distance or a step first run twelve frames of one length to fill it. Put
// places the camera directly and the next Step applies the limits to that place.
constexpr float kDegree = 3.14159265f / 180.0f;

// The pose comes from the engine, not from the handler, so a test sees what the handler really
// handed over. Rows x, y and z are the axes, translation the position.
crvMat34 Camera() {
  crvMat34 m;
  corvidEngGetCameraLocalTransformation(m);
  return m;
}

// Only the position changes; the rotation is read first and written back as it was.
void Put(const crvVec3& position) {
  crvMat34 m = Camera();
  m.translation = position;
  corvidEngSetCameraTransformation(m);
}

class CameraFlightTest : public WindowInputFixture {
 protected:
  void SetUp() override {
    WindowInputFixture::SetUp();
    camera->SetWorldSize(1024, 1024);
  }
  // One frame of `ms` milliseconds: the engine's input, then the camera's step.
  void Step(int ms = 50) {
    // The clock has to move before the frame, which takes its length from it: the default 50 ms
    // are 0.05 s. Update comes last, so input injected before a Step already counts in that Step.
    SetClock(m_clock + ms / 1000.0);
    Frame();
    camera->Update();
  }
  static bool Run(const char16_t* line) { return kv::kvConsole::getInstance()->Execute(line); }
  static void ExpectOrthonormal(const crvMat34& m) {
    const crvVec3 rows[] = {m.x, m.y, m.z};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        // The nine dot products of the axes must be 1 for an axis with itself and 0 for two
        // different ones. Turning that let rounding errors pile up would fail here.
        const float dot = rows[i].x * rows[j].x + rows[i].y * rows[j].y + rows[i].z * rows[j].z;
        EXPECT_NEAR(dot, i == j ? 1.0f : 0.0f, 1e-4f) << i << j;
      }
    }
  }
};

TEST_F(CameraFlightTest, HoldingUpAcceleratesOnTheTicksAndReleasingItFallsBackToOne) {
  Key(kScanUp, true);
  std::vector<float> velocities;
  float lastVelocity = camera->GetMoveVelocity();
  crvVec3 before = Camera().translation;
  float firstDisplacement = -1.0f;
  // The limit of 90 frames (4.5 s) ends the loop when the velocity stops changing, as it does once
  // it has reached its top.
  for (int frame = 0; frame < 90 && velocities.size() < 14; ++frame) {
    Step(50);
    const crvVec3 now = Camera().translation;
    const float displacement = now.x - before.x;
    before = now;
    if (firstDisplacement < 0.0f && displacement > 0.0f) firstDisplacement = displacement;
    // The first twelve frames are left out because the ring still holds other frame times than 50
    // ms.
    if (frame >= 12 && camera->GetMoveVelocity() > 0.0f) {
      // With a full ring of 50 ms frames the camera covers 0.05 s of the velocity each frame.
      EXPECT_NEAR(displacement, 0.05f * camera->GetMoveVelocity(), 1e-3f) << frame;
    }
    if (camera->GetMoveVelocity() != lastVelocity) velocities.push_back(camera->GetMoveVelocity());
    lastVelocity = camera->GetMoveVelocity();
  }
  // Each step adds 30 per cent (13 to 16.9) as long as that is less than 10. From 37.1293, where
  // it would be 11.14, it adds 10, and the last step is cut at the move speed of 100.
  const std::vector<float> expected = {13.0f, 16.9f, 21.97f, 28.561f, 37.1293f, 47.1293f, 57.1293f,
                                       67.1293f, 77.1293f, 87.1293f, 97.1293f, 100.0f};
  ASSERT_GE(velocities.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(velocities[i], expected[i], 1e-3f) << i;
  // The ring was still filling in the first moving frame: less than a full frame's way.
  EXPECT_LT(firstDisplacement, 0.05f * 13.0f);
  Key(kScanUp, false);
  // Mouse look and the wheel do not count as moving.
  Window(platform::WindowEvent::Wheel(1));
  Step(50);
  EXPECT_EQ(camera->GetMoveVelocity(), 1.0f);
}

TEST_F(CameraFlightTest, InAWindowTheBordersDoNothing) {
  // The cursor is placed in a corner on purpose, so that it is the windowed mode that keeps the
  // borders quiet and not an unknown cursor.
  Window(platform::WindowEvent::Motion(0, 0));
  const crvMat34 start = Camera();
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_EQ(Camera().translation.x, start.translation.x);
  EXPECT_EQ(Camera().translation.z, start.translation.z);
  EXPECT_EQ(camera->GetMotionFlags() & app::CameraHandler::kMoved, 0u);
}

class CameraBorderTest : public CameraFlightTest {
 protected:
  // The flag has to be set before the base's SetUp, which prepares the window and the camera.
  void SetUp() override {
    fullScreen = true;
    CameraFlightTest::SetUp();
  }
};

TEST_F(CameraBorderTest, ACornerFiresTwoZonesAndBorderActionZeroRotatesAndTilts) {
  // A corner lies in two border zones at once, so both movements happen in the same frame.
  Window(platform::WindowEvent::Motion(0, 0));  // the top left corner
  for (int i = 0; i < 4; ++i) Step();
  const crvVec3 moved = Camera().translation;
  // Looking along +x: forward is +x, left is +z.
  EXPECT_GT(moved.x, 500.0f);
  EXPECT_GT(moved.z, 500.0f);
  EXPECT_EQ(camera->GetMotionFlags(), app::CameraHandler::kMoved);

  // The cursor stays where it is. The same two zones now turn and tilt the camera, and the exact
  // comparison of the flags shows that it no longer moves.
  camera->SetBorderAction(0);
  for (int i = 0; i < 4; ++i) Step();
  EXPECT_EQ(camera->GetMotionFlags(), app::CameraHandler::kRotated | app::CameraHandler::kTilted);
}

TEST_F(CameraBorderTest, BeforeAnythingPlacesTheCursorTheBordersDoNothing) {
  // Headless, no window event ever places the cursor: it rests at the origin, a corner.
  ASSERT_FALSE(platform::CursorPositionKnown());
  const crvMat34 start = Camera();
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_EQ(Camera().translation.x, start.translation.x);
  EXPECT_EQ(Camera().translation.z, start.translation.z);
  EXPECT_EQ(camera->GetMotionFlags() & app::CameraHandler::kMoved, 0u);
}

TEST_F(CameraFlightTest, ThePitchBandNarrowsWithTheAltitude) {
  // The altitude becomes a fraction of the range from lo to hi, and the fraction gives both limits
  // in radians. Low down the pitch may lie between -25 and 16 degrees, 41 wide; at the top between
  // -50 and -30, only 20 wide.
  const float lo = 10.0f, hi = 150.0f;
  EXPECT_NEAR(app::CameraHandler::BandLower(app::CameraHandler::BandFraction(lo, lo, hi)), -25.0f * kDegree, 1e-5f);
  EXPECT_NEAR(app::CameraHandler::BandUpper(app::CameraHandler::BandFraction(lo, lo, hi)), 16.0f * kDegree, 1e-5f);
  EXPECT_NEAR(app::CameraHandler::BandLower(app::CameraHandler::BandFraction(hi, lo, hi)), -50.0f * kDegree, 1e-5f);
  EXPECT_NEAR(app::CameraHandler::BandUpper(app::CameraHandler::BandFraction(hi, lo, hi)), -30.0f * kDegree, 1e-5f);
  // With equal ends the range is zero; the answer is 0 and not the result of a division by it.
  EXPECT_EQ(app::CameraHandler::BandFraction(5.0f, 5.0f, 5.0f), 0.0f);
}

TEST_F(CameraFlightTest, ABoundCameraIsPulledBackIntoTheBandAtMostTwiceTheRotateStepAFrame) {
  // At the start pose (100 high, level) the camera looks above its band.
  for (int i = 0; i < 12; ++i) Step();  // a full ring
  // The key stays down for the whole loop. The pull into the band is limited by the rotate
  // velocity, so without turning there would be little to measure it against.
  Key(kScanE, true);  // turning gives the rotate velocity
  float pitch = app::CameraHandler::Pitch(Camera());
  for (int i = 0; i < 20; ++i) {
    Step();
    const float now = app::CameraHandler::Pitch(Camera());
    // The way one frame may turn: 0.05 s times the velocity after that frame. Twice this is the
    // limit for the pitch, with a little room for rounding.
    const float rotateStep = 0.05f * camera->GetRotateVelocity();
    EXPECT_LE(std::fabs(now - pitch), 2.0f * rotateStep + 1e-4f) << i;
    pitch = now;
    ExpectOrthonormal(Camera());
  }
  EXPECT_LT(pitch, 0.0f);
}

TEST_F(CameraFlightTest, BoundTheCameraStaysInsideTheMapUnboundItLeavesIt) {
  // Both coordinates are out of bounds, one at each end. The limit keeps 5 units from the edge, so
  // x goes from 3 to 5 and z from 2000 to 1024 - 5 = 1019.
  Put({3.0f, 50.0f, 2000.0f});
  Step();
  EXPECT_EQ(Camera().translation.x, 5.0f);
  EXPECT_EQ(Camera().translation.z, 1019.0f);
  // The modifier changes nothing and returns false; it only counts how often the camera asks it.
  struct Counting : app::CameraModifier {
    int calls = 0;
    bool Update() override {
      ++calls;
      return false;
    }
  } modifier;
  camera->AddModifier(&modifier, false);
  Step();
  EXPECT_EQ(modifier.calls, 1);
  ASSERT_TRUE(Run(u"camera unbound"));
  Put({-40.0f, 50.0f, 2000.0f});
  Step();
  EXPECT_EQ(Camera().translation.x, -40.0f);
  EXPECT_EQ(modifier.calls, 1) << "no modifier runs unbound";
  // The modifier is a local object and the camera was given its address, so it must be taken out
  // before the test returns.
  camera->RemoveModifier(&modifier);
}

TEST_F(CameraFlightTest, ALockedCameraDropsWheelTurns) {
  // The notch arrives while the camera is locked. The twenty frames after the unlocking show that
  // it was dropped and not kept for later.
  camera->IncrementLockCount();
  const float y = Camera().translation.y;
  Window(platform::WindowEvent::Wheel(1));
  Step();
  camera->DecrementLockCount();
  for (int i = 0; i < 20; ++i) Step();
  EXPECT_EQ(Camera().translation.y, y);
}

TEST_F(CameraFlightTest, OneWheelNotchReachesTheNextLevelWithTheOvershootAndLandsExactly) {
  // Short frames: the near approach is proportional to the distance and stops just past the level.
  Put({500.0f, 52.0f, 500.0f});
  for (int i = 0; i < 12; ++i) Step();
  Window(platform::WindowEvent::Wheel(1));  // towards the ground: the level below 52 is 33
  float fastest = 0.0f;
  for (int i = 0; i < 60; ++i) {
    Step();
    fastest = std::max(fastest, std::fabs(camera->GetWheelVelocity()));
  }
  // The approach slows down with the distance and ends at most 0.11 past the level, so the camera
  // rests between 32.89 and 33.
  EXPECT_LT(Camera().translation.y, 33.0f);
  EXPECT_GE(Camera().translation.y, 33.0f - 0.11f - 1e-4f);
  EXPECT_LE(fastest, 3.0f * 90.0f);
  // Long frames: the step that would pass the target lands on it.
  for (int i = 0; i < 12; ++i) Step(120);
  // The camera rests a little below 33, yet this notch takes it to 52: being within the overshoot
  // counts as being at the level. The overshoot now lies on the upper side, so the target is
  // 52.11.
  Window(platform::WindowEvent::Wheel(-1));
  for (int i = 0; i < 40; ++i) Step(120);
  EXPECT_NEAR(Camera().translation.y, 52.0f + 0.11f, 1e-3f);
  // Unbound, below the lowest level the notches go 10 lower each.
  ASSERT_TRUE(Run(u"camera unbound"));
  // 1.3 is the lowest level, so there is none below to go to. Unbound, the notch still works and
  // leads to 1.3 - 10 = -8.7.
  Put({500.0f, 1.3f, 500.0f});
  for (int i = 0; i < 20; ++i) Step(120);
  Window(platform::WindowEvent::Wheel(1));
  for (int i = 0; i < 40; ++i) Step(120);
  EXPECT_NEAR(Camera().translation.y, 1.3f - 10.0f, 1e-3f);
}

TEST_F(CameraFlightTest, UnboundAboveTheHighestLevelEachNotchGoes30Higher) {
  ASSERT_TRUE(Run(u"camera unbound"));
  // The camera starts above the highest level, where the list has no next entry; each notch then
  // adds 30, from 140 to 170 and on to 200.
  Put({500.0f, 140.0f, 500.0f});
  for (int i = 0; i < 12; ++i) Step(120);
  Window(platform::WindowEvent::Wheel(-2));  // the first turn is one notch, whatever its size
  // Forty frames of 120 ms are 4.8 s, enough for the flight to end before the height is compared.
  for (int i = 0; i < 40; ++i) Step(120);
  EXPECT_NEAR(Camera().translation.y, 170.0f, 1e-3f);
  Window(platform::WindowEvent::Wheel(-1));
  for (int i = 0; i < 40; ++i) Step(120);
  EXPECT_NEAR(Camera().translation.y, 200.0f, 1e-3f);
}

TEST_F(CameraFlightTest, WithLeftAltTheWheelFliesAlongTheRayUnderTheCursor) {
  Put({500.0f, 50.0f, 500.0f});
  crvMat34 level = Camera();
  // Looks along +x without any tilt. All three rows are set together so that they stay
  // perpendicular, each of length 1.
  level.z = {1.0f, 0.0f, 0.0f};
  level.y = {0.0f, 1.0f, 0.0f};
  level.x = {0.0f, 0.0f, -1.0f};
  corvidEngSetCameraTransformation(level);
  Window(platform::WindowEvent::Motion(400, 300));  // the middle of the picture
  Key(kScanLeftAlt, true);
  for (int i = 0; i < 12; ++i) Step(120);
  // The start and the ray are read after the twelve frames, because the bound camera may still
  // have tilted into its pitch band during them.
  const crvVec3 start = Camera().translation;
  crvVec3 rayStart{}, direction{};
  ASSERT_TRUE(corvidEngGetPickRay(400, 300, rayStart, direction));
  Window(platform::WindowEvent::Wheel(1));
  for (int i = 0; i < 40; ++i) Step(120);
  const crvVec3 end = Camera().translation;
  // (height above the lowest level x 0.28 + 4) a notch, flown twice over along the ray.
  const float expected = 2.0f * ((50.0f - 1.3f) * 0.28f + 4.0f);
  const crvVec3 moved = end - start;
  // The dot product with the ray's direction gives the way flown along the ray.
  EXPECT_NEAR(moved.x * direction.x + moved.y * direction.y + moved.z * direction.z, expected, 0.3f);
}

// Ground rising by 0.1 a unit along x (64 samples over 1024 units).
std::unique_ptr<crv::HeightMap> Slope() {
  // The samples are 1024 / 64 = 16 units apart, so the height grows by 1.6 from one column to the
  // next and is the same in every row.
  constexpr uint16_t kSamples = 64;
  std::vector<float> heights;
  for (uint16_t row = 0; row < kSamples; ++row) {
    for (uint16_t column = 0; column < kSamples; ++column) heights.push_back(0.1f * column * 1024.0f / kSamples);
  }
  const std::vector<uint8_t> bytes = test::HeightMapFile(kSamples, kSamples, heights);
  auto map = std::make_unique<crv::HeightMap>();
  EXPECT_TRUE(map->loadFromFileData(bytes.data(), bytes.size(), 1024.0f, 1024.0f, u"slope"));
  return map;
}

TEST_F(CameraFlightTest, UpASlopeFromTheLowestLevelTheCameraEndsOneTerrainStepAbove) {
  // Each call takes over the map it is given, so the two places get a map of their own. The
  // heights below are read through the second one.
  crvMain::pSceneManager->setHeightMap(Slope());
  crvMain::pSceneManager->setHeightMap_Ext(Slope());
  const float g = corvidEngGetPointMapHeight_Ext(500.0f, 500.0f);
  // Makes sure that the slope is really in use; on flat ground at height 0 the rest would prove
  // nothing.
  ASSERT_GT(g, 10.0f);
  Put({500.0f, g + 1.3f, 500.0f});
  for (int i = 0; i < 12; ++i) Step();
  crvVec3 before = Camera().translation;
  ASSERT_NEAR(before.y - g, 1.3f, 1e-3f);
  Key(kScanUp, true);
  bool climbed = false;
  for (int i = 0; i < 10 && !climbed; ++i) {
    Step();
    const crvVec3 now = Camera().translation;
    // No way has been made in this frame yet, so `before` still holds the right place and the loop
    // goes on. Only the first moving frame is measured.
    if (now.x == before.x) continue;
    climbed = true;
    // The ground below the old and the new place. If it rises by 0.05 in this frame, the camera
    // ends 1.35 above the new ground instead of 1.3.
    const float g0 = corvidEngGetPointMapHeight_Ext(before.x, before.z);
    const float g1 = corvidEngGetPointMapHeight_Ext(now.x, now.z);
    ASSERT_GT(g1, g0);
    // Terrain following, then the lowest-level limit measured from the height before it.
    EXPECT_NEAR(now.y - g1, 1.3f + (g1 - g0), 1e-3f);
  }
  // Without this check a camera that never moved would pass, as the comparison in the loop would
  // not be reached.
  EXPECT_TRUE(climbed);
}

TEST_F(CameraFlightTest, BoundAtTheLowestLevelANotchDownMovesNothing) {
  Put({500.0f, 1.3f, 500.0f});
  for (int i = 0; i < 20; ++i) Step();
  // The height is read after the camera has settled, so the comparison is with where it really
  // rests. The same notch would take an unbound camera 10 lower.
  const float y = Camera().translation.y;
  Window(platform::WindowEvent::Wheel(1));
  for (int i = 0; i < 20; ++i) Step();
  EXPECT_NEAR(Camera().translation.y, y, 1e-4f);
}

TEST_F(CameraFlightTest, TheCameraCommandSetsAndPrintsItsParameters) {
  ASSERT_TRUE(Run(u"camera move_speed + 10"));
  EXPECT_EQ(camera->GetMoveSpeed(), 110.0f);
  // The result is cut at zero: 110 - 500 gives 0 and no negative speed.
  ASSERT_TRUE(Run(u"camera move_speed - 500"));
  EXPECT_EQ(camera->GetMoveSpeed(), 0.0f);
  // A relative change counts in whole numbers, so 2.5 adds 2, while a value set directly keeps its
  // fraction.
  ASSERT_TRUE(Run(u"camera move_speed + 2.5"));
  EXPECT_EQ(camera->GetMoveSpeed(), 2.0f);
  ASSERT_TRUE(Run(u"camera move_speed 2.5"));
  EXPECT_EQ(camera->GetMoveSpeed(), 2.5f);

  ASSERT_TRUE(Run(u"camera init_altitude 2 100"));
  // Twelve levels whose distances grow with the square of the index: level i is 2 + 98 x (i /
  // 11)^2. For i = 1 that is 2.81, for i = 5 it is 22.25, and the ends are met exactly.
  const std::vector<float> expected = {2, 2.81f, 5.24f, 9.29f, 14.96f, 22.25f, 31.16f, 41.69f, 53.83f, 67.6f, 82.99f, 100};
  ASSERT_EQ(camera->GetAltitudeLevels().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(camera->GetAltitudeLevels()[i], expected[i], 0.01f) << i;
  ASSERT_TRUE(Run(u"camera init_altitude 5"));
  EXPECT_EQ(camera->GetAltitudeLevels().size(), expected.size()) << "one value prints the list";
  // The printed list also goes to the clipboard; rfind from position 0 gives 0 only if the text
  // begins with these words.
  EXPECT_EQ(platform::GetClipboardText().rfind(u"camera altitude 2.000000 2.809917", 0), 0u);

  // The capture starts here, so the lines printed by the commands above are not among those
  // counted.
  test::LogCapture console(kv::kLogChannelConsole, u"test://console");
  // Without a value this parameter is an error, while face_rot without one prints its current
  // value and succeeds.
  EXPECT_FALSE(Run(u"camera mouse_scroll"));
  EXPECT_TRUE(Run(u"camera mouse_scroll 1"));
  EXPECT_TRUE(Run(u"camera face_rot"));
  const std::vector<std::u16string> lines = console.Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), u"Error: Parameters format not correct"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), u"current value of \"face_rot\" is '0'"), 1);
}

TEST_F(CameraFlightTest, ThePrintedSetLineRestoresThePose) {
  for (int i = 0; i < 12; ++i) Step();
  // Turning and moving at once gives a pose whose heading and place both differ from the start, so
  // a restored start pose could not pass for it.
  Key(kScanQ, true);
  Key(kScanUp, true);
  for (int i = 0; i < 10; ++i) Step();
  Key(kScanQ, false);
  Key(kScanUp, false);
  Step();
  const crvMat34 pose = Camera();
  // Without numbers the command prints the pose as a complete "camera set" line and puts it in the
  // clipboard, from where it can be run as it is.
  ASSERT_TRUE(Run(u"camera set"));
  const std::u16string line = platform::GetClipboardText();
  ASSERT_EQ(line.rfind(u"camera set ", 0), 0u);
  camera->SetWorldSize(1024, 1024);
  ASSERT_TRUE(Run(line.c_str()));
  const crvMat34 back = Camera();
  // Numbers printed as text lose some digits, hence the tolerances; the place on the map and the
  // heading are compared.
  EXPECT_NEAR(back.translation.x, pose.translation.x, 1e-3f);
  EXPECT_NEAR(back.translation.z, pose.translation.z, 1e-3f);
  EXPECT_NEAR(back.z.x, pose.z.x, 1e-5f);
  EXPECT_NEAR(back.z.z, pose.z.z, 1e-5f);
}

TEST_F(CameraFlightTest, EqualFirstAndLastLevelsGiveNoNaN) {
  // The range between the first and last level is zero here, so any fraction of it would be 0 / 0.
  // A NaN that got into the pose would stay there from frame to frame.
  ASSERT_TRUE(Run(u"camera init_altitude 50 50"));
  for (int i = 0; i < 12; ++i) Step();
  // Two keys and the wheel act together, so several ways of changing the camera's height or tilt
  // work with the empty range in the same frames.
  Key(kScanPageUp, true);
  Key(kScanKeypadPlus, true);
  Window(platform::WindowEvent::Wheel(-1));
  for (int i = 0; i < 10; ++i) Step();
  const crvMat34 m = Camera();
  for (const float v : {m.x.x, m.x.y, m.x.z, m.y.x, m.y.y, m.y.z, m.z.x, m.z.y, m.z.z, m.translation.x,
                        m.translation.y, m.translation.z}) {
    EXPECT_FALSE(std::isnan(v));
  }
  EXPECT_FALSE(std::isnan(camera->GetPitchFraction()));
  // With one altitude as both the lowest and the highest, the camera is held at 50 whatever the
  // input asks for.
  EXPECT_NEAR(m.translation.y, 50.0f, 1e-3f);
}

}  // namespace
