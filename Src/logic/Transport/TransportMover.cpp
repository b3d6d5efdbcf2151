/*
 * Drives a company's vehicles to the slots of the squad's shape and decides when each one's drive
 * is over. Prepare sets the traffic destinations, puts towed guns behind their tractors, sends
 * vehicles with a blocked way along a shared road path and runs the first Step. Step passes the
 * driving and the given-up vehicles through processUnit, which moves a vehicle on or reports it
 * done, after which onUnitFinished takes over. Progress is kept per vehicle in the
 * StAdditionalUnitInfo records and, on the path, in m_inPathUnits; m_SquadMovingFlags selects the
 * rules that apply.
 */
#include "logic/Transport/TransportMover.h"

#include <algorithm>
#include <limits>
#include <list>
#include <memory>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/UnitCommands.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Map.h"
#include "logic/Core/Angles.h"
#include "engine/Math/FloatMath.h"
#include "logic/Movement/Grid.h"
#include "logic/Movement/MoverGeometry.h"
#include "logic/Movement/Path.h"
#include "logic/Movement/PathPlanner.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Orders/GridSegmentWalker.h"
#include "logic/Transport/TransportSquadHelpers.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "zorez/Archive/ArchiveItems.h"

namespace logic::squad {

namespace {

// A goal within 30 of a vehicle: it starts on its final approach, and a path goal is reached.
constexpr float kNearQuad = 900.0f;
// A blocked way shorter than this goes on the path only past obstacles that are not small.
constexpr float kShortWayQuad = 2500.0f;
// An empty vehicle on a slot approach aims this far ahead of its slot first.
constexpr float kEmptyForwardOffset = 8.0f;
// The road path: planning width, corner radius, first jump and later steps along it.
constexpr float kPathWidth = 10.0f;
constexpr float kPathSearchStep = 10.0f;
constexpr float kPathLead = 40.0f;
constexpr float kPathAdvance = 30.0f;
// Taken back from an advance of 30 when the straight way to the new point is blocked, which leaves
// a net step of 15.
constexpr float kPathBackOff = 15.0f;
// The movement flags of the final approach to the exact slot.
constexpr uint32_t kApproachFlags = 0x260;
// Traffic destination flags: queue the recomputation; also the guns behind their tractors.
constexpr uint32_t kQueueRecompute = 1;
// Contains the bit of kQueueRecompute, so a destination set with it also waits for
// updateFinalDestinations.
constexpr uint32_t kQueueGun = 3;
// The movement bit the registration clears with kClearMovementBit.
constexpr uint32_t kMovementBit200 = 0x200;
// Grid obstacles that stop the final approach.
constexpr uint32_t kApproachObstacle = 0x4;
// Clearance a vehicle needs at its slot for the final approach, times its radius.
constexpr float kApproachClearance = 1.41f;

common::PointT<float> At(const Unit& unit) { return {unit.m_position.x, unit.m_position.y}; }

// Stays squared to save the root, so its result may only be compared with squared limits, such as
// 900 for 30 units.
float DistanceQuad(common::PointT<float> a, common::PointT<float> b) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  return dx * dx + dy * dy;
}

// A negative distance gives a point behind; the tow bar code relies on that. The heading is passed
// on unchanged.
Position Ahead(const Position& p, float distance) {
  return {p.x + distance * FloatCos(p.heading), p.y + distance * FloatSin(p.heading), p.heading};
}

bool StandsAt(const Unit& unit, const Position& goal) {
  return SamePlace(unit.m_position.x, unit.m_position.y, goal.x, goal.y) &&
         AnglesEqual(unit.m_position.heading, goal.heading);
}

bool IsInfantry(const Unit& unit) { return unit.getPassabilityClass() == Unit::kInfantry; }

}  // namespace

