#pragma once
// logic::Figure and its kinds: the 2D areas of the battle logic in the map plane (circles, inverted
// circles, polygons), each grown by a clearance radius. The grid files them in its cells, the
// traffic controller asks them for inside tests, exit points and outline intersections, and the
// zone commands keep their zones as polygons. Created by name through
// kv::PatternFactory<logic::Figure> ("Figure", "Circle", "Polygon", "InnerCircle").
// Every operation computes in single precision through engine/Math/FloatMath.h.
// Rules: logic thread only; a figure holds no references to other objects.
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "logic/Core/PointT.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Factory/PatternFactory.h"

namespace logic {

// A bounding box; archived in the order maximum y, minimum x, maximum x, minimum y.
struct FigureBox {
  float minX = 0.0f;
  float maxY = 0.0f;
  float maxX = 0.0f;
  float minY = 0.0f;
  void Serialize(kv::Archive& ar);
};

// Whether the two boxes overlap, edges touching included (through std::max and std::min, whose
// answers for NaN the packed tests of logic::InflatedFigures repeat).
inline bool FigureBoxesOverlap(const FigureBox& a, const FigureBox& b) {
  const auto larger = [](float u, float v) { return u < v ? v : u; };
  const auto smaller = [](float u, float v) { return v < u ? v : u; };
  return larger(a.minX, b.minX) <= smaller(a.maxX, b.maxX) && larger(a.minY, b.minY) <= smaller(a.maxY, b.maxY);
}

// A line a x + b y + c = 0; with a unit (a, b) its value at a point is the signed distance.
struct FigureLine {
  float a = 0.0f;
  float b = 0.0f;
  float c = 0.0f;
  float At(float x, float y) const { return a * x + b * y + c; }
  void Serialize(kv::Archive& ar);
};

// An obstacle segment a polygon is built from.
struct FigureSegment {
  float x1 = 0.0f;
  float y1 = 0.0f;
  float x2 = 0.0f;
  float y2 = 0.0f;
};

class Circle;
class Polygon;

class Figure : public kv::UsingClassFactory<Figure> {
 public:
  static constexpr const char* kTypeName = "class logic::Figure";
  // The kinds getKind answers.
  static constexpr int32_t kKindCircle = 1;
  static constexpr int32_t kKindPolygon = 2;
  static constexpr int32_t kKindInnerCircle = 3;

  Figure() = default;
  Figure(const Figure&) = default;
  Figure& operator=(const Figure&) = default;
  virtual ~Figure() = default;

  // "small_obstacle", "radius", "tempflag", "box".
  virtual void Serialize(kv::Archive& ar);
  // Adds the crossing points of this outline with the circle's; true when some were added. The
  // base figure has no outline.
  virtual bool intersectCircle(Circle circle, std::vector<common::PointT<float>>& points);
  // Adds the crossing points of this outline with the polygon's.
  virtual bool intersectPolygon(Polygon& polygon, std::vector<common::PointT<float>>& points);
  // For a point inside, adds the points on or outside the outline a unit there may move to; false
  // (nothing added) for a point not inside.
  virtual bool getExitPoints(float x, float y, std::vector<common::PointT<float>>& points);
  // Whether the point lies inside the area the figure stands for.
  virtual bool isInside(float x, float y);
  // The same, for a convex outline.
  virtual bool isInsideConvex(float x, float y);
  // The exit points that make sense for a unit heading to the reference point (rx, ry); the base
  // gives every exit point.
  virtual bool getExitPointsToward(float x, float y, std::vector<common::PointT<float>>& points, float rx, float ry);
  // Sets the clearance radius and rebuilds everything derived from it.
  virtual void setRadius(float r);
  // The distance from the point to the area, 0 inside.
  virtual float distance(float x, float y);
  // Whether distance(x, y) <= limit, always the same answer; a kind may decide it more cheaply.
  virtual bool isWithin(float x, float y, float limit) { return distance(x, y) <= limit; }
  // kKindCircle, kKindPolygon or kKindInnerCircle; 0 for the bare base.
  virtual int32_t getKind();

  // When the two boxes overlap, adds the crossing points of the two outlines by the other's kind
  // (an inner circle adds nothing). The points are the only result.
  static void intersectWith(Figure& figure, Figure& other, std::vector<common::PointT<float>>& points);

  bool small_obstacle = false;  // set by the grid for owners with flag 0x800000; polygons' exit rule
  float radius = 0.0f;
  int32_t tempflag = 0;  // kept for the figure's users only
  FigureBox box;
};

class Circle : public Figure {
 public:
  static constexpr const char* kTypeName = "class logic::Circle";
  Circle() = default;
  // Centre (x, y), base radius and radius r.
  Circle(float x, float y, float r);

