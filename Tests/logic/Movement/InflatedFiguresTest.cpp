// The placement search's set of grown figures: its packed box tests give exactly the answers of
// the figures' own inside tests and outline crossings, at the boundary tolerance included; the
// record of pair crossings by shape gives every pair's own points, also when asked again, after a
// figure changed and when it went back to an earlier radius.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "logic/Movement/FigureCrossings.h"
#include "logic/Movement/InflatedFigures.h"

namespace {

using logic::Circle;
using logic::Figure;
using logic::FigureSegment;
using logic::InnerCircle;
using logic::Polygon;
using Point = common::PointT<float>;

// The outline through the corners as a footprint is built: one segment per side, grown by r.
std::unique_ptr<Polygon> Outline(const std::vector<Point>& corners, float r) {
  std::vector<FigureSegment> segments;
  for (size_t i = 0; i < corners.size(); ++i) {
    const Point a = corners[i];
    const Point b = corners[(i + 1) % corners.size()];
    segments.push_back({a.x, a.y, b.x, b.y});
  }
  return std::make_unique<Polygon>(segments, r);
}

// Overlapping shapes of every kind: footprints at several headings, a concave outline, a segment
// (two-sided), an empty polygon, a circle and an inverted circle.
std::vector<std::unique_ptr<Figure>> Shapes() {
  std::vector<std::unique_ptr<Figure>> shapes;
  shapes.push_back(Outline({{0, 0}, {3, 0}, {3, 6}, {0, 6}}, 1.5f));
  shapes.push_back(Outline({{2, 1}, {5.5f, 2.2f}, {4.3f, 5.7f}, {0.8f, 4.5f}}, 0.8f));
  shapes.push_back(Outline({{4, -2}, {4.6f, -2}, {4.6f, -1.4f}, {4, -1.4f}}, 3.3f));
  shapes.push_back(Outline({{-4, -4}, {2, -4}, {2, -3}, {-3, -3}, {-3, 2}, {-4, 2}}, 0.25f));
  std::vector<FigureSegment> sides{{-2, 7, 6, 9}, {6, 9, -2, 7}};
  shapes.push_back(std::make_unique<Polygon>(sides, 0.5f));
  shapes.push_back(std::make_unique<Polygon>());
  shapes.push_back(std::make_unique<Circle>(1.0f, 2.0f, 2.5f));
  shapes.push_back(std::make_unique<InnerCircle>(2.0f, 2.0f, 9.0f));
  return shapes;
}

// A lattice over the shapes, and every box's edges at the inside tolerance, one float either side.
std::vector<Point> Probes(const std::vector<std::unique_ptr<Figure>>& shapes) {
  std::vector<Point> probes;
  for (float x = -9.0f; x <= 12.0f; x += 0.125f)
    for (float y = -9.0f; y <= 12.0f; y += 0.125f) probes.push_back({x, y});
  for (const auto& shape : shapes) {
    const logic::FigureBox& b = shape->box;
    const float cy = (b.minY + b.maxY) / 2.0f;
    const float cx = (b.minX + b.maxX) / 2.0f;
    for (const float x : {b.minX + 0.01f, b.maxX - 0.01f})
      for (const float d : {-1.0f, 0.0f, 1.0f}) probes.push_back({std::nextafter(x, x + d), cy});
    for (const float y : {b.minY + 0.01f, b.maxY - 0.01f})
      for (const float d : {-1.0f, 0.0f, 1.0f}) probes.push_back({cx, std::nextafter(y, y + d)});
  }
  return probes;
}

// The edge cases of the set's packed paths: a polygon of more points than it copies (a grown
// ring of 20 sides), one whose point count leaves lanes over, a circle and a polygon with a
// coordinate that is not a number (boxes of NaN), an unbounded circle and a house wider than the
// cells may file.
std::vector<std::unique_ptr<Figure>> EdgeShapes() {
  std::vector<std::unique_ptr<Figure>> shapes;
  std::vector<Point> ring;
  for (int k = 0; k < 20; ++k)
    ring.push_back({3.0f + 4.0f * std::cos(0.314159f * float(k)), 1.0f + 4.0f * std::sin(0.314159f * float(k))});
  shapes.push_back(Outline(ring, 0.4f));
  std::vector<FigureSegment> odd{{-6, -6, -1, -6}, {-1, -6, -3, -1}, {-3, -1, -6, -6}};
  shapes.push_back(std::make_unique<Polygon>(odd, 0.3f));
  shapes.push_back(std::make_unique<Circle>(std::nanf(""), 2.0f, 1.5f));
  shapes.push_back(Outline({{7, 7}, {9, 7}, {9, std::nanf("")}, {7, 9}}, 0.5f));
  shapes.push_back(std::make_unique<Circle>(-5.0f, 8.0f, std::numeric_limits<float>::infinity()));
  shapes.push_back(Outline({{-8, -8}, {11, -8}, {11, -7}, {-8, -7}}, 0.5f));
  return shapes;
}

// Probes at each shape's corners and inside-box edges exactly, and points that are not numbers.
void AddEdgeProbes(const std::vector<std::unique_ptr<Figure>>& shapes, std::vector<Point>& probes) {
  for (const auto& shape : shapes) {
    const logic::FigureBox inside = logic::InsideBounds(*shape);
    for (const float x : {inside.minX, inside.maxX, (inside.minX + inside.maxX) / 2.0f})
      for (const float y : {inside.minY, inside.maxY, (inside.minY + inside.maxY) / 2.0f}) probes.push_back({x, y});
    if (const auto* polygon = dynamic_cast<const Polygon*>(shape.get()))
      for (const Point& p : polygon->points) {
        probes.push_back(p);
        probes.push_back({p.x + 0.01f, p.y});
        probes.push_back({p.x, std::nextafter(p.y - 0.01f, 0.0f)});
      }
  }
  const float nan = std::nanf("");
  for (const Point& p : {Point{nan, 1.0f}, Point{1.0f, nan}, Point{nan, nan}}) probes.push_back(p);
}

std::vector<std::unique_ptr<Figure>> AllShapes() {
  auto shapes = Shapes();
  for (auto& shape : EdgeShapes()) shapes.push_back(std::move(shape));
  return shapes;
}

TEST(InflatedFigures, APackedOutlineAnswersAsItsPolygonEverywhere) {
  // Polygons of every lane remainder and the set's largest copied size, probed on a lattice, at
  // their corners and edges and with NaN; one has a closing corner that is not its first (as a
  // saved polygon may).
  std::vector<std::unique_ptr<Polygon>> polygons;
  for (int sides = 1; sides <= 16; ++sides) {
    std::vector<Point> corners;
    for (int k = 0; k < sides; ++k) {
      const float a = 6.2831853f * float(k) / float(sides);
      const float r = (k % 2 == 0 ? 3.0f : 1.8f) + 0.1f * float(sides);
      corners.push_back({r * std::cos(a), r * std::sin(a)});
    }
    if (sides == 1) corners.push_back({2.5f, 1.0f});
    polygons.push_back(Outline(corners, 0.05f * float(sides)));
  }
  polygons.push_back(std::make_unique<Polygon>());
  polygons.push_back(Outline({{0, 0}, {3, 0}, {3, 3}}, 0.2f));
  polygons.back()->points.back() = {1.0f, -2.0f};
  // Whole-lane outlines of four and eight points as footprints give them: grown squares and
  // rectangles at several headings (octagons), a concave and a self-touching octagon, one with
  // level edges exactly at the tolerance, zero-length edges and a corner that is not a number.
  polygons.push_back(Outline({{0, 0}, {2, 0}, {2, 1}, {0, 1}}, 0.0f));
  for (const float heading : {0.0f, 0.3f, 0.7853982f, 2.1f}) {
    const float c = std::cos(heading), s = std::sin(heading);
    std::vector<Point> corners;
    for (const Point& k : {Point{3, 1.5f}, Point{-3, 1.5f}, Point{-3, -1.5f}, Point{3, -1.5f}})
      corners.push_back({c * k.x - s * k.y, s * k.x + c * k.y});
    polygons.push_back(Outline(corners, 0.75f));
  }
  auto concave = Outline({{-3, -3}, {3, -3}, {3, 3}, {-3, 3}}, 0.5f);
  concave->points[2] = {0.0f, 0.0f};
  concave->points[5] = {0.0f, 0.0f};
  polygons.push_back(std::move(concave));
  auto level = Outline({{-3, -3}, {3, -3}, {3, 3}, {-3, 3}}, 0.5f);
  level->points[1].y = level->points[0].y + 0.01f;  // the rise at the tolerance: no crossing
  level->points[4].y = level->points[3].y - std::nextafter(0.01f, 1.0f);
  level->points[6] = level->points[5];  // an edge of no length
  polygons.push_back(std::move(level));
  auto broken = Outline({{-3, -3}, {3, -3}, {3, 3}, {-3, 3}}, 0.5f);
  broken->points[3].x = std::nanf("");
  polygons.push_back(std::move(broken));
  auto nanFirst = Outline({{-2, -2}, {2, -2}, {2, 2}, {-2, 2}}, 0.0f);
  nanFirst->points[0].y = std::nanf("");
  polygons.push_back(std::move(nanFirst));
  // Sizes at and above the lanes' edges, the largest the set copies and one beyond it.
  for (const int sides : {9, 17, 31, 32, 33}) {
    std::vector<Point> corners;
    for (int k = 0; k < sides; ++k) {
      const float a = 6.2831853f * float(k) / float(sides);
      corners.push_back({4.0f * std::cos(a), (k % 3 == 0 ? 3.0f : 4.5f) * std::sin(a)});
    }
    polygons.push_back(Outline(corners, 0.3f));
  }
  for (const auto& polygon : polygons) {
    // The rows are written with a margin on both sides: a read or write past them shows.
    const size_t margin = 8;
    const size_t cornerFloats = logic::PackedCornerFloats(polygon->n);
    const size_t lineFloats = logic::PackedLineFloats(polygon->n);
    std::vector<float> corners(cornerFloats + 2 * margin, 7.0f), lines(lineFloats + 2 * margin, 7.0f);
    ASSERT_TRUE(logic::PackOutline(*polygon, corners.data() + margin, lines.data() + margin));
    for (size_t k = 0; k < margin; ++k) {
      ASSERT_EQ(corners[k], 7.0f);
      ASSERT_EQ(corners[margin + cornerFloats + k], 7.0f);
      ASSERT_EQ(lines[k], 7.0f);
      ASSERT_EQ(lines[margin + lineFloats + k], 7.0f);
    }
    const float* packedCorners = corners.data() + margin;
    const float* packedLines = lines.data() + margin;
    std::vector<Point> probes;
    for (float x = -5.0f; x <= 5.0f; x += 0.0625f)
      for (float y = -5.0f; y <= 5.0f; y += 0.0625f) probes.push_back({x, y});
    std::vector<std::unique_ptr<Figure>> alone;
    alone.push_back(std::make_unique<Polygon>(*polygon));
    AddEdgeProbes(alone, probes);
    // The set asks its eight-point members through a copy of the test compiled in its own loop.
    logic::InflatedFigures set;
    set.add(*polygon);
    size_t inside = 0;
    for (const Point& p : probes) {
      const bool own = polygon->isInsideInBounds(p.x, p.y);
      ASSERT_EQ(logic::PackedOutlineHolds(packedCorners, packedLines, polygon->n, p.x, p.y), own)
          << polygon->n << " points at " << p.x << ", " << p.y;
      ASSERT_EQ(set.containsPoint(p.x, p.y), polygon->isInside(p.x, p.y))
          << polygon->n << " points in the set at " << p.x << ", " << p.y;
      inside += own ? 1 : 0;
    }
    if (polygon->n > 0) {
      EXPECT_GT(inside, 0u) << polygon->n << " points";
    }
  }
}

TEST(InflatedFigures, AnOutlineWhoseLinesDoNotShareTheirDirectionIsAskedItself) {
  // Each of an edge's four shared direction values changed by one float: the outline is not
  // packed (nothing written), and the set still answers as the polygon does.
  for (int which = 0; which < 4; ++which) {
    auto polygon = Outline({{0, 0}, {4, 0}, {4, 3}, {0, 3}}, 0.5f);
    float& value = which == 0   ? polygon->lines[1].a
                   : which == 1 ? polygon->lines[1].b
                   : which == 2 ? polygon->lines2[1].a
                                : polygon->lines2[1].b;
    value = std::nextafter(value, 2.0f);
    std::vector<float> corners(logic::PackedCornerFloats(polygon->n), 7.0f);
    std::vector<float> lines(logic::PackedLineFloats(polygon->n), 7.0f);
    EXPECT_FALSE(logic::PackOutline(*polygon, corners.data(), lines.data())) << which;
    EXPECT_TRUE(std::all_of(corners.begin(), corners.end(), [](float v) { return v == 7.0f; })) << which;
    EXPECT_TRUE(std::all_of(lines.begin(), lines.end(), [](float v) { return v == 7.0f; })) << which;
    logic::InflatedFigures set;
    set.add(*polygon);
    for (float x = -1.0f; x <= 5.0f; x += 0.03125f)
      for (const float y : {-0.49f, 0.0f, 1.5f, 3.0f, 3.49f})
        ASSERT_EQ(set.containsPoint(x, y), polygon->isInside(x, y)) << which << " at " << x << ", " << y;
  }
}

TEST(InflatedFigures, FilesACoordinateUnderTheFloorOfItsQuotientByTheCellSide) {
  // Against the floating floor of the quotient: whole cells and a float either side, the tiniest
  // numbers (whose quotients round to zero or not), the largest coordinates filed and the first
  // not, and a sweep through every magnitude by bit pattern.
  using logic::InflatedFigures;
  const float side = InflatedFigures::kCellSide;
  const float tiny = std::numeric_limits<float>::denorm_min();
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<float> values{0.0f, tiny, 2 * tiny, 4 * tiny, 5 * tiny, 8 * tiny,
                            std::numeric_limits<float>::min(), 0.5f, 1.0f, 16777216.0f, 134217728.0f,
                            999999936.0f, 1.0e9f, inf, std::nanf("")};
  for (const float cell : {1.0f, 2.0f, 3.0f, 1000.0f, 2097152.0f, 16777216.0f})
    for (const float v : {cell * side, std::nextafter(cell * side, 0.0f), std::nextafter(cell * side, inf)})
      values.push_back(v);
  for (uint32_t bits = 0; bits < 0x4f000000u; bits += 0x00010003u) values.push_back(std::bit_cast<float>(bits));
  const size_t positive = values.size();
  for (size_t k = 0; k < positive; ++k) values.push_back(-values[k]);
  for (const float v : values) {
    int64_t cell = 12345;
    const bool filed = InflatedFigures::CellOf(v, cell);
    ASSERT_EQ(filed, std::fabs(v) < 1.0e9f) << v;
    if (filed) {
      ASSERT_EQ(cell, static_cast<int64_t>(std::floor(v / side))) << v;
    }
  }
}

TEST(InflatedFigures, AnswersEveryPointAsTheFiguresOwnInsideTests) {
  const auto shapes = AllShapes();
  std::vector<Point> probes = Probes(shapes);
  AddEdgeProbes(shapes, probes);
  for (size_t first = 0; first < shapes.size(); ++first) {
    // Each shape alone, then the set of all from this one on: a wrong skip anywhere shows.
    logic::InflatedFigures alone;
    alone.add(*shapes[first]);
    logic::InflatedFigures tail;
    for (size_t k = first; k < shapes.size(); ++k) tail.add(*shapes[k]);
    size_t inside = 0;
    for (const Point& p : probes) {
      const bool own = shapes[first]->isInside(p.x, p.y);
      const bool any = std::any_of(shapes.begin() + long(first), shapes.end(),
                                   [&](const auto& s) { return s->isInside(p.x, p.y); });
      ASSERT_EQ(alone.containsPoint(p.x, p.y), own) << "shape " << first << " at " << p.x << ", " << p.y;
      ASSERT_EQ(tail.containsPoint(p.x, p.y), any) << "shapes from " << first << " at " << p.x << ", " << p.y;
      inside += own ? 1 : 0;
    }
    if (first != 5 && first != 10) {  // the empty polygon and the NaN circle hold nothing
      EXPECT_GT(inside, 0u) << "shape " << first << " holds no probe";
    }
  }
  EXPECT_FALSE(logic::InflatedFigures().containsPoint(1.0f, 1.0f));
}

TEST(InflatedFigures, AskedFromAMemberOnItAnswersAsTheMembersFromThereOn) {
  const auto shapes = AllShapes();
  std::vector<Point> probes = Probes(shapes);
  AddEdgeProbes(shapes, probes);
  logic::InflatedFigures all;
  for (const auto& shape : shapes) all.add(*shape);
  for (const Point& p : probes) {
    // The earlier answers move the member asked first; the probes run from every start in turn.
    for (size_t first = 0; first <= shapes.size(); ++first) {
      const bool any = std::any_of(shapes.begin() + long(first), shapes.end(),
                                   [&](const auto& s) { return s->isInside(p.x, p.y); });
      ASSERT_EQ(all.containsPoint(p.x, p.y, first), any) << "from " << first << " at " << p.x << ", " << p.y;
    }
  }
}

TEST(InflatedFigures, ALargeSetFiledInCellsAnswersAsItsMembersFromAnyMemberOn) {
  // Footprints across many cells (some on cell borders, some spanning several), a house wider
  // than the cells may file, the kinds with unbounded inside boxes, and the small shapes.
  std::vector<std::unique_ptr<Figure>> shapes;
  for (int n = 0; n < 40; ++n) {
    const float x = -40.0f + 7.3f * float(n % 10);
    const float y = -24.0f + 12.0f * float(n / 10);
    const float c = std::cos(0.4f * float(n));
    const float s = std::sin(0.4f * float(n));
    std::vector<Point> corners;
    for (const Point& k : {Point{3, 1.5f}, Point{-3, 1.5f}, Point{-3, -1.5f}, Point{3, -1.5f}})
      corners.push_back({x + c * k.x - s * k.y, y + s * k.x + c * k.y});
    shapes.push_back(Outline(corners, 0.5f + 0.25f * float(n % 7)));
  }
  shapes.push_back(Outline({{-70, -70}, {90, -70}, {90, -60}, {-70, -60}}, 1.0f));
  for (auto& shape : AllShapes()) shapes.push_back(std::move(shape));
  logic::InflatedFigures all;
  for (const auto& shape : shapes) all.add(*shape);

  std::vector<Point> probes;
  for (float x = -75.0f; x <= 95.0f; x += 0.75f)
    for (float y = -75.0f; y <= 30.0f; y += 0.75f) probes.push_back({x, y});
  for (const float v : {-48.0f, -32.0f, -16.0f, 0.0f, 16.0f})  // cell borders, one float either side
    for (const float d : {-1.0f, 0.0f, 1.0f})
      for (float w = -30.0f; w <= 20.0f; w += 0.5f) {
        probes.push_back({std::nextafter(v, v + d), w});
        probes.push_back({w, std::nextafter(v, v + d)});
      }
  AddEdgeProbes(shapes, probes);
  // The members are shapes[skip] on; returns the probes some member holds.
  const auto check = [&](size_t skip) {
    size_t inside = 0;
    const size_t count = shapes.size() - skip;
    for (const Point& p : probes) {
      for (const size_t first : {size_t(0), size_t(13), size_t(29), size_t(39), size_t(41), count}) {
        const bool any = std::any_of(shapes.begin() + long(skip + std::min(first, count)), shapes.end(),
                                     [&](const auto& s) { return s->isInside(p.x, p.y); });
        EXPECT_EQ(all.containsPoint(p.x, p.y, first), any) << "from " << first << " at " << p.x << ", " << p.y;
        if (::testing::Test::HasFailure()) return inside;
        inside += any && first == 0 ? 1 : 0;
      }
    }
    return inside;
  };
  EXPECT_GT(check(0), probes.size() / 20);
  all.clear();
  EXPECT_FALSE(all.containsPoint(0.0f, 0.0f));
  // Filed again after emptying (the cells' storage is kept): the earlier members are forgotten.
  for (size_t k = 10; k < shapes.size(); ++k) all.add(*shapes[k]);
  EXPECT_GT(check(10), probes.size() / 40);
}

TEST(InflatedFigures, ACellAskedBeforeItHadMembersAnswersForTheMembersFiledThereSince) {
  // A filed set asked at points of cells no member reaches (twice, from the same cell and its
  // neighbour), then grown by members over those points: the newcomers answer at once, also
  // asked from the newcomers on, and a point of a cell that kept no member still answers "not
  // inside".
  std::vector<std::unique_ptr<Figure>> shapes;
  for (int n = 0; n < 30; ++n) {
    const float x = 6.0f * float(n % 6), y = 6.0f * float(n / 6);
    shapes.push_back(Outline({{x, y}, {x + 2, y}, {x + 2, y + 1}, {x, y + 1}}, 0.5f));
  }
  logic::InflatedFigures set;
  for (const auto& shape : shapes) set.add(*shape);
  const Point far[] = {{101.0f, 101.0f}, {101.5f, 100.5f}, {109.0f, 101.0f}, {-60.0f, -60.0f}};
  for (const Point& p : far) EXPECT_FALSE(set.containsPoint(p.x, p.y)) << p.x << ", " << p.y;
  // The cell last asked gains the first member; the next one asked is that cell again.
  EXPECT_FALSE(set.containsPoint(101.0f, 101.0f));
  shapes.push_back(Outline({{100, 100}, {103, 100}, {103, 102}, {100, 102}}, 0.5f));
  set.add(*shapes.back());
  EXPECT_TRUE(set.containsPoint(101.5f, 100.5f));
  EXPECT_FALSE(set.containsPoint(109.0f, 101.0f));
  shapes.push_back(std::make_unique<Circle>(109.0f, 101.0f, 1.0f));
  set.add(*shapes.back());
  EXPECT_TRUE(set.containsPoint(109.0f, 101.0f));
  for (const Point& p : far) {
    const bool any = std::any_of(shapes.begin(), shapes.end(), [&](const auto& s) { return s->isInside(p.x, p.y); });
    EXPECT_EQ(set.containsPoint(p.x, p.y), any) << p.x << ", " << p.y;
    EXPECT_EQ(set.containsPoint(p.x, p.y, 30), any) << p.x << ", " << p.y;
    EXPECT_FALSE(set.containsPoint(p.x, p.y, shapes.size())) << p.x << ", " << p.y;
  }
  EXPECT_TRUE(set.containsPoint(101.0f, 101.0f));
  EXPECT_TRUE(set.containsPoint(109.0f, 101.0f));
  EXPECT_FALSE(set.containsPoint(-60.0f, -60.0f));
  // Emptied, the cells are forgotten with their members.
  set.clear();
  EXPECT_FALSE(set.containsPoint(101.0f, 101.0f));
}

TEST(InflatedFigures, ACircleAnswersAsItsOwnInsideTestAtItsRimAndFarFromTheOrigin) {
  // Circles of the house corners' kind (base radius 0, grown by the clearance) and wider ones, near
  // the origin and at battlefield coordinates where a float's step is coarse, one of them with a
  // radius below zero; the probes run along both axes through the centre to a few floats beyond
  // the rim, and past the rim's diagonals.
  struct Case {
    float x, y, base, grow;
  };
  const Case cases[] = {{0.0f, 0.0f, 0.0f, 1.5f},        {1.0f, 2.0f, 2.5f, 0.0f},   {503.7f, 498.1f, 0.0f, 3.3f},
                        {4095.9f, 8191.3f, 0.0f, 0.45f}, {-250.2f, 77.7f, 5.0f, 9.0f}, {12.5f, -3.0f, 0.0f, -2.0f}};
  for (const Case& c : cases) {
    Circle circle(c.x, c.y, c.base);
    circle.setRadius(c.grow);
    logic::InflatedFigures set;
    set.add(circle);
    const float r = std::fabs(circle.radius);
    std::vector<Point> probes;
    for (const float sign : {-1.0f, 1.0f}) {
      const float rimX = c.x + sign * r;
      const float rimY = c.y + sign * r;
      for (float x = rimX, y = rimY, k = 0; k < 40; ++k) {  // from a few floats outside inwards
        probes.push_back({x, c.y});
        probes.push_back({c.x, y});
        x = std::nextafter(x, c.x - sign * 1e9f);
        y = std::nextafter(y, c.y - sign * 1e9f);
      }
      for (float x = std::nextafter(rimX, rimX + sign), k = 0; k < 8; ++k, x = std::nextafter(x, x + sign))
        probes.push_back({x, c.y});
      for (const float t : {0.70f, 0.7071f, 0.7072f, 0.75f})
        probes.push_back({c.x + sign * t * r, c.y + t * r});
    }
    size_t inside = 0;
    for (const Point& p : probes) {
      const bool own = circle.isInside(p.x, p.y);
      ASSERT_EQ(set.containsPoint(p.x, p.y), own) << "circle at " << c.x << ", " << c.y << " probe " << p.x << ", " << p.y;
      inside += own ? 1 : 0;
    }
    EXPECT_GT(inside, 0u) << "circle at " << c.x << ", " << c.y;
  }
}

TEST(InflatedFigures, CrossesAFigureWithEveryMemberInOrderAsTheFiguresDo) {
  const auto shapes = AllShapes();
  for (size_t g = 0; g < shapes.size(); ++g) {
    logic::InflatedFigures set;
    std::vector<Point> want;
    for (size_t h = 0; h < shapes.size(); ++h) {
      if (h == g) continue;
      set.add(*shapes[h]);
      Figure::intersectWith(*shapes[g], *shapes[h], want);
    }
    std::vector<Point> got;
    set.intersectAll(*shapes[g], got);
    ASSERT_EQ(got.size(), want.size()) << "shape " << g;
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(got[i].x, want[i].x) << "shape " << g << " point " << i;
      EXPECT_EQ(got[i].y, want[i].y) << "shape " << g << " point " << i;
    }
  }
}

