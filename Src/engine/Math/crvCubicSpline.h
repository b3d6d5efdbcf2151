#pragma once
// crv::crvCubicSpline<V>: one cubic segment P(t) = a t^3 + b t^2 + c t + d over t in 0..1, for V =
// crvVec2 (ground paths on (x, z): the vector's y holds z) or crvVec3 (camera and aircraft paths).
// Stored as a, b, c, d, then 3a and 2b (the tangent's coefficients, kept up to date by every
// setter): six vectors and nothing else, so a vector of segments is the layout the trajectories
// and the border items share. Also the Catmull-Rom builder over four neighbouring points.
// Rules: plain values, no state, float maths only.
#include <cmath>
#include <cstdint>

#include "engine/Math/crvVec.h"

namespace crv {

namespace spline_detail {
inline crvVec2 add(const crvVec2& p, const crvVec2& q) { return {p.x + q.x, p.y + q.y}; }
inline crvVec3 add(const crvVec3& p, const crvVec3& q) { return {p.x + q.x, p.y + q.y, p.z + q.z}; }
inline crvVec2 sub(const crvVec2& p, const crvVec2& q) { return {p.x - q.x, p.y - q.y}; }
inline crvVec3 sub(const crvVec3& p, const crvVec3& q) { return {p.x - q.x, p.y - q.y, p.z - q.z}; }
inline crvVec2 scale(const crvVec2& p, float s) { return {p.x * s, p.y * s}; }
inline crvVec3 scale(const crvVec3& p, float s) { return {p.x * s, p.y * s, p.z * s}; }
inline float length(const crvVec2& p) { return std::sqrt(p.y * p.y + p.x * p.x); }
inline float length(const crvVec3& p) { return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z); }
}  // namespace spline_detail

template <typename V>
struct crvCubicSpline {
  V a;   // t^3
  V b;   // t^2
  V c;   // t
  V d;   // 1
  V a3;  // 3a
  V b2;  // 2b

  void Set(const V& ta, const V& tb, const V& tc, const V& td) {
    a = ta;
    b = tb;
    c = tc;
    d = td;
    a3 = spline_detail::scale(a, 3.0f);
    b2 = spline_detail::scale(b, 2.0f);
  }

  // The Hermite segment from p0 with tangent t0 to p1 with tangent t1.
  void Build(const V& p0, const V& t0, const V& p1, const V& t1) {
    using namespace spline_detail;
    Set(add(add(sub(scale(p0, 2.0f), scale(p1, 2.0f)), t0), t1),
        sub(sub(sub(scale(p1, 3.0f), scale(p0, 3.0f)), scale(t0, 2.0f)), t1), t0, p0);
  }

  V Evaluate(float t) const {
    using namespace spline_detail;
    const float t2 = t * t;
    const float t3 = t2 * t;
    return add(add(scale(c, t), add(scale(b, t2), scale(a, t3))), d);
  }

  // The tangent P'(t) = 3a t^2 + 2b t + c (not normalised).
  V Tangent(float t) const {
    using namespace spline_detail;
    return add(add(scale(a3, t * t), scale(b2, t)), c);
  }

  // The length measured with n chords (t = i x (1/n), 1/n rounded to float); 0 for n < 1.
  float Length(int32_t n) const {
    if (n < 1) return 0.0f;
    const float k = 1.0f / static_cast<float>(n);
    V p = Evaluate(0.0f);
    float total = 0.0f;
    for (int32_t i = 1; i <= n; ++i) {
      const V q = Evaluate(static_cast<float>(i) * k);
      total += spline_detail::length(spline_detail::sub(q, p));
      p = q;
    }
    return total;
  }
};

// The ground-path segment of the border items, measured by splineSegmentLength.
using crvCubicSpline2 = crvCubicSpline<crvVec2>;
static_assert(sizeof(crvCubicSpline2) == 12 * sizeof(float), "a ground segment is its twelve floats");
static_assert(sizeof(crvCubicSpline<crvVec3>) == 18 * sizeof(float), "a segment is its six vectors");

// The segment from p0 to p1 of a Catmull-Rom curve through prev, p0, p1, next: tangents
// (p1 - prev) / 2 and (next - p0) / 2.
template <typename V>
crvCubicSpline<V> CatmullRomSegment(const V& prev, const V& p0, const V& p1, const V& next) {
  using namespace spline_detail;
  crvCubicSpline<V> segment;
  segment.Build(p0, scale(sub(p1, prev), 0.5f), p1, scale(sub(next, p0), 0.5f));
  return segment;
}

// A ground segment's length measured with n chords (the border items use 10).
inline float splineSegmentLength(const crvCubicSpline2& segment, int32_t n) { return segment.Length(n); }

}  // namespace crv
