// The test flight along a display trajectory on the headless engine: the camera taken over,
// bound and locked while the first member flies, and everything put back at the end.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/Camera/CameraHandler.h"
#include "dsp/Camera/TestAirTrajectoryCameraModifier.h"
#include "dsp/Trajectories/Trajectory.h"
#include "dsp/Trajectories/TrajectoryTracker.h"
#include "engine/Core/Timer.h"
#include "engine/Facade/corvidEng.h"
#include "tests/Support/LogCapture.h"
#include "tests/engine/Core/FreshEngineTimer.h"
#include "tests/engine/Facade/FacadeReset.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

using Modifier = app::TestAirTrajectoryCameraModifier;

// Messages compares these banners with whole log lines, character for character. kRule and
// kEndRule differ in length, so one cannot stand in for the other.
const std::u16string kRule = u"============================================================================";
const std::u16string kBegin = u"============ TestAirTrajectoryCameraModifier::BeginTrajectoryTest ==========";
const std::u16string kEnd = u"============ TestAirTrajectoryCameraModifier::EndTrajectoryTest ==========";
const std::u16string kEndRule = u"==========================================================================";

// Compares component by component. The default tolerance suits unit axes; positions in flight pass
// a wider one.
void ExpectNear(const crvVec3& a, const crvVec3& b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// A tracker that notes its deletion.
class NotedTracker : public dsp::TrajectoryTrackerBase {
 public:
  // Holds the flag by reference and writes it in the destructor, so the flag must outlive the
  // tracker. The path is passed on as a plain pointer and stays the fixture's.
  NotedTracker(const dsp::TrajectoryBase* path, bool& deleted) : TrajectoryTrackerBase(path), m_deleted(deleted) {}
  ~NotedTracker() override { m_deleted = true; }

 private:
  bool& m_deleted;
};

// Each test runs on a fresh engine with one camera handler, one modifier and a straight path whose
// positions can be worked out by hand. Tests hand a tracker to the modifier, step time with Frame
// and read the result back from the engine's camera. The tracker flag, the handler's lock count
// and its bound mode show whether a flight has been wound up.
class TestFlight : public testing::Test {
 protected:
  void SetUp() override {
    test::ResetEngineFacade();
    ASSERT_TRUE(test::StartEngineFacade(64, 48));
    test::StartFreshEngineTimer();
    // The expected positions rest on this mode: each timer update counts as 0.25 s, whatever the
    // wall clock says, so a frame covers 2.5 units at 10 units a second.
    corvidEngSetTimeMode(4, 1.0f);
    handler = new app::CameraHandler();
    kv::SubsystemRegistry::RegisterSubsystem(handler);
    // A start pose far from the path, so a camera put back cannot be mistaken for one still in
    // flight.
    corvidEngSetCameraTransformation(kStart);
    // Along +x at 10 units a second for 2 s, 50 up, every key turned to look along +x (a turn of
    // 90 degrees about the vertical).
    const float h = std::sqrt(0.5f);
    // The keys lie at x = 0, 10 and 20 with times 0, 1 and 2.
    for (int i = 0; i < 3; ++i) {
      path.m_points.emplace_back();
      path.m_points.back().m_T = {10.0f * static_cast<float>(i), 50.0f, 0.0f};
      path.m_points.back().m_fTime = static_cast<float>(i);
      path.m_points.back().m_orientation = crvQuat{0.0f, h, 0.0f, h};
    }
    // The first key alone gets a formation, with a single member at zero offset, so the expected
    // seat is the path's own point with nothing added.
    path.m_points[0].m_formation = std::make_unique<dsp::FormationBase>();
    path.m_points[0].m_formation->m_LocalPosition = {{0.0f, 0.0f, 0.0f}};
    path.m_bMoveOnTerrain = false;
    // Comes after the keys are filled in, since the segments are built from them.
    path.BuildSegments();
    flight = Modifier::Create(false);
  }
  // The modifier goes first, so the checks see what its release left behind, and the handler is
  // read before its shutdown. A test may have released the modifier already; the second call must
  // then do no harm.
  void TearDown() override {
    Modifier::Release();
    EXPECT_EQ(handler->GetLockCount(), 0);
    EXPECT_TRUE(handler->GetModifiers().empty());
    kv::SubsystemRegistry::ShutdownSubsystem(handler);
    corvidEngSetTimeMode(0, 1.0f);
    test::StartFreshEngineTimer();
    test::ResetEngineFacade();
  }
  // Every tracker made here writes the same flag and flies the same path, so a test that starts
  // two must reset the flag between them.
  std::unique_ptr<dsp::TrajectoryTrackerBase> Tracker() { return std::make_unique<NotedTracker>(&path, deleted); }
  // The timer moves before the modifier updates, so the update works with the new frame's time.
  void Frame() {
    crv::getEngineTimer()->update();
    flight->Update();
  }
  static crvMat34 Camera() {
    crvMat34 m;
    corvidEngGetCameraLocalTransformation(m);
    return m;
  }
  // Keeps the lines with a run of five equals signs, so other output on the file channel does not
  // upset the comparison.
  static std::vector<std::u16string> Messages(const test::LogCapture& log) {
    std::vector<std::u16string> lines;
    for (const std::u16string& line : log.Lines()) {
      if (line.find(u"=====") != std::u16string::npos) lines.push_back(line);
    }
    return lines;
  }

  const crvMat34 kStart = [] {
    crvMat34 m;
    m.translation = {300.0f, 40.0f, 200.0f};
    return m;
  }();
  app::CameraHandler* handler = nullptr;
  Modifier* flight = nullptr;
  dsp::TrajectoryGround path;
  bool deleted = false;
};

TEST_F(TestFlight, TheCameraFliesInTheFirstMembersSeatAndComesBackWithItsBoundModeAndLock) {
  // Starts unbound so that both changes show: the flight must bind the camera and the end must
  // unbind it again.
  handler->SetBound(false);
  Frame();
  EXPECT_EQ(Camera(), kStart) << "idle until a test begins";

  test::LogCapture log(kv::kLogChannelFile);
  ASSERT_TRUE(flight->BeginTrajectoryTest(Tracker()));
  EXPECT_TRUE(flight->IsTesting());
  EXPECT_TRUE(flight->IsActive());
  EXPECT_TRUE(handler->IsBound()) << "the modifiers run only on a bound camera";
  EXPECT_EQ(handler->GetLockCount(), 1);
  EXPECT_EQ(Messages(log), (std::vector<std::u16string>{kRule, kBegin}));

  // Frames of 0.25 s: the seat moves along +x and looks that way.
  for (int i = 1; i <= 8; ++i) {
    Frame();
    const crvMat34 seat = Camera();
    // Frame 1 expects x = 2.5 and frame 8 expects x = 20, the last key. The tolerance of 0.05
    // units equals 5 ms of flight.
    ExpectNear(seat.translation, {2.5f * static_cast<float>(i), 50.0f, 0.0f}, 0.05f);
    ExpectNear(seat.z, {1.0f, 0.0f, 0.0f});
    ExpectNear(seat.y, {0.0f, 1.0f, 0.0f});
    // Follows from the other two axes: y cross z is (0, 1, 0) x (1, 0, 0) = (0, 0, -1).
    ExpectNear(seat.x, {0.0f, 0.0f, -1.0f});
  }
  // Eight frames reach 2.0 s exactly, the time of the last key, and the flight must not be over
  // yet.
  EXPECT_FALSE(deleted);
  Frame();  // 2.25 s: past the path's end
  // One frame more than needed to pass the end, so the test does not pin which of the two winds up
  // the flight.
  Frame();
  EXPECT_TRUE(deleted);
  EXPECT_FALSE(flight->IsTesting());
  EXPECT_FALSE(flight->IsActive());
  EXPECT_EQ(Camera(), kStart);
  EXPECT_FALSE(handler->IsBound()) << "unbound as it was";
  EXPECT_EQ(handler->GetLockCount(), 0);
  EXPECT_EQ(Messages(log), (std::vector<std::u16string>{kRule, kBegin, kEnd, kEndRule}));
}

TEST_F(TestFlight, ANullTrackerIsRefusedAndASecondTestStartsFromTheCameraTheFirstFound) {
  test::LogCapture log(kv::kLogChannelFile);
  EXPECT_FALSE(flight->BeginTrajectoryTest(nullptr));
  EXPECT_FALSE(flight->IsActive());
  EXPECT_EQ(handler->GetLockCount(), 0);

  ASSERT_TRUE(flight->BeginTrajectoryTest(Tracker()));
  Frame();
  Frame();
  EXPECT_FALSE(Camera() == kStart);
  EXPECT_FALSE(deleted);
  // Starting again mid-flight must drop the first tracker at once, yet take no second lock.
  ASSERT_TRUE(flight->BeginTrajectoryTest(Tracker()));
  EXPECT_TRUE(deleted) << "the first tracker went";
  deleted = false;
  EXPECT_EQ(handler->GetLockCount(), 1);
  Frame();
  flight->EndTrajectoryTest();
  // Had the second test remembered the camera it found, this would be a point on the path instead
  // of the start pose.
  EXPECT_EQ(Camera(), kStart);
  // This test never unbinds the handler, so bound is the mode to come back to.
  EXPECT_TRUE(handler->IsBound());
  EXPECT_EQ(handler->GetLockCount(), 0);
  flight->EndTrajectoryTest();  // no test: nothing

  // Released mid-flight, the camera still comes back.
  ASSERT_TRUE(flight->BeginTrajectoryTest(Tracker()));
  Frame();
  Modifier::Release();
  EXPECT_TRUE(deleted);
  EXPECT_EQ(Camera(), kStart);
  EXPECT_EQ(handler->GetLockCount(), 0);
}

}  // namespace
