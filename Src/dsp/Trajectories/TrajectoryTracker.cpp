#include "dsp/Trajectories/TrajectoryTracker.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <typeinfo>

#include "dsp/Trajectories/AircraftFallData.h"
#include "dsp/Trajectories/TerrainHeight.h"
#include "dsp/Trajectories/Trajectory.h"
#include "engine/Math/FloatMath.h"
#include "engine/Math/crvCubicSpline.h"
#include "engine/Math/crvMathArchive.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Log/kvLog.h"

namespace dsp {

namespace {

constexpr float kQuarterPi = 0.7853982f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
// Below this forward y a member dives.
constexpr float kDiveSlope = -0.2f;
// Bank angles beyond this turn the strike sector.
constexpr float kBankTurn = 0.1f;
// The strike sector counts a member at least this high above its target.
constexpr float kMinSectorHeight = 100.0f;
// Chords that measure a fall curve.
constexpr int32_t kFallChords = 10;
// Lags are made up at the path's first speed only above this.
constexpr float kLagSpeed = 0.001f;
// Final directions nearer than this to an axis leave the map along the other one.
constexpr float kAxisSlack = 0.001f;
// Bisections of the arc-length walk back.
constexpr int32_t kDelaySteps = 20;
// Newton steps of the guess that steers the bisection: where the covered distance provably never
// falls a narrow bracket around a rough guess settles it; elsewhere every midpoint the guess
// mispredicts costs a step of its own.
constexpr int32_t kRisingGuessSteps = 1;
constexpr int32_t kGuessSteps = 3;
// Probes that bracket the guessed crossing.
constexpr int32_t kBracketProbes = 6;

float Length(const crvVec3& v) { return std::sqrt(v.dot(v)); }

crvVec3 Normalized(const crvVec3& v) {
  const float length = Length(v);
  return length > 0.0f ? v * (1.0f / length) : v;
}

// The rotation part of a transform applied to v.
crvVec3 Rotate(const crvMat34& m, const crvVec3& v) { return m.x * v.x + m.y * v.y + m.z * v.z; }

// The path's orientation at a key point as a transform at the translation.
crvMat34 Oriented(const crvQuat& q, const crvVec3& translation) { return fromQuaternion(q.x, q.y, q.z, q.w, translation); }

float Dot(const crvQuat& a, const crvQuat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

// The shorter-arc spherical blend of q0 and q1 by lambda, not renormalised.
crvQuat Slerp(const crvQuat& q0, const crvQuat& q1, float lambda) {
  float c = Dot(q0, q1);
  float sign = 1.0f;
  if (c < 0.0f) {
    c = -c;
    sign = -1.0f;
  }
  if (1.0f - c * c < 1e-16f) return q0;
  const float theta = logic::FloatAtan2(std::sqrt(1.0f - c * c), c);
  const float s = logic::FloatSin(theta);
  const float w0 = logic::FloatSin((1.0f - lambda) * theta) / s;
  const float w1 = sign * logic::FloatSin(lambda * theta) / s;
  return {w0 * q0.x + w1 * q1.x, w0 * q0.y + w1 * q1.y, w0 * q0.z + w1 * q1.z, w0 * q0.w + w1 * q1.w};
}

// The path's orientation in segment i, blended by lambda between its key points.
crvQuat OrientationIn(const TrajectoryBase& trajectory, size_t i, float lambda) {
  const crvQuat q0 = trajectory.GetPoint(static_cast<int32_t>(i))->m_orientation;
  const TrajectoryPointBase* next = trajectory.GetPoint(static_cast<int32_t>(i) + 1);
  return Slerp(q0, next != nullptr ? next->m_orientation : q0, lambda);
}

// The scales of a key point: an air point's own, 1 for a base point.
void ScalesOf(const TrajectoryPointBase* point, float& scaleH, float& scaleV) {
  // The two exact kinds first: a type comparison is far cheaper than a cast search.
  const std::type_info& type = typeid(*point);
  if (type == typeid(TrajectoryPointBase)) {
    scaleH = scaleV = 1.0f;
    return;
  }
  const auto* air = type == typeid(TrajectoryPointAir) ? static_cast<const TrajectoryPointAir*>(point)
                                                       : dynamic_cast<const TrajectoryPointAir*>(point);
  scaleH = air != nullptr ? air->m_scaleH : 1.0f;
  scaleV = air != nullptr ? air->m_scaleV : 1.0f;
}

// The bank settings of a trajectory of either point kind; 0 for a bare base.
void HeelSettingsOf(const TrajectoryBase* trajectory, float& previewTime, float& gain) {
  previewTime = 0.0f;
  gain = 0.0f;
  if (const auto* air = dynamic_cast<const TrajectoryAir*>(trajectory)) {
    previewTime = air->m_fHeelPreviewTime;
    gain = air->m_fHeelK;
  } else if (const auto* ground = dynamic_cast<const TrajectoryGround*>(trajectory)) {
    previewTime = ground->m_fHeelPreviewTime;
    gain = ground->m_fHeelK;
  }
}

}  // namespace

// ----- the base tracker ----------------------------------------------------------------------

kv::kvString TrajectoryTrackerBase::TrajectoryName() const { return TrajectoryManager::FindName(m_pTrajectory); }

bool TrajectoryTrackerBase::checkFormationID(int32_t formationID) const {
  const TrajectoryPointBase* first = m_pTrajectory != nullptr ? m_pTrajectory->GetPoint(0) : nullptr;
  if (first == nullptr) return false;
  if (!first->m_formation) {
    kv::kvLog::Error(u"%s(%s) : first point without formation", u"dsp::TrajectoryTrackerBase::checkFormationID",
                     TrajectoryName().c_str());
    return false;
  }
  const int32_t size = static_cast<int32_t>(first->m_formation->m_LocalPosition.size());
  if (formationID >= 0 && formationID < size) return true;
  kv::kvLog::Error(u"%s(%s) : FormationID greater out of range(ID: %d; FORMATION_SIZE: %d)",
                   u"dsp::TrajectoryTrackerBase::checkFormationID", TrajectoryName().c_str(), formationID, size);
  return false;
}

bool TrajectoryTrackerBase::Holds(const CacheKey& key, float time) const {
  if (!key.valid || key.time != std::bit_cast<uint32_t>(time) || key.trajectory != m_pTrajectory) return false;
  if (m_pTrajectory == nullptr) return key.segments == nullptr && key.count == 0;
  return key.segments == m_pTrajectory->m_splines.data() && key.count == m_pTrajectory->m_splines.size();
}

void TrajectoryTrackerBase::Keep(CacheKey& key, float time) const {
  key.trajectory = m_pTrajectory;
  key.segments = m_pTrajectory != nullptr ? m_pTrajectory->m_splines.data() : nullptr;
  key.count = m_pTrajectory != nullptr ? m_pTrajectory->m_splines.size() : 0;
  key.time = std::bit_cast<uint32_t>(time);
  key.valid = true;
}

void TrajectoryTrackerBase::ForgetCaches() const {
  m_timeFacts.key.valid = false;
  m_pathPoint.key.valid = false;
  m_lastWalk.key.valid = false;
  m_segmentCovered.key.valid = false;
  m_placed.valid = false;
}

const TrajectoryTrackerBase::TimeFacts& TrajectoryTrackerBase::FactsAt(float time) const {
  TimeFacts& facts = m_timeFacts;
  if (Holds(facts.key, time)) return facts;
  Keep(facts.key, time);
  facts.segment = -1;
  facts.found = false;
  facts.hasCovered = false;
  facts.accepted = 0;
  if (m_pTrajectory == nullptr) return facts;
  if (const TrajectoryPointBase* first = m_pTrajectory->GetPoint(0); first != nullptr && first->m_formation)
    facts.accepted = static_cast<int32_t>(first->m_formation->m_LocalPosition.size());
  const int32_t i = m_pTrajectory->FindSegment(time);
  facts.segment = i;
  if (i < 0) return facts;
  const TrajectoryPointBase* a = m_pTrajectory->GetPoint(i);
  const TrajectoryPointBase* b = m_pTrajectory->GetPoint(i + 1);
  if (a == nullptr) return facts;
  const int32_t next = b != nullptr ? i + 1 : i;
  if (b == nullptr) b = a;
  const FormationBase* f0 = m_pTrajectory->GetFormation(i);
  // The formation in force at the next key point is its own, else the one in force at i.
  const FormationBase* f1 = next != i && b->m_formation ? b->m_formation.get() : f0;
  if (f0 == nullptr || f1 == nullptr) return facts;
  // Not clamped: offsets extrapolate before the first and after the last key point.
  const float lambda = m_pTrajectory->m_splines[static_cast<size_t>(i)].GetNormalizedTime(time);
  float h0 = 1.0f, v0 = 1.0f, h1 = 1.0f, v1 = 1.0f;
  ScalesOf(a, h0, v0);
  ScalesOf(b, h1, v1);
  facts.from = f0;
  facts.to = f1;
  facts.lambda = lambda;
  facts.scaleH = (1.0f - lambda) * h0 + lambda * h1;
  facts.scaleV = (1.0f - lambda) * v0 + lambda * v1;
  facts.members = std::min(f0->m_LocalPosition.size(), f1->m_LocalPosition.size());
  facts.found = true;
  return facts;
}

bool TrajectoryTrackerBase::GetFormationInfo(int32_t formationID, float time, crvVec3* offset, float* scaleH,
                                             float* scaleV) const {
  const TimeFacts& facts = FactsAt(time);
  if (!facts.found) return false;
  const FormationBase* f0 = facts.from;
  const FormationBase* f1 = facts.to;
  const auto id = static_cast<size_t>(formationID);
  if (formationID < 0 || id >= facts.members) {
    kv::kvLog::Error(u"dsp::TrajectoryTrackerBase::GetFormationInfo(%s) : Formation.size()[%d] <= formationID[%d]",
                     TrajectoryName().c_str(), static_cast<int32_t>(f0->m_LocalPosition.size()), formationID);
    return false;
  }
  const float lambda = facts.lambda;
  if (offset != nullptr) *offset = f0->m_LocalPosition[id] * (1.0f - lambda) + f1->m_LocalPosition[id] * lambda;
  if (scaleH != nullptr) *scaleH = facts.scaleH;
  if (scaleV != nullptr) *scaleV = facts.scaleV;
  return true;
}

size_t TrajectoryTrackerBase::OntoPath(float& t, crvVec3& extra) const {
  const std::vector<TrajectorySegment>& segments = m_pTrajectory->m_splines;
  const TrajectorySegment& first = segments.front();
  const TrajectorySegment& last = segments.back();
  extra = crvVec3{};
  if (t <= first.m_fStartTime) {
    extra = first.GetVelocityAt(first.m_fStartTime) * -(first.m_fStartTime - t);
    t = first.m_fStartTime;
    return 0;
  }
  if (t > last.m_fEndTime) {
    extra = last.GetVelocityAt(last.m_fEndTime) * (t - last.m_fEndTime);
    t = last.m_fEndTime;
    return segments.size() - 1;
  }
  return SegmentOf(t, m_pathPoint.segment);
}

size_t TrajectoryTrackerBase::SegmentOf(float t, size_t hint) const {
  const std::vector<TrajectorySegment>& segments = m_pTrajectory->m_splines;
  SegmentCovered& constants = SegmentConstants();
  if (constants.endsRise < 0) {
    bool rise = true;
    for (size_t i = 0; i < segments.size() && rise; ++i)
      rise = segments[i].m_fEndTime == segments[i].m_fEndTime &&
             (i == 0 || segments[i - 1].m_fEndTime <= segments[i].m_fEndTime);
    constants.endsRise = rise ? 1 : 0;
  }
  // With rising end times the first segment t ends in is the hint when t is not before the end
  // of the one before it and before its own end (or it is the last).
  const size_t count = segments.size();
  if (constants.endsRise > 0 && hint < count && (hint == 0 || !(t < segments[hint - 1].m_fEndTime)) &&
      (hint + 1 == count || t < segments[hint].m_fEndTime))
    return hint;
  return static_cast<size_t>(std::max(m_pTrajectory->FindSegment(t), 0));
}

TrajectoryTrackerBase::PathPoint& TrajectoryTrackerBase::PointAt(float time, bool withOrientation) const {
  PathPoint& point = m_pathPoint;
  if (!Holds(point.key, time)) {
    // Field by field: a whole new entry costs more than the evaluation it spares.
    Keep(point.key, time);
    point.hasOrientation = false;
    point.lambda = 0.0f;
    float t = time;
    crvVec3 extra;
    point.segment = OntoPath(t, extra);
    point.time = t;
    point.position = m_pTrajectory->m_splines[point.segment].GetPositionAt(t, &point.lambda) + extra;
  }
  if (withOrientation && !point.hasOrientation) {
    point.orientation = OrientationOf(SegmentConstants(), point.segment, point.lambda);
    point.hasOrientation = true;
  }
  return point;
}

bool TrajectoryTrackerBase::MemberTime(float time, int32_t formationID, float& t, crvVec3& offset) const {
  crvVec3 o;
  float scaleH = 1.0f, scaleV = 1.0f;
  if (!GetFormationInfo(formationID, time, &o, &scaleH, &scaleV)) return false;
  const std::vector<TrajectorySegment>& segments = m_pTrajectory->m_splines;
  t = time;
  // Members behind the leader follow its path late.
  if (o.z < 0.0f) {
    float distance = -o.z;
    t = GetDelayedTime(time, distance);
    if (distance > 0.0f && segments.front().m_fVelocity > kLagSpeed) {
      t -= distance / segments.front().m_fVelocity;
      o.z = 0.0f;
    } else {
      o.z = -distance;
    }
  }
  offset = {o.x * scaleH, o.y * scaleV, o.z};
  return true;
}

bool TrajectoryTrackerBase::Evaluate(float time, int32_t formationID, crvVec3* position, crvQuat* orientation,
                                     crvVec3* velocity, crvVec3* offset) const {
  float t = time;
  crvVec3 o;
  if (!MemberTime(time, formationID, t, o)) return false;
  const std::vector<TrajectorySegment>& segments = m_pTrajectory->m_splines;
  if (offset != nullptr) *offset = o;
  // Outside the path a member moves on in a straight line at the boundary velocity.
  if (position != nullptr) {
    // The orientation blends by the distance fraction of the position.
    const PathPoint& at = PointAt(t, orientation != nullptr);
    *position = at.position;
    if (orientation != nullptr) *orientation = at.orientation;
    if (velocity != nullptr) *velocity = segments[at.segment].GetVelocityAt(at.time);
    return true;
  }
  // Without the position the orientation blends by the time fraction.
  crvVec3 extra;
  const size_t i = OntoPath(t, extra);
  const TrajectorySegment& segment = segments[i];
  if (orientation != nullptr) *orientation = OrientationIn(*m_pTrajectory, i, segment.GetNormalizedTime(t));
  if (velocity != nullptr) *velocity = segment.GetVelocityAt(t);
  return true;
}

namespace {

// What is known of the walk back's test "the distance left to the segment's end is above target"
// over [start, high] of a segment where the covered distance never falls (DistanceNeverFalls):
// true at and below the latest time seen true, false at and above the earliest seen false.
class RisingTest {
 public:
  RisingTest(const TrajectorySegment& segment, float high, float target)
      : m_segment(segment), m_high(high), m_target(target) {}