// A figure that answers every pair with one point naming the member asked: its list shows which
// members the set met, and in what order.
class AskedMembers : public Figure {
 public:
  bool intersectPolygon(Polygon& polygon, std::vector<Point>& points) override {
    points.push_back({polygon.radius, 0.0f});
    return true;
  }
  bool intersectCircle(Circle circle, std::vector<Point>& points) override {
    points.push_back({circle.radius, 1.0f});
    return true;
  }
};

TEST(InflatedFigures, MeetsTheMembersWhoseBoxesOverlapAtInfinitiesZerosAndNaN) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::nanf("");
  const std::vector<float> values{nan, -inf, -1.0f, -0.0f, 0.0f, 1.0f, inf};
  std::vector<std::pair<float, float>> spans;
  for (const float lo : values)
    for (const float hi : values) spans.push_back({lo, hi});
  const std::vector<std::pair<float, float>> fewSpans{{0.0f, 1.0f}, {nan, 1.0f}, {1.0f, 0.0f}, {-inf, nan}};
  // Members spanning every pair along one axis and a few along the other, either way round.
  std::vector<logic::FigureBox> boxes;
  for (const auto& [x0, x1] : spans)
    for (const auto& [y0, y1] : fewSpans) {
      boxes.push_back({x0, y1, x1, y0});
      boxes.push_back({y0, x1, y1, x0});
    }
  // Circles and one-corner polygons (shapes of their own), each named by its radius.
  std::vector<std::unique_ptr<Figure>> members;
  for (size_t k = 0; k < boxes.size(); ++k) {
    if (k % 3 == 0) {
      members.push_back(std::make_unique<Circle>(0.0f, 0.0f, 1.0f));
    } else {
      auto polygon = std::make_unique<Polygon>();
      polygon->points = {{0.0f, 0.0f}};
      members.push_back(std::move(polygon));
    }
    members.back()->radius = static_cast<float>(k);
    members.back()->box = boxes[k];
  }
  for (const logic::FigureBox& box : boxes) {
    const auto where = [&box] {
      return testing::Message() << "box " << box.minX << " " << box.maxX << " " << box.minY << " " << box.maxY;
    };
    // Without the record: the members met, in order.
    logic::InflatedFigures set;
    for (const auto& member : members) set.add(*member);
    AskedMembers query;
    query.box = box;
    std::vector<Point> want;
    for (const auto& member : members) Figure::intersectWith(query, *member, want);
    std::vector<Point> got;
    set.intersectAll(query, got);
    ASSERT_EQ(got.size(), want.size()) << where();
    for (size_t i = 0; i < want.size(); ++i) {
      ASSERT_EQ(got[i].x, want[i].x) << where();
      ASSERT_EQ(got[i].y, want[i].y) << where();
    }
    // Through a fresh record: a pair is entered for every member whose box overlaps, and no other.
    logic::FigureCrossings record;
    set.clear();
    std::vector<uint32_t> overlapping;
    for (const auto& member : members) {
      const uint32_t shape = record.shapeOf(*member);
      ASSERT_NE(shape, logic::FigureCrossings::kNoShape);
      set.add(*member, shape);
      if (logic::FigureBoxesOverlap(box, member->box)) overlapping.push_back(shape);
    }
    std::sort(overlapping.begin(), overlapping.end());
    overlapping.erase(std::unique(overlapping.begin(), overlapping.end()), overlapping.end());
    Polygon asking;
    asking.points = {{0.0f, 0.0f}};
    asking.box = box;
    std::vector<Point> recorded;
    set.intersectAll(asking, record.shapeOf(asking), recorded, record);
    EXPECT_EQ(record.pairs(), overlapping.size()) << where();
  }
}

