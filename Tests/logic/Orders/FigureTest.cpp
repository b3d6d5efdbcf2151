// Figures: the inside tests at their tolerances, the grown outlines, the outline intersections and
// the exit points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "logic/Orders/Figure.h"

namespace {

using logic::Circle;
using logic::FigureSegment;
using logic::InnerCircle;
using logic::Polygon;

// The closed outline through the corners, one segment per side.
// The closed outline's edges, corner to corner.
std::vector<FigureSegment> Segments(const std::vector<common::PointT<float>>& corners) {
  std::vector<FigureSegment> segments;
  for (size_t i = 0; i < corners.size(); ++i) {
    const common::PointT<float> a = corners[i];
    const common::PointT<float> b = corners[(i + 1) % corners.size()];
    segments.push_back({a.x, a.y, b.x, b.y});
  }
  return segments;
}

Polygon Outline(const std::vector<common::PointT<float>>& corners, float r = 0.0f) {
  std::vector<FigureSegment> segments = Segments(corners);
  return Polygon(segments, r);
}

void ExpectPoints(const std::vector<common::PointT<float>>& got, const std::vector<common::PointT<float>>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-4f) << "point " << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-4f) << "point " << i;
  }
}

TEST(FigureFactory, CreatesEveryKindByNameWithItsInitialFields) {
  auto& factory = kv::PatternFactory<logic::Figure>::getInstance();
  const struct {
    const char* name;
    int32_t kind;
  } cases[] = {{"Figure", 0}, {"Circle", 1}, {"Polygon", 2}, {"InnerCircle", 3}};
  for (const auto& c : cases) {
    const auto* record = factory.GetFactoryInfo(c.name);
    ASSERT_NE(record, nullptr) << c.name;
    std::unique_ptr<logic::Figure> figure(record->Create());
    EXPECT_EQ(figure->getKind(), c.kind) << c.name;
    EXPECT_EQ(figure->radius, 0.0f);
    EXPECT_FALSE(figure->small_obstacle);
    if (auto* circle = dynamic_cast<Circle*>(figure.get())) {
      EXPECT_EQ(circle->baseradius, 1.0f);
    }
    if (auto* polygon = dynamic_cast<Polygon*>(figure.get())) {
      EXPECT_EQ(polygon->n, 0);
      EXPECT_EQ(polygon->sign, 0);
    }
  }
}

TEST(FigureTolerance, CircleInsideNeedsMoreThanAThousandthBelowTheSquaredRadius) {
  Circle circle(0.0f, 0.0f, 2.0f);
  InnerCircle outside(0.0f, 0.0f, 2.0f);
  const struct {
    float squared;  // squared distance from the centre
    bool inCircle;
    bool inInner;
  } cases[] = {{0.0f, true, false}, {3.998f, true, false}, {3.9995f, false, false},
               {4.0f, false, false}, {4.0005f, false, false}, {4.002f, false, true}};
  for (const auto& c : cases) {
    const float x = std::sqrt(c.squared);
    EXPECT_EQ(circle.isInside(x, 0.0f), c.inCircle) << c.squared;
    EXPECT_EQ(circle.isInsideConvex(x, 0.0f), c.inCircle) << c.squared;
    EXPECT_EQ(outside.isInside(x, 0.0f), c.inInner) << c.squared;
  }
}