void TransportMover::StAdditionalUnitInfo::Serialize(kv::Archive& ar) {
  ar.Member("unitDestination", unitDestination)
      .Member("bUnitInArriveRegionTrigger", bUnitInArriveRegionTrigger)
      .Member("beforeArriveDelayStartTime", beforeArriveDelayStartTime)
      .Member("afterArriveDelayStopTime", afterArriveDelayStopTime)
      .Member("UMS_Flags", UMS_Flags)
      .Member("bArrivePointCorrectedTrigger", bArrivePointCorrectedTrigger)
      .Member("bStartMovingTrigger", bStartMovingTrigger)
      .Member("rLastUnitPoint", rLastUnitPoint)
      .Member("bStartIndisputableArrive", bStartIndisputableArrive)
      .Member("bDisappearingBegan", bDisappearingBegan);
}

void TransportMover::StPathInfo::Serialize(kv::Archive& ar) {
  ar.Member("rProgress", rProgress).Member("resultFinalDest", resultFinalDest);
}

TransportMover::TransportMover(uint32_t flags) : m_SquadMovingFlags(flags) { setDefaults(); }

// Leaves m_SquadMovingFlags alone, so the flags given to the constructor survive. The creator sets
// its own radii and delays afterwards.
void TransportMover::setDefaults() {
  m_listOfUnitsAdditionalInfo.clear();
  m_listUnnecessaryUnitIDs.clear();
  m_listOfUnitsAdditionalInfoOfUnnecessaryUnits.clear();
  m_bCopyingArrivedTriggerBegan = false;
  m_listArrivedUnitIDsCopy.clear();
  m_listArrivedUnitIDs.clear();
  m_listForUnsetIgnorDamageWhenUnitUnnecessary.clear();
  // With 0 the test "distance < radius" cannot hold, so no vehicle enters the arrive region by
  // distance until a radius is set.
  m_rArriveRegionRadiusQuad = 0.0f;
  m_rStartRegionRadiusQuad = 0.0f;
  m_rCorrectPositionRadiusQuad = 900.0f;
  m_bAnyUnitArrivedTrigger = false;
  m_setOfIndisputableDestUnitIDs.clear();
  m_GlobalDelayStartTime = 0;
  m_GlobalDisappearDelay = 40000;
  m_BeforeArriveDelay = 5000;
  m_AfterArriveDelay = 1000;
  m_CommonReverseArriveDelay = 15000;
  m_nAmountOfArrivedUnits = 0;
  m_CommonReverseArriveTime = 0;
  m_pPassengerShape.reset();
  m_path.reset();
  m_pathPoints.clear();
  m_inPathUnits.clear();
}

void TransportMover::Serialize(kv::Archive& ar) {
  ar.BaseClass<MoverBaseEx>(*this)
      .Member("m_SquadMovingFlags", m_SquadMovingFlags)
      .Member("m_listArrivedUnitIDs", m_listArrivedUnitIDs)
      .Member("m_listOfUnitsAdditionalInfo", m_listOfUnitsAdditionalInfo)
      .Member("m_listUnnecessaryUnitIDs", m_listUnnecessaryUnitIDs)
      .Member("m_AfterArriveDelay", m_AfterArriveDelay)
      .Member("m_BeforeArriveDelay", m_BeforeArriveDelay)
      .Member("m_GlobalDelayStartTime", m_GlobalDelayStartTime)
      .Member("m_GlobalDisappearDelay", m_GlobalDisappearDelay)
      .Member("m_bAnyUnitArrivedTrigger", m_bAnyUnitArrivedTrigger)
      .Member("m_bCopyingArrivedTriggerBegan", m_bCopyingArrivedTriggerBegan)
      .Member("m_listArrivedUnitIDsCopy", m_listArrivedUnitIDsCopy)
      .Member("m_listForUnsetIgnorDamageWhenUnitUnnecessary", m_listForUnsetIgnorDamageWhenUnitUnnecessary)
      .Member("m_listOfUnitsAdditionalInfoOfUnnecessaryUnits", m_listOfUnitsAdditionalInfoOfUnnecessaryUnits)
      .Member("m_pPassengerShape", m_pPassengerShape)
      .Member("m_rArriveRegionRadiusQuad", m_rArriveRegionRadiusQuad)
      .Member("m_rCorrectPositionRadiusQuad", m_rCorrectPositionRadiusQuad)
      .Member("m_rStartRegionRadiusQuad", m_rStartRegionRadiusQuad)
      .Member("m_setOfIndisputableDestUnitIDs", m_setOfIndisputableDestUnitIDs)
      .Member("m_CommonReverseArriveDelay", m_CommonReverseArriveDelay)
      .Member("m_nAmountOfArrivedUnits", m_nAmountOfArrivedUnits)
      .Member("m_CommonReverseArriveTime", m_CommonReverseArriveTime)
      .Member("m_path", m_path)
      .Member("m_pathPoints", m_pathPoints)
      .Member("m_inPathUnits", m_inPathUnits);
}