void ExpectSamePoints(const std::vector<Point>& got, const std::vector<Point>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].x, want[i].x) << what << " point " << i;
    EXPECT_EQ(got[i].y, want[i].y) << what << " point " << i;
  }
}

// A set of the shapes filed with their ids in the record, asked for every shape's crossings.
struct RecordedSet {
  logic::FigureCrossings record;
  logic::InflatedFigures set;

  explicit RecordedSet(const std::vector<std::unique_ptr<Figure>>& shapes) { refill(shapes); }
  void refill(const std::vector<std::unique_ptr<Figure>>& shapes) {
    set.clear();
    for (const auto& shape : shapes) set.add(*shape, record.shapeOf(*shape));
  }
  // Every shape's crossings through the record (twice: entered, then taken from it) against the
  // figures' own.
  void expectOwnCrossings(const std::vector<std::unique_ptr<Figure>>& shapes, const char* what) {
    for (int round = 0; round < 2; ++round) {
      for (const auto& g : shapes) {
        std::vector<Point> want{{-1.0f, -1.0f}};  // points already present stay in front
        set.intersectAll(*g, want);
        std::vector<Point> got{{-1.0f, -1.0f}};
        set.intersectAll(*g, record.shapeOf(*g), got, record);
        ExpectSamePoints(got, want, what);
      }
    }
  }
};