TEST(FigureTolerance, PolygonInsideKeepsAHundredthFromEdgesVerticesAndTheBox) {
  Polygon triangle = Outline({{0, 0}, {10, 0}, {0, 10}});
  Polygon diamond = Outline({{0, -10}, {10, 0}, {0, 10}, {-10, 0}});
  Polygon square = Outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  const struct {
    Polygon* polygon;
    float x, y;
    bool inside;
    const char* what;
  } cases[] = {
      {&triangle, 4.997f, 4.997f, false, "edge within 0.01"},
      {&triangle, 4.98f, 4.98f, true, "edge beyond 0.01"},
      {&diamond, 9.993f, 0.0f, false, "vertex within 0.01"},
      {&diamond, 9.95f, 0.0f, true, "vertex beyond 0.01"},
      {&square, 0.005f, 5.0f, false, "box side within 0.01"},
      {&square, 5.0f, 9.995f, false, "box top within 0.01"},
      {&square, 0.02f, 5.0f, true, "box side beyond 0.01"},
      {&square, 11.0f, 5.0f, false, "outside"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.polygon->isInside(c.x, c.y), c.inside) << c.what;
}

TEST(FigureTolerance, AConcavePolygonHoldsItsArmsButNotItsNotchNorPointsOnItsInnerCorner) {
  // An L: the notch (5..10, 5..10) lies inside the box but outside the outline.
  Polygon ell = Outline({{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}});
  const struct {
    float x, y;
    bool inside;
    const char* what;
  } cases[] = {
      {2.0f, 8.0f, true, "upper arm"},
      {8.0f, 2.0f, true, "right arm"},
      {2.0f, 2.0f, true, "the corner square"},
      {7.5f, 7.5f, false, "the notch"},
      {5.004f, 5.004f, false, "the inner corner within 0.01"},
      {4.995f, 7.0f, false, "the notch's edge within 0.01, inside side"},
      {5.005f, 7.0f, false, "the notch's edge within 0.01, notch side"},
      {4.95f, 4.95f, true, "beyond 0.01 of the inner corner"},
  };
  for (const auto& c : cases) EXPECT_EQ(ell.isInside(c.x, c.y), c.inside) << c.what;
}

TEST(FigureTolerance, ConvexInsideNeedsTheSameSideOfEveryEdgeBeyondTheTolerance) {
  Polygon square = Outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  EXPECT_TRUE(square.isInsideConvex(5.0f, 5.0f));
  EXPECT_FALSE(square.isInsideConvex(5.0f, 0.002f));  // 0.02 against the edge of length 10
  EXPECT_TRUE(square.isInsideConvex(5.0f, 0.003f));
  EXPECT_FALSE(square.isInsideConvex(5.0f, -1.0f));
}

TEST(FigurePolygon, AWallOfRadiusRIsARectangleTwoRWideWithNegativeSign) {
  std::vector<FigureSegment> wall = {{0, 0, 10, 0}, {10, 0, 0, 0}};
  Polygon polygon(wall, 1.0f);
  EXPECT_TRUE(wall.empty());
  EXPECT_EQ(polygon.n, 4);
  EXPECT_EQ(polygon.sign, -1);
  ExpectPoints(polygon.points, {{0, 1}, {10, 1}, {10, -1}, {0, -1}, {0, 1}});
  EXPECT_FLOAT_EQ(polygon.box.minY, -1.0f);
  EXPECT_FLOAT_EQ(polygon.box.maxY, 1.0f);
  EXPECT_TRUE(polygon.isInside(5.0f, 0.5f));
  EXPECT_TRUE(polygon.isInside(5.0f, -0.5f));
  EXPECT_FALSE(polygon.isInside(5.0f, 1.5f));
  EXPECT_FLOAT_EQ(polygon.distance(5.0f, 3.0f), 2.0f);
  std::vector<FigureSegment> edges;
  polygon.getEdges(edges);
  ASSERT_EQ(edges.size(), 4u);
  EXPECT_EQ(edges[3].x1, 0.0f);  // the closing segment runs back to the first point
}

TEST(FigurePolygon, SetRadiusRebuildsEveryDerivedArray) {
  Polygon square = Outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 2.0f);
  EXPECT_EQ(square.sign, 1);
  EXPECT_FLOAT_EQ(square.box.minX, -2.0f);
  EXPECT_FLOAT_EQ(square.box.maxY, 12.0f);
  EXPECT_TRUE(square.isInside(-1.0f, 5.0f));
  square.setRadius(0.0f);
  ExpectPoints(square.points, square.initp);
  EXPECT_FLOAT_EQ(square.box.minX, 0.0f);
  EXPECT_FALSE(square.isInside(-1.0f, 5.0f));
  EXPECT_FLOAT_EQ(square.lines[0].At(5.0f, -3.0f), 3.0f);  // outward is positive for this edge
}

// Every field a polygon holds, bit for bit (the derived arrays included).
void ExpectSamePolygon(const Polygon& got, const Polygon& want) {
  EXPECT_EQ(got.n, want.n);
  EXPECT_EQ(got.sign, want.sign);
  EXPECT_EQ(got.small_obstacle, want.small_obstacle);
  EXPECT_EQ(got.tempflag, want.tempflag);
  EXPECT_EQ(std::memcmp(&got.radius, &want.radius, sizeof(float)), 0);
  EXPECT_EQ(std::memcmp(&got.box, &want.box, sizeof(got.box)), 0);
  const auto same = [](const auto& a, const auto& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0);
  };
  EXPECT_TRUE(same(got.points, want.points));
  EXPECT_TRUE(same(got.initp, want.initp));
  EXPECT_TRUE(same(got.lines, want.lines));
  EXPECT_TRUE(same(got.lines1, want.lines1));
  EXPECT_TRUE(same(got.lines2, want.lines2));
}