common::PointT<float> TransportMover::anchor() const {
  return m_shape ? common::PointT<float>{m_shape->getX(), m_shape->getY()} : common::PointT<float>{0.0f, 0.0f};
}

bool TransportMover::crossesObstacle(common::PointT<float> a, common::PointT<float> b, int32_t required,
                                     uint32_t excluded) const {
  const CombatState* state = GetCombatState();
  // Without a grid the way counts as free, so vehicles then drive straight to their goals.
  if (state == nullptr || !state->m_grid) return false;
  return GridSegmentWalker(state->m_grid->GetSegmentCells())
      .walk(a.x, a.y, b.x, b.y, required, static_cast<int32_t>(excluded));
}

// The order matters: addUnit only queues destinations, updateFinalDestinations resolves them, and
// the gun loop and buildPath both read the resolved finalDest.
void TransportMover::Prepare() {
  CombatState* state = GetCombatState();
  if (state == nullptr) return;
  RemoveMissingUnits();
  MoverBase::Prepare();
  // Runs over a copy, because with kDoneAtOnce addUnit finishes the vehicle on the spot and
  // onUnitFinished may change m_units.
  for (int32_t id : std::list<int32_t>(m_units)) {
    const Unit* unit = state->GetUnit(id);
    if (unit == nullptr) continue;
    const float offset = unit->m_Passagers.empty() && (m_SquadMovingFlags & kSlotApproach) ? kEmptyForwardOffset : 0.0f;
    addUnit(id, getUnitShapePosition(id), offset);
  }
  TrafficController& traffic = *state->m_trafficCtrlr;
  traffic.updateFinalDestinations(false);

  // A towing vehicle keeps its destination; its gun waits behind it on the tow bar.
  bool anyGun = false;
  for (int32_t id : m_units) {
    const Unit* vehicle = state->GetUnit(id);
    if (vehicle == nullptr || vehicle->m_Passagers.empty()) continue;
    const Unit* gun = state->GetUnit(vehicle->m_Passagers.front());
    if (gun == nullptr || IsInfantry(*gun)) continue;
    const Position dest = traffic.getUnitData(id).finalDest;
    traffic.setUnitDestination(id, dest, kQueueGun, anchor());
    // The two coupling distances add up to the tow bar: with 4 and 3 the gun's destination lies 7
    // units behind the vehicle's, with the same heading.
    const float bar = vehicle->getPrototype()->coupling_distance + gun->getPrototype()->coupling_distance;
    traffic.resetUnitDestination(gun->m_unitID, Ahead(dest, -bar), kQueueGun);
    anyGun = true;
  }
  if (anyGun) traffic.updateFinalDestinations(false);
  buildPath();
  Step(*state);
}

// A record starts with the correction marked as done. Only with kCorrectArrivePoint and a
// passenger shape is it left open, and the present position is then stored as the first point for
// telling the direction of travel.
TransportMover::StAdditionalUnitInfo TransportMover::newRecord(const Unit& unit, const Position& place) const {
  StAdditionalUnitInfo info;
  info.unitDestination = place;
  info.bArrivePointCorrectedTrigger = true;
  if ((m_SquadMovingFlags & kCorrectArrivePoint) && m_pPassengerShape) {
    info.bArrivePointCorrectedTrigger = false;
    info.rLastUnitPoint = At(unit);
  }
  return info;
}

