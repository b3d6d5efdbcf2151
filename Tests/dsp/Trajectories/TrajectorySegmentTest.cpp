// The segment build of trajectories (curves, times, speeds, easing), the evaluation of segments at
// a time and at a distance, the cubic solver, and the key points with their formations.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "dsp/Trajectories/Trajectory.h"
#include "dsp/Trajectories/TrajectorySegment.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Archive/BinaryArchive.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

// Builds short trajectories from literal key points and checks the segments, times, speeds and
// positions that come out against values that can be worked out by hand. A list of these keys goes
// through the Path helper, which fills the key points first and then builds the segments once; the
// tests then read the built segments directly or ask them for positions, distances and velocities.
// Tests that need easing factors or formations fill the points themselves, and segments exist only
// after BuildSegments has run. The later tests leave the curves aside and cover the cubic solver,
// point defaults and copies, creation by name, and an archive round trip.
struct Key {
  crvVec3 at;
  // Seconds on the path's clock. A negative value means the point has no key time of its own, so
  // the build has to derive one.
  float time;
  bool corner = false;
};

// The points must all be in the list before BuildSegments runs, because a segment's tangents and a
// missing time depend on neighbouring points. Fields a Key doesn't carry keep their defaults, so
// these paths have even easing and no formations.
std::unique_ptr<dsp::TrajectoryGround> Path(std::initializer_list<Key> keys) {
  auto path = std::make_unique<dsp::TrajectoryGround>();
  for (const Key& key : keys) {
    dsp::TrajectoryPointBase point;
    point.m_T = key.at;
    point.m_fTime = key.time;
    point.m_bSplineBreak = key.corner;
    path->m_points.push_back(std::move(point));
  }
  path->BuildSegments();
  return path;
}