TEST(FigurePolygon, AReshapedPolygonIsExactlyTheOneBuiltFreshFromItsSegments) {
  // A used polygon: another outline, grown, flagged and stamped by a placement search.
  Polygon reused = Outline({{-3, -3}, {40, 1}, {35, 30}, {2, 25}, {-6, 12}, {-8, 4}}, 1.5f);
  reused.small_obstacle = true;
  reused.tempflag = 4711;
  const std::vector<std::vector<common::PointT<float>>> outlines = {
      {{0, 0}, {10, 0}, {10, 4}, {0, 4}},             // fewer points than before
      {{5, 5}, {9, 1}, {14, 6}, {12, 12}, {6, 11}, {2, 9}, {1, 7}},  // more
      {}};                                             // none: the box and sign of an empty one
  for (const float r : {0.0f, 2.25f}) {
    for (const auto& corners : outlines) {
      std::vector<FigureSegment> segments = Segments(corners);
      std::vector<FigureSegment> copy = segments;
      const Polygon fresh(copy, r);
      reused.reshape(segments, r);
      EXPECT_TRUE(segments.empty()) << "the list is consumed";
      ExpectSamePolygon(reused, fresh);
      reused.small_obstacle = true;
      reused.tempflag = -12;
    }
  }
}

TEST(FigurePolygon, ARadiusSetAgainGivesTheOutlineGrownAfreshEvenAfterAReshape) {
  // A placement pass's radii go back and forth, among more radii than a polygon keeps the
  // outlines of; a reshape in between must not bring the outline grown before it back.
  const std::vector<common::PointT<float>> first = {{0, 0}, {10, 0}, {10, 4}, {0, 4}};
  const std::vector<common::PointT<float>> second = {{5, 5}, {9, 1}, {14, 6}, {12, 12}, {6, 11}};
  Polygon polygon = Outline(first, 0.0f);
  const struct {
    const std::vector<common::PointT<float>>* reshapeTo;  // nullptr: the radius alone changes
    float radius;
  } steps[] = {{nullptr, 2.25f}, {nullptr, 0.0f},  {nullptr, 2.25f}, {nullptr, 2.25f}, {nullptr, 3.5f},
               {nullptr, 2.25f}, {&second, 3.5f},  {nullptr, 2.25f}, {nullptr, 3.5f},  {&first, 2.25f},
               {nullptr, 3.5f},  {nullptr, -0.0f}, {nullptr, 0.0f},  {nullptr, 1.0f},  {nullptr, 4.75f},
               {nullptr, 6.0f},  {nullptr, 7.5f},  {nullptr, 2.25f}, {nullptr, 1.0f},  {nullptr, 7.5f},
               {nullptr, 3.5f},  {nullptr, 0.0f},  {nullptr, 6.0f}};
  const std::vector<common::PointT<float>>* outline = &first;
  for (const auto& step : steps) {
    if (step.reshapeTo != nullptr) {
      outline = step.reshapeTo;
      std::vector<FigureSegment> segments = Segments(*outline);
      polygon.reshape(segments, step.radius);
    } else {
      polygon.setRadius(step.radius);
    }
    ExpectSamePolygon(polygon, Outline(*outline, step.radius));
  }
}

TEST(FigurePolygon, AnEmptyPolygonIsNeverInsideAndAddsNoPoints) {
  std::vector<FigureSegment> none;
  Polygon built(none, 1.0f);
  Polygon made;
  Polygon square = Outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  for (Polygon* polygon : {&built, &made}) {
    std::vector<common::PointT<float>> points;
    EXPECT_FALSE(polygon->isInside(0.0f, 0.0f));
    EXPECT_FALSE(polygon->isInsideConvex(0.0f, 0.0f));
    EXPECT_FALSE(polygon->getExitPoints(0.0f, 0.0f, points));
    EXPECT_FALSE(polygon->getExitPointsToward(0.0f, 0.0f, points, 1.0f, 1.0f));
    EXPECT_FALSE(polygon->intersectCircle(Circle(0.0f, 0.0f, 5.0f), points));
    polygon->intersectPolygon(square, points);
    square.intersectPolygon(*polygon, points);
    EXPECT_TRUE(points.empty());
  }
}

