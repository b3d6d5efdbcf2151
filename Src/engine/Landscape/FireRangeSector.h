#pragma once
// The ground geometry of the fire-range outlines: annular sectors whose arcs and edges are kept as
// sets of still visible intervals, and the union of the sectors of one colour, built by cutting
// each new sector against every earlier one so that only the outline of the covered area stays.
// Angles are radians measured from the world x axis towards the world z axis; the point at angle a
// and distance r from a centre is (centre x + r cos a, centre z + r sin a).
// Rules: plain values without shared state: any thread may compute with its own copies (the fire-
// range workers build unions here off the main thread). Degenerate positions (tangencies, rays
// through corners) resolve by the comparisons as written, without an extra tolerance.
#include <cstddef>
#include <map>
#include <vector>

namespace crv {

inline constexpr float kFireRangeTwoPi = 6.2831855f;

// Visible pieces of one arc or edge: interval start -> end, ordered by start, never overlapping.
class IntervalSet {
 public:
  using Map = std::map<float, float>;

  // Nothing when an interval with that start exists already.
  void insert(float start, float end) { m_intervals.emplace(start, end); }
  // Takes [lo, hi] out: pieces of an interval that reach outside it stay.
  void subtract(float lo, float hi);
  void clear() { m_intervals.clear(); }
  bool empty() const { return m_intervals.empty(); }
  size_t size() const { return m_intervals.size(); }
  const Map& intervals() const { return m_intervals; }

 private:
  Map m_intervals;
};

// One radial edge of a sector: its direction, its length (0 for a full circle, which has none) and
// the visible distances from the centre along it.
struct FireRangeEdge {
  float cos = 1.0f;
  float sin = 0.0f;
  float length = 0.0f;
  IntervalSet visible;
};

// An annular sector on the ground: covers the distances minRange..maxRange and the angles from
// fromAngle upwards to toAngle, through 0 when toAngle < fromAngle. A full circle keeps 0 and 2π.
struct FireRangeSector {
  float centreX = 0.0f;
  float centreZ = 0.0f;
  float minRange = 0.0f;
  float maxRange = 0.0f;
  float fromAngle = 0.0f;
  float toAngle = 0.0f;
  FireRangeEdge fromEdge;
  FireRangeEdge toEdge;
  IntervalSet outerArc;  // on the circle of radius maxRange
  IntervalSet innerArc;  // on the circle of radius minRange; empty when minRange is 0

  // A sector with every arc and edge visible. fromAngle 0 and toAngle 2π exactly make a full
  // circle without edges; other angles are reduced into [0, 2π).
  static FireRangeSector build(float centreX, float centreZ, float minRange, float maxRange, float fromAngle,
                               float toAngle);

  bool hasEdges() const { return fromEdge.length != 0.0f; }
  // The angle (in [0, 2π)) lies within the opening, ends included.
  bool containsAngle(float angle) const;
  // The ground point lies within the sector, borders included.
  bool containsPoint(float x, float z) const;
};

// a modulo 2π, plus 2π when the remainder is negative.
float normalizeAngle(float a);

// The two crossings of circles A and B: each one's angle on A's circle and on B's.
struct CircleCrossings {
  float onA[2];
  float onB[2];
};
// False when the circles do not cross (apart, or one within the other).
bool intersectCircles(float ax, float az, float rA, float bx, float bz, float rB, CircleCrossings& out);

// The line P + t dir against the circle of centre K and radius r: both parameters and the points'
// angles seen from K. False when the line misses or touches the circle.
struct LineCrossings {
  float t[2];
  float angle[2];
};
bool intersectLineCircle(float px, float pz, float dirX, float dirZ, float kx, float kz, float r, LineCrossings& out);

// The lines P + t u and Q + s v: t and s of their meeting point; false when (nearly) parallel.
bool intersectLines(float px, float pz, float ux, float uz, float qx, float qz, float vx, float vz, float& t, float& s);

// Sorts the breakpoints and subtracts (b0, b1), (b2, b3) ... from the set; a last unpaired one is
// ignored.
void subtractBreakpointPairs(std::vector<float>& breakpoints, IntervalSet& set);

// What sector A hides of an arc of B (set: B's outer arc with radius B.maxRange or its inner arc
// with radius B.minRange) and of one of B's edges.
void cutArcBySector(const FireRangeSector& a, const FireRangeSector& b, float radius, IntervalSet& set);
void cutEdgeBySector(const FireRangeSector& a, const FireRangeSector& b, FireRangeEdge& edge);
// B's arcs and edges by A, then A's by B.
void cutSectorsMutually(FireRangeSector& a, FireRangeSector& b);
// Appends a copy of the sector, cut mutually with every listed sector in list order.
void addSectorToUnion(std::vector<FireRangeSector>& list, const FireRangeSector& sector);

}  // namespace crv