void TransportMover::addUnit(int32_t unitID, const Position& place, float forwardOffset) {
  CombatState& state = *GetCombatState();
  Unit* unit = state.GetUnit(unitID);
  if (unit == nullptr) return;
  if (m_SquadMovingFlags & kDisappearOnDeath)
    unit->setFlags(Unit::kDisappearsOnDeath);
  else
    unit->clearFlags(Unit::kDisappearsOnDeath);
  if (m_SquadMovingFlags & (kImmuneWhileDriving | kImmuneAlways)) {
    unit->setFlags(Unit::kTakesNoDamage);
    // Remembered so that the protection can be lifted again when the vehicle is no longer needed.
    m_listForUnsetIgnorDamageWhenUnitUnnecessary.push_back(unitID);
  }
  if (m_SquadMovingFlags & kClearMovementBit) setUnitMovementFlags(unitID, 0, kMovementBit200);
  // Restarts with every vehicle added, so the global time limit counts from the last one.
  if (m_SquadMovingFlags & kGlobalTimer) m_GlobalDelayStartTime = state.GetTime();

  // The vehicle is finished where it stands. It gets neither a destination nor a record, so
  // processUnitList would drop it if it were still listed.
  if (m_SquadMovingFlags & kDoneAtOnce) {
    state.PlaceUnit(unitID, unit->m_position.x, unit->m_position.y, unit->m_position.heading, 0, true);
    onUnitFinished(unit, false);
    return;
  }

  StAdditionalUnitInfo info = newRecord(*unit, place);
  Position goal = place;
  if (m_SquadMovingFlags & kSlotApproach) {
    // Closer than 30 units and turned less than a quarter turn from the slot's heading, the
    // vehicle heads for the slot itself. Otherwise it first aims ahead of it: for a slot at (100,
    // 50) with heading 0 and an offset of 8, the goal is (108, 50).
    const bool near = DistanceQuad(At(*unit), {place.x, place.y}) < kNearQuad;
    const bool facing = FloatAbs(WrapAngle(unit->m_position.heading - place.heading, kPi)) < kHalfPi;
    if (near && facing)
      info.bStartIndisputableArrive = true;
    else
      goal = Ahead(place, forwardOffset);
  }
  state.m_trafficCtrlr->setUnitDestination(unitID, goal, kQueueRecompute, anchor());
  // The record keeps the slot itself, even when the traffic goal lies ahead of it; the final
  // approach tests its obstacles and clearance there.
  m_listOfUnitsAdditionalInfo.emplace(unitID, info);
}