TEST(FigureIntersection, CirclesCrossOnlyBeyondTheMarginsAndInTheStatedOrder) {
  const struct {
    Circle other;
    std::vector<common::PointT<float>> want;
    const char* what;
  } cases[] = {
      {Circle(0.005f, 0.0f, 3.0f), {}, "concentric"},
      {Circle(7.0f, 0.0f, 2.0f), {}, "touching from outside"},
      {Circle(2.0f, 0.0f, 3.0f), {}, "touching from inside"},
      {Circle(20.0f, 0.0f, 2.0f), {}, "apart"},
      {Circle(6.0f, 0.0f, 5.0f), {{3, 4}, {3, -4}}, "crossing"},
  };
  for (const auto& c : cases) {
    Circle circle(0.0f, 0.0f, 5.0f);
    std::vector<common::PointT<float>> points;
    EXPECT_EQ(circle.intersectCircle(c.other, points), !c.want.empty()) << c.what;
    ExpectPoints(points, c.want);
  }
}

TEST(FigureIntersection, APolygonGivesTheCirclePointsOfItsFirstCrossingEdgeOnly) {
  Polygon square = Outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  Circle corner(10.0f, 0.0f, 3.0f);  // crosses the bottom edge at (7, 0) and the right one at (10, 3)
  std::vector<common::PointT<float>> points;
  EXPECT_TRUE(square.intersectCircle(corner, points));
  ExpectPoints(points, {{7, 0}});
  points.clear();
  logic::Figure::intersectWith(corner, square, points);  // the circle asks the polygon
  ExpectPoints(points, {{7, 0}});
}

TEST(FigureIntersection, PolygonEdgesCrossStrictlyInsideBothAndAnInnerCircleAddsNothing) {
  Polygon a = Outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  Polygon b = Outline({{5, 5}, {15, 5}, {15, 15}, {5, 15}});
  std::vector<common::PointT<float>> points;
  EXPECT_FALSE(a.intersectPolygon(b, points));
  ExpectPoints(points, {{10, 5}, {5, 10}});
  InnerCircle inner(5.0f, 5.0f, 3.0f);
  points.clear();
  logic::Figure::intersectWith(a, inner, points);
  EXPECT_TRUE(points.empty());
}

TEST(FigureExitPoints, CirclesAndPolygonsGiveTheirPointsInOrder) {
  Circle circle(0.0f, 0.0f, 10.0f);
  std::vector<common::PointT<float>> points;
  EXPECT_TRUE(circle.getExitPoints(0.0f, 0.0f, points));
  ExpectPoints(points, {{10, 0}, {-10, 0}, {0, 10}, {0, -10}});
  points.clear();
  EXPECT_TRUE(circle.getExitPoints(1.0f, 0.0f, points));
  ExpectPoints(points, {{11, 0}, {-11, 0}, {0, 11}, {0, -11}});
  points.clear();
  EXPECT_FALSE(circle.getExitPoints(20.0f, 0.0f, points));
  InnerCircle inner(0.0f, 0.0f, 10.0f);
  EXPECT_TRUE(inner.getExitPoints(0.0f, 20.0f, points));
  ExpectPoints(points, {{0, 10}});

  Polygon square = Outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  points.clear();
  EXPECT_TRUE(square.getExitPoints(2.0f, 3.0f, points));
  ASSERT_EQ(points.size(), 8u);  // one foot per edge, the zero-length joins included
  EXPECT_NEAR(points[0].x, 2.0f, 1e-4f);
  EXPECT_NEAR(points[0].y, 0.0f, 1e-4f);
  EXPECT_NEAR(points[2].x, 10.0f, 1e-4f);
  // Toward a reference beyond the right side: only edges the reference lies across or near.
  points.clear();
  EXPECT_TRUE(square.getExitPointsToward(2.0f, 3.0f, points, 20.0f, 3.0f));
  bool right = false;
  for (const common::PointT<float>& p : points) {
    EXPECT_FALSE(p.y == 0.0f && p.x == 2.0f) << "the bottom edge's foot is not toward the reference";
    right = right || (std::abs(p.x - 10.0f) < 1e-4f && std::abs(p.y - 3.0f) < 1e-4f);
  }
  EXPECT_TRUE(right);
  square.small_obstacle = true;
  points.clear();
  EXPECT_TRUE(square.getExitPointsToward(2.0f, 3.0f, points, 20.0f, 3.0f));
  EXPECT_EQ(points.size(), 8u);
}

