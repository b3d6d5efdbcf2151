/*
 * Computes which pieces of the borders of overlapping annular sectors stay outside one another. A
 * sector starts from build with its whole outline visible; addSectorToUnion then cuts a copy of it
 * against each listed sector, in both directions. Each cut collects breakpoints, the places where
 * one sector's border crosses a circle or edge line of the other, sorts them and subtracts the
 * stretches between pairs from an IntervalSet. The cuts only shrink these visible sets; centres,
 * ranges and angles stay as build left them, so a later cut tests against the same geometry as an
 * earlier one.
 */
#include "engine/Landscape/FireRangeSector.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>

namespace crv {
namespace {

constexpr float kPi = 3.1415927f;
// For two unit directions the determinant in intersectLines is the sine of the angle between them,
// up to its sign, so edges within about 0.00001 radians of parallel count as having no meeting
// point.
constexpr float kParallel = 0.00001f;

// acos of a cosine that rounding may have pushed just past ±1 (a NaN would break the sorts of the
// breakpoints).
float SafeAcos(float cosine) { return std::acos(std::clamp(cosine, -1.0f, 1.0f)); }

// Rounding over very large ranges can make a breakpoint NaN; it is dropped, as it would break the
// sort of the breakpoints.
void Add(std::vector<float>& breakpoints, float value) {
  if (!std::isnan(value)) breakpoints.push_back(value);
}

// The point of the circle around the sector's centre at that angle and distance.
void PointAt(const FireRangeSector& s, float angle, float radius, float& x, float& z) {
  x = s.centreX + radius * std::cos(angle);
  z = s.centreZ + radius * std::sin(angle);
}

// A's circle of that radius against B's circle: the crossings within A's opening add their angles
// on B's circle.
void AddCircleBreakpoints(const FireRangeSector& a, float radiusA, const FireRangeSector& b, float radiusB,
                          std::vector<float>& breakpoints) {
  CircleCrossings crossings;
  // The arrays in crossings have no initial values and are filled only when the call returns true,
  // so the result must be tested before they are read.
  if (!intersectCircles(a.centreX, a.centreZ, radiusA, b.centreX, b.centreZ, radiusB, crossings)) return;
  for (int i = 0; i < 2; ++i) {
    if (a.containsAngle(crossings.onA[i])) Add(breakpoints, crossings.onB[i]);
  }
}

// A's edge against B's circle: the crossings between A's radii add their angles on B's circle.
void AddEdgeBreakpoints(const FireRangeSector& a, const FireRangeEdge& edge, const FireRangeSector& b, float radius,
                        std::vector<float>& breakpoints) {
  LineCrossings crossings;
  if (!intersectLineCircle(a.centreX, a.centreZ, edge.cos, edge.sin, b.centreX, b.centreZ, radius, crossings)) return;
  for (int i = 0; i < 2; ++i) {
    // The edge's direction is a unit vector, so t is a distance from A's centre. With minRange at
    // 0 or more, the test also drops crossings on the line's extension behind the centre.
    if (a.minRange <= crossings.t[i] && crossings.t[i] <= a.maxRange) Add(breakpoints, crossings.angle[i]);
  }
}

// A's circle of that radius against B's edge ray: the crossings within A's opening add their
// distances along the ray.
void AddRayCircleBreakpoints(const FireRangeSector& a, float radius, const FireRangeSector& b,
                             const FireRangeEdge& edge, std::vector<float>& breakpoints) {
  LineCrossings crossings;
  // The roles are swapped against AddEdgeBreakpoints: the line is B's and the circle A's, so t
  // runs along B's ray while the angle is seen from A's centre, as containsAngle needs.
  if (!intersectLineCircle(b.centreX, b.centreZ, edge.cos, edge.sin, a.centreX, a.centreZ, radius, crossings)) return;
  for (int i = 0; i < 2; ++i) {
    // Negative distances, behind B's centre, are kept because they complete a pair: crossings at
    // -3 and 5 cut everything visible up to distance 5.
    if (a.containsAngle(crossings.angle[i])) Add(breakpoints, crossings.t[i]);
  }
}

// A's edge against B's edge ray: a meeting point within A's radii adds its distance along B's ray.
void AddRayEdgeBreakpoint(const FireRangeSector& a, const FireRangeEdge& edgeA, const FireRangeSector& b,
                          const FireRangeEdge& edgeB, std::vector<float>& breakpoints) {
  float t = 0.0f;
  float s = 0.0f;
  // t is measured along A's edge and decides whether the point counts; s is measured along B's ray
  // and is what gets recorded.
  if (!intersectLines(a.centreX, a.centreZ, edgeA.cos, edgeA.sin, b.centreX, b.centreZ, edgeB.cos, edgeB.sin, t, s)) {
    return;
  }
  if (a.minRange <= t && t <= a.maxRange) Add(breakpoints, s);
}

}  // namespace

// ---- Interval sets ----

void IntervalSet::subtract(float lo, float hi) {
  // Only the last interval starting at or before lo can contain lo, so it is handled apart from
  // those starting after lo. Taking [1, 7] out of {[0, 2], [3, 5], [6, 8]} trims the first to [0,
  // 1], drops the second and leaves [7, 8] of the third.
  Map::iterator next = m_intervals.upper_bound(lo);
  if (next != m_intervals.begin()) {
    const Map::iterator before = std::prev(next);
    if (before->second > lo) {
      const float start = before->first;
      const float end = before->second;
      // Both ends are copied first because erase invalidates this iterator; next stays valid, as
      // map insertions and erasures leave iterators to other elements alone.
      m_intervals.erase(before);
      if (start < lo) insert(start, lo);
      if (end > hi) insert(hi, end);
    }
  }
  while (next != m_intervals.end() && next->first > lo && next->first < hi) {
    const float end = next->second;
    next = m_intervals.erase(next);
    // An interval reaching past hi is the last one affected: the intervals do not overlap, so
    // those after it start beyond hi.
    if (end > hi) {
      insert(hi, end);
      return;
    }
  }
}

// ---- Sectors ----

FireRangeSector FireRangeSector::build(float centreX, float centreZ, float minRange, float maxRange, float fromAngle,
                                       float toAngle) {
  FireRangeSector s;
  s.centreX = centreX;
  s.centreZ = centreZ;
  s.minRange = minRange;
  s.maxRange = maxRange;
  // The comparison must come before the angles are reduced: 2π reduces to 0, and a full circle
  // would then look like an opening from 0 to 0.
  const bool fullCircle = fromAngle == 0.0f && toAngle == kFireRangeTwoPi;
  if (!fullCircle) {
    fromAngle = normalizeAngle(fromAngle);
    toAngle = normalizeAngle(toAngle);
  }
  s.fromAngle = fromAngle;
  s.toAngle = toAngle;
  const auto addArc = [&](IntervalSet& arc) {
    // An interval cannot run through 0, so an opening from 5.5 to 1 is stored as [0, 1] and [5.5,
    // 2π].
    if (toAngle >= fromAngle) {
      arc.insert(fromAngle, toAngle);
    } else {
      arc.insert(0.0f, toAngle);
      arc.insert(fromAngle, kFireRangeTwoPi);
    }
  };
  addArc(s.outerArc);
  if (minRange != 0.0f) addArc(s.innerArc);
  s.fromEdge.cos = std::cos(fromAngle);
  s.fromEdge.sin = std::sin(fromAngle);
  s.toEdge.cos = std::cos(toAngle);
  s.toEdge.sin = std::sin(toAngle);
  // A full circle's edges keep length 0 and no visible interval; hasEdges and the early return in
  // cutEdgeBySector depend on that.
  if (!fullCircle) {
    for (FireRangeEdge* edge : {&s.fromEdge, &s.toEdge}) {
      edge->length = maxRange - minRange;
      edge->visible.insert(minRange, maxRange);
    }
  }
  return s;
}

bool FireRangeSector::containsAngle(float angle) const {
  // When the opening runs through 0, passing either bound is enough: from 5.5 to 1, the angles 6
  // and 0.5 are inside and 3 is not.
  if (toAngle > fromAngle) return fromAngle <= angle && angle <= toAngle;
  return angle >= fromAngle || angle <= toAngle;
}

bool FireRangeSector::containsPoint(float x, float z) const {
  const float dx = x - centreX;
  const float dz = z - centreZ;
  const float distance = std::sqrt(dx * dx + dz * dz);
  if (distance < minRange || distance > maxRange) return false;
  float angle = std::atan2(dz, dx);
  // atan2 answers between -π and π, while containsAngle compares against angles counted upwards
  // from 0.
  if (angle < 0.0f) angle += kFireRangeTwoPi;
  return containsAngle(angle);
}

float normalizeAngle(float a) {
  // fmod keeps the sign of its dividend: 7 gives about 0.717, but -1 stays -1 and needs the added
  // turn to become about 5.283.
  const float r = std::fmod(a, kFireRangeTwoPi);
  return r < 0.0f ? r + kFireRangeTwoPi : r;
}

// ---- Intersections ----

bool intersectCircles(float ax, float az, float rA, float bx, float bz, float rB, CircleCrossings& out) {
  const float dx = bx - ax;
  const float dz = bz - az;
  const float d = std::sqrt(dx * dx + dz * dz);
  // Touching circles count as not crossing. The test also keeps the divisions below from a zero
  // divisor: with equal centres or a radius of 0, one of the three conditions holds.
  if (rA + rB <= d || rB >= d + rA || rA >= d + rB) return false;
  const float phi = std::atan2(dz, dx);
  // alpha and beta are the angles at A and at B, by the law of cosines, in the triangle of the two
  // centres and a crossing.
  const float alpha = SafeAcos((d * d + rA * rA - rB * rB) / (2.0f * d * rA));
  const float beta = SafeAcos((rB * rB + d * d - rA * rA) / (2.0f * d * rB));
  out.onA[0] = normalizeAngle(phi - alpha);
  out.onA[1] = normalizeAngle(phi + alpha);
  // The opposite signs of alpha and beta make index i name the same point on both circles, which
  // AddCircleBreakpoints relies on. For unit circles with B one unit along x from A, crossing 0
  // lies at 300° on A and 240° on B, crossing 1 at 60° and 120°.
  out.onB[0] = normalizeAngle(phi + kPi + beta);
  out.onB[1] = normalizeAngle(phi + kPi - beta);
  return true;
}

bool intersectLineCircle(float px, float pz, float dirX, float dirZ, float kx, float kz, float r, LineCrossings& out) {
  const float wx = px - kx;
  const float wz = pz - kz;
  const float h = dirX * dirX + dirZ * dirZ;
  const float g = 2.0f * (dirX * wx + dirZ * wz);
  const float discriminant = g * g - 4.0f * h * (wx * wx + wz * wz - r * r);
  // Written as a negated comparison so that a NaN discriminant is rejected too. A zero direction
  // gives 0 and also stops here, before the divisions by h.
  if (!(discriminant > 0.0f)) return false;
  const float root = std::sqrt(discriminant);
  out.t[0] = (root - g) / (2.0f * h);
  out.t[1] = (-g - root) / (2.0f * h);
  for (int i = 0; i < 2; ++i) {
    const float x = wx + out.t[i] * dirX;
    const float z = wz + out.t[i] * dirZ;
    out.angle[i] = normalizeAngle(std::atan2(z, x));
  }
  return true;
}

bool intersectLines(float px, float pz, float ux, float uz, float qx, float qz, float vx, float vz, float& t, float& s) {
  const float determinant = vx * uz - vz * ux;
  if (std::fabs(determinant) <= kParallel) return false;
  const float wx = qx - px;
  const float wz = qz - pz;
  // Crossing P + t u = Q + s v with v removes s, and with u removes t. For P (0, 0), u (1, 0), Q
  // (2, -1) and v (0, 1) this gives t = 2 and s = 1, the point (2, 0).
  t = (vx * wz - vz * wx) / determinant;
  s = (ux * wz - uz * wx) / determinant;
  return true;
}

// ---- Cuts ----

void subtractBreakpointPairs(std::vector<float>& breakpoints, IntervalSet& set) {
  std::sort(breakpoints.begin(), breakpoints.end());
  // Comparing i + 1 with the size, rather than i with the size minus 1, keeps an empty list from
  // wrapping the unsigned value.
  for (size_t i = 0; i + 1 < breakpoints.size(); i += 2) set.subtract(breakpoints[i], breakpoints[i + 1]);
}

void cutArcBySector(const FireRangeSector& a, const FireRangeSector& b, float radius, IntervalSet& set) {
  if (set.empty()) return;
  std::vector<float> breakpoints;
  AddCircleBreakpoints(a, a.maxRange, b, radius, breakpoints);
  if (a.minRange != 0.0f) AddCircleBreakpoints(a, a.minRange, b, radius, breakpoints);
  if (a.hasEdges()) {
    AddEdgeBreakpoints(a, a.fromEdge, b, radius, breakpoints);
    AddEdgeBreakpoints(a, a.toEdge, b, radius, breakpoints);
  }
  float x = 0.0f;
  float z = 0.0f;
  if (breakpoints.empty()) {
    // No crossing: the circle lies wholly inside A or wholly outside it.
    PointAt(b, 0.0f, radius, x, z);
    if (a.containsPoint(x, z)) set.clear();
    return;
  }
  if (breakpoints.size() % 2 != 0) {
    PointAt(b, b.fromAngle, radius, x, z);
    if (a.containsPoint(x, z)) {
      breakpoints.push_back(b.fromAngle);
      if (b.toAngle <= b.fromAngle) {
        breakpoints.push_back(kFireRangeTwoPi);
        breakpoints.push_back(0.0f);
      }
    } else {
      breakpoints.push_back(b.toAngle);
    }
  } else {
    // The pairs run inside A when the first gap does; otherwise the gaps between them do.
    std::partial_sort(breakpoints.begin(), breakpoints.begin() + 2, breakpoints.end());
    // Only the two smallest breakpoints need ordering here, and an even, non-empty list has at
    // least two. The midpoint between them tells which side of A's border that gap is on.
    PointAt(b, 0.5f * (breakpoints[0] + breakpoints[1]), radius, x, z);
    if (!a.containsPoint(x, z)) {
      // The two extra ends shift the pairing by one: breakpoints 1 and 2 with the gap between them
      // outside A become 0, 1, 2, 2π, so [0, 1] and [2, 2π] are cut instead.
      breakpoints.push_back(0.0f);
      breakpoints.push_back(kFireRangeTwoPi);
    }
  }
  subtractBreakpointPairs(breakpoints, set);
}

void cutEdgeBySector(const FireRangeSector& a, const FireRangeSector& b, FireRangeEdge& edge) {
  if (edge.visible.empty()) return;
  std::vector<float> breakpoints;
  // An even count needs no inside test as in cutArcBySector: the whole line is intersected and it
  // begins outside the bounded sector A, so sorted crossings alternate between entering and
  // leaving.
  AddRayCircleBreakpoints(a, a.maxRange, b, edge, breakpoints);
  AddRayCircleBreakpoints(a, a.minRange, b, edge, breakpoints);
  if (a.hasEdges()) {
    AddRayEdgeBreakpoint(a, a.fromEdge, b, edge, breakpoints);
    AddRayEdgeBreakpoint(a, a.toEdge, b, edge, breakpoints);
  }
  const bool centreInside = a.containsPoint(b.centreX, b.centreZ);
  if (breakpoints.empty()) {
    if (centreInside) edge.visible.clear();
    return;
  }
  if (breakpoints.size() % 2 != 0) breakpoints.push_back(centreInside ? 0.0f : edge.length);
  subtractBreakpointPairs(breakpoints, edge.visible);
}

void cutSectorsMutually(FireRangeSector& a, FireRangeSector& b) {
  // The order of these cuts does not matter: each one reads centres, ranges, angles and edge
  // directions and lengths, and writes only visible sets, so a piece already hidden on B still
  // hides its part of A.
  cutArcBySector(a, b, b.maxRange, b.outerArc);
  if (b.minRange != 0.0f) cutArcBySector(a, b, b.minRange, b.innerArc);
  cutEdgeBySector(a, b, b.fromEdge);
  cutEdgeBySector(a, b, b.toEdge);
  cutArcBySector(b, a, a.maxRange, a.outerArc);
  if (a.minRange != 0.0f) cutArcBySector(b, a, a.minRange, a.innerArc);
  cutEdgeBySector(b, a, a.fromEdge);
  cutEdgeBySector(b, a, a.toEdge);
}

void addSectorToUnion(std::vector<FireRangeSector>& list, const FireRangeSector& sector) {
  FireRangeSector copy = sector;
  // The listed sectors are changed in place and lose what the new one covers; the caller's sector
  // stays whole, as only the copy is cut.
  for (FireRangeSector& listed : list) cutSectorsMutually(copy, listed);
  list.push_back(std::move(copy));
}

}  // namespace crv
