#pragma once
// Plane geometry of the campaign screen's fog-of-war camera modifier: points of two floats in an
// order (y first, then x), the distance between points, the line a x + b y + c = 0 through two
// points (not normalised: |(a, b)| is the distance of the two points), a point's signed value
// against it (negative on the left of the direction from the first point to the second), the
// foot of the perpendicular onto it, and the strict left-turn test of three points.
// Rules: pure functions of their arguments, 32-bit floats throughout.
namespace app {

inline float Square(float x) { return x * x; }

struct PlanePoint {
  float x = 0.0f;
  float y = 0.0f;

  PlanePoint() = default;
  PlanePoint(float px, float py) : x(px), y(py) {}

  // y decides, x breaks ties; no point comes before itself, and a NaN decides nothing.
  bool operator<(const PlanePoint& other) const { return y < other.y || (y == other.y && x < other.x); }
  float DistanceTo(PlanePoint p) const;
};

// The point order as the two-argument form a sort takes.
inline bool PlanePointLess(const PlanePoint& p, const PlanePoint& q) { return p < q; }

struct PlaneLine {
  float a = 0.0f;
  float b = 0.0f;
  float c = 0.0f;

  // The line through both points.
  PlaneLine(PlanePoint p1, PlanePoint p2);
  // a q.x + b q.y + c.
  float Evaluate(PlanePoint q) const;
  // The point of the line nearest p; (0, 0) for a line through two points less than 1e-9 apart in
  // each coordinate, which has no direction.
  PlanePoint Project(PlanePoint p) const;
};

// Whether q lies strictly on the left of the directed line from p1 to p2 (collinear points, and
// p1 equal to p2, give false).
bool IsStrictLeftTurn(PlanePoint p1, PlanePoint p2, PlanePoint q);

}  // namespace app