TEST(FigureExitPoints, PointsWithANaNCoordinateArriveAsTheOrigin) {
  Circle endless(0.0f, 0.0f, std::numeric_limits<float>::infinity());  // 0 x infinity gives NaN
  std::vector<common::PointT<float>> points;
  EXPECT_TRUE(endless.getExitPoints(1.0f, 0.0f, points));
  ExpectPoints(points, {{0, 0}, {0, 0}, {0, 0}, {0, 0}});
}

// Every crossing of two outlines by the plain formula: both edge parameters divided out, then
// strictly inside (0, 1); the routine must give these points, bit for bit and in this order.
std::vector<common::PointT<float>> CrossingsByDivision(const Polygon& a, const Polygon& b) {
  std::vector<common::PointT<float>> out;
  for (int32_t i = 0; i < a.n; ++i) {
    const common::PointT<float> p = a.points[i];
    const common::PointT<float> q = a.points[i + 1];
    if (p.x == q.x && p.y == q.y) continue;
    if (std::max(p.x, q.x) < b.box.minX || std::min(p.x, q.x) > b.box.maxX || std::max(p.y, q.y) < b.box.minY ||
        std::min(p.y, q.y) > b.box.maxY)
      continue;
    for (int32_t j = 0; j < b.n; ++j) {
      const common::PointT<float> r = b.points[j];
      const common::PointT<float> s = b.points[j + 1];
      if (r.x == s.x && r.y == s.y) continue;
      const float ex = q.x - p.x, ey = q.y - p.y, fx = s.x - r.x, fy = s.y - r.y;
      const float det = ex * fy - ey * fx;
      if (std::fabs(det) < 0.01f) continue;
      const float gx = r.x - p.x, gy = r.y - p.y;
      const float sAlong = (gx * fy - gy * fx) / det;
      const float tAlong = (gx * ey - gy * ex) / det;
      if (0.0f < sAlong && sAlong < 1.0f && 0.0f < tAlong && tAlong < 1.0f) out.push_back({p.x + sAlong * ex, p.y + sAlong * ey});
    }
  }
  return out;
}

TEST(FigureIntersection, OutlineCrossingsEqualThePlainDivisionsForFootprintsAtEveryHeadingAndOffset) {
  // Footprint rectangles as the traffic controller files them, grown, at headings and offsets
  // that give crossing, touching, nested, parallel and far-apart pairs, both windings.
  const auto footprint = [](float x, float y, float heading, float length, float width, float r, bool reversed) {
    const float lx = std::cos(heading) * length / 2.0f, ly = std::sin(heading) * length / 2.0f;
    const float wx = -std::sin(heading) * width / 2.0f, wy = std::cos(heading) * width / 2.0f;
    std::vector<common::PointT<float>> corners{
        {x + lx + wx, y + ly + wy}, {x + lx - wx, y + ly - wy}, {x - lx - wx, y - ly - wy}, {x - lx + wx, y - ly + wy}};
    if (reversed) std::reverse(corners.begin(), corners.end());
    return Outline(corners, r);
  };
  size_t pairs = 0;
  size_t crossings = 0;
  for (int32_t h = 0; h < 12; ++h) {
    const Polygon fixed = footprint(100.0f, 200.0f, 0.3f, 6.0f, 3.0f, 1.5f, false);
    for (float dx = -9.0f; dx <= 9.0f; dx += 0.75f) {
      for (float dy = -9.0f; dy <= 9.0f; dy += 0.75f) {
        Polygon moving = footprint(100.0f + dx, 200.0f + dy, 0.5236f * float(h), h % 2 ? 0.6f : 5.0f, h % 2 ? 0.6f : 2.5f,
                                   h % 3 == 0 ? 0.0f : 3.3f, h % 4 == 1);
        std::vector<common::PointT<float>> got;
        moving.intersectPolygon(const_cast<Polygon&>(fixed), got);
        const std::vector<common::PointT<float>> want = CrossingsByDivision(moving, fixed);
        ASSERT_EQ(got.size(), want.size()) << "heading " << h << " offset " << dx << ", " << dy;
        for (size_t k = 0; k < want.size(); ++k) {
          ASSERT_EQ(got[k].x, want[k].x);
          ASSERT_EQ(got[k].y, want[k].y);
        }
        ++pairs;
        crossings += want.size();
      }
    }
  }
  EXPECT_GT(crossings, pairs / 2);  // the table crosses often, not only far-apart pairs
}