bool Finite(const crvVec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void ExpectNear(const crvVec3& got, const crvVec3& want, float tolerance = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

// Needs a vector of non-zero length; a zero vector would divide by zero and give NaN. It lets a
// test compare tangent directions without fixing their magnitudes.
crvVec3 Unit(const crvVec3& v) {
  const float length = std::sqrt(v.dot(v));
  return {v.x / length, v.y / length, v.z / length};
}

// A segment joins two neighbouring points, so n points give n - 1 segments and fewer than two give
// none. With no segments FindSegment answers -1, which callers must check before indexing.
TEST(TrajectoryBuild, NoneOrOneKeyPointMakesNoSegment) {
  EXPECT_TRUE(Path({})->m_splines.empty());
  EXPECT_TRUE(Path({{{1.0f, 2.0f, 3.0f}, 5.0f}})->m_splines.empty());
  dsp::TrajectoryBase bare;
  bare.BuildSegments();
  EXPECT_TRUE(bare.m_splines.empty());
  EXPECT_EQ(bare.FindSegment(0.0f), -1);
}

TEST(TrajectoryBuild, AStraightHundredUnitsInTenSecondsIsEvenInTimeAndDistance) {
  const auto path = Path({{{0.0f, 0.0f, 0.0f}, 0.0f}, {{100.0f, 0.0f, 0.0f}, 10.0f}});
  ASSERT_EQ(path->m_splines.size(), 1u);
  const dsp::TrajectorySegment& s = path->m_splines[0];
  EXPECT_NEAR(s.m_fLength, 100.0f, 1e-3f);
  EXPECT_NEAR(s.m_fVelocity, 10.0f, 1e-4f);
  EXPECT_NEAR(s.m_fStartVelocity, 10.0f, 1e-4f);
  EXPECT_FLOAT_EQ(s.m_fStartTime, 0.0f);
  EXPECT_NEAR(s.m_fEndTime, 10.0f, 1e-4f);
  EXPECT_TRUE(s.m_bInitialized);
  // Eleven samples bound ten equal steps, both ends included. With 100 units in 10 seconds, sample
  // i lies at time i and distance 10 * i.
  ASSERT_EQ(s.m_Time.size(), 11u);
  ASSERT_EQ(s.m_t.size(), 11u);
  for (size_t i = 0; i < s.m_Time.size(); ++i) {
    EXPECT_NEAR(s.m_Time[i], static_cast<float>(i), 1e-4f) << i;
    EXPECT_NEAR(s.m_l[i], 10.0f * static_cast<float>(i), 1e-3f) << i;
  }
  // Both easing factors are 1 here, and the cubic becomes the identity: a = 1 + 1 - 2 = 0, b = 3 -
  // 2 - 1 = 0, c = 1. The comparisons are exact because these sums have no rounding.
  for (const dsp::EasingCubic* cubic : {&s.m_timeCubic, &s.m_distanceCubic}) {
    EXPECT_EQ(cubic->a, 0.0f);
    EXPECT_EQ(cubic->b, 0.0f);
    EXPECT_EQ(cubic->c, 1.0f);
    EXPECT_EQ(cubic->d, 0.0f);
  }
  EXPECT_EQ(s.m_timeSolver.m_p, 0.0f) << "no reduced cubic without a cubic term";
  EXPECT_EQ(s.m_timeSolver.m_q, 0.0f);
  EXPECT_EQ(s.m_timeSolver.m_p3_27, 0.0f);
  for (float t : {0.0f, 2.5f, 7.0f, 10.0f}) ExpectNear(s.GetPositionAt(t), {10.0f * t, 0.0f, 0.0f});
  // The start value of -1 can't be a valid fraction, so the check also shows that the optional
  // output was written: 4 of 10 seconds is 0.4.
  float fraction = -1.0f;
  s.GetPositionAt(4.0f, &fraction);
  EXPECT_NEAR(fraction, 0.4f, 1e-5f);
  EXPECT_NEAR(s.GetDistanceAt(4.0f), 40.0f, 1e-3f);
}

// The middle point has no key time, so the whole stretch between the two timed points gets one
// speed: (30 + 70) / 10 = 10. The middle time follows from the length before it, 30 / 10 = 3.
TEST(TrajectoryBuild, AMissingKeyTimeSharesTheMeanSpeedUpToTheNextKeyTime) {
  const auto path =
      Path({{{0.0f, 0.0f, 0.0f}, 0.0f}, {{30.0f, 0.0f, 0.0f}, -1.0f}, {{100.0f, 0.0f, 0.0f}, 10.0f}});
  ASSERT_EQ(path->m_splines.size(), 2u);
  const dsp::TrajectorySegment& first = path->m_splines[0];
  const dsp::TrajectorySegment& second = path->m_splines[1];
  EXPECT_NEAR(first.m_fLength, 30.0f, 1e-3f);
  EXPECT_NEAR(second.m_fLength, 70.0f, 1e-3f);
  EXPECT_NEAR(first.m_fVelocity, 10.0f, 1e-4f);
  EXPECT_NEAR(second.m_fVelocity, 10.0f, 1e-4f);
  EXPECT_NEAR(first.m_fEndTime, 3.0f, 1e-4f);
  // Compared exactly, since neighbouring segments have to share the very same boundary time; a
  // rounding gap would leave instants that belong to neither.
  EXPECT_EQ(second.m_fStartTime, first.m_fEndTime);
  EXPECT_NEAR(second.m_fEndTime, 10.0f, 1e-4f);
  EXPECT_NEAR(second.m_fStartPosition, 30.0f, 1e-3f);
}

TEST(TrajectoryBuild, AFirstPointWithoutKeyTimeStartsAtZero) {
  const auto path = Path({{{0.0f, 0.0f, 0.0f}, -1.0f}, {{50.0f, 0.0f, 0.0f}, 10.0f}});
  ASSERT_EQ(path->m_splines.size(), 1u);
  EXPECT_EQ(path->m_splines[0].m_fStartTime, 0.0f);
  EXPECT_NEAR(path->m_splines[0].m_fVelocity, 5.0f, 1e-4f);
  EXPECT_NEAR(path->m_splines[0].m_fEndTime, 10.0f, 1e-4f);
}

// There is no later key time to spread a speed over, so the last two segments are marked with
// speed -1 and a negative end time. Speed 0 is a different state: it belongs to segments that have
// times but no usable speed.
TEST(TrajectoryBuild, TrailingPointsWithoutKeyTimesKeepNegativeTimesAndNoSpeed) {
  const auto path = Path({{{0.0f, 0.0f, 0.0f}, 0.0f},
                                           {{10.0f, 0.0f, 0.0f}, 5.0f},
                                           {{20.0f, 0.0f, 0.0f}, -1.0f},
                                           {{30.0f, 0.0f, 0.0f}, -1.0f}});
  ASSERT_EQ(path->m_splines.size(), 3u);
  EXPECT_NEAR(path->m_splines[0].m_fVelocity, 2.0f, 1e-4f);
  for (size_t i : {1u, 2u}) {
    EXPECT_EQ(path->m_splines[i].m_fVelocity, -1.0f) << i;
    EXPECT_LT(path->m_splines[i].m_fEndTime, 0.0f) << i;
  }
}

// Two equal key times give a segment without duration: speed 0, and no division by its zero
// duration may turn positions into NaN (the battle evaluates them on every client).
TEST(TrajectoryBuild, EqualKeyTimesGiveASpeedZeroSegmentWithFinitePositions) {
  const auto path = Path({{{0.0f, 0.0f, 0.0f}, 0.0f},
                                           {{10.0f, 0.0f, 0.0f}, 5.0f},
                                           {{20.0f, 0.0f, 0.0f}, 5.0f},
                                           {{30.0f, 0.0f, 0.0f}, 10.0f}});
  ASSERT_EQ(path->m_splines.size(), 3u);
  const dsp::TrajectorySegment& instant = path->m_splines[1];
  EXPECT_EQ(instant.m_fVelocity, 0.0f);
  EXPECT_EQ(instant.m_fStartTime, 5.0f);
  EXPECT_EQ(instant.m_fEndTime, 5.0f);
  // Without a duration the normalized time can't be a quotient, so it becomes a step: 0 before the
  // instant and 1 from the instant on. That is why the position is the segment's start at 4 and
  // its end at 5.
  EXPECT_EQ(instant.GetNormalizedTime(4.0f), 0.0f);
  EXPECT_EQ(instant.GetNormalizedTime(5.0f), 1.0f);
  // Times just before, at and just after the instant, so that both sides of the step are covered.
  for (float t : {4.99f, 5.0f, 5.01f}) {
    const crvVec3 at = instant.GetPositionAt(t);
    EXPECT_TRUE(Finite(at)) << t;
    EXPECT_TRUE(Finite(instant.GetVelocityAt(t))) << t;
    EXPECT_TRUE(std::isfinite(instant.GetDistanceAt(t))) << t;
  }
  ExpectNear(instant.GetPositionAt(4.0f), {10.0f, 0.0f, 0.0f});
  ExpectNear(instant.GetPositionAt(5.0f), {20.0f, 0.0f, 0.0f});
  for (float sample : instant.m_Time) EXPECT_EQ(sample, 5.0f);
  // This segment's own speed is 10 units / 5 seconds = 2, but its start speed is taken over from
  // the segment before it, which is 0.
  EXPECT_EQ(path->m_splines[2].m_fStartVelocity, 0.0f) << "the next segment starts at the speed before it";
}

// At a break each side takes its tangent from its own chord: +x on arrival, +z on leaving. Without
// one, both sides share the direction from the previous point to the next, (10, 0, 10), whose unit
// vector is (h, 0, h) with h = sqrt(0.5).
TEST(TrajectoryBuild, ASplineBreakMakesACornerOfOneSidedTangents) {
  struct Case {
    bool corner;
    crvVec3 arriving;  // direction at the end of the first segment
    crvVec3 leaving;   // direction at the start of the second
  };
  const float h = std::sqrt(0.5f);
  for (const Case& c : {Case{true, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}, Case{false, {h, 0.0f, h}, {h, 0.0f, h}}}) {
    SCOPED_TRACE(c.corner);
    const auto path =
        Path({{{0.0f, 0.0f, 0.0f}, 0.0f}, {{10.0f, 0.0f, 0.0f}, 1.0f, c.corner}, {{10.0f, 0.0f, 10.0f}, 2.0f}});
    ASSERT_EQ(path->m_splines.size(), 2u);
    ExpectNear(Unit(path->m_splines[0].m_spline.Tangent(1.0f)), c.arriving, 1e-4f);
    ExpectNear(Unit(path->m_splines[1].m_spline.Tangent(0.0f)), c.leaving, 1e-4f);
  }
}

// Both middle points are breaks so that the tangents between them depend on their own chord alone,
// which is zero. The curve then collapses to a point, although the segment still lasts from time 1
// to 2.
TEST(TrajectoryBuild, TwoCoincidentBreaksGiveAZeroLengthSegment) {
  const auto path = Path({{{0.0f, 0.0f, 0.0f}, 0.0f},
                                           {{5.0f, 0.0f, 0.0f}, 1.0f, true},
                                           {{5.0f, 0.0f, 0.0f}, 2.0f, true},
                                           {{5.0f, 0.0f, 5.0f}, 3.0f}});
  ASSERT_EQ(path->m_splines.size(), 3u);
  const dsp::TrajectorySegment& still = path->m_splines[1];
  EXPECT_EQ(still.m_fLength, 0.0f);
  EXPECT_EQ(still.m_spline.c, (crvVec3{})) << "no tangent without length";
  EXPECT_EQ(still.m_spline.a, (crvVec3{}));
  EXPECT_EQ(still.m_fVelocity, 0.0f);
  EXPECT_EQ(still.m_fEndTime, 2.0f) << "a speed-0 segment keeps the end time it was built with";
  ExpectNear(still.GetPositionAt(1.5f), {5.0f, 0.0f, 0.0f});
}

// A segment uses the right factors of its first point and the left factors of its second, as the
// slopes s and e at the two ends. The cubic through (0, 0) and (1, 1) then has a = s + e - 2, b =
// 3 - 2s - e and c = s. For time, s = 0.5 and e = 2 give 0.5, 0 and 0.5; for distance, s = 2 and e
// = 0.5 give 0.5, -1.5 and 2.
TEST(TrajectoryBuild, EasingFactorsShapeTheTimeAndDistanceCubics) {
  dsp::TrajectoryGround path;
  path.m_points.resize(2);
  path.m_points[1].m_T = {100.0f, 0.0f, 0.0f};
  path.m_points[1].m_fTime = 10.0f;
  path.m_points[0].m_fTimeTangentRight = 0.5f;
  path.m_points[1].m_fTimeTangentLeft = 2.0f;
  path.m_points[0].m_fPosTangentRight = 2.0f;
  path.m_points[1].m_fPosTangentLeft = 0.5f;
  path.BuildSegments();
  const dsp::TrajectorySegment& s = path.m_splines.at(0);
  EXPECT_FLOAT_EQ(s.m_timeCubic.a, 0.5f);
  EXPECT_FLOAT_EQ(s.m_timeCubic.b, 0.0f);
  EXPECT_FLOAT_EQ(s.m_timeCubic.c, 0.5f);
  // The stored multiple 3a, here 3 * 0.5.
  EXPECT_FLOAT_EQ(s.m_timeCubic.a3, 1.5f);
  EXPECT_FLOAT_EQ(s.m_distanceCubic.a, 0.5f);
  EXPECT_FLOAT_EQ(s.m_distanceCubic.b, -1.5f);
  EXPECT_FLOAT_EQ(s.m_distanceCubic.c, 2.0f);
  // The solver works on the reduced cubic, where p = (3ac - b^2) / (3a^2) = 0.75 / 0.75 = 1, and
  // keeps p^3 / 27 ready for use.
  EXPECT_FLOAT_EQ(s.m_timeSolver.m_p, 1.0f);
  EXPECT_FLOAT_EQ(s.m_timeSolver.m_p3_27, 1.0f / 27.0f);
  // The ends stay where they are; in between, the eased distance differs from the even one.
  ExpectNear(s.GetPositionAt(0.0f), {0.0f, 0.0f, 0.0f});
  ExpectNear(s.GetPositionAt(10.0f), {100.0f, 0.0f, 0.0f});
  EXPECT_GT(std::fabs(s.GetDistanceAt(5.0f) - 50.0f), 1.0f);
}

TEST(TrajectoryEvaluation, FindSegmentGivesTheLaterSegmentOnABoundary) {
  const auto path =
      Path({{{0.0f, 0.0f, 0.0f}, 0.0f}, {{30.0f, 0.0f, 0.0f}, 3.0f}, {{100.0f, 0.0f, 0.0f}, 10.0f}});
  // Read from the built segment instead of written as 3, because the end time is computed and
  // might differ from the literal by rounding, which would put the query on the wrong side.
  const float boundary = path->m_splines[0].m_fEndTime;
  struct Case {
    float t;
    int32_t segment;
  };
  // Times before the path give the first segment and times after it the last, so a path that has
  // segments yields a valid index for each of these queries.
  for (const Case& c : {Case{-1.0f, 0}, Case{1.0f, 0}, Case{boundary, 1}, Case{5.0f, 1},
                        Case{path->m_splines[1].m_fEndTime, 1}, Case{50.0f, 1}})
    EXPECT_EQ(path->FindSegment(c.t), c.segment) << c.t;
}

// Beyond its ends the curve continues in a straight line along the end tangent. The middle point
// isn't a break, so the first segment leaves along (h, 0, h): 5 units past the end is about
// (13.54, 0, 3.54), not (15, 0, 0).
TEST(TrajectoryEvaluation, DistancesOutsideTheCurveFollowItsEndDirections) {
  const auto path =
      Path({{{0.0f, 0.0f, 0.0f}, 0.0f}, {{10.0f, 0.0f, 0.0f}, 1.0f}, {{10.0f, 0.0f, 10.0f}, 2.0f}});
  const dsp::TrajectorySegment& s = path->m_splines[0];
  ExpectNear(s.GetPointAtDistance(-5.0f), {-5.0f, 0.0f, 0.0f}, 1e-4f);
  const float h = std::sqrt(0.5f);
  ExpectNear(s.GetPointAtDistance(s.m_fLength + 5.0f), {10.0f + 5.0f * h, 0.0f, 5.0f * h}, 1e-4f);
  ExpectNear(s.GetPointAtDistance(0.0f), {0.0f, 0.0f, 0.0f}, 1e-6f);
  ExpectNear(s.GetPointAtDistance(s.m_fLength), {10.0f, 0.0f, 0.0f}, 1e-4f);
}

TEST(TrajectoryEvaluation, TheVelocityAtTheEndLooksBackAndPointsForward) {
  const auto path = Path({{{0.0f, 0.0f, 0.0f}, 0.0f}, {{100.0f, 0.0f, 0.0f}, 10.0f}});
  const dsp::TrajectorySegment& s = path->m_splines[0];
  // At the end, and 0.005 seconds before it, there is little or no path left ahead to measure, so
  // the velocity comes from the stretch behind. Its sign must still be that of the motion: +10,
  // not -10.
  for (float t : {5.0f, s.m_fEndTime, s.m_fEndTime - 0.005f}) {
    const crvVec3 v = s.GetVelocityAt(t);
    ASSERT_TRUE(Finite(v)) << t;
    ExpectNear(v, {10.0f, 0.0f, 0.0f}, 0.05f);
  }
}

// The solver finds v with a*v^3 + b*v^2 + c*v + d = value and returns the root inside the given
// range. Vanishing leading coefficients need their own cases, since reducing the cubic divides by
// a.
TEST(CubicSolver, SolvesCubicsQuadraticsAndLines) {
  struct Case {
    const char* what;
    float a, b, c, d, value, root;
  };
  const Case cases[] = {
      {"line (a = b = 0): -(d - value) / c", 0.0f, 0.0f, 2.0f, 0.5f, 1.5f, 0.5f},
      {"quadratic (a = 0): v^2 + v = 0.75", 0.0f, 1.0f, 1.0f, 0.0f, 0.75f, 0.5f},
      {"one real root: 0.5 v^3 + 0.5 v = 0.3125", 0.5f, 0.0f, 0.5f, 0.0f, 0.3125f, 0.5f},
      {"three real roots (-1, 0.5, 3), the one in [0, 1]", 1.0f, -2.5f, -2.0f, 1.5f, 0.0f, 0.5f},
      {"eased time 2, 0.5 at x = 0.25", 0.5f, -1.5f, 2.0f, 0.0f, 0.4140625f, 0.25f},
  };
  for (const Case& c : cases) {
    dsp::CubicSolver solver;
    solver.Set(c.a, c.b, c.c, c.d);
    EXPECT_NEAR(solver.Solve(c.value, 0.0f, 1.0f), c.root, 1e-4f) << c.what;
  }
  // Round trips over eased time cubics, both of the one-root and of the three-root kind.
  for (const auto& [start, end] : {std::pair{0.5f, 2.0f}, std::pair{2.0f, 0.5f}, std::pair{0.2f, 0.2f}}) {
    dsp::EasingCubic cubic;
    cubic.SetEasing(start, end);
    dsp::CubicSolver solver;
    solver.Set(cubic.a, cubic.b, cubic.c, cubic.d);
    for (float x : {0.0f, 0.1f, 0.5f, 0.9f, 1.0f})
      EXPECT_NEAR(solver.Solve(cubic.Evaluate(x), 0.0f, 1.0f), x, 1e-3f) << start << " " << end << " " << x;
  }
}

TEST(TrajectoryPoints, ADefaultPointIsNeutral) {
  const dsp::TrajectoryPointBase point;
  EXPECT_EQ(point.m_orientation.x, 0.0f);
  EXPECT_EQ(point.m_orientation.y, 0.0f);
  EXPECT_EQ(point.m_orientation.z, 0.0f);
  EXPECT_EQ(point.m_orientation.w, 1.0f);
  EXPECT_EQ(point.m_fTime, 0.0f);
  // A factor of 1 is the neutral one: with 1 at both ends the easing cubic is the identity.
  for (float factor : {point.m_fTimeTangentLeft, point.m_fTimeTangentRight, point.m_fPosTangentLeft,
                       point.m_fPosTangentRight})
    EXPECT_EQ(factor, 1.0f);
  EXPECT_EQ(point.m_nTangentFlags, -1);
  EXPECT_EQ(point.m_formation, nullptr);
  EXPECT_FALSE(point.m_bSplineBreak);
  EXPECT_EQ(point.m_T, (crvVec3{}));
  const dsp::TrajectoryPointAir air;
  EXPECT_EQ(air.m_scaleH, 1.0f);
  EXPECT_EQ(air.m_scaleV, 1.0f);
  EXPECT_EQ(air.m_MoveType, 0);
  const dsp::TrajectoryAir path;
  EXPECT_TRUE(path.m_bMoveOnTerrain);
  EXPECT_EQ(path.m_Pivot, -1);
  EXPECT_EQ(path.m_fHeelPreviewTime, 0.0f);
  EXPECT_EQ(path.m_fHeelK, 0.0f);
}

// The formation is held by a unique_ptr, so copying a point has to clone it. The inner block
// destroys the source before the last checks, and the values set differ from the defaults so that
// a field left out of the copy would show.
TEST(TrajectoryPoints, ACopyOwnsAFormationOfItsOwnThatOutlivesTheSource) {
  dsp::TrajectoryPointAir copy;
  {
    auto source = std::make_unique<dsp::TrajectoryPointAir>();
    source->m_formation = std::make_unique<dsp::FormationBase>();
    source->m_formation->m_LocalPosition = {{1.0f, 2.0f, 3.0f}, {-4.0f, 0.0f, -8.0f}};
    source->m_fTimeTangentLeft = 0.25f;
    source->m_nTangentFlags = 6;
    source->m_bSplineBreak = true;
    source->m_orientation = {0.0f, 1.0f, 0.0f, 0.0f};
    source->m_scaleV = 3.0f;
    copy = *source;
    ASSERT_NE(copy.m_formation, nullptr);
    EXPECT_NE(copy.m_formation.get(), source->m_formation.get());
    copy.m_formation->m_LocalPosition[0].x = 100.0f;
    EXPECT_EQ(source->m_formation->m_LocalPosition[0].x, 1.0f) << "changing the copy leaves the source";
  }
  ASSERT_EQ(copy.m_formation->m_LocalPosition.size(), 2u);
  EXPECT_EQ(copy.m_formation->m_LocalPosition[1], (crvVec3{-4.0f, 0.0f, -8.0f}));
  EXPECT_EQ(copy.m_fTimeTangentLeft, 0.25f);
  EXPECT_EQ(copy.m_nTangentFlags, 6);
  EXPECT_TRUE(copy.m_bSplineBreak);
  EXPECT_EQ(copy.m_orientation.y, 1.0f);
  EXPECT_EQ(copy.m_scaleV, 3.0f);
}

// These lookups read only the point list, so no segments are built. GetFormation takes the nearest
// formation at or before the index: point 2 inherits that of point 1, while point 0 has nothing
// before it and gets null.
TEST(TrajectoryPoints, GetPointOutsideTheListIsNullAndFormationsWalkBack) {
  dsp::TrajectoryGround path;
  path.m_points.resize(3);
  path.m_points[1].m_formation = std::make_unique<dsp::FormationBase>();
  EXPECT_EQ(path.GetPoint(-1), nullptr);
  EXPECT_EQ(path.GetPoint(3), nullptr);
  EXPECT_NE(path.GetPoint(2), nullptr);
  EXPECT_EQ(path.GetFormation(0), nullptr);
  EXPECT_EQ(path.GetFormation(1), path.m_points[1].m_formation.get());
  EXPECT_EQ(path.GetFormation(2), path.m_points[1].m_formation.get());
  // The base class holds no points of its own, so its count is 0 and even index 0 gives null.
  const dsp::TrajectoryBase bare;
  EXPECT_EQ(bare.GetPointCount(), 0);
  EXPECT_EQ(bare.GetPoint(0), nullptr);
}

// A new object of the class registered under the key in Base's factory.
template <class Base>
std::unique_ptr<Base> Made(const char* key) {
  // An unknown key gives a null record and then a null pointer, which the callers assert on.
  // Create hands over a raw pointer, and the unique_ptr takes ownership of it.
  const auto* record = kv::PatternFactory<Base>::getInstance().GetFactoryInfo(key);
  return std::unique_ptr<Base>(record != nullptr ? record->Create() : nullptr);
}

TEST(TrajectoryFactories, EachClassIsCreatedByItsNameAndItsTypeName) {
  struct Case {
    const char* name;
    const char* typeName;
  };
  for (const Case& c : {Case{"dsp::TrajectoryPointBase", "class dsp::TrajectoryPointBase"},
                        Case{"dsp::TrajectoryPointAir", "class dsp::TrajectoryPointAir"}}) {
    for (const char* key : {c.name, c.typeName}) {
      std::unique_ptr<dsp::TrajectoryPointBase> made = Made<dsp::TrajectoryPointBase>(key);
      ASSERT_NE(made, nullptr) << key;
      EXPECT_EQ(made->m_nTangentFlags, -1);
      // The cast has to succeed for the air class and fail for the base class; otherwise a factory
      // that made the same class for both keys would pass.
      EXPECT_EQ(dynamic_cast<dsp::TrajectoryPointAir*>(made.get()) != nullptr,
                std::string(c.name) == "dsp::TrajectoryPointAir") << key;
    }
  }
  struct Path {
    const char* name;
    const char* typeName;
    const std::type_info& type;
  };
  for (const Path& c : {Path{"dsp::TrajectoryBase", "class dsp::TrajectoryBase", typeid(dsp::TrajectoryBase)},
                        Path{"dsp::TrajectoryAir", "class dsp::Trajectory<class dsp::TrajectoryPointAir>", typeid(dsp::TrajectoryAir)},
                        Path{"dsp::TrajectoryGround", "class dsp::Trajectory<class dsp::TrajectoryPointBase>",
                             typeid(dsp::TrajectoryGround)}}) {
    for (const char* key : {c.name, c.typeName}) {
      std::unique_ptr<dsp::TrajectoryBase> made = Made<dsp::TrajectoryBase>(key);
      ASSERT_NE(made, nullptr) << key;
      // typeid of the dereferenced pointer gives the exact dynamic class, whereas a cast to the
      // base would also accept a derived one.
      EXPECT_EQ(typeid(*made), c.type) << key;
      EXPECT_TRUE(made->m_splines.empty());
    }
  }
  for (const char* key : {"dsp::FormationBase", "class dsp::FormationBase"}) {
    std::unique_ptr<dsp::FormationBase> made = Made<dsp::FormationBase>(key);
    ASSERT_NE(made, nullptr) << key;
    EXPECT_TRUE(made->m_LocalPosition.empty());
  }
}

TEST(Formations, AnArchivedFormationKeepsItsCountAndOrder) {
  dsp::FormationBase saved;
  saved.m_LocalPosition = {{1.0f, 2.0f, 3.0f}, {-10.0f, 0.5f, -20.0f}, {0.0f, 0.0f, 7.25f}};
  kv::kvMemStream out;
  {
    BinaryArchive archive;
    kv::Rebind(archive, out, false);
    kv::ArchiveScope scope(archive);
    saved.Serialize(archive);
    ASSERT_FALSE(archive.Failed());
  }
  std::vector<uint8_t> bytes = out.ToBytes();
  dsp::FormationBase loaded;
  // Filled beforehand so that the check also shows that loading replaces the old positions rather
  // than appending to them.
  loaded.m_LocalPosition = {{9.0f, 9.0f, 9.0f}};
  kv::kvMemStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  // Declared outside the block, unlike the writing archive, because its failure state is read
  // after the scope has closed.
  BinaryArchive archive;
  kv::Rebind(archive, in, true);
  {
    kv::ArchiveScope scope(archive);
    loaded.Serialize(archive);
  }
  ASSERT_FALSE(archive.Failed());
  EXPECT_EQ(loaded.m_LocalPosition, saved.m_LocalPosition);
  EXPECT_TRUE(dsp::FormationBase().m_LocalPosition.empty());
}

}  // namespace
