// The mover's marching step: the centre along the path, the side squeeze in narrow ground, each
// unit's progress and target point, the switch to the final formation, turning and aiming in
// place, the infantry's halts to fire, and completion.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "logic/Combat/BattleRules.h"
#include "logic/Combat/CombatState.h"
#include "logic/Core/Angles.h"
#include "engine/Math/FloatMath.h"
#include "logic/Movement/Mover.h"
#include "logic/Movement/MoverGeometry.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"

namespace logic::squad {

namespace {

constexpr int32_t kReassignInterval = 3000;  // ms between re-assignments to the marching slots
constexpr float kLookaheadFloor = 30.0f;
// A centre this far or farther ahead of the moving units' average progress stops and waits.
constexpr float kLagLimit = 240.0f;
constexpr float kLateralBand = 60.0f;
constexpr float kLateralStep = 3.0f;
constexpr float kNoiseStepFactor = 0.2f;
constexpr float kTargetPointSize = 0.8f;
constexpr int32_t kTargetTries = 5;

common::PointT<float> At(const Unit& unit) { return {unit.m_position.x, unit.m_position.y}; }
common::PointT<float> Mid(common::PointT<float> a, common::PointT<float> b) {
  return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
}

// The passability type of the unit's own kind: 0 infantry, 2 light vehicles and guns, else 1.
int32_t TypeOf(const Unit& unit) {
  const uint32_t kind = unit.getPassabilityClass();
  return kind == Unit::kInfantry ? 0 : kind == Unit::kLightVehicle ? 2 : 1;
}

}  // namespace

// Updates the squad-wide state first, then gives each unit one action: wait for its start, turn at
// its place, halt and aim, go straight to its place, or march. The order matters: the centre and
// side scales feed marchUnit, and checkFinalApproach may re-issue destinations, so final
// destinations are read only after it.
void Mover::Step(CombatState& state) {
  RemoveMissingUnits();
  // Starts true and is cleared by a unit that has not started or not arrived, so a squad without
  // units or shape finishes at once. A unit still turning at its place does not clear it.
  m_complete = true;
  if (!m_shape || m_units.empty()) return;
  StepContext context;
  context.speed = getSquadSpeed();
  context.lookahead = Lookahead(context.speed);
  context.layerMask = 1u << getMapLayerIndex();
  const int32_t now = state.GetTime();
  if (m_path) {
    advanceCenter(context.speed);
    computeSideScales(context);
    // Layer 0 keeps the slots it was given. Elsewhere the comparison is strict, so with steps
    // exactly 500 ms apart the slots are matched again after 3500 ms. Subtracting in 64 bits
    // avoids overflow.
    if (getMapLayerIndex() != 0 &&
        static_cast<int64_t>(now) - m_lastTimeOfResetUnitTemporaryShapeIndex > kReassignInterval) {
      assignUnitsToShape(m_shapeTemporary.get(), m_unitTemporaryShapeIndex);
      m_lastTimeOfResetUnitTemporaryShapeIndex = now;
    }
  }
  checkFinalApproach(context.layerMask);

  const auto direct = static_cast<float>(BattleRules::arrivalDistance);
  TrafficController& traffic = *state.m_trafficCtrlr;
  for (int32_t id : m_units) {
    Unit& unit = *state.GetUnit(id);
    UnitData& data = unitData(id);
    const Position at = unit.m_position;
    if (now < data.nStartDelay) {
      m_complete = false;
      continue;
    }
    const Position finalDest = traffic.getUnitData(id).finalDest;
    const bool arrived = SamePlace(at.x, at.y, finalDest.x, finalDest.y);
    bool turned = false;
    if (arrived) {
      turned = turnUnitInPlace(unit, data);
    } else {
      updateFiringHalt(unit, data);
      // A firing halt outranks walking. aimUnit also replaces a held state with the turning one,
      // so after the halt the direct line is tested again; without a halt a held unit goes on
      // without a new test.
      if (data.MovingState != 0) {
        aimUnit(unit, data);
      } else if (!m_path || data.State == kStateHeld ||
                 canReachDirectly(At(unit), {finalDest.x, finalDest.y}, context.layerMask, data.fCenter, direct)) {
        holdUnit(unit, data);
      } else {
        marchUnit(unit, data, context);
      }
    }
    // A unit found at its place no longer turns there, unless it was just sent to turn.
    if (arrived && !turned) traffic.getUnitData(id).movementFlags &= ~kTurnInPlace;
    if (!arrived) m_complete = false;
  }
}

// The floor holds up to speed 6: speed 4 looks 30 ahead, speed 10 looks 50.
float Mover::Lookahead(float speed) { return std::max(5.0f * speed, kLookaheadFloor); }

float Mover::getSquadSpeed() const {
  const CombatState* state = GetCombatState();
  float speed = 0.0f;
  bool any = false;
  for (int32_t id : m_units) {
    const Unit* unit = state ? state->GetUnit(id) : nullptr;
    if (unit == nullptr) continue;
    // The fastest unit's current state sets the pace, not the slowest: speeds 3 and 5 under a cap
    // of 4 give 4. When all units are in states with zero velocity the squad speed is 0, which
    // callers must handle.
    speed = std::max(speed, unit->getPrototype()->getState(unit->m_StateID).velocity);
    any = true;
  }
  return any ? std::min(speed, m_squadSpeedLimit) : 0.0f;
}

float Mover::getAverageMovingProgress() const {
  const CombatState* state = GetCombatState();
  float sum = 0.0f;
  int32_t moving = 0;
  for (int32_t id : m_units) {
    const Unit* unit = state ? state->GetUnit(id) : nullptr;
    // Units that have reached their traffic target are left out, so they do not distort the
    // average. A moving unit without an entry counts with progress 0.
    if (unit == nullptr || !unit->isAwayFromTrafficTarget()) continue;
    const auto found = m_UnitsData.find(id);
    sum += found != m_UnitsData.end() ? found->second.fCenter : 0.0f;
    ++moving;
  }
  return moving ? sum / static_cast<float>(moving) : 0.0f;
}

void Mover::advanceCenter(float speed) {
  if (!m_path) return;
  const float lag = m_center - getAverageMovingProgress();
  const float perUnit = getMapLayerIndex() == 0 ? 0.7f : 1.2f;
  // At speed 10 a full step is 0.5 s * 10 * 0.75 = 3.75. Twenty units on layer 0 allow 14, so the
  // centre takes full steps below a lag of 44, steps of 3 from there up to 240, and none beyond.
  // The cap of 30 keeps the full-speed limit at 60 or less for large squads.
  const float allowance = std::min(perUnit * static_cast<float>(m_units.size()), 30.0f);
  const float step = static_cast<float>(GetPeriod()) * 0.001f * speed * 0.75f;
  if (lag < allowance + 30.0f) {
    m_center += step;
  } else if (lag < kLagLimit) {
    m_center += 0.8f * step;
  }
  m_center = std::min(m_center, m_path->getLength());
}

// Finds how much each side of the formation must shrink to fit the ground near its units. The
// scales keep their default of 1 when a side has no unit or the path or marching shape is missing.
void Mover::computeSideScales(StepContext& context) {
  if (!m_path || !m_shapeTemporary) return;
  struct Lateral {
    int32_t id;
    float x;
    float y;
  };
  std::vector<Lateral> units;
  for (int32_t id : m_units) {
    const Position local = m_shapeTemporary->getLocalOffset(getTemporaryShapeIndex(id));
    units.push_back({id, local.x, local.y});
  }
  // Sorting puts the outermost units of the two sides at the ends; stability keeps ties in
  // unit-list order. The pointers taken later rely on the vector not changing after this.
  std::stable_sort(units.begin(), units.end(), [](const Lateral& a, const Lateral& b) { return a.y < b.y; });
  const uint32_t blocking = context.layerMask | kGrowHeavyGraph;
  const auto clear = [&](const Lateral& u) {
    const float progress = unitData(u.id).fCenter;
    // Probes 41 places from 60 behind to 60 ahead of the unit's slot position along the path. One
    // blocked cell, or one obstacle between the centre line and the shifted point, rules the
    // lateral offset out.
    for (float k = -kLateralBand; k <= kLateralBand; k += kLateralStep) {
      const float s = std::max(progress + u.x + k, 0.0f);
      const common::PointT<float> centre = m_path->getPointAt(s, 0.0f);
      const common::PointT<float> shifted = m_path->getPointAt(s, u.y);
      if (CellHas(shifted.x, shifted.y, context.layerMask) || SegmentHits(centre, shifted, blocking, 0)) return false;
    }
    return true;
  };
  if (units.empty()) return;
  // From the outermost unit inward, the first with a clear line sets how far the side may reach.
  const Lateral* found = nullptr;
  for (const Lateral& u : units) {
    if (!(u.y < 0.0f)) break;
    found = &u;
    if (clear(u)) break;
  }
  // With units at -20 and -10, where only -10 is clear, the side shrinks to 0.5. If none is clear,
  // found is the innermost unit of that side and gives the scale. The tolerance avoids dividing by
  // an offset near zero.
  if (units.front().y < -kSamePlace && found) context.negativeScale = FloatAbs(found->y / units.front().y);
  found = nullptr;
  for (auto it = units.rbegin(); it != units.rend(); ++it) {
    if (!(it->y > 0.0f)) break;
    found = &*it;
    if (clear(*it)) break;
  }
  if (units.back().y > kSamePlace && found) context.positiveScale = FloatAbs(found->y / units.back().y);
}

// Not a plain lookup: each call passes the noiser a step of 0.1 (0.5 s * 0.2), so it belongs once
// in a unit's marching step. The squeeze is applied before the noise, which is therefore not
// scaled.
common::PointT<float> Mover::getSlotOffset(int32_t unitID, const StepContext& context) {
  const int32_t slot = getTemporaryShapeIndex(unitID);
  const Position local = m_shapeTemporary ? m_shapeTemporary->getLocalOffset(slot) : Position{};
  common::PointT<float> offset{local.x, local.y};
  if (offset.y > kSamePlace) offset.y *= context.positiveScale;
  if (offset.y < -kSamePlace) offset.y *= context.negativeScale;
  m_pNoiser->Deviate(GetCombatState(), offset, slot, static_cast<float>(GetPeriod()) * 0.001f * kNoiseStepFactor);
  return offset;
}

// One unit able to walk straight to its final destination switches the whole squad, and clearing
// the flag makes this happen once per plan.
void Mover::checkFinalApproach(uint32_t layerMask) {
  if (!m_bResetShapeIndeces) return;
  CombatState& state = *GetCombatState();
  const auto direct = static_cast<float>(BattleRules::arrivalDistance);
  for (int32_t id : m_units) {
    const Position finalDest = state.m_trafficCtrlr->getUnitData(id).finalDest;
    if (!canReachDirectly(At(*state.GetUnit(id)), {finalDest.x, finalDest.y}, layerMask, unitData(id).fCenter, direct))
      continue;
    switchToFinalShape();
    m_bResetShapeIndeces = false;
    // The loop has to end here, since the switch refreshes m_units and may change the destinations
    // being tested.
    return;
  }
}

void Mover::switchToFinalShape() {
  CombatState& state = *GetCombatState();
  // Matches again from where the units stand now, because the march may have changed who is
  // nearest to which final slot.
  assignUnitsToShape(m_shape.get(), m_unitShapeIndex);
  TrafficController& traffic = *state.m_trafficCtrlr;
  for (int32_t id : m_units) {
    const TrafficController::UnitData& record = traffic.getUnitData(id);
    const uint32_t flags = record.fdfFlags | static_cast<uint32_t>(m_nForcedMoverFlags) | TrafficController::kRecomputeFinalDest;
    traffic.setUnitDestination(id, getUnitShapePosition(id), flags, record.companyCenter);
  }
}

void Mover::marchUnit(Unit& unit, UnitData& data, const StepContext& context) {
  CombatState& state = *GetCombatState();
  const common::PointT<float> offset = getSlotOffset(unit.m_unitID, context);
  float lookahead = context.lookahead;
  // Must run before the target is computed: it may shorten lookahead and set kOnPathLine in the
  // unit's flags, and both are used below.
  const float progress = advanceUnitProgress(unit, data, offset, lookahead, context);
  data.fCenter = progress;
  const float e = progress + offset.x + lookahead;
  common::PointT<float> target = m_path->getPointAt(e, offset.y);
  const common::PointT<float> fallback = m_path->getPointAt(std::max(e, 0.0f), 0.0f);
  if (data.dwMovementFlags & kOnPathLine) target = fallback;
  const common::PointT<float> goal = adjustTargetPoint(target, fallback, context.layerMask);
  const float remaining = std::min(lookahead, m_path->getLength() - progress);
  // A squad that cannot move gives no arrival time.
  int32_t arrival = -1;
  if (context.speed > 0.0f) {
    // Time lost to the centre is taken off the arrival. At speed 10 with lookahead 50, progress
    // 100, centre 120 and plenty of path left, t is (50 - 20) / 10 = 3 s. A unit too far behind
    // gets the current time.
    const float t = std::max((remaining - (m_center - progress)) / context.speed, 0.0f);
    arrival = AddTime(state.GetTime(), TruncToInt32(1000.0f * t, 0));
  }
  // Faces the formation target, not the adjusted goal, so a goal moved by obstacles does not swing
  // the heading.
  const float heading = FloatAtan2(target.y - unit.m_position.y, target.x - unit.m_position.x);
  moveUnit(unit.m_unitID, heading, goal, arrival, data.dwMovementFlags, data.State != kStateMarching);
  data.State = kStateMarching;
  placeTemporaryShape();
}

// Works in two phases: first the unit's progress catches up with the centre as far as targets stay
// reachable, then it may be pulled back if the ground calls for it. lookahead is both input and
// output.
float Mover::advanceUnitProgress(Unit& unit, UnitData& data, common::PointT<float> offset, float& lookahead,
                                 const StepContext& context) {
  const float step = static_cast<float>(GetPeriod()) * 0.001f * context.speed * 0.75f;
  // With a zero step neither loop below would advance, so a squad that is standing still keeps its
  // stored progress and flags.
  if (step < kSamePlace) return data.fCenter;
  data.dwMovementFlags &= ~kOnPathLine;
  CombatState& state = *GetCombatState();
  const common::PointT<float> from = At(unit);
  const uint32_t layer = context.layerMask;
  const uint32_t heavy = layer | kGrowHeavyGraph;
  const auto reachable = [&](common::PointT<float> goal) {
    // One crossing of an outline that grows the heavy graph is accepted, two are not; for the
    // layer's own obstacles a single hit is enough, small ones excepted.
    return SegmentCrossings(from, goal, heavy, 0) < 2 && !SegmentHits(from, goal, layer, kSmallObstacle);
  };
  float progress = data.fCenter;
  const common::PointT<float> attraction = state.m_trafficCtrlr->getUnitData(unit.m_unitID).attractionPoint;
  // A unit far from the goal it was last given gains no progress, so its target does not run away
  // from it. Progress never passes the centre in this loop.
  while (m_center - progress > kSamePlace && Distance(from, attraction) <= 5.0f * context.speed) {
    const float e = progress + offset.x + lookahead;
    common::PointT<float> target = m_path->getPointAt(e, offset.y);
    const common::PointT<float> fallback = m_path->getPointAt(std::max(e, 0.0f), 0.0f);
    if (SegmentHits(from, target, heavy, 0)) {
      target = fallback;
      // Stays set for the rest of the step even if a later probe is clear, and marchUnit then aims
      // at the centre line.
      data.dwMovementFlags |= kOnPathLine;
    }
    if (!reachable(adjustTargetPoint(target, fallback, layer))) break;
    progress = std::min(progress + step, m_center);
  }

  // On ground its kind may not cross the unit keeps its progress; elsewhere the progress is
  // pulled back (then the lookahead shortened) until its target can be reached.
  const uint32_t ownBit = 1u << TypeOf(unit);
  // Cells marked as small obstacles do not take this exit and go on to the pull-back.
  if (!CellHas(from.x, from.y, kSmallObstacle) && CellHas(from.x, from.y, ownBit)) return progress;
  float d = progress - step;
  float q = lookahead;
  while (q >= step) {
    const float e = d + offset.x + q;
    common::PointT<float> target = m_path->getPointAt(e, offset.y);
    const common::PointT<float> fallback = m_path->getPointAt(std::max(e, 0.0f), 0.0f);
    if (data.dwMovementFlags & kOnPathLine) target = fallback;
    if (reachable(adjustTargetPoint(target, fallback, layer))) return progress;
    // Progress gives way first and lookahead only once less than a step of d is left. With
    // progress 20 and step 3.75, a failure at 16.25 and a success at 12.5 return 16.25, one step
    // ahead of the tested value.
    if (d >= step) {
      progress = d;
      d -= step;
    } else {
      lookahead = q;
      q -= step;
    }
  }
  return progress;
}

// Halves the distance to the fallback on the centre line until the line between them is free.
// After five failures the point lies at 1/32 of its first distance (64 becomes 2) and is returned
// without another test.
common::PointT<float> Mover::adjustTargetPoint(common::PointT<float> target, common::PointT<float> fallback,
                                               uint32_t layerMask) const {
  const CombatState& state = *GetCombatState();
  common::PointT<float> p =
      state.FindPassablePoint(getMapLayerIndex(), target.x, target.y, kTargetPointSize, fallback.x, fallback.y);
  for (int32_t i = 0; i < kTargetTries; ++i) {
    if (!SegmentHits(p, fallback, layerMask, kSmallObstacle) && !SegmentHits(p, fallback, layerMask | kGrowHeavyGraph, 0))
      return p;
    p = Mid(p, fallback);
  }
  return p;
}

void Mover::holdUnit(Unit& unit, UnitData& data) {
  const CombatState& state = *GetCombatState();
  const Position finalDest = state.m_trafficCtrlr->getUnitData(unit.m_unitID).finalDest;
  // An arrival time of now asks for no delay. The reset time is stamped only on entering the held
  // state, so later steps do not restart the plan.
  moveUnit(unit.m_unitID, getUnitDirection(unit), {finalDest.x, finalDest.y}, state.GetTime(), data.dwMovementFlags,
           data.State != kStateHeld);
  data.State = kStateHeld;
}

bool Mover::turnUnitInPlace(Unit& unit, UnitData& data) {
  const float heading = getUnitDirection(unit);
  if (FloatAbs(WrapAngle(heading - unit.m_position.heading, kPi)) < kSameHeading) return false;
  const Position finalDest = GetCombatState()->m_trafficCtrlr->getUnitData(unit.m_unitID).finalDest;
  if (data.State != kStateTurning && !SamePlace(unit.m_position.x, unit.m_position.y, finalDest.x, finalDest.y))
    unit.resetTrajectory();
  // The goal is the unit's own position with no arrival time, so only the heading changes.
  moveUnit(unit.m_unitID, heading, At(unit), -1, data.dwMovementFlags | kTurnInPlace, data.State != kStateTurning);
  data.State = kStateTurning;
  return true;
}

void Mover::aimUnit(Unit& unit, UnitData& data) {
  // A unit that does not face its targets, or would turn too slowly, halts with its present
  // heading. Despite its name, m_nMoverCountLimit is compared with milliseconds here.
  float heading = unit.m_position.heading;
  if (unit.hasClassBit18() && getAimTurnTime(unit) <= BattleRules::m_nMoverCountLimit)
    unit.getWeaponAimDirection(heading);
  if (data.State != kStateTurning) unit.resetTrajectory();
  moveUnit(unit.m_unitID, heading, At(unit), -1, data.dwMovementFlags | kTurnInPlace, data.State != kStateTurning);
  data.State = kStateTurning;
}

// Alternates infantry between walking and halting, with nStateChangeTime as the earliest next
// change. While no target is in range a walking unit keeps state 0 and is checked again at each
// step.
void Mover::updateFiringHalt(Unit& unit, UnitData& data) {
  CombatState& state = *GetCombatState();
  const int32_t now = state.GetTime();
  if (unit.getPassabilityClass() != Unit::kInfantry || now < data.nStateChangeTime) return;
  if (data.MovingState == 1) {
    // The next halt is counted from the end of a movement restriction, so a unit that cannot walk
    // yet does not use up its walking time. A wait of 4000 with r = 0.5 gives 0.875 * 4000 = 3500
    // ms.
    const int32_t start = std::max(now, unit.getRestrictionExpiry(Unit::kRestrictMovement));
    const float r = state.GetRandomFloat();
    data.nStateChangeTime =
        AddTime(start, TruncToInt32((0.75f + 0.25f * r) * static_cast<float>(BattleRules::m_nMoverRandomWait), 0));
    // restrictFor takes a duration, hence the subtraction of now. It covers the walk up to the
    // next possible halt.
    unit.restrictFor(2, AddTime(data.nStateChangeTime, -now));
    data.MovingState = 0;
  } else if (data.MovingState == 0 && hasTargetInRange(unit)) {
    const int32_t turn = getAimTurnTime(unit);
    if (turn > BattleRules::m_nMoverCountLimit) {
      data.nStateChangeTime = AddTime(now, BattleRules::m_nMoverLongWait);
    } else {
      int32_t weaponTime = 0;
      for (const WeaponData& weapon : unit.m_WeaponsData) {
        // The first weapon in list order whose target is present supplies the time; without one it
        // stays 0.
        if (state.GetUnit(weapon.targetID) == nullptr) continue;
        weaponTime = WeaponOf(weapon).pre_fire_time;
        break;
      }
      // At 10000 with 800 of pre-fire time and a turn of 300, the halt lasts until 11400.
      data.nStateChangeTime = AddTime(AddTime(now, weaponTime), AddTime(turn, turn));
    }
    data.MovingState = 1;
  }
}

bool Mover::hasTargetInRange(const Unit& unit) const {
  const CombatState& state = *GetCombatState();
  const int32_t now = state.GetTime();
  for (const WeaponData& weapon : unit.m_WeaponsData) {
    const Unit* target = state.GetUnit(weapon.targetID);
    // A weapon still waiting for its next shot gives no reason to halt; both range limits are
    // inclusive.
    if (weapon.nextShotTime > now || target == nullptr) continue;
    const UnitWeaponInfo& prototype = WeaponOf(weapon);
    const float d = Distance(At(unit), At(*target));
    if (d >= prototype.min_range && d <= prototype.max_range) return true;
  }
  return false;
}

int32_t Mover::getAimTurnTime(const Unit& unit) const {
  const int32_t limit = BattleRules::m_nMoverCountLimit;
  const float speed = unit.getPrototype()->getState(unit.m_StateID).angular_velocity;
  // A unit that cannot turn counts as one that turns too slowly to aim.
  if (!(speed > 0.0f)) return AddTime(limit, 1);
  float aim = unit.m_position.heading;
  unit.getWeaponAimDirection(aim);
  const float turn = FloatAbs(WrapAngle(aim - unit.m_position.heading, kPi));
  // A turn of 1.5 at 0.75 per second takes 2000 ms. A quotient that is not finite becomes the
  // largest time and so counts as too slow.
  return TruncToInt32(1000.0f * turn / speed, 2147483647);
}

}  // namespace logic::squad
