// Paths of lines and arcs: construction from one or two points, the arc fitted into corners,
// lazy building with its check points, lookups before the start and beyond the end, copies, and
// the fallback path of the planner.
#include <gtest/gtest.h>

#include <limits>
#include <list>
#include <vector>

#include "engine/Math/FloatMath.h"
#include "logic/Movement/Path.h"
#include "logic/Movement/PathPlanner.h"

namespace {

using logic::CircularSegment;
using logic::kHalfPi;
using logic::kPi;
using logic::LineSegment;
using logic::Path;

// Passed as the length to build up to, so that no limit stops buildSegments before its points run
// out.
constexpr float kAll = std::numeric_limits<float>::max();

// Compares each coordinate on its own, not the distance between the points. A tolerance of 0 asks
// for equal values, as the copy test does.
void ExpectNear(common::PointT<float> actual, common::PointT<float> expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST(PathOfOnePoint, IsOnlyItsStartSegmentHeadingAlongX) {
  Path path({{3.0f, 4.0f}}, {}, 0.0f);
  ASSERT_EQ(path.m_segments.size(), 1u);
  EXPECT_NEAR(path.m_length, Path::kStartSegmentLength, 1e-7f);
  EXPECT_TRUE(path.m_unusedPoints.empty());
  ExpectNear(path.getPointAt(5.0f, 0.0f), {8.0f, 4.0f});
  // A negative distance runs backwards from the start and a positive offset lies to the left of
  // the heading: (3 - 2, 4 + 1) = (1, 5).
  ExpectNear(path.getPointAt(-2.0f, 1.0f), {1.0f, 5.0f});
  ExpectNear(path.getDirectionAt(0.0f), {1.0f, 0.0f});
}

TEST(PathOfTwoPoints, BuildsTheLineBetweenThemAndRecordsBothCheckPoints) {
  const common::PointT<float> a{0.0f, 0.0f};
  const common::PointT<float> b{30.0f, 40.0f};
  Path path({a, b}, {a, b}, 0.0f);
  // -1 stands both for a check point that building has not reached and for a point that is no
  // check point. Real distances start above 0, so the two meanings cannot be mistaken for a place
  // on the path.
  EXPECT_EQ(path.getCheckPointDistance(b), -1.0f) << "not reached before building";
  path.buildSegments(kAll, -1.0f);
  ASSERT_EQ(path.m_segments.size(), 1u) << "the start segment is dropped";
  EXPECT_FLOAT_EQ(path.m_length, 50.0f);
  // m_x holds the running lengths at the segment bounds, so one segment of a 30-40-50 triangle
  // gives two entries.
  EXPECT_EQ(path.m_x, (std::vector<float>{0.0f, 50.0f}));
  // Check points are recorded 0.0002 past the length at which they lie, so even the one at the
  // start has a distance above 0.
  EXPECT_FLOAT_EQ(path.getCheckPointDistance(a), 0.0002f);
  EXPECT_FLOAT_EQ(path.getCheckPointDistance(b), 50.0002f);
  EXPECT_EQ(path.getCheckPointDistance({10.0f, 10.0f}), -1.0f) << "not a check point";
  ExpectNear(path.getEndPoint(), b);
  // Beyond the end: straight on along the final line.
  ExpectNear(path.getPointAt(60.0f, 0.0f), {36.0f, 48.0f});
  EXPECT_FLOAT_EQ(path.sumSegmentLengths(), path.m_length);
}

TEST(FitCornerArc, TurnsRightClockwiseAndLeftCounterClockwise) {
  const CircularSegment right = Path::fitCornerArc({0, 0}, {10, 0}, {10, -10}, 2.0f);
  EXPECT_TRUE(right.m_clockwise);
  EXPECT_FLOAT_EQ(right.m_radius, 2.0f);
  // At a right angle the tangent length equals the radius: the arc leaves the first leg 2 before
  // the corner, at (8, 0), and joins the second 2 after it, at (10, -2). Its length is 2 * pi / 2
  // = pi.
  ExpectNear(right.m_center, {8.0f, -2.0f});
  EXPECT_FLOAT_EQ(right.getLength(), kPi);
  ExpectNear(right.getPoint(0.0f, 0.0f), {8.0f, 0.0f});
  ExpectNear(right.getEndPoint(), {10.0f, -2.0f});
  ExpectNear(right.getDirection(0.0f), {1.0f, 0.0f});
  ExpectNear(right.getDirection(right.getLength()), {0.0f, -1.0f});

  const CircularSegment left = Path::fitCornerArc({0, 0}, {10, 0}, {10, 10}, 2.0f);
  EXPECT_FALSE(left.m_clockwise);
  ExpectNear(left.m_center, {8.0f, 2.0f});
  ExpectNear(left.getPoint(0.0f, 0.0f), {8.0f, 0.0f});
  ExpectNear(left.getEndPoint(), {10.0f, 2.0f});
  ExpectNear(left.getDirection(left.getLength()), {0.0f, 1.0f});
}

TEST(FitCornerArc, AReversalTurnsOnTheSpotAndShortLegsShrinkTheRadius) {
  // For a half turn no radius above 0 touches both legs, so the arc shrinks to the corner itself
  // with length 0.
  const CircularSegment reversal = Path::fitCornerArc({0, 0}, {10, 0}, {5, 0}, 2.0f);
  EXPECT_EQ(reversal.m_radius, 0.0f);
  EXPECT_EQ(reversal.getLength(), 0.0f);
  ExpectNear(reversal.getPoint(0.0f, 0.0f), {10.0f, 0.0f});

  // A radius of 5 would need 5 units of each leg, but they have 1. Held to that, the arc starts at
  // the first leg's beginning and ends at the second leg's end.
  const CircularSegment shorter = Path::fitCornerArc({0, 0}, {1, 0}, {1, -1}, 5.0f);
  EXPECT_FLOAT_EQ(shorter.m_radius, 1.0f) << "the tangent length is held to the shorter leg";
  ExpectNear(shorter.getPoint(0.0f, 0.0f), {0.0f, 0.0f});
  ExpectNear(shorter.getEndPoint(), {1.0f, -1.0f});

  const CircularSegment straight = Path::fitCornerArc({0, 0}, {10, 0}, {20, 0.0001f}, 2.0f);
  EXPECT_LT(straight.getLength(), 0.001f);
}

TEST(CircularSegment, ContinuesAroundTheCircleAndOffsetsToTheLeft) {
  const CircularSegment arc({0.0f, 0.0f}, 1.0f, 0.0f, kHalfPi);  // counter-clockwise quarter
  // The arc is pi / 2 long, so a distance of pi lies beyond its end and carries on round the
  // circle to the far side.
  ExpectNear(arc.getPoint(kPi, 0.0f), {-1.0f, 0.0f});
  // Left of a counter-clockwise arc is toward the centre, so the offset shortens the radius to
  // 0.5. On the clockwise arc below, left is outward and gives 1.5.
  ExpectNear(arc.getPoint(0.0f, 0.5f), {0.5f, 0.0f});
  const CircularSegment clockwise({0.0f, 0.0f}, 1.0f, kHalfPi, 0.0f);
  ExpectNear(clockwise.getPoint(kPi, 0.0f), {0.0f, -1.0f}, 1e-4f);
  ExpectNear(clockwise.getPoint(0.0f, 0.5f), {0.0f, 1.5f});
  // With radius 0, distance and offset have no effect and the centre comes back exactly. An angle
  // worked out as distance / radius would divide by zero here.
  EXPECT_EQ(CircularSegment({2.0f, 3.0f}, 0.0f, 0.0f, 1.0f).getPoint(7.0f, 1.0f), (common::PointT<float>{2.0f, 3.0f}));
}

// An L-shaped route (0, 0) -> (10, 0) -> (10, -10) -> (20, -10), waypoints at every corner.
class CornerPath : public testing::Test {
 protected:
  // Must stay declared before path, whose initializer reads it: members are initialized in order
  // of declaration.
  const std::list<common::PointT<float>> corners{{0, 0}, {10, 0}, {10, -10}, {20, -10}};
  Path path{corners, corners, 4.0f};
};

TEST_F(CornerPath, BuildingSplitsLegsAtTheirMiddlesAndRoundsEachCorner) {
  path.buildSegments(kAll, -1.0f);
  // Lines (0,0)-(8,0), arc, (10,-2)-(10,-5), (10,-5)-(10,-8), arc, (12,-10)-(15,-10), then the
  // last leg (15,-10)-(20,-10); each arc a quarter of radius 2.
  ASSERT_EQ(path.m_segments.size(), 7u);
  const float quarter = kPi;
  // The middle leg is shared by two corners, so each may use its half, 5 long: 2 go to the arc and
  // 3 stay straight. The total is 22 + 2 * pi, about 28.28, against 30 for sharp corners.
  EXPECT_NEAR(path.m_length, 8.0f + quarter + 3.0f + 3.0f + quarter + 3.0f + 5.0f, 1e-4f);
  ExpectNear(path.getPoint(8.0f + quarter + 1.0f, 0.0f), {10.0f, -3.0f});
  ExpectNear(path.getEndPoint(), {20.0f, -10.0f});
  EXPECT_FLOAT_EQ(path.getCheckPointDistance({10, 0}), 8.0f + 0.0002f) << "a corner is reached where its arc begins";
  EXPECT_NEAR(path.getCheckPointDistance({20, -10}), path.m_length + 0.0002f, 1e-4f);
  EXPECT_TRUE(path.m_restCheckPts.empty());
  EXPECT_TRUE(path.m_unusedPoints.empty());
}

TEST_F(CornerPath, ThePlannersWidthZeroGivesSharpCorners) {
  Path sharp{corners, {}, 0.0f};
  sharp.buildSegments(kAll, -1.0f);
  // Every segment must be a line: a corner of radius 0 may not leave an arc of zero length behind.
  for (const auto& segment : sharp.m_segments) EXPECT_NE(dynamic_cast<const LineSegment*>(segment.get()), nullptr);
  EXPECT_FLOAT_EQ(sharp.m_length, 30.0f);
}

TEST_F(CornerPath, LookupsBuildOnlyAsFarAsTheyNeed) {
  const common::PointT<float> before = path.getPointAt(-1.0f, 0.0f);  // builds up to length 1 first
  ExpectNear(before, {-1.0f, 0.0f});
  EXPECT_EQ(path.m_unusedPoints.size(), 3u) << "one corner built";
  // The first corner reaches to 8 + pi + 3, about 14.14, so 15 forces the second corner to be
  // built. The place found is on the leg going down, hence the heading of -pi / 2.
  const logic::Position at = path.getPositionAt(15.0f, 0.0f);
  EXPECT_NEAR(at.heading, -kHalfPi, 1e-4f);
  EXPECT_GT(path.m_unusedPoints.size(), 0u);
  // Far beyond the full length of about 28.28, so the lookup uses up all the points before it
  // extends the last line.
  path.getPointAt(1000.0f, 0.0f);
  EXPECT_TRUE(path.m_unusedPoints.empty());
  // Starts with a stray point, so that the empty result shows the list being replaced and not
  // appended to.
  std::list<common::PointT<float>> unused{{1, 1}};
  path.getUnusedPoints(unused);
  EXPECT_TRUE(unused.empty());
}

TEST_F(CornerPath, ACopyKeepsTheGeometryButReportsNoCheckPoint) {
  // Builds the first corner and leaves the second, so the copy is taken from a half-built path.
  path.getPointAt(12.0f, 0.0f);
  const std::unique_ptr<logic::PathSegment> copy = path.clone();
  auto* clone = dynamic_cast<Path*>(copy.get());
  ASSERT_NE(clone, nullptr);
  EXPECT_GT(path.getCheckPointDistance({10, 0}), 0.0f);
  EXPECT_EQ(clone->getCheckPointDistance({10, 0}), -1.0f);
  EXPECT_EQ(clone->getCheckPointDistance({0, 0}), -1.0f);
  // Each is finished separately from its own remaining points. The bounds must then match exactly,
  // not just nearly.
  path.buildSegments(kAll, -1.0f);
  clone->buildSegments(kAll, -1.0f);
  EXPECT_EQ(clone->m_x, path.m_x);
  // Distance 20 falls in the second arc, from about 17.14 to 20.28, which both built after the
  // copy was made.
  ExpectNear(clone->getPoint(20.0f, 1.0f), path.getPoint(20.0f, 1.0f), 0.0f);
}

TEST(PathPlannerFindPath, WithoutALayerJoinsEachLegAsItsTwoEndsWithTheWaypointsAsCheckPoints) {
  const PathPlanner planner(nullptr, nullptr, nullptr, nullptr);
  const std::list<common::PointT<float>> waypoints{{0, 0}, {0.01f, 0.0f}, {10, 0}, {10, 10}};
  std::unique_ptr<Path> path = planner.findPath(0, waypoints, {}, true);
  ASSERT_NE(path, nullptr);
  path->buildSegments(kAll, -1.0f);
  // The first two waypoints are 0.01 apart and that leg is dropped, so the path starts at (0.01,
  // 0). The corner stays sharp, as rounding would make the sum shorter.
  EXPECT_NEAR(path->m_length, 9.99f + 10.0f, 1e-4f);
  EXPECT_GT(path->getCheckPointDistance({10, 10}), 19.0f);
  std::unique_ptr<Path> none = planner.findPath(0, {}, {}, false);
  ASSERT_NE(none, nullptr) << "no waypoints: an empty path";
  EXPECT_TRUE(none->m_segments.empty());
  // The single leg is too short to be joined, which leaves no points from legs. The path then
  // falls back to the first waypoint and holds its start segment, unlike the empty path above.
  std::unique_ptr<Path> lone = planner.findPath(0, {{5, 5}, {5.01f, 5.0f}}, {}, false);
  ASSERT_NE(lone, nullptr);
  EXPECT_EQ(lone->m_segments.size(), 1u) << "nothing joined: the first waypoint alone";
}

}  // namespace
