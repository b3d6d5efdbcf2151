#pragma once
// logic::LineSegmentAndLine: a segment of the map plane with the coefficients of its line, the
// record the grid files obstacle pieces as and its segment queries compare.
// Rules: plain value; any thread.
#include "engine/Math/FloatMath.h"

namespace logic {

struct LineSegmentAndLine {
  // Ends, in the direction of the segment.
  float x0 = 0.0f;
  float y0 = 0.0f;
  float x1 = 0.0f;
  float y1 = 0.0f;
  // The line a x + b y + c = 0 through both ends: a = y1 - y0, b = x0 - x1, c = -(a x0 + b y0).
  float a = 0.0f;
  float b = 0.0f;
  float c = 0.0f;

  // The record of the segment from (ax, ay) to (bx, by).
  static LineSegmentAndLine Make(float ax, float ay, float bx, float by) {
    LineSegmentAndLine s{ax, ay, bx, by, by - ay, ax - bx, 0.0f};
    s.c = -(s.a * ax + s.b * ay);
    return s;
  }

  // The line's value at (x, y).
  float valueAt(float x, float y) const { return a * x + b * y + c; }

  // True when the two segments cross or touch: no segment has both ends on the other's line
  // (collinear segments never intersect) or both strictly on one side of it, where an end within
  // 0.025 of a line counts as on it.
  bool intersects(const LineSegmentAndLine& other) const {
    return straddles(other) && other.straddles(*this);
  }

  // The point where the two lines meet, when the segments intersect and the lines are not nearly
  // parallel (|b a' - a b'| below 0.025); false otherwise.
  bool crossingPoint(const LineSegmentAndLine& other, float& x, float& y) const {
    constexpr float kParallel = 0.025f;
    if (!intersects(other)) return false;
    const float det = b * other.a - a * other.b;
    if (FloatAbs(det) < kParallel) return false;
    x = (other.b * c - b * other.c) / det;
    y = (other.c * a - c * other.a) / det;
    return true;
  }

 private:
  static int side(float value) {
    constexpr float kTolerance = 0.025f;
    return value < -kTolerance ? -1 : (value > kTolerance ? 1 : 0);
  }
  // Whether other's ends are not both on this line and not both strictly on one side of it.
  bool straddles(const LineSegmentAndLine& other) const {
    const int s0 = side(valueAt(other.x0, other.y0));
    const int s1 = side(valueAt(other.x1, other.y1));
    return !(s0 == 0 && s1 == 0) && s0 * s1 <= 0;
  }
};

}  // namespace logic
