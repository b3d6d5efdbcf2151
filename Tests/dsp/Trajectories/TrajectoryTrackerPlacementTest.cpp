// Placing a tracker's path: its reference point lands on the given point, turned about it; and the
// member poses a tracker without the timed path refuses.
#include <gtest/gtest.h>

#include "dsp/Trajectories/TerrainHeight.h"
#include "dsp/Trajectories/Trajectory.h"
#include "dsp/Trajectories/TrajectoryTracker.h"

namespace {

constexpr float kHalfPi = 1.5707964f;

void ExpectNear(const crvVec3& got, const crvVec3& want) {
  EXPECT_NEAR(got.x, want.x, 1e-5f);
  EXPECT_NEAR(got.y, want.y, 1e-5f);
  EXPECT_NEAR(got.z, want.z, 1e-5f);
}

TEST(TrajectoryTrackerPlacement, TheReferencePointLandsOnTheOriginTurnedAboutIt) {
  dsp::TrajectoryGround path;
  path.m_Origin.translation = {1.0f, 0.0f, 2.0f};
  dsp::TrajectoryTrackerBase tracker(&path);
  crvMat34 at;
  at.translation = {10.0f, 3.0f, 20.0f};
  tracker.SetOrigin(at);
  ExpectNear(tracker.m_Transformation.transform({1.0f, 0.0f, 2.0f}), {10.0f, 3.0f, 20.0f});
  ExpectNear(tracker.m_Transformation.transform({2.0f, 0.0f, 2.0f}), {11.0f, 3.0f, 20.0f});
}

TEST(TrajectoryTrackerPlacement, OnTheGroundTheYawTurnsThePathAboutTheUpAxisAtTheTerrainHeight) {
  dsp::SetTerrainHeightQuery([](float x, float z) { return x + z; });
  dsp::TrajectoryGround path;
  path.m_Origin.translation = {1.0f, 0.0f, 2.0f};
  dsp::TrajectoryTrackerBase tracker(&path);
  tracker.SetOriginOnGround(10.0f, 20.0f, kHalfPi);
  dsp::SetTerrainHeightQuery(nullptr);
  ExpectNear(tracker.m_Transformation.transform({1.0f, 0.0f, 2.0f}), {10.0f, 30.0f, 20.0f});
  // The axes are [cos, 0, -sin; 0, 1, 0; sin, 0, cos]: a step along the path's x goes against the
  // world's z, one along its z along the world's x.
  ExpectNear(tracker.m_Transformation.transform({2.0f, 0.0f, 2.0f}), {10.0f, 30.0f, 19.0f});
  ExpectNear(tracker.m_Transformation.transform({1.0f, 0.0f, 3.0f}), {11.0f, 30.0f, 20.0f});
}

TEST(TrajectoryTrackerPlacement, WithoutTheTimedPathNoMemberHasAPoseAndTheOutputStaysAsItWas) {
  dsp::TrajectoryGround path;
  dsp::TrajectoryTrackerBase tracker(&path);
  crvMat34 out;
  out.translation = {5.0f, 6.0f, 7.0f};
  EXPECT_FALSE(tracker.GetMemberTransform(0, out));
  EXPECT_FALSE(tracker.GetMemberEndTransform(0, out));
  ExpectNear(out.translation, {5.0f, 6.0f, 7.0f});
}

}  // namespace