TEST(FigureIntersection, OutlineCrossingsEqualThePlainDivisionsForOutlinesOfEveryCornerCount) {
  // The other outline's edges are met several at a time up to a size, the rest one by one: star
  // shapes of 3 to 40 points (6 to 80 corners, past that size) and hand-set outlines of an odd
  // count, a corner not a number among them, crossed by a grown footprint moved across them.
  const auto star = [](int32_t tips, float r) {
    std::vector<common::PointT<float>> corners;
    for (int32_t k = 0; k < 2 * tips; ++k) {
      const float angle = 3.14159265f * float(k) / float(tips);
      const float reach = k % 2 ? 4.0f : 9.0f;
      corners.push_back({50.0f + reach * std::cos(angle), 60.0f + reach * std::sin(angle)});
    }
    return Outline(corners, r);
  };
  const auto handSet = [](const std::vector<common::PointT<float>>& corners) {
    Polygon polygon;
    polygon.n = int32_t(corners.size());
    polygon.points = corners;
    polygon.points.push_back(corners.front());
    polygon.box = {40.0f, 70.0f, 60.0f, 50.0f};
    return polygon;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<Polygon> others;
  for (int32_t tips : {3, 4, 5, 7, 16, 33, 40}) others.push_back(star(tips, tips % 2 ? 0.0f : 1.25f));
  others.push_back(handSet({{41.0f, 51.0f}, {59.0f, 52.0f}, {58.0f, 69.0f}, {50.0f, 58.0f}, {42.0f, 68.0f}}));
  others.push_back(handSet({{41.0f, 51.0f}, {59.0f, 52.0f}, {nan, 69.0f}, {50.0f, 58.0f}, {42.0f, 68.0f},
                            {41.0f, 60.0f}, {41.0f, 60.0f}}));
  size_t crossings = 0;
  for (Polygon& other : others) {
    for (float dx = -12.0f; dx <= 12.0f; dx += 1.5f) {
      for (float dy = -12.0f; dy <= 12.0f; dy += 1.5f) {
        Polygon moving = Outline({{50.0f + dx, 60.0f + dy}, {58.0f + dx, 61.0f + dy}, {57.0f + dx, 64.0f + dy}}, 0.5f);
        std::vector<common::PointT<float>> got;
        moving.intersectPolygon(other, got);
        const std::vector<common::PointT<float>> want = CrossingsByDivision(moving, other);
        ASSERT_EQ(got.size(), want.size()) << other.n << " corners, offset " << dx << ", " << dy;
        for (size_t k = 0; k < want.size(); ++k) {
          ASSERT_EQ(std::memcmp(&got[k], &want[k], sizeof got[k]), 0) << other.n << " corners, crossing " << k;
        }
        crossings += want.size();
      }
    }
  }
  EXPECT_GT(crossings, 1000u);
}

// Whether the polygon holds the point by the plain rule, edge after edge: an odd count of edges
// crossing the point's row to its left, the box and a hundredth kept from every corner and edge.
bool InsideByPlainCount(const Polygon& polygon, float x, float y) {
  const logic::FigureBox& box = polygon.box;
  if (polygon.n <= 0 || !(box.minX + 0.01f <= x && x <= box.maxX - 0.01f && box.minY + 0.01f <= y && y <= box.maxY - 0.01f))
    return false;
  int32_t crossings = 0;
  float nearest = std::numeric_limits<float>::infinity();
  for (int32_t i = 0; i < polygon.n; ++i) {
    const common::PointT<float> p = polygon.points[i];
    const common::PointT<float> q = polygon.points[i + 1];
    if (std::fabs(p.y - q.y) > 0.01f && ((p.y < y && y <= q.y) || (q.y <= y && y < p.y)) &&
        p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y) < x)
      ++crossings;
    nearest = std::min(nearest, std::sqrt((x - p.x) * (x - p.x) + (y - p.y) * (y - p.y)));
    if (polygon.lines1[i].At(x, y) > -0.01f && polygon.lines2[i].At(x, y) < 0.01f)
      nearest = std::min(nearest, std::fabs(polygon.lines[i].At(x, y)));
  }
  return crossings % 2 == 1 && !(nearest < 0.01f);
}

