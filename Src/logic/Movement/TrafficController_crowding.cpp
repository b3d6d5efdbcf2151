// The traffic controller's crowding pass: every traffic unit's goal becomes a short timed plan
// that keeps clear of obstacles and of the predicted motion of its neighbours.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Map.h"
#include "engine/Math/FloatMath.h"
#include "logic/Movement/Grid.h"
#include "logic/Movement/LocalTrajectoryBuilder.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Movement/TrafficScratch.h"
#include "logic/Orders/GridSegmentWalker.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/Unit.h"

namespace logic {

namespace {

constexpr float kSamePoint = 0.025f;
constexpr float kCos30 = 0.8660254f;
constexpr uint32_t kSmallObstacle = 0x800000;
constexpr uint32_t kGrowHeavyGraph = 0x1000000;
constexpr float kNoSpeedLimit = 10000000.0f;
constexpr float kPlanStep = 0.75f;   // seconds between the samples of a candidate
constexpr float kDodgeStep = 0.25f;  // seconds between the samples of a dodge
constexpr int32_t kDodgeHold = 1000;
constexpr int32_t kMaxSampleBudget = 30;

template <class F>
void ForEachTrafficUnit(CombatState& state, F&& f) {
  for (auto it = state.m_units.begin(); it != state.m_units.end(); ++it) {
    Unit* unit = it.value();
    if (unit != nullptr && unit->hasFlags(Unit::kTakesPartInTraffic)) f(*unit);
  }
}

float Velocity(const Unit& unit) { return unit.getPrototype()->getState(unit.m_StateID).velocity; }

bool SamePoint(float ax, float ay, float bx, float by) { return FloatAbs(ax - bx) + FloatAbs(ay - by) < kSamePoint; }

bool SamePose(const Position& a, const Position& b) {
  return SamePoint(a.x, a.y, b.x, b.y) && FloatAbs(a.heading - b.heading) < 0.0001f;
}

Position PoseOf(const MoveSample& s) { return {s.x, s.y, s.heading}; }

// The unit follows samples[0..last]: progress 0, stop time the sum of the times of 1..last.
void Adopt(Unit& unit, const MoveSampleList& samples, size_t last) {
  float total = 0.0f;
  for (size_t i = 1; i <= last && i < samples.size(); ++i) total += samples[i].time;
  unit.m_directMoveData.aLocalTraj = samples;
  unit.m_directMoveData.progressTime = 0.0f;
  unit.m_directMoveData.stopTime = total;
}

bool PlanUsedUp(const Unit& unit) {
  return unit.m_directMoveData.stopTime - kSamePoint <= unit.m_directMoveData.progressTime;
}

// The angle between the heading and the direction from p to the goal (directions normalised only
// when longer than 0.025).
float AngleToGoal(float heading, float px, float py, common::PointT<float> goal) {
  float dx = goal.x - px;
  float dy = goal.y - py;
  const float length = FloatLength(dx, dy);
  if (length > kSamePoint) {
    dx /= length;
    dy /= length;
  }
  const float c = std::clamp(FloatCos(heading) * dx + FloatSin(heading) * dy, -1.0f, 1.0f);
  return FloatAcos(c);
}

// A box holding every point unit.calcPosition(t) gives for t >= 0, or nothing (false). For a unit
// that rides nothing the pose is its own: its position when it has fewer than two samples, else a
// sample, or (1 - f) * a + f * b between two neighbouring samples with f in [0, 1]. That f holds
// when the progress and stop times and every sample's time are finite and not negative: the
// remaining time r then starts in [0, stop], only ever has a span taken off while it stays above
// 0, and f = r / span is taken only where r <= span. The rounding of the blend stays below
// 5 * 2^-24 times the coordinates, under 0.03 for coordinates below the limit, so the samples'
// and position's span widened by the margin holds every answer; a larger coordinate, a NaN or an
// infinite time gives no box.
struct PlanBox {
  float x0 = 0.0f;
  float y0 = 0.0f;
  float x1 = 0.0f;
  float y1 = 0.0f;
};
constexpr float kPlanBoxLimit = 100000.0f;
constexpr float kPlanBoxMargin = 0.5f;

bool PlanBoxOf(const Unit& unit, PlanBox& box) {
  const DirectMoveData& motion = unit.m_directMoveData;
  const auto within = [](float v) { return v > -kPlanBoxLimit && v < kPlanBoxLimit; };  // false for NaN
  const auto duration = [](float v) { return v >= 0.0f && v < kPlanBoxLimit; };
  if (unit.m_transportID >= 0 || !duration(motion.progressTime) || !duration(motion.stopTime)) return false;
  float x0 = unit.m_position.x;
  float y0 = unit.m_position.y;
  if (!within(x0) || !within(y0)) return false;
  float x1 = x0;
  float y1 = y0;
  for (const MoveSample& s : motion.aLocalTraj) {
    if (!within(s.x) || !within(s.y) || !duration(s.time)) return false;
    x0 = std::min(x0, s.x);
    x1 = std::max(x1, s.x);
    y0 = std::min(y0, s.y);
    y1 = std::max(y1, s.y);
  }
  box = {x0 - kPlanBoxMargin, y0 - kPlanBoxMargin, x1 + kPlanBoxMargin, y1 + kPlanBoxMargin};
  return true;
}

// Whether every point of one box lies farther than reach from every point of the other along x,
// or along y: the rounded difference of two points then exceeds reach too (rounding keeps order).
bool PlanBoxesApart(const PlanBox& a, const PlanBox& b, float reach) {
  return a.x0 - b.x1 > reach || b.x0 - a.x1 > reach || a.y0 - b.y1 > reach || b.y0 - a.y1 > reach;
}

}  // namespace

void TrafficController::resolveCrowding() {
  CombatState* state = GetCombatState();
  if (state == nullptr) return;
  const int32_t now = state->GetTime();
  // Every sample of every plan asks for records and neighbour lists: each is looked up once.
  const UnitIdIndexScope<UnitData> records(m_scratch->records, m_PFData);
  const UnitIdIndexScope<std::vector<int32_t>> nearest(m_scratch->nearestUnits, m_nearestUnits);
  {
    const SampledPosesScope vehiclePoses(m_scratch->vehiclePoses);
    for (bool second : {false, true}) {
      ForEachTrafficUnit(*state, [&](Unit& unit) {
        if (unit.getPassabilityClass() == Unit::kInfantry)
          planInfantryMove(unit.m_unitID, second);
        else
          planLocalMove(unit.m_unitID, second);
      });
    }
  }
  if (lastRunTime == -1) lastRunTime = now;
  for (int32_t round = 0; round < 2; ++round)
    ForEachTrafficUnit(*state, [&](Unit& unit) { shortenPlan(unit.m_unitID); });
  lastRunTime = now;
  ForEachTrafficUnit(*state, [&](Unit& unit) {
    UnitData& data = getUnitData(unit.m_unitID);
    const Position end = unit.calcPosition(unit.m_directMoveData.stopTime - unit.m_directMoveData.progressTime);
    data.mxProgressP = {end.x, end.y};
  });
}

void TrafficController::planInfantryMove(int32_t unitID, bool secondPass) {
  CombatState* state = GetCombatState();
  Unit* unit = state != nullptr ? state->GetUnit(unitID) : nullptr;
  if (unit == nullptr) return;
  const int32_t now = state->GetTime();
  UnitData& data = m_scratch->records.at(m_PFData, unitID);
  if (!(data.movementFlags & kIgnoreOtherUnits) && !unit->hasFlags(Unit::kNotANeighbour)) {
    int32_t examined = 0;
    // The unit's own poses at the sample times, each worked out once for all the vehicles: its
    // plan stays as it is until a dodge replaces it, and the dodge ends the search. A vehicle's
    // poses are kept for the pass until its own plan is made again.
    constexpr int32_t kSamples = SampledPoses::kSamples;
    Position poses[kSamples];
    int32_t posed = 0;
    // The boxes of the unit's and a vehicle's poses: apart by more than the reach, every sample
    // pair fails the reach test below, and the vehicle is passed over without them.
    PlanBox ownBox;
    int32_t ownBoxKnown = -1;  // -1 not worked out yet, then 0 or 1
    for (int32_t otherID : m_scratch->nearestUnits.at(m_nearestUnits, unitID)) {
      if (examined >= 5) break;
      const Unit* vehicle = state->GetUnit(otherID);
      if (vehicle == nullptr || otherID == unitID || vehicle->getPassabilityClass() == Unit::kInfantry) continue;
      ++examined;
      // Poses farther apart than the pair's reach along an axis do not overlap: the first test
      // footprintsOverlap makes, here made without the call.
      const float reach = footprintReach(*unit, *vehicle);
      if (ownBoxKnown < 0) ownBoxKnown = PlanBoxOf(*unit, ownBox) ? 1 : 0;
      PlanBox vehicleBox;
      if (ownBoxKnown == 1 && PlanBoxOf(*vehicle, vehicleBox) && PlanBoxesApart(ownBox, vehicleBox, reach)) continue;
      SampledPoses::Track vehiclePoses = m_scratch->vehiclePoses.track(*vehicle);
      for (int32_t i = 0; i < kSamples; ++i) {
        const Position pV = vehiclePoses.at(i);
        if (i == posed) poses[posed++] = unit->calcPosition(SampledPoses::TimeOf(i));
        const Position pU = poses[i];
        if (FloatAbs(pU.x - pV.x) > reach || FloatAbs(pU.y - pV.y) > reach) continue;
        if (!footprintsOverlap(*unit, pU, *vehicle, pV)) continue;
        const float dx = pU.x - pV.x;
        const float dy = pU.y - pV.y;
        const float sinV = FloatSin(pV.heading);
        const float cosV = FloatCos(pV.heading);
        const float lateral = FloatAbs(dx * sinV - dy * cosV);
        const float halfWidth = vehicle->getPrototype()->width / 2.0f;
        if (halfWidth + 2.0f < lateral) break;  // beside the vehicle's track
        const float side = halfWidth + 3.5f - lateral;
        float sx = side * -sinV;
        float sy = side * cosV;
        if (cosV * dy - sinV * dx < kSamePoint) {
          sx = -sx;
          sy = -sy;
        }
        Position target{pU.x + sx, pU.y + sy, FloatAtan2(sy, sx)};
        if (footprintsOverlap(*unit, target, *vehicle, pV)) {
          target.x += sx;
          target.y += sy;
        }
        const GridSegmentWalker walker(state->m_grid->GetSegmentCells());
        const uint32_t mask = classMask(unit->getPassabilityClass());
        for (int32_t halving = 0; halving < 4; ++halving) {
          if (!walker.walk(unit->m_position.x, unit->m_position.y, target.x, target.y, int32_t(mask), 0)) break;
          target.x = (unit->m_position.x + target.x) / 2.0f;
          target.y = (unit->m_position.y + target.y) / 2.0f;
        }
        unit->resetTrajectory();
        MoveSampleList samples;
        if (const LocalTrajectoryBuilder* builder = unit->getPrototype()->m_pTrajBuilder.get())
          builder->getPositionsListByFrequency(unitID, target, kNoSpeedLimit, false, kDodgeStep, samples);
        if (!samples.empty()) {
          float total = 0.0f;
          for (const MoveSample& s : samples) total += s.time;
          unit->m_directMoveData.aLocalTraj = samples;
          unit->m_directMoveData.progressTime = 0.0f;
          unit->m_directMoveData.stopTime = total;
        }
        data.actionFlags |= kFinalApproach;
        data.resetTime = now + kDodgeHold;
        return;
      }
    }
  }
  if (now >= data.resetTime || !(data.actionFlags & kFinalApproach)) {
    planLocalMove(unitID, secondPass);
    m_scratch->records.at(m_PFData, unitID).actionFlags &= ~kFinalApproach;
  }
}

void TrafficController::planLocalMove(int32_t unitID, bool secondPass) {
  CombatState* state = GetCombatState();
  Unit* unit = state != nullptr ? state->GetUnit(unitID) : nullptr;
  if (unit == nullptr) return;
  const int32_t now = state->GetTime();
  UnitData& data = m_scratch->records.at(m_PFData, unitID);
  const uint32_t mask = classMask(unit->getPassabilityClass());
  const bool infantry = unit->getPassabilityClass() == Unit::kInfantry;

  if (PlanUsedUp(*unit)) data.resetTime = std::min<int32_t>(data.resetTime, int32_t((int64_t(now) + data.resetTime) / 2));
  if (unit->m_transportID >= 0) return;
  const bool free = unit->isUnrestricted(Unit::kRestrictMovement);
  if (now < data.resetTime && free) return;
  m_scratch->vehiclePoses.forget(unitID);  // from here on the unit's plan may change

  const float velocity = Velocity(*unit);
  const bool slow = velocity < 1.0f;
  float step = infantry ? kPi / 8.0f : kPi / 12.0f;
  float horizon = infantry ? 5.5f : 6.5f;
  int32_t budget = 8;
  if (slow) {
    step = kPi / 36.0f;
    horizon *= 3.0f;
    budget = 24;
  }
  const Position at = unit->m_position;
  const common::PointT<float> goal = data.attractionPoint;
  const float gx = goal.x - at.x;
  const float gy = goal.y - at.y;
  const float gLength = FloatLength(gx, gy);
  const float reachDistance = std::min({gLength, horizon * velocity, 50.0f});

  float speed = std::min(velocity, data.squadSpeedLimit);
  if (now < data.arrivalTime) {
    const float need = gLength / (static_cast<float>(int64_t(data.arrivalTime) - now) * 0.001f);
    if (need <= speed) speed = need;
  }
  const float reach = 2.0f * speed + kSamePoint;
  const bool goalIsFinal = SamePoint(goal.x, goal.y, data.finalDest.x, data.finalDest.y);
  const bool atFinal = FloatAbs(gx) + FloatAbs(gy) < kSamePoint && SamePose(at, data.finalDest);

  const GridSegmentWalker walker(state->m_grid->GetSegmentCells());
  const bool needsPlan = gLength >= reach || goalIsFinal ||
                         walker.walk(at.x, at.y, goal.x, goal.y, int32_t(mask), int32_t(kSmallObstacle)) ||
                         walker.walk(at.x, at.y, goal.x, goal.y, int32_t(mask | kGrowHeavyGraph), 0) ||
                         (data.movementFlags & kKeepFinalHeading);
  if (!needsPlan || atFinal || !free) {
    data.actionFlags &= ~(kFinalApproach | kBackingOff);
    unit->resetTrajectory();
    return;
  }
  if (gLength < reach && goalIsFinal) data.actionFlags |= kFinalApproach;

  const float weight = slow ? 10.0f : 2.0f;
  const LocalTrajectoryBuilder* builder = unit->getPrototype()->m_pTrajBuilder.get();
  float best = 0.0f;
  common::PointT<float> bestPoint{at.x, at.y};
  int32_t bestCount = 1000000;
  bool found = false;
  data.magnitudeKoeff = 1.0f;
  const float ux = gLength > 0.0f ? gx / gLength : FloatCos(at.heading);
  const float uy = gLength > 0.0f ? gy / gLength : FloatSin(at.heading);
  const float finalDistance = FloatLength(at.x - data.finalDest.x, at.y - data.finalDest.y);
  const float moveSpeed = FloatLength(unit->m_moveVector[0], unit->m_moveVector[1]);

  // Walks the samples from index 1 within the budgets; the level only falls. Returns the index of
  // the last sample walked and fills walked, count and level.
  const auto walk = [&](const MoveSampleList& samples, float limit, bool extend, float& walked, int32_t& count,
                        int32_t& level) {
    size_t last = 0;
    int32_t sampleBudget = budget;
    walked = 0.0f;
    count = level != 0 ? 1 : 0;
    for (size_t i = 1; i < samples.size() && int32_t(i) < sampleBudget && walked < limit; ++i) {
      if (extend && SamePoint(samples[i].x, samples[i].y, samples[i - 1].x, samples[i - 1].y)) {
        sampleBudget = std::min(sampleBudget + 1, kMaxSampleBudget);
        limit += samples[i].time;
      }
      const int32_t v = checkSample(unitID, PoseOf(samples[i - 1]), PoseOf(samples[i]), walked + samples[i].time);
      if (v > level) break;
      walked += samples[i].time;
      if (v != 0) {
        count = int32_t(i) + 1;
        level = std::min(level, v);
      }
      last = i;
    }
    return last;
  };

  for (int32_t k = 0; float(std::abs(k)) * step < kHalfPi + 0.0001f; k = k > 0 ? -k : 1 - k) {
    if (builder == nullptr) break;
    const float theta = float(k) * step;
    const float dx = ux * FloatCos(theta) - uy * FloatSin(theta);
    const float dy = ux * FloatSin(theta) + uy * FloatCos(theta);
    Position target{at.x + reachDistance * dx, at.y + reachDistance * dy, FloatAtan2(dy, dx)};
    if (FloatLength(target.x - data.finalDest.x, target.y - data.finalDest.y) < kSamePoint) target = data.finalDest;
    if (data.movementFlags & kKeepFinalHeading) target.heading = data.finalDest.heading;
    float limitSpeed = speed;
    if (finalDistance < 25.0f) limitSpeed = std::min(limitSpeed, std::max(0.7f * moveSpeed, 4.0f));
    if (FloatAbs(theta) > kPi / 8.0f) limitSpeed = std::min(limitSpeed, 4.0f);
    MoveSampleList samples;
    builder->getPositionsListByFrequency(unitID, target, limitSpeed, (data.movementFlags & kDriveBackward) != 0,
                                         kPlanStep, samples);
    if (samples.empty()) continue;
    int32_t level = checkSample(unitID, at, at, 0.0f);
    if (data.moveProblemsFlags & kStuck) level = 2;
    float limit = 4.75f;
    if (level == 2) {
      limit = 8.0f;
      budget = 24;
    }
    if (slow) limit = 14.25f;
    float walked = 0.0f;
    int32_t count = 0;
    const size_t last = walk(samples, limit, true, walked, count, level);
    const size_t endIndex = level == 0 ? last : 0;
    const Position end = PoseOf(samples[endIndex]);
    const float score = scoreCandidate(*unit, data, end, walked, level, false, weight);
    if (score > best + kSamePoint || (score > best - kSamePoint && count < bestCount)) {
      best = score;
      bestPoint = {end.x, end.y};
      bestCount = count;
      Adopt(*unit, samples, endIndex);
      data.actionFlags &= ~kBackingOff;
    }
    if (isCorridorFree({end.x, end.y}, goal, unit->getPrototype()->radius, mask) && walked > 3.2f &&
        FloatLength(end.x - at.x, end.y - at.y) > 4.0f) {
      found = true;
      break;
    }
    if (SamePoint(end.x, end.y, data.finalDest.x, data.finalDest.y)) {
      found = true;
      break;
    }
  }

  const bool progressing = !(data.moveProblemsFlags & kNoProgress) && !SamePoint(bestPoint.x, bestPoint.y, at.x, at.y);
  if (!(progressing && found) && builder != nullptr) {
    const Position back{at.x - reachDistance * FloatCos(at.heading), at.y - reachDistance * FloatSin(at.heading),
                        at.heading};
    MoveSampleList samples;
    builder->getPositionsListByFrequency(unitID, back, std::min(speed, 4.5f),
                                         !(data.movementFlags & kDriveBackward), kPlanStep, samples);
    if (!samples.empty()) {
      int32_t level = checkSample(unitID, at, at, 0.0f);
      if (data.moveProblemsFlags & kStuck) level = 2;
      float walked = 0.0f;
      int32_t count = 0;
      const size_t last = walk(samples, 4.75f, false, walked, count, level);
      const size_t endIndex = level == 0 ? last : 0;
      const float score = scoreCandidate(*unit, data, PoseOf(samples[endIndex]), walked, level, true, weight);
      if (score > best + kSamePoint) {
        Adopt(*unit, samples, endIndex);
        data.actionFlags |= kBackingOff;
      }
    }
  }
  trimPlanAtObstacle(unitID);
  shortenPlan(unitID);

  data.prevUnitPoint = {at.x, at.y};
  const int32_t spread = velocity > 7.5f ? 1000 : 1700;
  const int32_t r = state->RandomInt() % spread;
  if (secondPass) data.resetTime = now + 1000 + spread + r;
}

float TrafficController::scoreCandidate(const Unit& unit, const UnitData& data, const Position& end, float walked,
                                        int32_t, bool backOff, float weight) {
  if (walked < kSamePoint) return 0.0f;
  const Position& at = unit.m_position;
  const float velocity = Velocity(unit);
  float dist = FloatLength(end.x - at.x, end.y - at.y);
  if (backOff && dist >= 3.0f) dist = 3.0f;
  if (backOff && velocity < 1.0f) dist /= 2.0f;
  const float a1 = AngleToGoal(at.heading, at.x, at.y, data.attractionPoint);
  const float a2 = AngleToGoal(end.heading, end.x, end.y, data.attractionPoint);
  float score = weight * std::max((a1 - a2) / kHalfPi, 0.0f) + dist;
  if (isCorridorFree({end.x, end.y}, data.attractionPoint, unit.getPrototype()->radius,
                     classMask(unit.getPassabilityClass())))
    score += 3.0f * std::min(dist, velocity);
  return score;
}

int32_t TrafficController::checkSample(int32_t unitID, const Position& from, const Position& to, float t) {
  const UnitData& data = getUnitData(unitID);
  if (data.actionFlags & kBackingOff) return 0;
  if (!(data.movementFlags & kIgnoreObstacles) && isPoseBlocked(unitID, from, to)) return 2;
  if (!(data.actionFlags & kIgnoreNeighbours) && !(data.movementFlags & kIgnoreOtherUnits) &&
      hitsNeighbour(unitID, from, to, t))
    return 1;
  return 0;
}

bool TrafficController::hitsNeighbour(int32_t unitID, const Position&, const Position& to, float t) {
  CombatState* state = GetCombatState();
  const Unit* unit = state != nullptr ? state->GetUnit(unitID) : nullptr;
  if (unit == nullptr) return false;
  const UnitData noRecord;
  const auto record = [&](int32_t id) -> const UnitData& {
    const UnitData* found = m_scratch->records.find(m_PFData, id);
    return found != nullptr ? *found : noRecord;
  };
  const UnitData& data = record(unitID);
  const float gUx = data.attractionPoint.x - unit->m_position.x;
  const float gUy = data.attractionPoint.y - unit->m_position.y;
  const float gULength = FloatLength(gUx, gUy);
  int32_t examined = 0;
  for (int32_t otherID : m_scratch->nearestUnits.at(m_nearestUnits, unitID)) {
    if (examined >= 8) break;
    const Unit* other = state->GetUnit(otherID);
    if (other == nullptr || otherID == unitID) continue;
    ++examined;
    const Unit* carrier = other->m_transportID >= 0 ? state->GetUnit(other->m_transportID) : nullptr;
    const Unit& led = carrier != nullptr ? *carrier : *other;
    const UnitData& otherData = record(led.m_unitID);
    const float gVx = otherData.attractionPoint.x - led.m_position.x;
    const float gVy = otherData.attractionPoint.y - led.m_position.y;
    const UnitData& ownData = led.m_unitID == otherID ? otherData : record(otherID);
    if (1.5f * ownData.squadSpeedLimit > data.squadSpeedLimit &&
        FloatLength(gVx, gVy) * gULength * kCos30 + kSamePoint < gVx * gUx + gVy * gUy)
      continue;  // a unit ahead going the same way
    if (footprintsOverlap(*unit, to, *other, other->calcPosition(t))) return true;
  }
  return false;
}

bool TrafficController::isPoseBlocked(int32_t unitID, const Position& from, const Position& to) {
  CombatState* state = GetCombatState();
  const Unit* unit = state != nullptr ? state->GetUnit(unitID) : nullptr;
  if (unit == nullptr) return false;
  const uint32_t mask = classMask(unit->getPassabilityClass());
  if (state->m_pMap != nullptr && state->m_pMap->testCell(to.x, to.y, mask)) return true;
  const GridSegmentWalker walker(state->m_grid->GetSegmentCells());
  const auto blocked = [&](float x0, float y0, float x1, float y1) {
    return walker.walk(x0, y0, x1, y1, int32_t(mask), 0);
  };
  if (unit->getPassabilityClass() == Unit::kInfantry) return blocked(from.x, from.y, to.x, to.y);
  const float halfLength = unit->getPrototype()->height / 2.0f;
  const float halfWidth = unit->getPrototype()->width / 2.0f;
  const float lx = FloatCos(to.heading) * halfLength;
  const float ly = FloatSin(to.heading) * halfLength;
  const float wx = -FloatSin(to.heading) * halfWidth;
  const float wy = FloatCos(to.heading) * halfWidth;
  const common::PointT<float> points[] = {{from.x, from.y},
                                          {to.x, to.y},
                                          {to.x + lx + wx, to.y + ly + wy},  // front left
                                          {to.x + lx - wx, to.y + ly - wy},  // front right
                                          {to.x - lx - wx, to.y - ly - wy},  // back right
                                          {to.x - lx + wx, to.y - ly + wy},  // back left
                                          {to.x - lx, to.y - ly},
                                          {to.x + lx, to.y + ly}};
  // The six segments mostly pass only cells without pieces, or pieces none of them meets: one
  // look at the cells around all of them answers for all.
  using Segment = GridSegmentWalker::Segment;
  const auto between = [&](size_t a, size_t b) { return Segment{points[a].x, points[a].y, points[b].x, points[b].y}; };
  const Segment sides[] = {between(0, 1), between(2, 3), between(3, 4), between(4, 5), between(5, 2), between(6, 7)};
  return walker.walkAny(sides, std::size(sides), int32_t(mask), 0, GridSegmentWalker::kBoxCellsForOneWalk);
}

bool TrafficController::planMayMeetObstacles(int32_t unitID) {
  CombatState* state = GetCombatState();
  const Unit* unit = state != nullptr ? state->GetUnit(unitID) : nullptr;
  PlanBox box;
  if (unit == nullptr || state->m_pMap != nullptr || !PlanBoxOf(*unit, box)) return true;
  // A footprint's corners lie within its half sides' sum of its pose on each axis: a sine or
  // cosine is at most 1, and for coordinates within the plan box's limit the roundings stay far
  // below the margin. An infantry step runs between two poses.
  const UnitPrototype& prototype = *unit->getPrototype();
  const float reach = unit->getPassabilityClass() == Unit::kInfantry
                          ? 0.0f
                          : (FloatAbs(prototype.height / 2.0f) + FloatAbs(prototype.width / 2.0f)) * 1.01f + 0.1f;
  if (!(reach < kPlanBoxLimit)) return true;
  // A plan's many steps cost far more than the cells around it.
  constexpr int32_t kPlanCells = 1024;
  return GridSegmentWalker(state->m_grid->GetSegmentCells())
      .mayMeetInBox(box.x0 - reach, box.y0 - reach, box.x1 + reach, box.y1 + reach, kPlanCells);
}

bool TrafficController::isCorridorFree(common::PointT<float> a, common::PointT<float> b, float width, uint32_t mask) {
  const float length = FloatLength(b.x - a.x, b.y - a.y);
  if (length < kSamePoint) return true;
  CombatState* state = GetCombatState();
  if (state == nullptr) return true;
  const GridSegmentWalker walker(state->m_grid->GetSegmentCells());
  const float nx = -(b.y - a.y) / length * width / 2.0f;
  const float ny = (b.x - a.x) / length * width / 2.0f;
  // The three walks cross mostly cells without pieces: one look at the cells around all of them
  // answers for all (a long corridor's many cells cost less to read than three walks).
  constexpr int32_t kCorridorCells = 96;
  const GridSegmentWalker::Segment lines[] = {
      {a.x, a.y, b.x, b.y}, {a.x + nx, a.y + ny, b.x + nx, b.y + ny}, {a.x - nx, a.y - ny, b.x - nx, b.y - ny}};
  return !walker.walkAny(lines, std::size(lines), int32_t(mask), 0, kCorridorCells);
}

void TrafficController::trimPlanAtObstacle(int32_t unitID) {
  CombatState* state = GetCombatState();
  Unit* unit = state != nullptr ? state->GetUnit(unitID) : nullptr;
  if (unit == nullptr) return;
  const UnitData& data = getUnitData(unitID);
  if (data.moveProblemsFlags & kStuck) return;
  if (!planMayMeetObstacles(unitID)) return;  // no pose below can be blocked
  Position from = unit->calcPosition(0.0f);
  float toTime = 0.1f;
  Position to = unit->calcPosition(toTime);
  if (isPoseBlocked(unitID, from, to)) return;
  DirectMoveData& motion = unit->m_directMoveData;
  for (int32_t i = 1;; ++i) {
    const float t = 0.1f * static_cast<float>(i);
    if (motion.stopTime - kSamePoint <= t + motion.progressTime - 0.1f) return;
    if (i == 1) continue;  // the poses at 0 and 0.1, just found clear
    // The plan stays as it is while it is walked: a time that rounds to the last step's end
    // has that step's pose (most of them do).
    const float before = t - 0.1f;
    from = before == toTime ? to : unit->calcPosition(before);
    toTime = t;
    to = unit->calcPosition(t);
    if (isPoseBlocked(unitID, from, to)) {
      motion.stopTime = before;
      return;
    }
  }
}

void TrafficController::shortenPlan(int32_t unitID) {
  CombatState* state = GetCombatState();
  Unit* unit = state != nullptr ? state->GetUnit(unitID) : nullptr;
  if (unit == nullptr || !unit->hasFlags(Unit::kTakesPartInTraffic) || unit->getPassabilityClass() == Unit::kInfantry)
    return;
  const UnitData* data = m_scratch->records.find(m_PFData, unitID);
  if (data == nullptr || (data->moveProblemsFlags & kNoProgress) || data->resetTime < state->GetTime()) return;
  const float x = firstConflictTime(unitID, 4.75f);
  DirectMoveData& motion = unit->m_directMoveData;
  if (x < 4.725f) motion.stopTime = std::min(motion.stopTime, motion.progressTime + x);
}

float TrafficController::firstConflictTime(int32_t unitID, float horizon) {
  CombatState* state = GetCombatState();
  const Unit* unit = state != nullptr ? state->GetUnit(unitID) : nullptr;
  if (unit == nullptr) return horizon;
  const UnitData& data = m_scratch->records.at(m_PFData, unitID);
  if (unit->m_transportID >= 0 || (data.movementFlags & kIgnoreOtherUnits)) return horizon;
  const Position now = unit->calcPosition(0.0f);
  if (isPoseBlocked(unitID, now, unit->calcPosition(0.2f))) return horizon;
  const auto direction = [&](const Unit& u, const UnitData& d, float& x, float& y) {
    if (d.actionFlags & kBackingOff) {
      x = -FloatCos(u.m_position.heading);
      y = -FloatSin(u.m_position.heading);
    } else {
      x = d.attractionPoint.x - u.m_position.x;
      y = d.attractionPoint.y - u.m_position.y;
    }
  };
  const auto normalised = [](float& x, float& y) {
    const float length = FloatLength(x, y);
    if (length > kSamePoint) {
      x /= length;
      y /= length;
    } else {
      x = y = 0.0f;
    }
  };
  const UnitData noRecord;
  float result = horizon;
  int32_t examined = 0;
  for (int32_t otherID : m_scratch->nearestUnits.at(m_nearestUnits, unitID)) {
    if (examined >= 10) break;
    const Unit* other = state->GetUnit(otherID);
    if (other == nullptr || otherID == unitID) continue;
    ++examined;
    const UnitData* otherRecord = m_scratch->records.find(m_PFData, otherID);
    const UnitData& otherData = otherRecord != nullptr ? *otherRecord : noRecord;
    float wx = 0.0f;
    float wy = 0.0f;
    direction(*unit, data, wx, wy);
    const float dx = other->m_position.x - unit->m_position.x;
    const float dy = other->m_position.y - unit->m_position.y;
    if (dx * wx + dy * wy < -kSamePoint) continue;  // behind
    bool freeSoFar = true;
    if (footprintsOverlap(*unit, unit->m_position, *other, other->m_position)) {
      float vx = 0.0f;
      float vy = 0.0f;
      direction(*other, otherData, vx, vy);
      normalised(wx, wy);
      normalised(vx, vy);
      if (-(dx * vx + dy * vy) + kSamePoint < dx * wx + dy * wy && wx * vx + wy * vy > kCos30) return 0.0f;
      freeSoFar = false;
    }
    for (int32_t i = 0;; ++i) {
      const float t = 0.75f * static_cast<float>(i);
      if (!(t < result - kSamePoint)) break;
      if (!footprintsOverlap(*unit, unit->calcPosition(t), *other, other->calcPosition(t))) {
        freeSoFar = true;
      } else if (freeSoFar) {
        result = std::max(0.0f, std::min(result, t - 0.75f));
        break;
      }
    }
  }
  return result;
}

}  // namespace logic
