/*
 * Turns a move to a goal pose into timed samples along an arc, a straight and a second arc. It
 * lays turning circles beside the start and goal poses, gathers the lines that touch one circle of
 * each, picks the cheapest and drives the three stretches in turn. The stretches share the sample
 * list and a velocity pair: each goes on from the last sample with the velocity left by the one
 * before, so their order matters.
 */
#include "logic/Movement/WheelTrajectoryBuilder.h"

#include <algorithm>

#include "logic/Core/Angles.h"
#include "engine/Math/FloatMath.h"
#include "logic/Units/Unit.h"
#include "zorez/Log/kvLog.h"

namespace logic {

namespace {

constexpr float kTurnRadius = 3.0f;
constexpr float kCircleTilt = kPi * 0.033333335f;  // 6 degrees toward the rear
// Just under 36, the square of two radii of 3, so circles that barely overlap still count as
// touching; addTangents clamps for that case.
constexpr float kInnerMinSquared = 35.975f;        // circles nearer than this have no inner tangents
constexpr float kShortestArc = kPi * 0.11111111f;  // 20 degrees
constexpr float kArcSpeed = 2.5f;
constexpr float kReverseSpeed = 4.5f;
constexpr int32_t kMaxRunSamples = 50;
constexpr float kSamePoint = 0.025f;
constexpr float kSameHeading = 0.0001f;
constexpr float kNoCost = 100000.0f;
constexpr float kCostMargin = 0.025f;
constexpr float kArcWeight = 1.2f;
constexpr float kStandingSpeed = 0.025f;

using Vec = WheelTrajectoryBuilder::Vec;

float Wrap(float angle) { return WrapAngle(angle, kPi); }
float Length(Vec v) { return FloatLength(v.x, v.y); }
float Angle(Vec v) { return FloatAtan2(v.y, v.x); }
// v turned counter-clockwise by a.
Vec Rotate(Vec v, float a) {
  const float c = FloatCos(a);
  const float s = FloatSin(a);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// The centres of the left and right turning circles of a pose: 3 from it at 96 degrees from the
// heading to either side.
Vec LeftCircle(const MoveSample& p) {
  // For heading 0 the offset (0, 3) turns to about (-0.31, 2.98), a centre slightly behind the
  // vehicle.
  const Vec o = Rotate({-kTurnRadius * FloatSin(p.heading), kTurnRadius * FloatCos(p.heading)}, kCircleTilt);
  return {p.x + o.x, p.y + o.y};
}
Vec RightCircle(const MoveSample& p) {
  const Vec o = Rotate({kTurnRadius * FloatSin(p.heading), -kTurnRadius * FloatCos(p.heading)}, -kCircleTilt);
  return {p.x + o.x, p.y + o.y};
}

float SquaredDistance(Vec a, Vec b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return dx * dx + dy * dy;
}

}  // namespace

// Circles on the same side are joined by outer tangents and those on opposite sides by inner ones,
// which gives at most eight candidates.
void WheelTrajectoryBuilder::collectManeuvers(const MoveSample& start, const Position& goal,
                                              std::vector<WheelManeuver>& candidates) {
  const MoveSample goalSample{goal.x, goal.y, goal.heading, 0.0f};
  const Vec startLeft = LeftCircle(start);
  const Vec startRight = RightCircle(start);
  const Vec goalLeft = LeftCircle(goalSample);
  const Vec goalRight = RightCircle(goalSample);
  addTangents(startLeft, goalLeft, kTurnRadius, false, candidates);
  addTangents(startRight, goalRight, kTurnRadius, false, candidates);
  if (SquaredDistance(startLeft, goalRight) > kInnerMinSquared)
    addTangents(startLeft, goalRight, kTurnRadius, true, candidates);
  if (SquaredDistance(startRight, goalLeft) > kInnerMinSquared)
    addTangents(startRight, goalLeft, kTurnRadius, true, candidates);
}

// offP and offQ lead from the centres p and q to the points where the line touches. With p (0, 0),
// q (10, 0) and r 3, the outer lines run at y -3 and y 3.
void WheelTrajectoryBuilder::addTangents(Vec p, Vec q, float r, bool inner, std::vector<WheelManeuver>& candidates) {
  const float d = FloatLength(p.x - q.x, p.y - q.y);
  // Coinciding centres define no direction, and d is a divisor below.
  if (d < kSamePoint) return;
  const Vec u{(p.x - q.x) * r / d, (p.y - q.y) * r / d};
  if (!inner) {
    const Vec n{-u.y, u.x};
    candidates.push_back({p, n, q, n});
    candidates.push_back({p, {-n.x, -n.y}, q, {-n.x, -n.y}});
    return;
  }
  // With d 10 and r 3, g is 0.6 and the first w is (-1.8, -2.4): the line runs from (1.8, 2.4) to
  // (8.2, -2.4), 8 long. When d is slightly under 6 the ratio passes 1, outside the range of the
  // arc cosine, hence the clamp.
  const float g = std::clamp(r / (d * 0.5f), -0.9999f, 0.9999f);
  const float alpha = FloatAcos(g);
  Vec w = Rotate(u, alpha);
  candidates.push_back({p, {-w.x, -w.y}, q, w});
  w = Rotate(u, -alpha);
  candidates.push_back({p, {-w.x, -w.y}, q, w});
}

// The result points into candidates, so the list must outlive it unchanged. Null means that it was
// empty or that no cost came in below kNoCost.
const WheelTrajectoryBuilder::WheelManeuver* WheelTrajectoryBuilder::chooseManeuver(
    Vec start, Vec goal, const std::vector<WheelManeuver>& candidates) {
  if (candidates.empty()) return nullptr;
  // One radius serves for all, as every candidate is built with the same one.
  const float r = Length(candidates.front().offP);
  float bestCost = kNoCost;
  const WheelManeuver* best = nullptr;
  for (const WheelManeuver& m : candidates) {
    const float a1 = Wrap(Angle({start.x - m.p.x, start.y - m.p.y}) - Angle(m.offP));
    const float a2 = Wrap(Angle({goal.x - m.q.x, goal.y - m.q.y}) - Angle(m.offQ));
    const float straight =
        FloatLength((m.p.x + m.offP.x) - (m.q.x + m.offQ.x), (m.p.y + m.offP.y) - (m.q.y + m.offQ.y));
    const float cost = straight + kArcWeight * r * (FloatAbs(a1) + FloatAbs(a2));
    // A later candidate must be cheaper by more than the margin, so near ties keep the earlier
    // one.
    if (cost < bestCost - kCostMargin) {
      bestCost = cost;
      best = &m;
    }
  }
  return best;
}

// Needs at least one sample in the list and a dt above zero. velocity is both read and updated, so
// the next stretch carries on from it.
void WheelTrajectoryBuilder::sampleArc(const Unit& unit, float speedLimit, float dt, Arc arc, float velocity[2],
                                       MoveSampleList& samples) const {
  const UnitStateInfo& state = CurrentState(unit);
  // The angles are shifted by full turns until they differ by at most half a turn, so the sweep
  // goes the shorter way: from 160 to -160 degrees, b becomes 200 and the sweep is +40.
  float a = Angle(arc.from);
  float b = Angle(arc.to);
  while (a < b && b - a > kPi) a += kTwoPi;
  while (b < a && a - b > kPi) b += kTwoPi;
  // A sweep under 20 degrees adds no samples and leaves velocity as it was.
  if (FloatAbs(a - b) < kShortestArc) return;
  const float e = b > a ? 1.0f : -1.0f;
  const float r = Length(arc.from);
  Vec o = arc.from;
  const Vec c = arc.centre;
  // A vehicle not already rolling along the arc starts from rest.
  const float trial = e * 4.0f * dt / r;
  const Vec turned = Rotate(o, trial);
  const float moveX = (c.x + turned.x) - (c.x + o.x);
  const float moveY = (c.y + turned.y) - (c.y + o.y);
  if (moveX * velocity[0] + moveY * velocity[1] < kSamePoint) velocity[0] = velocity[1] = 0.0f;
  // Multiplying by e lets one comparison end sweeps in both directions.
  const float stop = e * (b + 0.025f);
  if (!(e * a < stop)) return;
  bool appended = false;
  for (int32_t i = 0; i < kMaxRunSamples; ++i) {
    float speed = FloatLength(velocity[0], velocity[1]) + dt * state.acceleration;
    speed = std::min(speed, speedLimit);
    speed = std::min(speed, state.velocity);
    const float dTheta = e * speed * dt / r;
    a += dTheta;
    const Vec step = Rotate(o, dTheta);
    const MoveSample last = samples.back();
    // The heading turns by the same angle as the offset, so the vehicle keeps its angle to the
    // circle whether it rolls forward or in reverse.
    const MoveSample next{c.x + step.x, c.y + step.y, Wrap(last.heading + dTheta), dt};
    velocity[0] = (next.x - last.x) / dt;
    velocity[1] = (next.y - last.y) / dt;
    samples.push_back(next);
    appended = true;
    if (!(e * a < stop)) {
      // The sample that passes the end is dropped, but velocity keeps the value worked out from
      // it.
      samples.pop_back();
      return;
    }
    o = step;
  }
  if (appended) samples.pop_back();
}

void WheelTrajectoryBuilder::sampleStraight(const Unit& unit, Vec target, float speedLimit, float dt, float velocity[2],
                                            MoveSampleList& samples) const {
  const MoveSample from = samples.back();
  const Vec toTarget{target.x - from.x, target.y - from.y};
  const float bearing = Wrap(Angle(toTarget));
  // A target more than 90 degrees off the heading is reached in reverse: with heading 0 and
  // bearing 170 degrees, the vehicle faces -10 and backs up.
  const bool backward = FloatAbs(Wrap(bearing - from.heading)) > kHalfPi;
  // Motion away from the target, or hardly toward it, is discarded, so the run starts from rest.
  if (velocity[0] * toTarget.x + velocity[1] * toTarget.y < kSamePoint) velocity[0] = velocity[1] = 0.0f;
  const float length = Length(toTarget) + kSamePoint;
  float travelled = 0.0f;
  const float heading = backward ? Wrap(kPi + bearing) : bearing;
  const float limit = backward ? std::min(speedLimit, kReverseSpeed) : speedLimit;
  bool appended = false;
  for (int32_t i = 0; i < kMaxRunSamples; ++i) {
    const MoveSample last = samples.back();
    const Position s = extrapolatePosition(unit.m_unitID, {last.x, last.y, heading}, backward, limit, dt, velocity);
    // A step that goes nowhere is only logged; the cap on samples is what ends such a run.
    if (FloatAbs(s.x - last.x) + FloatAbs(s.y - last.y) < kSamePoint &&
        FloatAbs(Wrap(s.heading - last.heading)) < kSameHeading)
      kv::kvLog::ErrorA("Unit is not moving. Id: %d; Name: %s", unit.m_unitID,
                        unit.getPrototype()->name.ToNarrow().c_str());
    travelled += FloatLength(s.x - last.x, s.y - last.y);
    samples.push_back({s.x, s.y, s.heading, dt});
    appended = true;
    velocity[0] = (s.x - last.x) / dt;
    velocity[1] = (s.y - last.y) / dt;
    if (travelled >= length) {
      samples.pop_back();
      return;
    }
  }
  if (appended) samples.pop_back();
}

// The path comes back through samples, as the return value is 0 on every route. An unknown unit
// leaves the list empty; a unit already at the goal, one with almost no speed in its current
// state, or a failed choice leaves just the start pose.
int32_t WheelTrajectoryBuilder::getPositionsListByFrequency(int32_t unitID, const Position& goal, float speedLimit,
                                                            bool /*backward*/, float dt,
                                                            MoveSampleList& samples) const {
  samples.clear();
  const Unit* unit = FindUnit(unitID, "WheelTrajectoryBuilder::getPositionsListByFrequency");
  if (unit == nullptr) return 0;
  samples.reserve(10);
  samples.push_back({unit->m_position.x, unit->m_position.y, unit->m_position.heading, dt});
  const MoveSample start = samples.back();
  if (FloatAbs(start.x - goal.x) + FloatAbs(start.y - goal.y) < kSamePoint &&
      FloatAbs(Wrap(start.heading - goal.heading)) < kSameHeading)
    return 0;
  if (CurrentState(*unit).velocity < kStandingSpeed) return 0;

  const MoveSample goalSample{goal.x, goal.y, goal.heading, dt};
  std::vector<WheelManeuver> candidates;
  collectManeuvers(start, goal, candidates);
  // m points into candidates, which must stay untouched until the last arc is sampled.
  const WheelManeuver* m = chooseManeuver({start.x, start.y}, {goal.x, goal.y}, candidates);
  if (m == nullptr) {
    kv::kvLog::ErrorA("WheelLocalTrajBuilder::getPositionsListByFrequency: no maneuvers found");
    return 0;
  }
  float velocity[2] = {unit->m_moveVector[0], unit->m_moveVector[1]};
  const float arcLimit = std::min(speedLimit, kArcSpeed);
  sampleArc(*unit, arcLimit, dt, {m->p, {start.x - m->p.x, start.y - m->p.y}, m->offP}, velocity, samples);
  sampleStraight(*unit, {m->q.x + m->offQ.x, m->q.y + m->offQ.y}, speedLimit, dt, velocity, samples);
  const MoveSample& last = samples.back();
  // This arc begins where the straight really ended, not at the planned touching point. last
  // refers into samples, which the call may reallocate, so it must not be read afterwards.
  sampleArc(*unit, arcLimit, dt, {m->q, {last.x - m->q.x, last.y - m->q.y}, {goal.x - m->q.x, goal.y - m->q.y}},
            velocity, samples);
  // The arcs and the straight drop their final sample, so the exact goal pose is added here to
  // close the path.
  samples.push_back(goalSample);
  return 0;
}

}  // namespace logic