TEST(FigureTolerance, PolygonInsideAnswersAsThePlainCountForOutlinesOfEveryCornerCount) {
  // The edges are asked several at a time, the rest one by one: outlines of 6 to 80 corners and
  // a hand-set one of 7, at points across and around them, on their corners' rows among them.
  std::vector<Polygon> polygons;
  for (int32_t tips : {3, 4, 5, 7, 16, 40}) {
    std::vector<common::PointT<float>> corners;
    for (int32_t k = 0; k < 2 * tips; ++k) {
      const float angle = 3.14159265f * float(k) / float(tips);
      const float reach = k % 2 ? 4.0f : 9.0f;
      corners.push_back({50.0f + reach * std::cos(angle), 60.0f + reach * std::sin(angle)});
    }
    polygons.push_back(Outline(corners, tips % 2 ? 0.0f : 0.75f));
  }
  Polygon odd = Outline({{41.0f, 51.0f}, {59.0f, 52.0f}, {58.0f, 69.0f}, {50.0f, 58.0f}});
  odd.n = 7;  // the outline's last corner left out: it closes from the seventh back to the first
  odd.points.resize(8);
  odd.points[7] = odd.points[0];
  polygons.push_back(odd);
  size_t inside = 0;
  for (Polygon& polygon : polygons) {
    std::vector<float> rows;
    for (float y = 49.0f; y <= 71.0f; y += 0.37f) rows.push_back(y);
    for (int32_t i = 0; i <= polygon.n; ++i) rows.push_back(polygon.points[i].y);
    for (float y : rows) {
      for (float x = 39.0f; x <= 61.0f; x += 0.29f) {
        const bool want = InsideByPlainCount(polygon, x, y);
        ASSERT_EQ(polygon.isInside(x, y), want) << polygon.n << " corners at " << x << ", " << y;
        inside += want;
      }
    }
    // Points on and beside the outline, where a corner or an edge within the tolerance decides:
    // the corners, the edges' midpoints and the exit points of inner points (projections onto
    // every edge line, as the placement searches ask them), each also nudged by a few tolerances.
    std::vector<common::PointT<float>> near;
    for (int32_t i = 0; i < polygon.n; ++i) {
      near.push_back(polygon.points[i]);
      near.push_back({(polygon.points[i].x + polygon.points[i + 1].x) / 2, (polygon.points[i].y + polygon.points[i + 1].y) / 2});
    }
    for (float y = 52.0f; y <= 68.0f; y += 2.3f)
      for (float x = 42.0f; x <= 58.0f; x += 2.1f) polygon.getExitPoints(x, y, near);
    for (const common::PointT<float>& p : near) {
      for (float dx : {-0.013f, -0.007f, 0.0f, 0.004f, 0.011f}) {
        for (float dy : {-0.009f, 0.0f, 0.006f}) {
          ASSERT_EQ(polygon.isInside(p.x + dx, p.y + dy), InsideByPlainCount(polygon, p.x + dx, p.y + dy))
              << polygon.n << " corners near " << p.x << ", " << p.y << " moved " << dx << ", " << dy;
        }
      }
    }
  }
  EXPECT_GT(inside, 1000u);
}