// Plans one road path for the whole squad, on the map layer of the first vehicle that exists, and
// puts only those vehicles on it whose straight way is blocked.
void TransportMover::buildPath() {
  if (m_pathPoints.empty()) return;
  CombatState& state = *GetCombatState();
  m_path.reset();
  m_inPathUnits.clear();
  const Unit* first = nullptr;
  for (int32_t id : m_units)
    if ((first = state.GetUnit(id)) != nullptr) break;
  if (first == nullptr) return;
  const int32_t type = first->getPrototype()->getMapLayerIndex();
  PathPlanner* planner = state.GetRoadPathFinder();
  if (planner == nullptr) return;
  const PathCostContext context{state.m_pMap, state.m_grid.get(), kPathWidth, type};
  m_path = planner->findPath(type, m_pathPoints, context, true);
  m_path->buildSegments(std::numeric_limits<float>::max(), kPathWidth);
  const float length = m_path->getLength();

  TrafficController& traffic = *state.m_trafficCtrlr;
  for (int32_t id : m_units) {
    const Unit* unit = state.GetUnit(id);
    if (unit == nullptr) continue;
    const int32_t layer = unit->getPrototype()->getMapLayerIndex();
    const Position dest = traffic.getUnitData(id).finalDest;
    const common::PointT<float> from = At(*unit);
    // For a way of 60 units (3600 squared) an obstacle of either size counts. For 40 units (1600)
    // small ones are ignored, as a detour over the road isn't worth it.
    const bool far = DistanceQuad(from, {dest.x, dest.y}) > kShortWayQuad;
    const bool blocked = (far && crossesObstacle(from, {dest.x, dest.y}, layer, 0)) ||
                         crossesObstacle(from, {dest.x, dest.y}, layer, kSmallObstacle);
    if (!blocked) continue;
    StPathInfo info;
    // The true goal is saved here because the traffic destination is about to be replaced by a
    // point on the path.
    info.resultFinalDest = dest;
    // The nearest point of the path in steps of 10, then a lead of 40 along it.
    while (info.rProgress + kPathSearchStep <= length &&
           DistanceQuad(m_path->getPointAt(info.rProgress + kPathSearchStep, 0.0f), from) <
               DistanceQuad(m_path->getPointAt(info.rProgress, 0.0f), from))
      info.rProgress += kPathSearchStep;
    // The search above stops at the first step that brings no gain, so a later bend that comes
    // closer is not found. The lead is cut at the path's end: from 20 on a path of length 50 the
    // vehicle aims at 50, not 60.
    info.rProgress = std::min(info.rProgress + kPathLead, length);
    traffic.resetUnitDestination(id, m_path->getPositionAt(info.rProgress, 0.0f), 0);
    m_inPathUnits.emplace(id, info);
  }
  traffic.updateFinalDestinations(false);
  // The points are used up, so a further call returns at once and keeps the path.
  m_pathPoints.clear();
}

void TransportMover::Step(CombatState& state) {
  const int32_t now = state.GetTime();
  // Past the global limit the squad's vehicles are removed, the driving ones and those that had
  // already arrived.
  if ((m_SquadMovingFlags & kGlobalTimer) && TimeSum(m_GlobalDelayStartTime, m_GlobalDisappearDelay) < now) {
    std::list<int32_t> all = m_units;
    all.insert(all.end(), m_listArrivedUnitIDs.begin(), m_listArrivedUnitIDs.end());
    for (int32_t id : all) {
      Unit* unit = state.GetUnit(id);
      if (unit == nullptr) continue;
      unit->setFlags(Unit::kDisappearsOnDeath);
      // Protection has to be lifted before killUnit, as a vehicle driving under an immunity flag
      // takes no damage.
      unit->clearFlags(Unit::kTakesNoDamage);
      unsetIgnoreDamage(*unit);
      killUnit(*unit);
    }
    m_units.clear();
    m_listUnnecessaryUnitIDs.clear();
    return;
  }
  processUnitList(m_units, m_listOfUnitsAdditionalInfo, false);
  // Given-up vehicles follow the same rules with their own list and records; the last argument
  // tells onUnitFinished which kind it gets.
  processUnitList(m_listUnnecessaryUnitIDs, m_listOfUnitsAdditionalInfoOfUnnecessaryUnits, true);
}

// A vehicle and its record belong together. If either is missing, both are dropped silently and
// onUnitFinished is not called.
void TransportMover::processUnitList(std::list<int32_t>& units, std::map<int32_t, StAdditionalUnitInfo>& records,
                                     bool givenUp) {
  CombatState& state = *GetCombatState();
  for (auto it = units.begin(); it != units.end();) {
    const int32_t id = *it;
    Unit* unit = state.GetUnit(id);
    const auto record = records.find(id);
    if (unit == nullptr || record == records.end()) {
      it = units.erase(it);
      if (record != records.end()) records.erase(record);
      continue;
    }
    if (!processUnit(*unit, record->second)) {
      ++it;
      continue;
    }
    // Erased from list and records before onUnitFinished runs, so a handler that files the vehicle
    // elsewhere doesn't meet its old entry. The iterator already points to the next element.
    it = units.erase(it);
    records.erase(id);
    onUnitFinished(unit, givenUp);
  }
}

