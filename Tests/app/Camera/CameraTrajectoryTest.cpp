// Camera trajectories through key poses on the headless engine (whose camera an unbuilt path
// answers with), and the blend of two poses.
#include <gtest/gtest.h>

#include <cmath>

#include "app/Camera/CameraTrajectory.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Math/crvMatrix.h"
#include "tests/engine/Facade/FacadeReset.h"

namespace {

// Builds camera paths from key poses, samples them by time and compares the answers with poses
// worked out by hand; two further groups check the blend of two poses. A path collects keys with
// AddKey, turns them into position, view and up tracks when built, and answers GetTransform from
// those tracks. Until it can be built it answers with the engine's camera, which the fixture sets
// to a known pose, and a fixed pose overrides both. Yawed supplies the keys as well as the
// expected results.
constexpr float kDegree = 3.14159265f / 180.0f;

// Level, looking along (sin a, 0, cos a) with a in degrees; right = up x view.
crvMat34 Yawed(float degrees, const crvVec3& position) {
  const float a = degrees * kDegree;
  crvMat34 m;
  // At 90 degrees x is (0, 0, -1) and z is (1, 0, 0), so a positive angle turns the view from +z
  // towards +x.
  m.x = {std::cos(a), 0.0f, -std::sin(a)};
  m.y = {0.0f, 1.0f, 0.0f};
  m.z = {std::sin(a), 0.0f, std::cos(a)};
  m.translation = position;
  return m;
}

// The tolerance is absolute and applies to each component, not to the distance between the
// vectors.
void ExpectNear(const crvVec3& a, const crvVec3& b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

void ExpectNear(const crvMat34& a, const crvMat34& b, float tolerance = 1e-4f) {
  ExpectNear(a.x, b.x, tolerance);
  ExpectNear(a.y, b.y, tolerance);
  ExpectNear(a.z, b.z, tolerance);
  ExpectNear(a.translation, b.translation, tolerance);
}

// Asserted ahead of the near comparisons, so that a NaN or infinity is reported as such and ends
// the test.
bool Finite(const crvMat34& m) {
  for (const crvVec3& v : {m.x, m.y, m.z, m.translation}) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
  }
  return true;
}

class CameraTrajectoryTest : public testing::Test {
 protected:
  void SetUp() override {
    test::ResetEngineFacade();
    ASSERT_TRUE(test::StartEngineFacade(64, 48));
    // The yaw and position differ from those of the keys and the fixed pose, so an answer taken
    // from the live camera is unmistakable.
    corvidEngSetCameraTransformation(m_live);
  }
  void TearDown() override { test::ResetEngineFacade(); }

