#pragma once
// One timed segment of a trajectory: the cubic curve in space between two consecutive key points,
// its time span, length and speeds, the two easing cubics that shape how time maps onto distance,
// and the sample tables that make the curve walkable by arc length.
// - dsp::EasingCubic: a x^3 + b x^2 + c x + d over x in [0, 1], with 3a and 2b kept beside it.
// - dsp::CubicSolver: the constants for solving an easing cubic for x, and the solve itself.
// - dsp::TrajectorySegment: built by Construct (the curve), timed and tabled by Initialize, then
//   evaluated at a time (GetPositionAt, GetVelocityAt, GetDistanceAt) or at an arc length
//   (GetPointAtDistance) in constant work.
// The speed profile of a segment runs from m_fStartVelocity at its start to m_fVelocity at its
// end and covers m_fLength over the segment's duration; the time cubic maps the profile
// parameter to the fraction of the duration passed, the distance cubic to the fraction of the
// length covered.
// Rules: plain values, no thread affinity. The battle evaluates trajectories on every client, so
// everything here computes in float with the battle's own float maths (engine/Math/FloatMath.h).
#include <vector>

#include "engine/Math/crvCubicSpline.h"
#include "engine/Math/crvVec.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Factory/PatternFactory.h"

namespace dsp {

struct EasingCubic {
  float a = 0.0f;
  float b = 0.0f;
  float c = 0.0f;
  float d = 0.0f;
  float a3 = 0.0f;  // 3a
  float b2 = 0.0f;  // 2b

  void Set(float ta, float tb, float tc, float td);
  // The easing curve from 0 to 1 that leaves with the slope `start` and arrives with `end`:
  // a = start + end - 2, b = 3 - 2 start - end, c = start, d = 0 (both 1: the identity).
  void SetEasing(float start, float end);
  float Evaluate(float x) const { return ((a * x + b) * x + c) * x + d; }
};

class CubicSolver {
 public:
  // Takes the cubic's coefficients and works out p, q and p^3 / 27 of the reduced cubic; with a
  // of 0 (the cubic is no cubic) the three are 0, since Solve then never reads them.
  void Set(float ta, float tb, float tc, float td);
  // A root of a v^3 + b v^2 + c v + (d - value) in [low, high], as far as one exists: the
  // quadratic's or the line's root when a (and b) vanish; `low` when nothing qualifies.
  float Solve(float value, float low, float high) const;

  float m_fTolerance = 0.00001f;
  float m_a = 0.0f;
  float m_b = 0.0f;
  float m_c = 0.0f;
  float m_d = 0.0f;
  float m_p = 0.0f;
  float m_q = 0.0f;
  float m_p3_27 = 0.0f;  // p^3 / 27

 private:
  float SolveQuadratic(float k2, float k1, float k0, float low, float high) const;
};

class TrajectorySegment : public kv::UsingClassFactory<TrajectorySegment> {
 public:
  static constexpr const char* kTypeName = "class dsp::TrajectorySegment";

  TrajectorySegment() = default;
  TrajectorySegment(const TrajectorySegment&) = default;
  TrajectorySegment& operator=(const TrajectorySegment&) = default;
  virtual ~TrajectorySegment() = default;

  // The curve from p0 to p1 with the tangents t0 and t1 scaled (five times over) to the curve's
  // own length, so the curve's speed is even; zero tangents when the curve has no length. Times,
  // speeds and the tables start empty.
  void Construct(const crvVec3& p0, crvVec3 t0, const crvVec3& p1, crvVec3 t1);

  // Rebuilds the 11 samples (u = 0, 0.1, ..., 1) with their arc lengths and times, sets
  // m_fLength to the 10-chord length and, with a positive m_fVelocity, m_fEndTime from it.
  void Initialize();

  // The fraction of the segment's duration passed at time t. A segment without duration (two
  // equal key times) has none to divide by: it counts 0 before its end time and 1 from it.
  float GetNormalizedTime(float t) const {
    const float duration = m_fEndTime - m_fStartTime;
    if (duration == 0.0f) return t < m_fEndTime ? 0.0f : 1.0f;
    return (t - m_fStartTime) / duration;
  }
  // The position at time t; the distance fraction used, when asked for.
  crvVec3 GetPositionAt(float t, float* distanceFraction = nullptr) const;
  // The velocity at time t: a difference quotient over 0.01 s, looking back near the end.
  crvVec3 GetVelocityAt(float t) const;
  // The arc length covered since the segment's start at time t: GetDistanceAtParameter of
  // GetProfileParameter(t).
  float GetDistanceAt(float t) const { return GetDistanceAtParameter(GetProfileParameter(t)); }
  // The profile parameter at time t: the time cubic solved for the fraction of the duration passed.
  float GetProfileParameter(float t) const { return m_timeSolver.Solve(GetNormalizedTime(t), 0.0f, 1.0f); }
  // The arc length covered at the profile parameter v.
  float GetDistanceAtParameter(float v) const { return m_distanceCubic.Evaluate(v) * m_fLength; }
  // True when GetDistanceAt, as computed in float, provably never falls between the start time and
  // high: a duration, a time cubic the solver takes as a rising line through a start at or above
  // 0, a distance cubic of coefficients at or above 0 and nothing overflowing up to high, where
  // the segment has covered coveredAtHigh (GetDistanceAt(high), which the caller has at hand).
  bool DistanceNeverFalls(float high, float coveredAtHigh) const;
  // The point at arc length s along the curve; before the start and past the end along the
  // curve's end directions.
  crvVec3 GetPointAtDistance(float s) const;
  // The distance covered at time x under the segment's speed profile.
  float GetProfileDistance(float x) const;

  // The stored form of a segment in trajectory files: the curve's six coefficients, the times,
  // lengths and speeds, then the three sample tables. A loaded trajectory rebuilds its segments
  // from its key points, so what is read here is only checked, never used.
  void Serialize(kv::Archive& ar);

  crv::crvCubicSpline<crvVec3> m_spline;
  float m_fStartTime = 0.0f;
  float m_fEndTime = 0.0f;       // negative until derived
  float m_fLength = 0.0f;        // sum of 10 chords
  float m_fVelocity = 0.0f;      // mean speed; -1.0 until derived
  float m_fStartVelocity = 0.0f; // mean speed of the segment before
  bool m_bInitialized = false;
  std::vector<float> m_t;        // curve parameters of the samples
  std::vector<float> m_Time;     // time at which each sample is reached
  std::vector<float> m_l;        // arc length from the start to each sample
  EasingCubic m_timeCubic;       // profile parameter -> fraction of the duration
  EasingCubic m_distanceCubic;   // profile parameter -> fraction of the length
  CubicSolver m_timeSolver;      // solves the time cubic
  float m_fStartPosition = 0.0f; // distance along the whole trajectory at the segment's start
};

}  // namespace dsp