// Returns true when the vehicle's drive is over. Timers and regions are tested before movement, so
// a vehicle stuck on its way can still end by time.
bool TransportMover::processUnit(Unit& unit, StAdditionalUnitInfo& info) {
  CombatState& state = *GetCombatState();
  TrafficController& traffic = *state.m_trafficCtrlr;
  const int32_t now = state.GetTime();
  const int32_t id = unit.m_unitID;
  const auto onPath = m_inPathUnits.find(id);
  // On the path the traffic destination is only the next point, so the goal and its distance are
  // taken from the saved final destination. Otherwise a vehicle would seem to arrive at every path
  // point.
  Position goal = onPath != m_inPathUnits.end() ? onPath->second.resultFinalDest : traffic.getUnitData(id).finalDest;
  float distance = DistanceQuad(At(unit), {goal.x, goal.y});

  // The last stage after the final approach: the vehicle only waits, and nothing below runs for it
  // again. A stop time of 0 means that this stage has not begun.
  if ((m_SquadMovingFlags & kWaitAfterApproach) && info.afterArriveDelayStopTime != 0)
    return info.afterArriveDelayStopTime < now;
  // Starts once: with 3 vehicles still driving and 3 arrived, 3 <= 3 holds and the stragglers get
  // m_CommonReverseArriveDelay to finish. The value 0 stands for "not started".
  if ((m_SquadMovingFlags & kCommonTimeout) && m_CommonReverseArriveTime == 0 &&
      static_cast<int32_t>(m_units.size()) <= m_nAmountOfArrivedUnits)
    m_CommonReverseArriveTime = ClampedTime(TimeSum(now, m_CommonReverseArriveDelay));

  if ((m_SquadMovingFlags & kVanishOnArrival) && !info.bDisappearingBegan) {
    // One period rounded down to whole seconds, plus one: the vehicle fades over that time.
    const int32_t t = GetPeriod() / 1000 + 1;
    // The way the vehicle covers while it fades, squared below for the comparison: a period of
    // 1500 ms gives t = 2, and at velocity 5 the fade begins within 10 units of the goal (100
    // squared).
    const float travel = static_cast<float>(t) * unit.getPrototype()->getState(unit.m_StateID).velocity;
    const int64_t lead = TimeSum(now, -t * 1000);
    const bool inReach = travel * travel > distance;
    const bool globalEnding =
        (m_SquadMovingFlags & kGlobalTimer) && TimeSum(m_GlobalDelayStartTime, m_GlobalDisappearDelay) < lead;
    const bool regionEnding =
        info.bUnitInArriveRegionTrigger && TimeSum(info.beforeArriveDelayStartTime, m_BeforeArriveDelay) < lead;
    if (inReach || globalEnding || regionEnding) {
      info.bDisappearingBegan = true;
      info.bUnitInArriveRegionTrigger = true;
      // Dates the region entry so that its delay ends together with the fade: at time 60000 with t
      // = 1 and a delay of 15000 it becomes 46000, which expires at 61000.
      info.beforeArriveDelayStartTime = ClampedTime(TimeSum(now, t * 1000) - m_BeforeArriveDelay);
      auto* fade = new dsp::cmd::FluentlyShowHide();
      fade->m_unitID = id;
      fade->m_bShow = false;
      dsp::CmdQueue::getInstance()->PushLocked(fade);
    }
  }

  // After a fade has begun the trigger is already set, so the start time computed for it isn't
  // overwritten here.
  if (!info.bUnitInArriveRegionTrigger && distance < m_rArriveRegionRadiusQuad) {
    info.bUnitInArriveRegionTrigger = true;
    if (m_SquadMovingFlags & kArriveByRegion) info.beforeArriveDelayStartTime = now;
  }

  if (!info.bArrivePointCorrectedTrigger) {
    const common::PointT<float> previous = info.rLastUnitPoint;
    // The correction needs a direction of travel, so it waits until the vehicle has moved since
    // the last step. It is done a single time per vehicle.
    if (distance < m_rCorrectPositionRadiusQuad &&
        !SamePlace(previous.x, previous.y, unit.m_position.x, unit.m_position.y)) {
      info.bArrivePointCorrectedTrigger = true;
      correctArrivePoint(unit, previous);
      // The vehicle drives on to the corrected destination: a goal kept from before would turn
      // it back to the old heading.
      if (onPath == m_inPathUnits.end()) {
        goal = traffic.getUnitData(id).finalDest;
        distance = DistanceQuad(At(unit), {goal.x, goal.y});
      }
    }
    info.rLastUnitPoint = At(unit);
  }

  const bool doneByRegion = (m_SquadMovingFlags & kArriveByRegion) && info.bUnitInArriveRegionTrigger &&
                            TimeSum(info.beforeArriveDelayStartTime, m_BeforeArriveDelay) <= now;
  const bool timedOut = m_CommonReverseArriveTime > 0 && m_CommonReverseArriveTime < now;
  if (timedOut || doneByRegion) {
    // Time has run out: the vehicle is set down where it stands and counts as finished, even short
    // of its goal.
    state.PlaceUnit(id, unit.m_position.x, unit.m_position.y, unit.m_position.heading, 0, false);
    return true;
  }

  if (onPath == m_inPathUnits.end()) {
    if (!(m_SquadMovingFlags & kSlotApproach)) {
      // Once set, the trigger stays, so coming close later does not end the drive early. With a
      // start radius of 900, a vehicle 25 units away (625) is finished at once, while one 40 units
      // away (1600) sets off and drives to its goal.
      if (!info.bStartMovingTrigger && distance > m_rStartRegionRadiusQuad) info.bStartMovingTrigger = true;
      if (!info.bStartMovingTrigger) {
        state.PlaceUnit(id, unit.m_position.x, unit.m_position.y, unit.m_position.heading, 0, false);
        return true;
      }
    } else {
      const bool away = moveUnit(id, goal.heading, {goal.x, goal.y}, now, info.UMS_Flags, false);
      // As long as moveUnit reports the vehicle away from its goal, the slot approach waits.
      // bStartIndisputableArrive skips that wait once, for a vehicle that began close to its slot
      // and facing the right way.
      if ((away && !info.bStartIndisputableArrive) || info.afterArriveDelayStopTime != 0) return false;
      info.bStartIndisputableArrive = false;
      // An id in this set has the final approach behind it when control gets here. The vehicle is
      // then done, or with kWaitAfterApproach stays for m_AfterArriveDelay first.
      if (m_setOfIndisputableDestUnitIDs.erase(id) != 0) {
        if (!(m_SquadMovingFlags & kWaitAfterApproach)) return true;
        info.afterArriveDelayStopTime = ClampedTime(TimeSum(now, m_AfterArriveDelay));
        return false;
      }
      const Position& slot = info.unitDestination;
      const bool walled = crossesObstacle({slot.x, slot.y}, At(unit), static_cast<int32_t>(kApproachObstacle), 0);
      const bool cramped =
          state.m_pMap != nullptr && static_cast<float>(state.m_pMap->getMapLayer(2).GetCellB(slot.x, slot.y)) <
                                         kApproachClearance * unit.getPrototype()->radius;
      // If an obstacle lies between slot and vehicle, or the slot is too narrow, the final
      // approach is left out and the vehicle ends where it is. A radius of 5 needs a clearance of
      // 7.05, so a map value of 7 is too little.
      if (walled || cramped) return true;
      // Begins the final approach: the destination becomes the exact slot, and a later step that
      // finds the id in the set ends it.
      m_setOfIndisputableDestUnitIDs.insert(id);
      info.UMS_Flags = kApproachFlags;
      traffic.resetUnitDestination(id, getUnitShapePosition(id), 0);
      return false;
    }
  } else if (const Position& current = traffic.getUnitData(id).finalDest;
             m_path && DistanceQuad(At(unit), {current.x, current.y}) < kNearQuad) {
    StPathInfo& path = onPath->second;
    // With no more than 40 units of path left the vehicle leaves the road for its real goal: at
    // length 100 this happens from progress 60 on. The destination is read before the erase, which
    // invalidates the entry and the reference to it.
    if (m_path->getLength() <= path.rProgress + kPathLead) {
      traffic.setUnitDestination(id, path.resultFinalDest, kQueueRecompute, anchor());
      m_inPathUnits.erase(onPath);
    } else {
      const int32_t layer = unit.getPrototype()->getMapLayerIndex();
      path.rProgress += kPathAdvance;
      Position next = m_path->getPositionAt(path.rProgress, 0.0f);
      // From 60 the next point is 90; if the straight way there is blocked, the vehicle aims at 75
      // instead. That nearer point is not tested again.
      if (crossesObstacle(At(unit), {next.x, next.y}, layer, 0)) {
        path.rProgress -= kPathBackOff;
        next = m_path->getPositionAt(path.rProgress, 0.0f);
      }
      traffic.resetUnitDestination(id, next, 0);
    }
  }

  // Reached by vehicles on or just leaving the path and by those driving without kSlotApproach.
  // They are done only when both place and heading match the final goal, so passing a path point
  // doesn't end the drive.
  moveUnit(id, goal.heading, {goal.x, goal.y}, now, info.UMS_Flags, false);
  return StandsAt(unit, goal);
}