size_t OverlappingPairs(const std::vector<std::unique_ptr<Figure>>& shapes) {
  size_t overlapping = 0;  // only pairs whose boxes overlap are asked, and so entered
  for (const auto& g : shapes)
    for (const auto& h : shapes) overlapping += logic::FigureBoxesOverlap(g->box, h->box) ? 1 : 0;
  return overlapping;
}

TEST(FigureCrossings, EveryPairGivesItsOwnCrossingsFirstAndAgain) {
  const auto shapes = Shapes();
  RecordedSet recorded(shapes);
  recorded.expectOwnCrossings(shapes, "as built");
  EXPECT_EQ(recorded.record.pairs(), OverlappingPairs(shapes));
  EXPECT_EQ(recorded.record.shapes(), shapes.size());
}

TEST(FigureCrossings, AFigureChangedBehindItsCrossingsGetsANewShapeAndBackAtItsRadiusItsOldEntries) {
  const auto shapes = Shapes();
  RecordedSet recorded(shapes);
  recorded.expectOwnCrossings(shapes, "as built");
  const size_t builtPairs = recorded.record.pairs();
  std::vector<float> built;
  for (const auto& shape : shapes) built.push_back(shape->radius);
  // The clearance alternates as infantry and vehicles take turns: no clear in between.
  for (const auto& shape : shapes) shape->setRadius(shape->radius + 0.75f);
  recorded.refill(shapes);
  recorded.expectOwnCrossings(shapes, "grown");
  EXPECT_GT(recorded.record.pairs(), builtPairs);
  const size_t bothPairs = recorded.record.pairs();
  const size_t bothShapes = recorded.record.shapes();
  for (size_t k = 0; k < shapes.size(); ++k) {
    // A circle's radius is its base radius plus the clearance.
    const auto* circle = dynamic_cast<const Circle*>(shapes[k].get());
    shapes[k]->setRadius(circle != nullptr ? built[k] - circle->baseradius : built[k]);
  }
  recorded.refill(shapes);
  recorded.expectOwnCrossings(shapes, "back as built");
  EXPECT_EQ(recorded.record.pairs(), bothPairs);
  EXPECT_EQ(recorded.record.shapes(), bothShapes);
  // Moved without a new radius: new shapes all the same.
  for (const auto& shape : shapes) {
    if (auto* circle = dynamic_cast<Circle*>(shape.get())) {
      circle->center.x += 0.5f;
      circle->setRadius(circle->radius - circle->baseradius);
    }
  }
  recorded.refill(shapes);
  recorded.expectOwnCrossings(shapes, "circles moved");
}

