/*
 * Computes distances, lines, perpendicular feet and turn tests in the plane, the line work resting
 * on the coefficients the PlaneLine constructor derives.
 */
#include "app/Camera/PlaneGeometry.h"

#include <cmath>

namespace app {

namespace {
constexpr float kNoDirection = 1e-9f;
}

float PlanePoint::DistanceTo(PlanePoint p) const { return std::sqrt(Square(x - p.x) + Square(y - p.y)); }

// From (0, 0) to (1, 0) this gives a = 0, b = -1, c = 0, so (0, 1), on the left, evaluates to -1.
PlaneLine::PlaneLine(PlanePoint p1, PlanePoint p2) : a(p2.y - p1.y), b(p1.x - p2.x), c(p1.y * p2.x - p2.y * p1.x) {}

float PlaneLine::Evaluate(PlanePoint q) const { return a * q.x + b * q.y + c; }

PlanePoint PlaneLine::Project(PlanePoint p) const {
  // Keeps d below from being zero, as it is when the two points coincide.
  if (std::fabs(a) < kNoDirection && std::fabs(b) < kNoDirection) return PlanePoint(0.0f, 0.0f);
  const float k = a * p.y - b * p.x;
  const float d = Square(a) + Square(b);
  return PlanePoint(-(a * c + b * k) / d, (a * k - b * c) / d);
}

bool IsStrictLeftTurn(PlanePoint p1, PlanePoint p2, PlanePoint q) {
  const PlaneLine line(p1, p2);
  return (line.a * q.x + line.b * q.y) + line.c < 0.0f;
}

}  // namespace app