void TransportMover::correctArrivePoint(Unit& unit, common::PointT<float> previous) {
  if (!(m_SquadMovingFlags & kCorrectArrivePoint) || !m_pPassengerShape) return;
  CombatState& state = *GetCombatState();
  // The first passenger that still exists decides between the two cases below: soldiers, or a gun
  // on the tow bar.
  const Unit* passenger = nullptr;
  for (int32_t id : unit.m_Passagers)
    if ((passenger = state.GetUnit(id)) != nullptr) break;
  if (passenger == nullptr) return;
  TrafficController& traffic = *state.m_trafficCtrlr;
  TrafficController::UnitData& record = traffic.getUnitData(unit.m_unitID);
  Position dest = record.finalDest;
  if (SamePlace(unit.m_position.x, unit.m_position.y, dest.x, dest.y)) return;
  // Compares the direction of travel with the heading. A vehicle with heading 0 that went from x =
  // 10 to x = 8 moved at half a turn to it, so it is reversing, and half a turn is added to the
  // new heading to let it back in.
  const float motion = FloatAtan2(unit.m_position.y - previous.y, unit.m_position.x - previous.x);
  const bool reversing = FloatAbs(WrapAngle(motion - unit.m_position.heading, kPi)) > kHalfPi;
  const float turn = reversing ? kPi : 0.0f;
  if (IsInfantry(*passenger)) {
    // With soldiers the place stays and only the heading changes, to the line from the vehicle to
    // its destination.
    dest.heading = WrapAngle(FloatAtan2(dest.y - unit.m_position.y, dest.x - unit.m_position.x) + turn, kPi);
  } else {
    const Position gunDest = traffic.getUnitData(passenger->m_unitID).finalDest;
    // If the vehicle stands on the gun's destination there is no line to take a direction from, so
    // its present heading is kept.
    const float heading =
        SamePlace(gunDest.x, gunDest.y, unit.m_position.x, unit.m_position.y)
            ? unit.m_position.heading
            : WrapAngle(FloatAtan2(gunDest.y - unit.m_position.y, gunDest.x - unit.m_position.x) + turn, kPi);
    const float bar = unit.getPrototype()->coupling_distance + passenger->getPrototype()->coupling_distance;
    // The gun's destination is fixed and the vehicle's follows from it. With the gun's at (50, 0),
    // the vehicle at (20, 0) and a bar of 7, it becomes (57, 0) driving forward and (43, 0) in
    // reverse.
    dest = Ahead({gunDest.x, gunDest.y, heading}, bar);
  }
  traffic.setUnitDestination(unit.m_unitID, dest, record.fdfFlags, anchor());
  // Resolved at once, because processUnit reads finalDest again right after this call.
  traffic.updateFinalDestinations(false);
}

}  // namespace logic::squad