TEST(FigureCrossings, FiguresOfEqualShapesShareOneIdAndAnyDifferenceParts) {
  logic::FigureCrossings record;
  const auto a = Outline({{0, 0}, {3, 0}, {3, 6}, {0, 6}}, 1.5f);
  const auto b = Outline({{0, 0}, {3, 0}, {3, 6}, {0, 6}}, 1.5f);
  const auto nudged = Outline({{0, 0}, {3, 0}, {3, std::nextafter(6.0f, 7.0f)}, {0, 6}}, 1.5f);
  EXPECT_EQ(record.shapeOf(*a), record.shapeOf(*b));
  EXPECT_NE(record.shapeOf(*a), record.shapeOf(*nudged));
  Circle circle(1.0f, 2.0f, 2.5f);
  InnerCircle inner(1.0f, 2.0f, 2.5f);
  EXPECT_NE(record.shapeOf(circle), record.shapeOf(inner));
  Figure bare;
  EXPECT_EQ(record.shapeOf(bare), logic::FigureCrossings::kNoShape);
  EXPECT_EQ(record.shapes(), 4u);
  // A pair with an unknown kind is computed every time and entered nowhere.
  std::vector<Point> got;
  record.intersect(*a, record.shapeOf(*a), bare, logic::FigureCrossings::kNoShape, got);
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(record.pairs(), 0u);
}

