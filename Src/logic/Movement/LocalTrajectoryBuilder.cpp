/*
 * Simulates a unit's way to a goal pose step by step and gives it as timed samples. BuildStepwise
 * runs the loop: it starts from the unit's live position and move vector, feeds each result into
 * the next step and derives the new velocity from the distance covered. StepToward works out one
 * step, either a turn in place or a turn followed by a drive along the new heading.
 * predictPositionAt reads a pose out of a sample list by time, while extrapolatePosition needs
 * neither list nor goal. Nothing is kept between calls.
 */
#include "logic/Movement/LocalTrajectoryBuilder.h"

#include <algorithm>

#include "logic/Combat/CombatState.h"
#include "logic/Core/Angles.h"
#include "engine/Math/FloatMath.h"
#include "logic/Units/Unit.h"
#include "zorez/Log/kvLog.h"

namespace logic {

namespace {

constexpr float kSamePoint = 0.025f;     // |dx| + |dy| below this: the same point
constexpr float kSameHeading = 0.0001f;  // wrapped heading difference below this: the same heading
constexpr float kStandingSpeed = 0.01f;  // a state slower than this can only turn
constexpr float kArrived = 0.01f;        // nearer than this the unit only turns
constexpr float kCosSharpTurn = 0.5f;    // cos(pi / 3)
constexpr float kPredictionStep = 0.25f;

float Wrap(float angle) { return WrapAngle(angle, kPi); }

// BuildStepwise uses this both for arrival and for lack of progress, so a step that moves less
// than 0.025 without turning ends the list.
bool SamePose(float ax, float ay, float ah, float bx, float by, float bh) {
  return FloatAbs(ax - bx) + FloatAbs(ay - by) < kSamePoint && FloatAbs(Wrap(ah - bh)) < kSameHeading;
}

}  // namespace

const Unit* LocalTrajectoryBuilder::FindUnit(int32_t unitID, const char* caller) {
  const CombatState* state = GetCurrentCombatState();
  const Unit* unit = state ? state->GetUnit(unitID) : nullptr;
  if (unit == nullptr) kv::kvLog::ErrorA("%s unit ID=%d does not exist", caller, unitID);
  return unit;
}

const UnitStateInfo& LocalTrajectoryBuilder::CurrentState(const Unit& unit) {
  return unit.getPrototype()->getState(unit.m_StateID);
}

MoveSample LocalTrajectoryBuilder::StepToward(const StepRules& rules, const UnitStateInfo& state, const MoveSample& cur,
                                              const Position& goalPose, const float velocity[2], float speedLimit,
                                              bool backward, float dt) {
  float goalX = goalPose.x;
  float goalY = goalPose.y;
  // Putting the goal on the unit makes dist 0, so a state that cannot drive takes the
  // turn-in-place branch.
  if (state.velocity < kStandingSpeed) {
    goalX = cur.x;
    goalY = cur.y;
  }
  const float toX = goalX - cur.x;
  const float toY = goalY - cur.y;
  const float dist = FloatLength(toX, toY);
  const bool reverses = rules.backwardAllowed && backward;

  MoveSample s;
  if (dist <= kArrived) {
    // Turn in place toward the goal heading.
    s.x = goalX;
    s.y = goalY;
    s.time = dt;
    float dA = Wrap(goalPose.heading - cur.heading);
    if (rules.checksAngle && FloatAbs(dA) > kPi + kSameHeading) kv::kvLog::ErrorA("%s", rules.angleError);
    if (FloatAbs(dA) > kSameHeading) {
      const float maxTurn = state.angular_velocity * dt;
      // The comparison also guards the division, since dA is above 0 here and maxTurn must then be
      // too. With dt and maxTurn both 0.25, a turn of 0.1 takes 0.1 seconds; a turn of 1.0 is cut
      // to 0.25 and takes the full dt.
      if (FloatAbs(dA) <= maxTurn)
        s.time = dt * FloatAbs(dA) / maxTurn;
      else
        dA = dA * maxTurn / FloatAbs(dA);
    }
    s.heading = Wrap(cur.heading + dA);
    return s;
  }

  const float bearing = FloatAtan2(toY, toX);
  float dA = Wrap(bearing - cur.heading);
  // In reverse the rear has to face the goal: with heading 0 and the goal straight behind, the
  // half turn cancels out and the unit backs up without turning.
  if (reverses) dA = Wrap(kPi + dA);
  if (rules.checksAngle && FloatAbs(dA) > kPi + kSameHeading) kv::kvLog::ErrorA("%s", rules.angleError);
  bool turned = true;
  const float maxTurn = state.angular_velocity * dt;
  if (FloatAbs(dA) > kSameHeading && FloatAbs(dA) > maxTurn) {
    turned = false;
    dA = dA * maxTurn / FloatAbs(dA);
  }
  const float h = Wrap(cur.heading + dA);

  float curSpeed = FloatLength(velocity[0], velocity[1]);
  if (rules.restartsAfterSharpTurn) {
    // A zero velocity counts as pointing away: the vehicle starts from rest.
    const bool along =
        curSpeed > 0.0f &&
        (velocity[0] / curSpeed) * (toX / dist) + (velocity[1] / curSpeed) * (toY / dist) >= kCosSharpTurn;
    if (!along) curSpeed = 0.0f;
  }
  float speed = curSpeed + state.acceleration * dt;
  // From speed 4 with acceleration 2 and dt 0.25 the unit would reach 4.5; a limit of 4.2 holds it
  // there, for a step of 1.05.
  speed = std::min(speed, speedLimit);
  speed = std::min(speed, state.velocity);
  float step = speed * dt;
  if (!turned && curSpeed > 0.1f * state.velocity) {
    // A fast unit keeps rolling, slowing, while it turns.
    turned = true;
    // Capped at a tenth of the remaining distance, so this roll cannot reach the goal and the step
    // still takes the full dt.
    step = std::min(0.9f * curSpeed * dt, 0.1f * dist);
  }
  if (rules.scalesTimeAlways) {
    s.time = dist > step ? dt : dt * dist / step;
    if (turned) step = std::min(step, dist);
  } else if (turned && dist <= step) {
    // The time must be taken before step is cut to dist. A distance of 1 with a step of 2.5 and dt
    // 0.25 takes 0.1 seconds; step is above 0 because dist is above kArrived.
    s.time = dt * dist / step;
    step = dist;
  } else {
    s.time = dt;
  }
  s.heading = h;
  if (turned) {
    const float sign = reverses ? -1.0f : 1.0f;
    s.x = cur.x + sign * step * FloatCos(h);
    s.y = cur.y + sign * step * FloatSin(h);
  } else {
    s.x = cur.x;
    s.y = cur.y;
  }
  return s;
}

int32_t LocalTrajectoryBuilder::BuildStepwise(int32_t unitID, const Position& goal, float speedLimit, bool backward,
                                              float dt, int32_t budget, StepFunction step,
                                              MoveSampleList& samples) const {
  samples.clear();
  const Unit* unit = FindUnit(unitID, "LocalTrajectoryBuilder::getPositionsListByFrequency");
  if (unit == nullptr) return 0;
  const UnitStateInfo& state = CurrentState(*unit);
  float velocity[2] = {unit->m_moveVector[0], unit->m_moveVector[1]};
  samples.reserve(10);
  MoveSample cur{unit->m_position.x, unit->m_position.y, unit->m_position.heading, dt};
  samples.push_back(cur);
  for (;;) {
    if (SamePose(cur.x, cur.y, cur.heading, goal.x, goal.y, goal.heading)) return 0;
    // The start pose counts against the budget: a budget of 10 allows nine steps, ten samples in
    // all.
    if (--budget <= 0) return 0;
    MoveSample s = step(state, cur, goal, velocity, speedLimit, backward, dt);
    // Guards the velocity below against division by a tiny time; kSamePoint serves here as a
    // number of seconds.
    if (s.time < kSamePoint) s.time = dt;
    velocity[0] = (s.x - cur.x) / s.time;
    velocity[1] = (s.y - cur.y) / s.time;
    cur = s;
    const MoveSample& last = samples.back();
    // The unchanged sample is not appended, so on -1 the list ends with the last pose that
    // differed.
    if (SamePose(s.x, s.y, s.heading, last.x, last.y, last.heading)) return -1;
    samples.push_back(s);
  }
}

Position LocalTrajectoryBuilder::predictPositionAt(int32_t unitID, const Position& goal, float speedLimit,
                                                   bool backward, float t) const {
  MoveSampleList samples;
  getPositionsListByFrequency(unitID, goal, speedLimit, backward, kPredictionStep, samples);
  // BuildStepwise leaves the list empty only when the unit is missing; the second lookup then
  // fails as well and a default Position is returned.
  if (samples.empty()) {
    const Unit* unit = FindUnit(unitID, "LocalTrajectoryBuilder::predictPositionAt");
    return unit ? unit->m_position : Position{};
  }
  float r = t;
  size_t i = 1;
  // Sample 0 is the start pose, so its time is not counted. With step times 0.25 and 0.25 and t
  // 0.4, r falls to 0.15 and the pose lies 0.6 of the way from sample 1 to sample 2.
  while (i < samples.size() && r - samples[i].time > 0.0f) {
    r -= samples[i].time;
    ++i;
  }
  if (i == samples.size()) return {samples.back().x, samples.back().y, samples.back().heading};
  const MoveSample& a = samples[i - 1];
  const MoveSample& b = samples[i];
  const float f = r / b.time;
  // Blending the wrapped difference turns the short way: from 3.0 to -3.0 the heading crosses pi
  // instead of swinging back through 0.
  return {(1.0f - f) * a.x + f * b.x, (1.0f - f) * a.y + f * b.y, Wrap(a.heading + Wrap(b.heading - a.heading) * f)};
}

Position LocalTrajectoryBuilder::extrapolatePosition(int32_t unitID, const Position& pose, bool backward,
                                                     float speedLimit, float dt, const float velocity[2]) const {
  const Unit* unit = FindUnit(unitID, "LocalTrajectoryBuilder::extrapolatePosition");
  if (unit == nullptr) return pose;
  const UnitStateInfo& state = CurrentState(*unit);
  float speed = FloatLength(velocity[0], velocity[1]) + state.acceleration * dt;
  speed = std::min(speed, speedLimit);
  speed = std::min(speed, state.velocity);
  const float step = speed * dt;
  const float sign = backward ? -1.0f : 1.0f;
  return {pose.x + FloatCos(pose.heading) * step * sign, pose.y + FloatSin(pose.heading) * step * sign, pose.heading};
}

}  // namespace logic