  const crvMat34 m_live = Yawed(30.0f, {7.0f, 40.0f, 9.0f});
};

TEST_F(CameraTrajectoryTest, WithoutTwoKeysThePathNeverBuildsAndAnswersTheLiveCameraOrTheFixedPose) {
  // The first argument is the duration, in the unit of GetTransform's time; the second closes the
  // path.
  app::CameraTrajectory path(4.0f, false, 0.0f, app::CameraTrajectory::kOwnOrientation);
  crvMat34 out;
  path.GetTransform(1.0f, out);
  EXPECT_EQ(out, m_live) << "no keys";
  path.AddKey(Yawed(0.0f, {1.0f, 2.0f, 3.0f}), false);
  // One key is not enough: Build reports failure, and the path stays unbuilt after GetTransform
  // too.
  EXPECT_FALSE(path.Build());
  path.GetTransform(1.0f, out);
  EXPECT_FALSE(path.IsBuilt());
  EXPECT_EQ(out, m_live) << "one key";
  EXPECT_EQ(path.GetTotalLength(), 0.0f);

  const crvMat34 fixed = Yawed(90.0f, {5.0f, 5.0f, 5.0f});
  path.SetFixedTransform(fixed);
  path.GetTransform(1.0f, out);
  EXPECT_EQ(out, fixed);
  // With this second key the path could be built, so the unchanged answer shows that the fixed
  // pose is preferred.
  path.AddKey(Yawed(0.0f, {11.0f, 2.0f, 3.0f}), false);
  path.GetTransform(1.0f, out);
  EXPECT_EQ(out, fixed) << "the fixed pose wins over a path that could be built";
}

TEST_F(CameraTrajectoryTest, AStraightPathIsSampledByArcLengthAndEndsAtItsLastKeyPastItsDuration) {
  app::CameraTrajectory path(2.0f, false, 0.0f, app::CameraTrajectory::kOwnOrientation);
  path.AddKey(Yawed(0.0f, {10.0f, 5.0f, 0.0f}), false);
  path.AddKey(Yawed(0.0f, {20.0f, 5.0f, 0.0f}), false);
  // true puts the key in front of the others, so the path runs through x = 0, 10 and 20.
  path.AddKey(Yawed(0.0f, {0.0f, 5.0f, 0.0f}), true);
  EXPECT_FALSE(path.IsBuilt());
  // Asking for the length builds the path on demand, which is why IsBuilt changes from false to
  // true around this line.
  EXPECT_NEAR(path.GetTotalLength(), 20.0f, 1e-3f);
  EXPECT_TRUE(path.IsBuilt());
  ASSERT_EQ(path.GetPositions().size(), 3u);
  EXPECT_EQ(path.GetPositions().front().value, (crvVec3{0.0f, 5.0f, 0.0f}));

  crvMat34 out;
  // Time 0.5 of 2 is a quarter of the length 20, hence x = 5; time 1.5 gives x = 15.
  path.GetTransform(0.5f, out);
  ExpectNear(out, Yawed(0.0f, {5.0f, 5.0f, 0.0f}), 1e-3f);
  path.GetTransform(1.5f, out);
  ExpectNear(out, Yawed(0.0f, {15.0f, 5.0f, 0.0f}), 1e-3f);
  path.GetTransform(50.0f, out);
  ExpectNear(out, Yawed(0.0f, {20.0f, 5.0f, 0.0f}), 1e-3f);
  path.GetTransform(-3.0f, out);  // no time before the start
  ExpectNear(out, Yawed(0.0f, {0.0f, 5.0f, 0.0f}), 1e-3f);

  // A path of no duration, or one flown at a speed, answers its end or its time.
  path.SetDuration(0.0f);
  // With a duration of 0 even time 0 counts as the end, so the last key is returned.
  path.GetTransform(0.0f, out);
  ExpectNear(out.translation, {20.0f, 5.0f, 0.0f}, 1e-3f);
  path.SetSpeed(5.0f);
  // The speed sets the duration through the length: 20 / 5 = 4. At time 3 the camera has then
  // covered 15.
  EXPECT_NEAR(path.GetDuration(), 4.0f, 1e-3f);
  path.SetSpeed(0.0f);
  EXPECT_NEAR(path.GetDuration(), 4.0f, 1e-3f) << "no speed keeps the duration";
  path.GetTransform(3.0f, out);
  ExpectNear(out.translation, {15.0f, 5.0f, 0.0f}, 1e-3f);
}

TEST_F(CameraTrajectoryTest, TwoEqualKeysGiveTheirPoseWithoutNaN) {
  app::CameraTrajectory path(1.0f, false, 0.0f, app::CameraTrajectory::kOwnOrientation);
  const crvMat34 key = Yawed(45.0f, {3.0f, 4.0f, 5.0f});
  path.AddKey(key, false);
  path.AddKey(key, false);
  // The number of keys decides whether a path can be built, not the distance between them. With a
  // length of 0, a fraction of the length would be 0 / 0, so times at the start, inside, at the
  // end and beyond are all tried.
  ASSERT_TRUE(path.Build());
  EXPECT_EQ(path.GetTotalLength(), 0.0f);
  for (float time : {0.0f, 0.5f, 1.0f, 7.0f}) {
    crvMat34 out;
    path.GetTransform(time, out);
    ASSERT_TRUE(Finite(out)) << time;
    ExpectNear(out, key);
  }
}

TEST_F(CameraTrajectoryTest, KeysLookAtThePointExceptOneTooNearIt) {
  const crvVec3 target{0.0f, 0.0f, 0.0f};
  // Passing a point in place of a mode selects kLookAtPoint.
  app::CameraTrajectory path(1.0f, false, 0.0f, target);
  EXPECT_EQ(path.GetMode(), app::CameraTrajectory::kLookAtPoint);
  path.AddKey(Yawed(0.0f, {0.0f, 0.0f, 0.01f}), false);  // 0.01 from the point: keeps its view
  path.AddKey(Yawed(0.0f, {0.0f, 0.0f, 10.0f}), false);
  path.AddKey(Yawed(0.0f, {10.0f, 0.0f, 0.0f}), false);
  ASSERT_TRUE(path.Build());
  // Looking at the target from z = 0.01 would give -z; the +z found here is the key's own view.
  ExpectNear(path.GetForwards()[0].value, {0.0f, 0.0f, 1.0f});
  ExpectNear(path.GetForwards()[1].value, {0.0f, 0.0f, -1.0f});
  ExpectNear(path.GetForwards()[2].value, {-1.0f, 0.0f, 0.0f});
  for (size_t i = 0; i < 3; ++i) ExpectNear(path.GetUps()[i].value, {0.0f, 1.0f, 0.0f});
  crvMat34 out;
  path.GetTransform(1.0f, out);
  // At the end the camera stands at x = 10 and looks back along -x, which is a yaw of -90.
  ExpectNear(out, Yawed(-90.0f, {10.0f, 0.0f, 0.0f}), 1e-3f);
}

TEST_F(CameraTrajectoryTest, LookAtTurnsByTheRollAndLooksDownWithTheGroundXAxisAsRight) {
  crvMat34 pose;
  pose.translation = {0.0f, 0.0f, 0.0f};
  // Without roll, right would be +x and up +y. The quarter turn about the view carries right to +y
  // and up to -x.
  ASSERT_TRUE(app::CameraTrajectory::LookAt(pose, {0.0f, 0.0f, 5.0f}, 90.0f * kDegree));
  ExpectNear(pose.z, {0.0f, 0.0f, 1.0f});
  ExpectNear(pose.x, {0.0f, 1.0f, 0.0f});
  ExpectNear(pose.y, {-1.0f, 0.0f, 0.0f});
  // Straight down, the view is parallel to the world's up, so their cross product is zero and
  // gives no right axis. With +x used instead, up = view x right = (0, 0, 1).
  ASSERT_TRUE(app::CameraTrajectory::LookAt(pose, {0.0f, -5.0f, 0.0f}, 0.0f));
  ExpectNear(pose.z, {0.0f, -1.0f, 0.0f});
  ExpectNear(pose.x, {1.0f, 0.0f, 0.0f});
  ExpectNear(pose.y, {0.0f, 0.0f, 1.0f});
  const crvMat34 kept = pose;
  // A point 0.02 away is too near to give a direction: the call returns false and the pose keeps
  // its axes, without the roll.
  EXPECT_FALSE(app::CameraTrajectory::LookAt(pose, {0.0f, 0.02f, 0.0f}, 1.0f));
  EXPECT_EQ(pose, kept);
}

TEST_F(CameraTrajectoryTest, AlongThePathEveryKeyLooksTowardsItsNeighbours) {
  app::CameraTrajectory path(1.0f, false, 0.0f, app::CameraTrajectory::kAlongPath);
  // The keys' own views point along -z, so none of the directions expected below can come from
  // them.
  path.AddKey(Yawed(180.0f, {0.0f, 3.0f, 0.0f}), false);
  path.AddKey(Yawed(180.0f, {10.0f, 3.0f, 0.0f}), false);
  path.AddKey(Yawed(180.0f, {10.0f, 3.0f, 10.0f}), false);
  ASSERT_TRUE(path.Build());
  // An end key has one neighbour: the first looks to the next key, the last along the line from
  // the one before it.
  ExpectNear(path.GetForwards()[0].value, {1.0f, 0.0f, 0.0f});
  const float h = std::sqrt(0.5f);
  ExpectNear(path.GetForwards()[1].value, {h, 0.0f, h});  // the chord of both neighbours
  ExpectNear(path.GetForwards()[2].value, {0.0f, 0.0f, 1.0f});
  crvMat34 out;
  path.GetTransform(0.0f, out);
  ExpectNear(out, Yawed(90.0f, {0.0f, 3.0f, 0.0f}), 1e-3f);
}

TEST_F(CameraTrajectoryTest, AClosedPathReturnsToItsFirstKey) {
  app::CameraTrajectory path(3.0f, true, 0.0f, app::CameraTrajectory::kOwnOrientation);
  EXPECT_TRUE(path.IsClosed());
  path.AddKey(Yawed(0.0f, {0.0f, 0.0f, 0.0f}), false);
  path.AddKey(Yawed(0.0f, {10.0f, 0.0f, 0.0f}), false);
  path.AddKey(Yawed(90.0f, {10.0f, 0.0f, 10.0f}), false);
  ASSERT_TRUE(path.Build());
  // Closing appends a copy of the first key, so three keys give four positions.
  ASSERT_EQ(path.GetPositions().size(), 4u);
  EXPECT_EQ(path.GetPositions().back().value, path.GetPositions().front().value);
  EXPECT_EQ(path.GetForwards().back().value, path.GetForwards().front().value);
  // The straight sides measure 10, 10 and about 14.14, and a curve through the same keys cannot be
  // shorter.
  EXPECT_GT(path.GetTotalLength(), 10.0f + 10.0f + 14.0f);
  crvMat34 out;
  path.GetTransform(3.0f, out);
  ExpectNear(out, Yawed(0.0f, {0.0f, 0.0f, 0.0f}), 1e-3f);

  // Removing keys leaves the built path as it was; Clear empties it (the fixed pose would stay).
  path.RemoveKey(true);
  EXPECT_TRUE(path.IsBuilt());
  // The count includes the closing copy, so removing one entry takes it from 4 to 3.
  EXPECT_EQ(path.GetPositions().size(), 3u);
  path.Clear();
  EXPECT_FALSE(path.IsBuilt());
  EXPECT_TRUE(path.GetPositions().empty());
  EXPECT_EQ(path.GetTotalLength(), 0.0f);
}

TEST(BlendTransforms, OutsideTheUnitRangeItGivesTheEndsAndInsideItBlends) {
  const crvMat34 from = Yawed(0.0f, {0.0f, 10.0f, 0.0f});
  const crvMat34 to = Yawed(90.0f, {4.0f, 10.0f, -8.0f});
  // out is both input and result: it carries the target pose in and the blend out, so it is filled
  // again before each call.
  crvMat34 out = to;
  app::BlendTransforms(-0.5f, from, out);
  EXPECT_EQ(out, from);
  out = to;
  app::BlendTransforms(1.5f, from, out);
  EXPECT_EQ(out, to);
  out = to;
  app::BlendTransforms(0.5f, from, out);
  ExpectNear(out, Yawed(45.0f, {2.0f, 10.0f, -4.0f}));

  // The shorter arc: from 170 to -170 degrees passes 180.
  out = Yawed(-170.0f, {});
  // The way through 180 is 20 degrees long, the other 340. Averaging the angles as numbers would
  // give 0, the opposite view.
  app::BlendTransforms(0.5f, Yawed(170.0f, {}), out);
  ExpectNear(out, Yawed(180.0f, {}));
}

TEST(BlendTransforms, EqualRotationsKeepTheRotationOfFromAndStillMove) {
  // With equal rotations the angle between them is 0, and slerp weights divided by its sine would
  // be 0 / 0. At a yaw of 180 the w of the rotation's quaternion also vanishes.
  for (float yaw : {0.0f, 30.0f, 90.0f, 180.0f}) {
    const crvMat34 from = Yawed(yaw, {0.0f, 0.0f, 0.0f});
    crvMat34 out = Yawed(yaw, {6.0f, 0.0f, 0.0f});
    app::BlendTransforms(0.25f, from, out);
    ASSERT_TRUE(Finite(out)) << yaw;
    // A quarter of the way from 0 to 6 is 1.5; the tolerance is tighter here because the rotation
    // should not change.
    ExpectNear(out, Yawed(yaw, {1.5f, 0.0f, 0.0f}), 1e-6f);
  }
}

}  // namespace