TEST(FigureCrossings, AFigureAskedAgainKeepsItsIdUntilAnyWordChangesAndThenTakesItsNewShapesId) {
  logic::FigureCrossings record;
  const auto a = Outline({{0, 0}, {3, 0}, {3, 6}, {0, 6}}, 1.5f);
  const auto wider = Outline({{0, 0}, {3, 0}, {3, 6}, {0, 6}}, 2.0f);
  const uint32_t built = record.shapeOf(*a);
  const uint32_t grown = record.shapeOf(*wider);
  EXPECT_NE(built, grown);
  EXPECT_EQ(record.shapeOf(*a), built);
  a->setRadius(2.0f);
  EXPECT_EQ(record.shapeOf(*a), grown);
  a->setRadius(1.5f);
  EXPECT_EQ(record.shapeOf(*a), built);
  // One corner moved by a float, the box as it was; then one side of the box alone.
  const Point corner = a->points[2];
  a->points[2].x = std::nextafter(corner.x, 100.0f);
  const uint32_t nudged = record.shapeOf(*a);
  EXPECT_NE(nudged, built);
  EXPECT_NE(nudged, grown);
  a->points[2] = corner;
  EXPECT_EQ(record.shapeOf(*a), built);
  const float side = a->box.minY;
  a->box.minY = std::nextafter(side, -100.0f);
  const uint32_t boxed = record.shapeOf(*a);
  EXPECT_NE(boxed, built);
  EXPECT_NE(boxed, nudged);
  a->box.minY = side;
  EXPECT_EQ(record.shapeOf(*a), built);
  // The last corner, which repeats the first, counts too; a corner past it does not.
  a->points.push_back({99.0f, 99.0f});
  EXPECT_EQ(record.shapeOf(*a), built);
  a->points[static_cast<size_t>(a->n)].y = std::nextafter(a->points[static_cast<size_t>(a->n)].y, 100.0f);
  const uint32_t lastMoved = record.shapeOf(*a);
  EXPECT_NE(lastMoved, built);
  Circle circle(1.0f, 2.0f, 2.5f);
  const uint32_t round = record.shapeOf(circle);
  circle.center.y = std::nextafter(circle.center.y, 0.0f);
  EXPECT_NE(record.shapeOf(circle), round);
  circle.center.y = 2.0f;
  EXPECT_EQ(record.shapeOf(circle), round);
  circle.radius = std::nextafter(circle.radius, 0.0f);
  EXPECT_NE(record.shapeOf(circle), round);
  // A polygon that no longer holds its corners has no shape, and gets its own back once it does.
  const std::vector<Point> kept = a->points;
  a->points.resize(static_cast<size_t>(a->n));
  EXPECT_EQ(record.shapeOf(*a), logic::FigureCrossings::kNoShape);
  a->points = kept;
  EXPECT_EQ(record.shapeOf(*a), lastMoved);
}

TEST(FigureCrossings, AClearedRecordForgetsEverythingAndAnswersAsBefore) {
  const auto shapes = Shapes();
  RecordedSet recorded(shapes);
  recorded.expectOwnCrossings(shapes, "as built");
  EXPECT_FALSE(recorded.record.full());
  recorded.set.clear();  // the ids go before the record forgets them
  recorded.record.clear();
  EXPECT_EQ(recorded.record.pairs(), 0u);
  EXPECT_EQ(recorded.record.shapes(), 0u);
  recorded.refill(shapes);
  recorded.expectOwnCrossings(shapes, "after the clear");
  EXPECT_EQ(recorded.record.pairs(), OverlappingPairs(shapes));
}

}  // namespace