  // The test at time, from what is known or else computed (and then known); only times within
  // [start, high] are remembered, where the order holds.
  bool At(float time) {
    if (time <= m_trueUpTo) return true;
    if (time >= m_falseFrom) return false;
    return Computed(time, m_segment.GetDistanceAt(time));
  }
  // The test at time from its covered distance, computed as GetDistanceAt does.
  bool Computed(float time, float covered) {
    const bool above = m_segment.m_fLength - covered > m_target;
    if (m_segment.m_fStartTime <= time && time <= m_high) {
      if (above)
        m_trueUpTo = std::max(m_trueUpTo, time);
      else
        m_falseFrom = std::min(m_falseFrom, time);
    }
    return above;
  }
  bool Knows(float time) const { return time <= m_trueUpTo || time >= m_falseFrom; }
  bool KnownAt(float time) const { return time <= m_trueUpTo; }
  bool Bracketed() const { return m_trueUpTo > -kHuge && m_falseFrom < kHuge; }

 private:
  static constexpr float kHuge = 3.4028235e38f;
  const TrajectorySegment& m_segment;
  float m_high;
  float m_target;
  float m_trueUpTo = -kHuge;
  float m_falseFrom = kHuge;
};

// Where, near enough, the segment has covered `goal` between its start time and `high` (where it
// has covered `coveredAtHigh`): Newton steps on the distance from the straight-line guess. Only
// a guess: it steers which bisection midpoints are checked first, never the answer. Each covered
// distance it computes is handed to test, when there is one.
float GuessCrossing(const TrajectorySegment& segment, float high, float coveredAtHigh, float goal, int32_t steps,
                    RisingTest* test) {
  const float low = segment.m_fStartTime;
  const float duration = segment.m_fEndTime - segment.m_fStartTime;
  float guess = coveredAtHigh > 0.0f ? low + (high - low) * (goal / coveredAtHigh) : (low + high) / 2.0f;
  if (!(duration > 0.0f)) return guess;
  const EasingCubic& time = segment.m_timeCubic;
  const EasingCubic& along = segment.m_distanceCubic;
  for (int32_t step = 0; step < steps; ++step) {
    const float v = segment.GetProfileParameter(guess);
    const float covered = segment.GetDistanceAtParameter(v);
    if (test != nullptr) test->Computed(guess, covered);
    const float slopeTime = (time.a3 * v + time.b2) * v + time.c;
    const float slopeAlong = (along.a3 * v + along.b2) * v + along.c;
    // d(covered)/d(time) = length * slopeAlong / (slopeTime * duration).
    const float rise = segment.m_fLength * slopeAlong;
    if (!(rise > 0.0f) || !(slopeTime > 0.0f)) break;
    guess -= (covered - goal) * (slopeTime * duration) / rise;
    guess = std::clamp(guess, low, high);
  }
  return guess;
}

// The plain bisection over a segment whose covered distance never falls: each midpoint's test is
// known from the times tested before, or computed. A narrow bracket around the guess, tested
// first, decides all but the last few midpoints.
float RisingWalkBack(const TrajectorySegment& segment, float high, float coveredAtHigh, float target) {
  RisingTest test(segment, high, target);
  const float start = segment.m_fStartTime;
  const float guess = GuessCrossing(segment, high, coveredAtHigh, segment.m_fLength - target, kRisingGuessSteps, &test);
  // Probes a few bisection widths apart, widening, until the crossing is bracketed.
  float width = (high - start) / static_cast<float>(1 << (kDelaySteps - 2));
  for (int32_t probe = 0; probe < kBracketProbes && !test.Bracketed(); ++probe) {
    test.At(std::clamp(test.At(guess) ? guess + width : guess - width, start, high));
    width *= 4.0f;
  }
  float low = start;
  float top = high;
  for (int32_t step = 0; step < kDelaySteps; ++step) {
    const float middle = (low + top) / 2.0f;
    // Written as selections: the known side is rarely predictable, the unknown case is rare.
    const bool above = test.Knows(middle) ? test.KnownAt(middle) : test.At(middle);
    low = above ? middle : low;
    top = above ? top : middle;
  }
  return (low + top) / 2.0f;
}

// Whether the easing cubic never falls over [0, 1]: its slope 3a v^2 + 2b v + c is at or above 0
// at both ends and, where it turns inside, at its lowest; it must also rise overall.
bool RisesOnUnit(const EasingCubic& e) {
  if (!logic::IsFiniteFloat(e.a) || !logic::IsFiniteFloat(e.b) || !logic::IsFiniteFloat(e.c) ||
      !logic::IsFiniteFloat(e.d))
    return false;
  if (!(e.c >= 0.0f) || !(e.a3 + e.b2 + e.c >= 0.0f) || !(e.Evaluate(1.0f) > e.Evaluate(0.0f))) return false;
  // A slope opening downwards (or a line) is lowest at an end.
  if (!(e.a > 0.0f)) return true;
  const float turn = -e.b / e.a3;
  if (!(turn > 0.0f && turn < 1.0f)) return true;
  return e.c - e.b * e.b / e.a3 >= 0.0f;
}

// Newton steps of the easing inverse; each keeps inside the bracket, so the last few are halvings
// at worst, and a rising cubic settles to the float's resolution well before.
constexpr int32_t kInverseSteps = 12;

// The v in [0, 1] at which a cubic that rises over [0, 1] (RisesOnUnit) reaches value.
float InverseOfRising(const EasingCubic& e, float value) {
  const float atLow = e.Evaluate(0.0f);
  const float atHigh = e.Evaluate(1.0f);
  if (!(value > atLow)) return 0.0f;
  if (!(value < atHigh)) return 1.0f;
  // The even easing (both tangents 1), the usual one: the answer the steps below find at once.
  if (e.a == 0.0f && e.b == 0.0f && e.c == 1.0f && e.d == 0.0f) return value;
  float low = 0.0f;
  float high = 1.0f;
  float v = (value - atLow) / (atHigh - atLow);
  for (int32_t step = 0; step < kInverseSteps; ++step) {
    const float miss = e.Evaluate(v) - value;
    if (miss == 0.0f) return v;
    if (miss > 0.0f)
      high = v;
    else
      low = v;
    const float slope = (e.a3 * v + e.b2) * v + e.c;
    float next = slope > 0.0f ? v - miss / slope : (low + high) / 2.0f;
    if (!(next > low && next < high)) next = (low + high) / 2.0f;
    if (next == v) break;
    v = next;
  }
  return v;
}

// The walk back's answer in closed form where both easings of the segment rise (easingsRise,
// RisesOnUnit of each) and high lies in
// it: the covered distance L D(v) is reached at the profile parameter v = D^-1(goal / L), which the
// time easing turns into the fraction of the duration passed. The bisection it replaces settles
// the same crossing to a millionth of the span; false where the closed form does not apply.
bool ClosedWalkBack(const TrajectorySegment& segment, bool easingsRise, float high, float target, float& delayed) {
  const float start = segment.m_fStartTime;
  const float duration = segment.m_fEndTime - start;
  const float length = segment.m_fLength;
  if (!(duration > 0.0f) || !logic::IsFiniteFloat(duration) || !(start < high) || !(high <= segment.m_fEndTime))
    return false;
  if (!(length > 0.0f) || !logic::IsFiniteFloat(length)) return false;
  if (!easingsRise) return false;
  const float goal = length - target;
  if (!(goal >= 0.0f)) return false;
  const float v = InverseOfRising(segment.m_distanceCubic, goal / length);
  delayed = std::clamp(start + duration * segment.m_timeCubic.Evaluate(v), start, high);
  return true;
}

// The time in the segment, between its start and high, at which the plain bisection of the walk
// back puts the member: the last one where the distance left to the segment's end is above target.
float WalkBack(const TrajectorySegment& segment, bool easingsRise, float high, float coveredAtHigh, float target) {
  float delayed = 0.0f;
  if (ClosedWalkBack(segment, easingsRise, high, target, delayed)) return delayed;
  if (segment.DistanceNeverFalls(high, coveredAtHigh)) return RisingWalkBack(segment, high, coveredAtHigh, target);
  // The bisection's answer is fixed by its kDelaySteps decisions, each a comparison at a midpoint
  // that depends on the decisions before it. Guessing the crossing predicts every midpoint at
  // once; checking them all together (independent work instead of a chain) and following the
  // checked decisions, as far as they agree with the prediction, gives the plain bisection's
  // answer to the bit. From the first disagreement on it bisects one step at a time.
  const float length = segment.m_fLength;
  const float guess = GuessCrossing(segment, high, coveredAtHigh, length - target, kGuessSteps, nullptr);
  float middles[kDelaySteps];
  bool predicted[kDelaySteps];
  float low = segment.m_fStartTime;
  float top = high;
  for (int32_t step = 0; step < kDelaySteps; ++step) {
    const float middle = (low + top) / 2.0f;
    middles[step] = middle;
    predicted[step] = middle < guess;
    if (predicted[step])
      low = middle;
    else
      top = middle;
  }
  bool checked[kDelaySteps];
  for (int32_t step = 0; step < kDelaySteps; ++step)
    checked[step] = length - segment.GetDistanceAt(middles[step]) > target;
  low = segment.m_fStartTime;
  top = high;
  int32_t step = 0;
  for (; step < kDelaySteps; ++step) {
    if (checked[step])
      low = middles[step];
    else
      top = middles[step];
    if (checked[step] != predicted[step]) {
      ++step;
      break;
    }
  }
  for (; step < kDelaySteps; ++step) {
    const float middle = (low + top) / 2.0f;
    if (length - segment.GetDistanceAt(middle) > target)
      low = middle;
    else
      top = middle;
  }
  return (low + top) / 2.0f;
}

}  // namespace

TrajectoryTrackerBase::SegmentCovered& TrajectoryTrackerBase::SegmentConstants() const {
  SegmentCovered& cache = m_segmentCovered;
  if (!Holds(cache.key, 0.0f)) {
    Keep(cache.key, 0.0f);
    cache.covered.assign(cache.key.count, 0.0f);
    cache.known.assign(cache.key.count, 0);
    cache.steady.assign(cache.key.count, crvQuat{});
    cache.endsRise = -1;
  }
  return cache;
}

float TrajectoryTrackerBase::CoveredBefore(SegmentCovered& cache, size_t segment) const {
  if ((cache.known[segment] & 1) == 0) {
    const std::vector<TrajectorySegment>& segments = m_pTrajectory->m_splines;
    cache.covered[segment] = segments[segment].GetDistanceAt(segments[segment + 1].m_fStartTime);
    cache.known[segment] |= 1;
  }
  return cache.covered[segment];
}

bool TrajectoryTrackerBase::EasingsRise(SegmentCovered& cache, size_t segment) const {
  if ((cache.known[segment] & 4) == 0) {
    const TrajectorySegment& s = m_pTrajectory->m_splines[segment];
    const bool rise = RisesOnUnit(s.m_timeCubic) && RisesOnUnit(s.m_distanceCubic);
    cache.known[segment] |= static_cast<uint8_t>(rise ? 6 : 4);
  }
  return (cache.known[segment] & 2) != 0;
}

crvQuat TrajectoryTrackerBase::OrientationOf(SegmentCovered& cache, size_t segment, float lambda) const {
  if ((cache.known[segment] & 8) == 0) {
    const crvQuat q0 = m_pTrajectory->GetPoint(static_cast<int32_t>(segment))->m_orientation;
    const TrajectoryPointBase* next = m_pTrajectory->GetPoint(static_cast<int32_t>(segment) + 1);
    // Slerp's own test of its first answer, which the fraction takes no part in.
    const float c = logic::FloatAbs(Dot(q0, next != nullptr ? next->m_orientation : q0));
    const bool steady = 1.0f - c * c < 1e-16f;
    cache.steady[segment] = q0;
    cache.known[segment] |= static_cast<uint8_t>(steady ? 24 : 8);
  }
  if ((cache.known[segment] & 16) != 0) return cache.steady[segment];
  return OrientationIn(*m_pTrajectory, segment, lambda);
}

float TrajectoryTrackerBase::GetDelayedTime(float time, float& distance) const {
  if (time <= 0.0f) return time;
  if (m_pTrajectory == nullptr) return 0.0f;
  const std::vector<TrajectorySegment>& segments = m_pTrajectory->m_splines;
  // Remembered walks have segments: an empty path never matches and answers 0 below.
  LastWalk& last = m_lastWalk;
  const float asked = time;
  const uint32_t distanceBits = std::bit_cast<uint32_t>(distance);
  if (Holds(last.key, time) && last.distance == distanceBits) {
    distance = last.left;
    return last.delayed;
  }
  FactsAt(time);
  TimeFacts& facts = m_timeFacts;
  int32_t i = facts.segment;
  if (i < 0) return 0.0f;
  // The walk starts in the time's segment, then crosses whole segments: the first distance is the
  // same for every member at this time, the others are the trajectory's own.
  if (!facts.hasCovered) {
    facts.covered = segments[static_cast<size_t>(i)].GetDistanceAt(time);
    facts.hasCovered = true;
  }
  float covered = facts.covered;
  SegmentCovered& constants = SegmentConstants();
  while (true) {
    if (covered > distance) break;
    distance -= covered;
    time = segments[static_cast<size_t>(i)].m_fStartTime;
    if (--i < 0) break;
    covered = CoveredBefore(constants, static_cast<size_t>(i));
  }
  float delayed = 0.0f;
  if (i >= 0) {
    const TrajectorySegment& segment = segments[static_cast<size_t>(i)];
    const float target = segment.m_fLength - covered + distance;
    distance = 0.0f;
    delayed = WalkBack(segment, EasingsRise(constants, static_cast<size_t>(i)), time, covered, target);
  }
  Keep(last.key, asked);
  last.distance = distanceBits;
  last.delayed = delayed;
  last.left = distance;
  return delayed;
}

void TrajectoryTrackerBase::PlaceThroughOrigin(const crvMat34& local, crvMat34& out) const {
  out = compose(m_Transformation, local);
  if (m_pTrajectory->m_bMoveOnTerrain) out.translation.y = GetTerrainHeight(out.translation.x, out.translation.z);
}

void TrajectoryTrackerBase::PlaceMember(const PathPoint& point, const crvVec3& offset, crvMat34& out) const {
  Placed& placed = m_placed;
  if (!placed.valid || std::memcmp(&placed.orientation, &point.orientation, sizeof(crvQuat)) != 0 ||
      std::memcmp(&placed.origin, &m_Transformation, sizeof(crvMat34)) != 0) {
    placed.orientation = point.orientation;
    placed.origin = m_Transformation;
    placed.local = Oriented(point.orientation, {});
    placed.placed = compose(m_Transformation, placed.local);
    placed.valid = true;
  }
  // compose(origin, local) with the local translation position + the local rotation of offset.
  out = placed.placed;
  out.translation = m_Transformation.transform(point.position + Rotate(placed.local, offset));
  if (m_pTrajectory->m_bMoveOnTerrain) out.translation.y = GetTerrainHeight(out.translation.x, out.translation.z);
}

bool TrajectoryTrackerBase::GetMemberTransform(int32_t formationID, crvMat34& out) const {
  const bool accepted = formationID >= 0 && formationID < FactsAt(m_fTime).accepted;
  if (!accepted && !checkFormationID(formationID)) return false;
  float t = 0.0f;
  crvVec3 offset;
  if (!MemberTime(m_fTime, formationID, t, offset)) return false;
  PlaceMember(PointAt(t, true), offset, out);
  return true;
}

bool TrajectoryTrackerBase::GetMemberEndTransform(int32_t formationID, crvMat34& out) const {
  if (!checkFormationID(formationID) || m_pTrajectory->m_splines.empty()) return false;
  float t = 0.0f;
  crvVec3 offset;
  if (!MemberTime(m_pTrajectory->m_splines.back().m_fEndTime, formationID, t, offset)) return false;
  PlaceMember(PointAt(t, true), offset, out);
  return true;
}

bool TrajectoryTrackerBase::GetPointTransform(int32_t formationID, int32_t keyPoint, crvMat34& out) const {
  const TrajectoryPointBase* point = m_pTrajectory != nullptr ? m_pTrajectory->GetPoint(keyPoint) : nullptr;
  if (point == nullptr) return false;
  crvVec3 translation = point->m_T;
  if (const TrajectoryPointBase* pivot = m_pTrajectory->GetPoint(m_pTrajectory->m_Pivot)) translation = translation - pivot->m_T;
  const FormationBase* formation = point->m_formation ? point->m_formation.get() : m_pTrajectory->GetPoint(0)->m_formation.get();
  // An id outside the formation used here has no entry to add.
  if (formation == nullptr || formationID < 0 || static_cast<size_t>(formationID) >= formation->m_LocalPosition.size())
    return false;
  translation = translation + formation->m_LocalPosition[static_cast<size_t>(formationID)];
  PlaceThroughOrigin(Oriented(point->m_orientation, translation), out);
  return true;
}

bool TrajectoryTrackerBase::GetMemberStartTransform(int32_t formationID, crvMat34& out) const {
  return checkFormationID(formationID) && GetPointTransform(formationID, 0, out);
}

bool TrajectoryTrackerBase::IsFinished() const {
  return m_pTrajectory == nullptr || m_pTrajectory->m_splines.empty() ||
         m_pTrajectory->m_splines.back().m_fEndTime < m_fTime;
}

void TrajectoryTrackerBase::Advance(float seconds) {
  m_fPrevTime = m_fTime;
  m_fTime += seconds;
}

float TrajectoryTrackerBase::DelayedForMember(int32_t formationID, float time) const {
  crvVec3 offset;
  if (!GetFormationInfo(formationID, time, &offset, nullptr, nullptr) || offset.z >= 0.0f) return time;
  float distance = -offset.z;
  float delayed = GetDelayedTime(time, distance);
  // As in Evaluate: a path that starts at rest makes up no leftover lag.
  const float speed = m_pTrajectory->m_splines.front().m_fVelocity;
  if (distance > 0.0f && speed > kLagSpeed) delayed -= distance / speed;
  return delayed;
}

std::vector<int32_t> TrajectoryTrackerBase::GetPassedPoints(int32_t formationID) const {
  std::vector<int32_t> passed;
  if (!checkFormationID(formationID)) return passed;
  const std::vector<TrajectorySegment>& segments = m_pTrajectory->m_splines;
  if (segments.empty()) return passed;
  const float current = DelayedForMember(formationID, m_fTime);
  const float previous = DelayedForMember(formationID, m_fPrevTime);
  for (size_t i = 0; i < segments.size(); ++i)
    if (previous <= segments[i].m_fStartTime && segments[i].m_fStartTime < current)
      passed.push_back(static_cast<int32_t>(i));
  if (previous <= segments.back().m_fEndTime && segments.back().m_fEndTime < current)
    passed.push_back(static_cast<int32_t>(segments.size()));
  return passed;
}

std::vector<kv::kvString> TrajectoryTrackerBase::GetPassedTags(int32_t formationID) const {
  std::vector<kv::kvString> tags;
  for (int32_t i : GetPassedPoints(formationID)) tags.push_back(m_pTrajectory->GetPoint(i)->m_Parameters.Get(u"tag"));
  return tags;
}

std::vector<kv::kvString> TrajectoryTrackerBase::GetPassedAnimations(int32_t formationID) const {
  std::vector<kv::kvString> animations;
  for (int32_t i : GetPassedPoints(formationID))
    animations.push_back(m_pTrajectory->GetPoint(i)->m_Parameters.Get(u"animation"));
  return animations;
}

void TrajectoryTrackerBase::Serialize(kv::Archive& ar) {
  // The cache links its trajectories earlier in the same save; the reference binds to the
  // reloaded object (or null, when its file is gone).
  auto& trajectory = const_cast<TrajectoryBase*&>(m_pTrajectory);
  if (ar.IsLoading()) trajectory = nullptr;
  ForgetCaches();
  ar.Unnamed(kv::Cross(trajectory));
  ar.Member("m_fTime", m_fTime).Member("m_fPrevTime", m_fPrevTime).Member("m_Transformation", m_Transformation);
}

bool TrajectoryTrackerBase::GetMemberPivotOffset(int32_t formationID, crvVec3& out) const {
  if (m_pTrajectory == nullptr) return false;
  const int32_t pivot = m_pTrajectory->m_Pivot;
  if (pivot < 0 || pivot >= m_pTrajectory->GetPointCount()) return false;
  const FormationBase* formation = m_pTrajectory->GetFormation(pivot);
  if (formation == nullptr || formationID < 0 ||
      static_cast<size_t>(formationID) >= formation->m_LocalPosition.size())
    return false;
  out = Rotate(m_Transformation, formation->m_LocalPosition[static_cast<size_t>(formationID)]);
  return true;
}

void TrajectoryTrackerBase::SetOrigin(const crvMat34& transform) {
  const crvVec3 reference = m_pTrajectory != nullptr ? m_pTrajectory->m_Origin.translation : crvVec3{};
  m_Transformation = transform;
  m_Transformation.translation = transform.translation - Rotate(transform, reference);
}

void TrajectoryTrackerBase::SetOriginOnGround(float x, float z, float yaw) {
  const float c = logic::FloatCos(yaw);
  const float s = logic::FloatSin(yaw);
  crvMat34 placed;
  placed.x = {c, 0.0f, -s};
  placed.y = {0.0f, 1.0f, 0.0f};
  placed.z = {s, 0.0f, c};
  placed.translation = {x, GetTerrainHeight(x, z), z};
  SetOrigin(placed);
}

// ----- the air tracker -----------------------------------------------------------------------

void TrajectoryAirTracker::Init(const TrajectoryBase* trajectory, const crvVec3& target, float dirX, float dirZ,
                                float delay, float mapWidth, float mapDepth) {
  m_pTrajectory = trajectory;
  ForgetCaches();
  m_vTarget = target;
  m_fHeelAngle = 0.0f;
  m_fSpeed = 0.0f;
  const float length = std::sqrt(dirX * dirX + dirZ * dirZ);
  if (length > 0.0f) {
    dirX /= length;
    dirZ /= length;
  }
  m_Transformation.x = {dirX, 0.0f, -dirZ};
  m_Transformation.y = {0.0f, 1.0f, 0.0f};
  m_Transformation.z = {dirZ, 0.0f, dirX};
  const crvVec3 reference = trajectory != nullptr ? trajectory->m_Origin.translation : crvVec3{};
  m_Transformation.translation = target - Rotate(m_Transformation, reference);

  const std::vector<TrajectorySegment>* segments = trajectory != nullptr ? &trajectory->m_splines : nullptr;
  if (segments == nullptr || segments->empty()) {
    m_fTime = m_fPrevTime = -delay;
    m_fEndTime = 0.0f;
    return;
  }
  float start = segments->front().m_fStartTime;
  const int32_t pivot = trajectory->m_Pivot;
  if (pivot >= 0 && static_cast<size_t>(pivot) < segments->size()) {
    start = (*segments)[static_cast<size_t>(pivot)].m_fStartTime;
  } else {
    kv::kvLog::Error(u"dsp::TrajectoryAirTracker::Init(%s) : pivot %d begins no segment, the first one is used",
                     TrajectoryName().c_str(), pivot);
  }
  m_fTime = m_fPrevTime = start - delay;

  // The formation flies on along its final direction until it is the larger map size beyond the
  // map.
  const TrajectorySegment& last = segments->back();
  m_fEndTime = last.m_fEndTime;
  const crvVec3 end = m_Transformation.transform(last.GetPositionAt(last.m_fEndTime));
  const crvVec3 direction = Normalized(Rotate(m_Transformation, last.GetVelocityAt(last.m_fEndTime)));
  const float margin = std::max(mapWidth, mapDepth);
  float along = 3.4028235e38f;
  if (std::fabs(direction.x) > kAxisSlack)
    along = direction.x > 0.0f ? (mapWidth + margin - end.x) / direction.x : (-margin - end.x) / direction.x;
  if (std::fabs(direction.z) > kAxisSlack) {
    const float alongZ =
        direction.z > 0.0f ? (mapDepth + margin - end.z) / direction.z : (-margin - end.z) / direction.z;
    along = std::min(along, alongZ);
  }
  // A path that ends at rest never leaves: it ends at its last key point.
  if (last.m_fVelocity > 0.0f) m_fEndTime += along / last.m_fVelocity;
}

bool TrajectoryAirTracker::IsFinished() const { return m_pTrajectory == nullptr || m_fEndTime < m_fTime; }

void TrajectoryAirTracker::Serialize(kv::Archive& ar) {
  ar.BaseClass<TrajectoryTrackerBase>(*this)
      .Member("m_fEndTime", m_fEndTime)
      .Member("m_fHeelAngle", m_fHeelAngle)
      .Member("m_fSpeed", m_fSpeed)
      .Member("m_vTarget", m_vTarget);
}

float TrajectoryAirTracker::GetDelayedTime(float time, float& distance) const {
  if (m_pTrajectory == nullptr || m_pTrajectory->m_splines.empty()) return time;
  const float speed = m_pTrajectory->m_splines.front().m_fStartVelocity;
  // A path that starts at rest gives no lag in time.
  if (speed == 0.0f) return time;
  const float delayed = time - distance / speed;
  distance = 0.0f;
  return delayed;
}

bool TrajectoryAirTracker::GetBankedMemberTransform(int32_t formationID, crvMat34& out) {
  crvVec3 position, velocity, offset;
  if (!Evaluate(m_fTime, formationID, &position, nullptr, &velocity, &offset)) return false;
  const float speed = Length(velocity);
  // Without speed there is no flight direction to bank about.
  if (!(speed > 0.0f)) return false;
  float previewTime = 0.0f, gain = 0.0f;
  HeelSettingsOf(m_pTrajectory, previewTime, gain);
  crvVec3 ahead;
  if (!Evaluate(m_fTime + previewTime, formationID, &ahead, nullptr, nullptr, nullptr)) return false;
  m_fSpeed = speed;
  const crvVec3 u = velocity * (1.0f / speed);
  const crvVec3 f = Rotate(m_Transformation, u);

  float heel = logic::FloatAtan2(ahead.z - position.z, ahead.x - position.x) - logic::FloatAtan2(u.z, u.x);
  if (heel > kPi) heel -= kTwoPi;
  if (heel < -kPi) heel += kTwoPi;
  heel = std::clamp(heel * gain, -kHalfPi, kHalfPi);
  m_fHeelAngle = heel;

  const crvVec3 right = Normalized({f.z, 0.0f, -f.x});
  const crvVec3 up = Normalized(f.cross(right));
  // The bank turns the frame about its forward direction.
  const float c = logic::FloatCos(heel);
  const float s = logic::FloatSin(heel);
  const float k = 1.0f - c;
  crvMat34 bank;
  bank.x = {c + k * f.x * f.x, k * f.x * f.y + s * f.z, k * f.x * f.z - s * f.y};
  bank.y = {k * f.x * f.y - s * f.z, c + k * f.y * f.y, k * f.y * f.z + s * f.x};
  bank.z = {k * f.x * f.z + s * f.y, k * f.y * f.z - s * f.x, c + k * f.z * f.z};
  out.x = Rotate(bank, right);
  out.y = Rotate(bank, up);
  out.z = Rotate(bank, f);
  // The offset uses the unbanked axes.
  out.translation = m_Transformation.transform(position) + right * offset.x + up * offset.y + f * offset.z;
  return true;
}

int32_t TrajectoryAirTracker::GetMoveType() const {
  if (m_pTrajectory == nullptr) return 0;
  const auto* point = dynamic_cast<const TrajectoryPointAir*>(m_pTrajectory->GetPoint(m_pTrajectory->FindSegment(m_fTime)));
  return point != nullptr ? point->m_MoveType : 0;
}

StrikeSector TrajectoryAirTracker::GetStrikeSector(int32_t formationID) {
  crvMat34 transform;
  GetBankedMemberTransform(formationID, transform);
  const crvVec3& p = transform.translation;
  const crvVec3& f = transform.z;
  const float height = std::max(p.y - m_vTarget.y, kMinSectorHeight);
  StrikeSector sector;
  sector.x = p.x;
  sector.z = p.z;
  sector.heading = logic::FloatAtan2(f.z, f.x);
  sector.width = kHalfPi;
  if (f.y < kDiveSlope) {
    sector.farDistance = height * std::sqrt(f.x * f.x + f.z * f.z) / -f.y;
    sector.nearDistance = sector.farDistance / 2.0f;
    sector.width = kQuarterPi;
    return sector;
  }
  sector.nearDistance = height;
  sector.farDistance = 4.0f * height;
  if (m_fHeelAngle < -kBankTurn) {
    sector.heading -= kQuarterPi;
    sector.width = kQuarterPi;
  } else if (m_fHeelAngle > kBankTurn) {
    sector.heading += kQuarterPi;
    sector.width = kQuarterPi;
  }
  return sector;
}

float TrajectoryAirTracker::PlanFall(int32_t formationID, float x, float z, AircraftFallData& fall) {
  const crvVec3 ground{x, GetTerrainHeight(x, z), z};
  crvMat34 transform;
  if (!GetBankedMemberTransform(formationID, transform)) transform = crvMat34();
  // Before any speed is known there is no fall to plan.
  if (!(m_fSpeed > 0.0f)) {
    fall.m_vDirection[0] = fall.m_vDirection[1] = fall.m_vDirection[2] = 0.0f;
    return 0.0f;
  }
  const crvVec3& p = transform.translation;
  const crvVec3& f = transform.z;
  crvVec3 end = f;
  if (f.y >= kDiveSlope) {
    const float alpha = logic::FloatAtan2(ground.z - p.z, ground.x - p.x) + logic::FloatAtan2(f.z, f.x);
    const float invSqrt2 = 1.0f / std::sqrt(2.0f);
    end = {logic::FloatCos(alpha) * invSqrt2, -invSqrt2, logic::FloatSin(alpha) * invSqrt2};
  }
  const float endLength = Length(end);
  const crvVec3 endVelocity = endLength > 0.0f ? end * (m_fSpeed / endLength) : end;
  crv::crvCubicSpline<crvVec3> curve;
  curve.Build(p, f, ground, endVelocity);
  const float length = curve.Length(kFallChords);
  const float fLength = Length(f);
  const float vLength = Length(endVelocity);
  const crvVec3 startTangent = fLength > 0.0f ? f * (length / fLength) : f;
  const crvVec3 endTangent = vLength > 0.0f ? endVelocity * (length / vLength) : endVelocity;
  curve.Build(p, startTangent, ground, endTangent);
  fall.m_vDirection[0] = endTangent.x;
  fall.m_vDirection[1] = endTangent.y;
  fall.m_vDirection[2] = endTangent.z;
  return curve.Length(kFallChords) / m_fSpeed;
}

}  // namespace dsp
