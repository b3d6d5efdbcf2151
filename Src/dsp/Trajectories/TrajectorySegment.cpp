#include "dsp/Trajectories/TrajectorySegment.h"

#include <algorithm>
#include <cstddef>

#include "engine/Math/FloatMath.h"
#include "engine/Math/crvMathArchive.h"
#include "zorez/Archive/ArchiveItems.h"

namespace dsp {

namespace {

constexpr int kChords = 10;               // chords of a length, samples of the tables less one
constexpr float kSampleStep = 0.1f;       // curve parameter between two samples
constexpr int kTangentPasses = 5;         // rescalings of the tangents to the curve's length
constexpr float kMinTangentLength = 0.001f;
constexpr int kTimeHalvings = 30;         // bisection steps of a sample's time
constexpr float kVelocityStep = 0.01f;    // seconds of the velocity's difference quotient

float LengthOf(const crvVec3& v) { return logic::FloatSqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// v scaled to the given length; a zero vector has no direction and stays zero.
crvVec3 WithLength(const crvVec3& v, float length) {
  const float current = LengthOf(v);
  if (current <= 0.0f) return crvVec3{};
  return v * (length / current);
}

crvVec3 Unit(const crvVec3& v) {
  const float length = LengthOf(v);
  if (length <= 0.0f) return crvVec3{};
  return {v.x / length, v.y / length, v.z / length};
}

bool Within(float v, float low, float high, float tolerance) {
  return low - tolerance <= v && v <= high + tolerance;
}

}  // namespace

void EasingCubic::Set(float ta, float tb, float tc, float td) {
  a = ta;
  b = tb;
  c = tc;
  d = td;
  a3 = 3.0f * a;
  b2 = 2.0f * b;
}

void EasingCubic::SetEasing(float start, float end) {
  Set(start + end - 2.0f, 3.0f - 2.0f * start - end, start, 0.0f);
}

void CubicSolver::Set(float ta, float tb, float tc, float td) {
  m_a = ta;
  m_b = tb;
  m_c = tc;
  m_d = td;
  if (m_a == 0.0f) {
    m_p = 0.0f;
    m_q = 0.0f;
    m_p3_27 = 0.0f;
    return;
  }
  const float a2 = m_a * m_a;
  m_p = m_c / m_a - (m_b * m_b) / (3.0f * a2);
  m_q = (2.0f * m_b * m_b * m_b) / (27.0f * a2 * m_a) - (m_b * m_c) / (3.0f * a2);
  m_p3_27 = m_p * m_p * m_p / 27.0f;
}

float CubicSolver::SolveQuadratic(float k2, float k1, float k0, float low, float high) const {
  if (logic::FloatAbs(k2) < m_fTolerance) {
    // A line; its root may lie outside the interval.
    // A slope of exactly 1 (the even easing) divides by nothing: the same value without the
    // division.
    if (k1 == 1.0f) return -k0;
    if (logic::FloatAbs(k1) >= m_fTolerance) return -k0 / k1;
    return low;
  }
  const float discriminant = k1 * k1 - 4.0f * k2 * k0;
  if (discriminant < -m_fTolerance) return low;
  const float root = logic::FloatSqrt(logic::FloatAbs(discriminant));
  const float first = (-k1 - root) / (2.0f * k2);
  if (Within(first, low, high, m_fTolerance)) return first;
  const float second = (root - k1) / (2.0f * k2);
  if (Within(second, low, high, m_fTolerance)) return second;
  return low;
}

float CubicSolver::Solve(float value, float low, float high) const {
  const float d = m_d - value;
  if (logic::FloatAbs(m_a) <= m_fTolerance) return SolveQuadratic(m_b, m_c, d, low, high);
  const float r = (d / m_a + m_q) / 2.0f;
  const float w = r * r + m_p3_27;
  const float y = logic::FloatSqrt(logic::FloatAbs(w));
  float shifted = 0.0f;
  if (w >= 0.0f) {
    shifted = logic::FloatCbrt(-r - y) + logic::FloatCbrt(y - r);
  } else {
    // Three real roots: the principal cube root of -r + i y, doubled real part.
    const float sixthRoot = logic::FloatCbrt(logic::FloatSqrt(r * r + y * y));
    shifted = 2.0f * sixthRoot * logic::FloatCos(logic::FloatAtan2(y, -r) / 3.0f);
  }
  const float v = shifted - m_b / (3.0f * m_a);
  if (Within(v, low, high, m_fTolerance)) return v;
  // Divide the root found out and take one of the two left.
  const float k1 = m_a * v + m_b;
  return SolveQuadratic(m_a, k1, k1 * v + m_c, low, high);
}

void TrajectorySegment::Construct(const crvVec3& p0, crvVec3 t0, const crvVec3& p1, crvVec3 t1) {
  for (int pass = 0; pass < kTangentPasses; ++pass) {
    m_spline.Build(p0, t0, p1, t1);
    const float length = m_spline.Length(kChords);
    if (length > kMinTangentLength) {
      t0 = WithLength(t0, length);
      t1 = WithLength(t1, length);
    } else {
      t0 = crvVec3{};
      t1 = crvVec3{};
    }
  }
  m_spline.Build(p0, t0, p1, t1);
  m_fLength = m_spline.Length(kChords);
  m_fStartTime = 0.0f;
  m_fEndTime = 0.0f;
  m_fVelocity = 0.0f;
  m_fStartVelocity = 0.0f;
  m_fStartPosition = 0.0f;
  m_bInitialized = false;
  m_t.clear();
  m_Time.clear();
  m_l.clear();
}

float TrajectorySegment::GetProfileDistance(float x) const {
  const float length = m_fLength;
  const float v = m_fVelocity;
  if (x > m_fEndTime) return length + v * (x - m_fEndTime);
  const float duration = m_fEndTime - m_fStartTime;
  // No duration: the whole length is covered at the one time the segment has.
  if (duration == 0.0f) return x < m_fStartTime ? 0.0f : length;
  const float v0 = m_fStartVelocity;
  const float tau = x - m_fStartTime;
  const float g = (6.0f * length - 2.0f * v * duration - 4.0f * v0 * duration) / (duration * duration);
  const float k3 = (v - v0 - duration * g) / (3.0f * duration * duration);
  return v0 * tau + (g / 2.0f) * tau * tau + k3 * tau * tau * tau;
}

void TrajectorySegment::Initialize() {
  m_bInitialized = true;
  m_t.clear();
  m_l.clear();
  m_Time.clear();
  crvVec3 previous;
  for (int k = 0; k <= kChords; ++k) {
    const float u = static_cast<float>(k) * kSampleStep;
    const crvVec3 point = m_spline.Evaluate(u);
    m_t.push_back(u);
    m_l.push_back(k == 0 ? 0.0f : m_l.back() + LengthOf(point - previous));
    previous = point;
  }
  m_fLength = m_l.back();
  if (m_fVelocity > 0.0f) m_fEndTime = m_fStartTime + m_fLength / m_fVelocity;
  for (const float distance : m_l) {
    float low = m_fStartTime;
    float high = m_fEndTime;
    float middle = (low + high) * 0.5f;
    for (int step = 0; step < kTimeHalvings; ++step) {
      middle = (low + high) * 0.5f;
      if (GetProfileDistance(middle) > distance) {
        high = middle;
      } else {
        low = middle;
      }
    }
    m_Time.push_back(middle);
  }
}

bool TrajectorySegment::DistanceNeverFalls(float high, float coveredAtHigh) const {
  // Each step below is a float operation that keeps order (a difference, a quotient by a positive
  // number, sums and products of values at or above 0), so the whole chain keeps it as long as
  // nothing turns into NaN; finite values at both ends rule that out.
  const float duration = m_fEndTime - m_fStartTime;
  if (!(duration > 0.0f) || !logic::IsFiniteFloat(duration)) return false;
  if (!logic::IsFiniteFloat(m_fStartTime) || !logic::IsFiniteFloat(high) || !(m_fStartTime <= high)) return false;
  if (!logic::IsFiniteFloat(m_fStartTime + high)) return false;
  // The solver's line branch: v = -(d - x) / c whatever the bounds.
  const CubicSolver& s = m_timeSolver;
  if (!logic::IsFiniteFloat(s.m_a) || !logic::IsFiniteFloat(s.m_b) || !logic::IsFiniteFloat(s.m_c) ||
      !logic::IsFiniteFloat(s.m_d))
    return false;
  if (!(logic::FloatAbs(s.m_a) <= s.m_fTolerance) || !(logic::FloatAbs(s.m_b) < s.m_fTolerance) ||
      !(s.m_c >= s.m_fTolerance) || !(s.m_fTolerance > 0.0f) || !(s.m_d <= 0.0f))
    return false;
  const EasingCubic& e = m_distanceCubic;
  if (!(e.a >= 0.0f) || !(e.b >= 0.0f) || !(e.c >= 0.0f) || !logic::IsFiniteFloat(e.a) || !logic::IsFiniteFloat(e.b) ||
      !logic::IsFiniteFloat(e.c) || !logic::IsFiniteFloat(e.d))
    return false;
  if (!(m_fLength >= 0.0f) || !logic::IsFiniteFloat(m_fLength)) return false;
  return logic::IsFiniteFloat(coveredAtHigh);
}

crvVec3 TrajectorySegment::GetPositionAt(float t, float* distanceFraction) const {
  const float v = m_timeSolver.Solve(GetNormalizedTime(t), 0.0f, 1.0f);
  const float sigma = m_distanceCubic.Evaluate(v);
  if (distanceFraction != nullptr) *distanceFraction = sigma;
  return GetPointAtDistance(sigma * m_fLength);
}

crvVec3 TrajectorySegment::GetVelocityAt(float t) const {
  float later = t - kVelocityStep;
  float factor = -100.0f;
  if (m_fEndTime > t + kVelocityStep) {
    later = t + kVelocityStep;
    factor = 100.0f;
  }
  return (GetPositionAt(later) - GetPositionAt(t)) * factor;
}

crvVec3 TrajectorySegment::GetPointAtDistance(float s) const {
  if (s < 0.0f) return m_spline.Evaluate(0.0f) + Unit(m_spline.c) * s;
  if (s > m_fLength) return m_spline.Evaluate(1.0f) + Unit(m_spline.Tangent(1.0f)) * (s - m_fLength);
  if (m_l.empty() || m_t.size() != m_l.size()) return m_spline.Evaluate(0.0f);
  // std::lower_bound's own halving, its comparisons and answer the same for any table (a loaded
  // one too), with selections in place of its branches: where s falls is rarely predictable.
  size_t k = 0;
  for (size_t count = m_l.size(); count > 0;) {
    const size_t half = count / 2;
    const bool below = m_l[k + half] < s;
    k = below ? k + half + 1 : k;
    count = below ? count - half - 1 : half;
  }
  float u = 0.0f;
  if (k >= m_l.size()) {
    u = m_t.back();
  } else if (k > 0) {
    u = m_t[k - 1] + (m_t[k] - m_t[k - 1]) * (s - m_l[k - 1]) / (m_l[k] - m_l[k - 1]);
  }
  return m_spline.Evaluate(u);
}

namespace {

// The curve as one engine value: a, b, c, d and the derived 3a and 2b, in that order.
struct SplineValue {
  crv::crvCubicSpline<crvVec3>& spline;
  void Serialize(kv::Archive& ar) {
    ar.Unnamed(spline.a).Unnamed(spline.b).Unnamed(spline.c).Unnamed(spline.d).Unnamed(spline.a3).Unnamed(spline.b2);
  }
};

}  // namespace

void TrajectorySegment::Serialize(kv::Archive& ar) {
  SplineValue spline{m_spline};
  ar.Member("m_spline", spline)
      .Member("m_fStartTime", m_fStartTime)
      .Member("m_fEndTime", m_fEndTime)
      .Member("m_fStartPosition", m_fStartPosition)
      .Member("m_fLength", m_fLength)
      .Member("m_fVelocity", m_fVelocity)
      .Member("m_fStartVelocity", m_fStartVelocity)
      .Member("m_bInitialized", m_bInitialized)
      .Member("m_t", m_t)
      .Member("m_l", m_l)
      .Member("m_Time", m_Time);
}

}  // namespace dsp
