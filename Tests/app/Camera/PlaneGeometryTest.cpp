// The fog-of-war modifier's plane geometry: the point order, lines through two points, their
// values, projections and the strict left turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "app/Camera/PlaneGeometry.h"

namespace {

using app::PlaneLine;
using app::PlanePoint;

// These tests compare the plane helpers with results worked out by hand. Points come first: their
// order is checked pair by pair and then through std::sort. The second test builds lines from two
// points and uses them to evaluate, to project and to tell on which side a third point lies.
TEST(PlaneGeometry, PointsAreOrderedByYThenX) {
  struct Case {
    PlanePoint p, q;
    bool before;
  };
  // A comparison with a NaN is false either way round, so neither point comes before the other.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {{1.0f, 2.0f}, {0.0f, 3.0f}, true},   // y decides
      {{1.0f, 2.0f}, {5.0f, 2.0f}, true},   // x breaks the tie
      {{5.0f, 2.0f}, {1.0f, 2.0f}, false},
      {{1.0f, 2.0f}, {1.0f, 2.0f}, false},  // not before itself
      {{0.0f, 3.0f}, {1.0f, 2.0f}, false},
      {{1.0f, nan}, {1.0f, 2.0f}, false},
      {{1.0f, 2.0f}, {1.0f, nan}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.p < c.q, c.before) << c.p.x << "," << c.p.y << " < " << c.q.x << "," << c.q.y;
    EXPECT_EQ(app::PlanePointLess(c.p, c.q), c.before);
  }
  std::vector<PlanePoint> points{{5.0f, 2.0f}, {0.0f, 3.0f}, {1.0f, 2.0f}, {-4.0f, -1.0f}};
  std::sort(points.begin(), points.end(), app::PlanePointLess);
  // Sorted by y the points are -1, 2, 2, 3, and the two with y 2 are ordered by x, 1 before 5. No
  // two x values are equal, so x alone identifies each point.
  EXPECT_EQ(points[0].x, -4.0f);
  EXPECT_EQ(points[1].x, 1.0f);
  EXPECT_EQ(points[2].x, 5.0f);
  EXPECT_EQ(points[3].x, 0.0f);
}

TEST(PlaneGeometry, LinesThroughTwoPointsEvaluateProjectAndTellLeftTurns) {
  const PlaneLine ground({0.0f, 0.0f}, {2.0f, 0.0f});
  EXPECT_EQ(ground.a, 0.0f);
  // The coefficients are not scaled to unit length: b is 0 - 2 = -2 for a line of length 2.
  EXPECT_EQ(ground.b, -2.0f);
  EXPECT_EQ(ground.c, 0.0f);

  struct Projection {
    PlanePoint p1, p2, p, expected;
  };
  // The foot of (3, 1) on the diagonal is (2, 2). Two equal points, or points only 1e-10 apart,
  // give no direction, and the result is then the origin, not one of the points.
  const Projection projections[] = {
      {{0.0f, 0.0f}, {2.0f, 0.0f}, {1.0f, 3.0f}, {1.0f, 0.0f}},
      {{1.0f, 1.0f}, {3.0f, 3.0f}, {3.0f, 1.0f}, {2.0f, 2.0f}},
      {{1.0f, 1.0f}, {3.0f, 3.0f}, {2.0f, 2.0f}, {2.0f, 2.0f}},  // on the line: itself
      {{4.0f, 4.0f}, {4.0f, 4.0f}, {7.0f, -2.0f}, {0.0f, 0.0f}},  // no direction
      {{0.0f, 0.0f}, {1e-10f, 0.0f}, {7.0f, -2.0f}, {0.0f, 0.0f}},
  };
  for (const Projection& c : projections) {
    const PlanePoint foot = PlaneLine(c.p1, c.p2).Project(c.p);
    EXPECT_FLOAT_EQ(foot.x, c.expected.x) << c.p.x << "," << c.p.y;
    EXPECT_FLOAT_EQ(foot.y, c.expected.y) << c.p.x << "," << c.p.y;
  }

  struct Turn {
    PlanePoint q;
    bool left;
  };
  // Points on the line, before, between or at its ends, do not count as left.
  for (const Turn& t : {Turn{{0.0f, 1.0f}, true}, Turn{{0.0f, -1.0f}, false}, Turn{{2.0f, 0.0f}, false},
                        Turn{{0.0f, 0.0f}, false}, Turn{{1.0f, 0.0f}, false}}) {
    EXPECT_EQ(app::IsStrictLeftTurn({0.0f, 0.0f}, {1.0f, 0.0f}, t.q), t.left) << t.q.x << "," << t.q.y;
  }
  EXPECT_FALSE(app::IsStrictLeftTurn({1.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 5.0f})) << "no direction, no left";

  const PlaneLine axis({0.0f, 0.0f}, {1.0f, 0.0f});
  // The left side has negative values: (0, 1) is a left turn above and gives -1 here.
  EXPECT_EQ(axis.Evaluate({0.0f, 1.0f}), -1.0f);
  EXPECT_EQ(axis.Evaluate({0.0f, -2.0f}), 2.0f);
  EXPECT_EQ(axis.Evaluate({9.0f, 0.0f}), 0.0f);
  EXPECT_EQ(PlanePoint(0.0f, 0.0f).DistanceTo({3.0f, 4.0f}), 5.0f);
  EXPECT_EQ(app::Square(-3.0f), 9.0f);
}

}  // namespace