TEST(FigureDistance, WithinALimitAnswersAsTheDistanceDoesForEveryKindAndPoint) {
  // Grid cells file a figure by this test at their corners: a grown footprint, a wall, a notched
  // outline, an empty polygon and a circle, asked on a grid around them at several limits
  // (corners nearer than the limit, edges nearer than every corner, inside points).
  std::vector<std::unique_ptr<logic::Figure>> figures;
  figures.push_back(std::make_unique<Polygon>(Outline({{103, 201.5f}, {103, 198.5f}, {97, 198.5f}, {97, 201.5f}}, 2.0f)));
  std::vector<FigureSegment> wall{{0, 0, 40, 0}, {40, 0, 0, 0}};
  figures.push_back(std::make_unique<Polygon>(wall, 1.0f));
  figures.push_back(std::make_unique<Polygon>(Outline({{-8, -8}, {8, -8}, {8, 8}, {2, 8}, {2, 0}, {-2, 0}, {-2, 8}, {-8, 8}})));
  figures.push_back(std::make_unique<Polygon>());
  figures.push_back(std::make_unique<Circle>(5.0f, 5.0f, 3.0f));
  size_t within = 0, asked = 0;
  for (const std::unique_ptr<logic::Figure>& figure : figures) {
    const logic::FigureBox box = figure->box;
    for (const float limit : {0.0f, 0.5f, 4.0f, 16.0f}) {
      for (float x = box.minX - 20.0f; x <= box.maxX + 20.0f; x += 1.3f) {
        for (float y = box.minY - 20.0f; y <= box.maxY + 20.0f; y += 1.3f) {
          const bool want = figure->distance(x, y) <= limit;
          ASSERT_EQ(figure->isWithin(x, y, limit), want) << "kind " << figure->getKind() << " at " << x << ", " << y
                                                         << " limit " << limit;
          within += want ? 1 : 0;
          ++asked;
        }
      }
    }
  }
  EXPECT_GT(within, asked / 10);
  EXPECT_LT(within, asked - asked / 10);
}

TEST(FigureInsideBounds, OutsideItsInsideBoxAFigureHoldsNoPointAndGivesNoExitPoints) {
  // The placement search asks a figure for exit points only where this box holds the candidate
  // (through the test that works the box out only as far as it needs). Asked around and exactly
  // on each box edge (a float either side too): a grown footprint, a concave outline, circles of a
  // positive and of a negative radius, a circle of a NaN centre, and an inner circle (whose box is
  // unbounded).
  std::vector<std::unique_ptr<logic::Figure>> figures;
  figures.push_back(
      std::make_unique<Polygon>(Outline({{103, 201.5f}, {103, 198.5f}, {97, 198.5f}, {97, 201.5f}}, 2.0f)));
  figures.push_back(
      std::make_unique<Polygon>(Outline({{-8, -8}, {8, -8}, {8, 8}, {2, 8}, {2, 0}, {-2, 0}, {-2, 8}, {-8, 8}})));
  figures.push_back(std::make_unique<Circle>(5.0f, 5.0f, 3.0f));
  figures.push_back(std::make_unique<Circle>(-4.0f, 2.0f, -2.5f));
  figures.push_back(std::make_unique<Circle>(std::nanf(""), 2.0f, 1.5f));
  figures.push_back(std::make_unique<InnerCircle>(0.0f, 0.0f, 4.0f));
  size_t outside = 0;
  for (const std::unique_ptr<logic::Figure>& figure : figures) {
    const logic::FigureBox inside = logic::InsideBounds(*figure);
    const logic::FigureBox box = figure->box;
    std::vector<float> xs, ys;
    for (float v = box.minX - 3.0f; v <= box.maxX + 3.0f; v += 0.7f) xs.push_back(v);
    for (float v = box.minY - 3.0f; v <= box.maxY + 3.0f; v += 0.7f) ys.push_back(v);
    for (const float edge : {inside.minX, inside.maxX})
      for (const float d : {-1.0f, 0.0f, 1.0f}) xs.push_back(std::nextafter(edge, edge + d));
    for (const float edge : {inside.minY, inside.maxY})
      for (const float d : {-1.0f, 0.0f, 1.0f}) ys.push_back(std::nextafter(edge, edge + d));
    for (const float odd : {std::nanf(""), std::numeric_limits<float>::infinity()}) {
      xs.insert(xs.end(), {odd, -odd});
      ys.insert(ys.end(), {odd, -odd});
    }
    for (const float x : xs) {
      for (const float y : ys) {
        const bool held = logic::InsideBoundsHold(inside, x, y);
        ASSERT_EQ(logic::InsideBoundsHold(*figure, x, y), held)
            << "kind " << figure->getKind() << " at " << x << ", " << y;
        if (held) continue;
        ++outside;
        std::vector<common::PointT<float>> points;
        EXPECT_FALSE(figure->isInside(x, y)) << "kind " << figure->getKind() << " at " << x << ", " << y;
        EXPECT_FALSE(figure->getExitPoints(x, y, points));
        EXPECT_FALSE(figure->getExitPointsToward(x, y, points, 0.0f, 0.0f));
        EXPECT_TRUE(points.empty()) << "kind " << figure->getKind() << " at " << x << ", " << y;
      }
    }
  }
  EXPECT_GT(outside, 500u);
}

}  // namespace