  // "BaseClass<Figure>(*this)", "baseradius", "center".
  void Serialize(kv::Archive& ar) override;
  bool intersectCircle(Circle circle, std::vector<common::PointT<float>>& points) override;
  bool intersectPolygon(Polygon& polygon, std::vector<common::PointT<float>>& points) override;
  bool getExitPoints(float x, float y, std::vector<common::PointT<float>>& points) override;
  bool isInside(float x, float y) override { return Holds(center, radius, x, y); }
  bool isInsideConvex(float x, float y) override { return isInside(x, y); }
  // Circle::isInside's answer for a circle of the centre and radius.
  static bool Holds(common::PointT<float> centre, float r, float x, float y) {
    const float dx = x - centre.x;
    const float dy = y - centre.y;
    return dx * dx + dy * dy + kInsideTolerance < r * r;
  }
  // radius = baseradius + r.
  void setRadius(float r) override;
  float distance(float x, float y) override;
  int32_t getKind() override { return kKindCircle; }

  float baseradius = 1.0f;
  common::PointT<float> center;

  // The margin inside tests keep from the rim, and coincident centres' distance.
  static constexpr float kInsideTolerance = 0.001f;
};

// The inverted circle: the area is everything outside the circle.
class InnerCircle : public Circle {
 public:
  static constexpr const char* kTypeName = "class logic::InnerCircle";
  using Circle::Circle;

  // "BaseClass<Circle>(*this)".
  void Serialize(kv::Archive& ar) override;
  // Adds the point's projection onto the circle.
  bool getExitPoints(float x, float y, std::vector<common::PointT<float>>& points) override;
  bool isInside(float x, float y) override;
  bool isInsideConvex(float x, float y) override { return isInside(x, y); }
  int32_t getKind() override { return kKindInnerCircle; }
};

class Polygon : public Figure {
 public:
  static constexpr const char* kTypeName = "class logic::Polygon";
  Polygon() { sizeArrays(); }
  // The outline of the segments in list order (each adds its two ends), grown by r. The list is
  // consumed.
  Polygon(std::vector<FigureSegment>& segments, float r);
  // Makes this polygon what the constructor above makes of the segments (every field of the
  // figure set afresh), reusing the arrays' storage. The list is consumed.
  void reshape(std::vector<FigureSegment>& segments, float r);

  // "BaseClass<Figure>(*this)", "n", "sign", then the five arrays sized by n. A stored n below 0,
  // above BattleRules::m_nMaxFigurePoints, or arrays longer than the bytes left fail the read; a
  // polygon whose read failed anywhere is left empty (no points).
  void Serialize(kv::Archive& ar) override;
  bool intersectCircle(Circle circle, std::vector<common::PointT<float>>& points) override;
  bool intersectPolygon(Polygon& polygon, std::vector<common::PointT<float>>& points) override;
  bool getExitPoints(float x, float y, std::vector<common::PointT<float>>& points) override;
  // Final: the grown-figure set asks a polygon through isInsideInBounds.
  bool isInside(float x, float y) final;
  // isInside's answer for a point InsideBounds(*this) holds (its box test already passed).
  bool isInsideInBounds(float x, float y) const;
  bool isInsideConvex(float x, float y) override;
  bool getExitPointsToward(float x, float y, std::vector<common::PointT<float>>& points, float rx, float ry) override;
  void setRadius(float r) override;
  float distance(float x, float y) override;
  // A corner within the limit settles it without the inside test and the edges.
  bool isWithin(float x, float y, float limit) override;
  int32_t getKind() override { return kKindPolygon; }

  // The margin the inside test keeps from the outline's box, corners and edges.
  static constexpr float kBoundaryTolerance = 0.01f;

  // Replaces the list's contents by the n built edges, the closing one included.
  void getEdges(std::vector<FigureSegment>& edges) const;

  std::vector<common::PointT<float>> points;  // n + 1, grown outline, last = first
  std::vector<common::PointT<float>> initp;   // n + 1, outline as built, last = first
  std::vector<FigureLine> lines;    // n, unit-normal edge lines
  std::vector<FigureLine> lines1;   // n, position along edge i from its start
  std::vector<FigureLine> lines2;   // n, position along edge i from its end
  int32_t n = 0;
  int32_t sign = 0;

 private:
  // Derived, never saved: the unit normal of each built segment (initp[2k] to initp[2k + 1]), or
  // (0, 0) for one of no length. It depends on the outline alone, so a new radius only pushes the
  // corners along it.
  std::vector<common::PointT<float>> normals;

  // The outlines grown by the last radii left behind (points, lines, box), for a polygon whose
  // radius comes back to a few values (a placement pass's clearances for vehicles and infantry,
  // then 0): coming back swaps one in instead of working it out again, the same values to the
  // bit. Valid only while the outline stays the one they were grown from.
  struct Grown {
    std::vector<common::PointT<float>> points;
    std::vector<FigureLine> lines, lines1, lines2;
    FigureBox box;
    uint32_t radiusBits = 0;
    uint32_t used = 0;  // when it was left behind, by m_uses
    bool valid = false;
  };
  // Enough for the radii one pass comes back to: the vehicles' clearances, the infantry's halved
  // ones and 0.
  static constexpr size_t kKeptOutlines = 4;
  Grown m_before[kKeptOutlines];
  uint32_t m_uses = 0;
  // Whether points, lines and box are the outline grown by radius (set by setRadius, cleared
  // whenever the outline or the arrays change).
  bool m_grown = false;

  // Clears m_grown and every kept outline.
  void forgetGrown();
  // Sizes the five arrays and the normals for n (n >= 0), every element zero.
  void sizeArrays();
  // The same sizes, keeping what the arrays hold where they already reach: for a caller that writes
  // every element next.
  void resizeArrays();
  // Rebuilds normals from initp; whoever writes initp calls it.
  void computeNormals();
  // No points: n and sign 0, the arrays of an empty polygon.
  void clear();
};

// A box outside of which the figure's isInside answers false, and so do its getExitPoints and
// getExitPointsToward (adding nothing): a polygon's box less the boundary tolerance (the same
// comparisons as its own first test), a circle's centre plus and minus its radius; unbounded for
// the other kinds. Points are tested against it with InsideBoundsHold.
inline FigureBox InsideBounds(Figure& figure) {
  const int32_t kind = figure.getKind();
  if (kind == Figure::kKindPolygon) {
    const FigureBox& b = figure.box;
    constexpr float t = Polygon::kBoundaryTolerance;
    return {b.minX + t, b.maxY - t, b.maxX - t, b.minY + t};
  }
  if (kind == Figure::kKindCircle) {
    // Inside means dx * dx + dy * dy + tolerance < radius * radius with every term at least 0, so
    // dx * dx < radius * radius after rounding and |dx| < |radius| before it: x lies strictly
    // between the reals centre.x -/+ |radius|, and so within their rounded values. (Likewise y;
    // a NaN anywhere fails both tests.)
    const Circle& circle = static_cast<const Circle&>(figure);
    const float r = std::fabs(circle.radius);
    const common::PointT<float> c = circle.center;
    return {c.x - r, c.y + r, c.x + r, c.y - r};
  }
  constexpr float kUnbounded = std::numeric_limits<float>::infinity();
  return {-kUnbounded, kUnbounded, kUnbounded, -kUnbounded};
}
inline bool InsideBoundsHold(const FigureBox& bounds, float x, float y) {
  return bounds.minX <= x && x <= bounds.maxX && bounds.minY <= y && y <= bounds.maxY;
}
// InsideBoundsHold(InsideBounds(figure), x, y), each bound worked out only as far as the test needs.
inline bool InsideBoundsHold(Figure& figure, float x, float y) {
  const int32_t kind = figure.getKind();
  if (kind == Figure::kKindPolygon) {
    const FigureBox& b = figure.box;
    constexpr float t = Polygon::kBoundaryTolerance;
    return b.minX + t <= x && x <= b.maxX - t && b.minY + t <= y && y <= b.maxY - t;
  }
  if (kind == Figure::kKindCircle) {
    const Circle& circle = static_cast<const Circle&>(figure);
    const float r = std::fabs(circle.radius);
    const common::PointT<float> c = circle.center;
    return c.x - r <= x && x <= c.x + r && c.y - r <= y && y <= c.y + r;
  }
  return x == x && y == y;  // the unbounded box holds every number
}

// A polygon's grown outline packed for its inside test lane by lane: its corner rows
// (PackedCornerFloats(n) floats for a polygon of n points) and, apart, its edges' line rows
// (PackedLineFloats(n)), written by PackOutline and read only by PackedOutlineHolds and the
// steps it is made of (logic/Orders/PackedOutline.h). It holds copies: a polygon changed since is
// not seen.
size_t PackedCornerFloats(int32_t n);
size_t PackedLineFloats(int32_t n);
// Writes the rows; false, writing nothing, when an edge's three lines are not of the one unit
// direction the polygon's setRadius gives them (an outline that must be asked itself).
bool PackOutline(const Polygon& polygon, float* corners, float* lines);
// polygon.isInsideInBounds(x, y) from the rows PackOutline wrote of it (n its point count).
bool PackedOutlineHolds(const float* corners, const float* lines, int32_t n, float x, float y);

// Adds the crossing points of segment A-B with the circle (centre c, radius r) in the order
// F - t u, F + t u; true when one was added.
bool IntersectSegmentCircle(common::PointT<float> a, common::PointT<float> b, common::PointT<float> c, float r,
                            std::vector<common::PointT<float>>& points);

}  // namespace logic
