// TransportUnloading when the passengers cannot ride on to their destination: they step out where
// their vehicles stand, and the vehicles drive off toward their side's nearest reinforcement point
// and vanish there.
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/TransportCommands.h"
#include "logic/Core/Angles.h"
#include "engine/Math/FloatMath.h"
#include "logic/Orders/GridSegmentWalker.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/OrderBase.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Transport/TransportMover.h"
#include "logic/Transport/TransportTaskForceHelpers.h"
#include "logic/Transport/TransportTaskForces.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"

namespace logic::taskforce {

using namespace transport;

namespace {

// Mover settings of the drive away: squared radius and game ms.
constexpr float kArriveRegionRadiusQuad = 225.0f;
// Much longer than the 2000 ms used for the unloading drive: here it is 25 seconds of game time.
constexpr int32_t kBeforeArriveDelay = 25000;
constexpr int32_t kCommonReverseArriveDelay = 15000;
// The vehicles' passability type, and the obstacles that block their way away (large obstacles of
// that layer; small ones are driven around).
constexpr int32_t kVehicleLayer = 2;
constexpr int32_t kBlockingObstacle = 0x4;
constexpr int32_t kSmallObstacle = 0x800000;

bool WayBlocked(const CombatState& state, common::PointT<float> from, common::PointT<float> to) {
  // Without cell data no way counts as blocked, so sendVehiclesAway keeps its first target.
  if (state.m_pSegmentCells == nullptr) return false;
  return GridSegmentWalker(*state.m_pSegmentCells).walk(from.x, from.y, to.x, to.y, kBlockingObstacle, kSmallObstacle);
}

}  // namespace

void TransportUnloading::setPassengersDown(CombatState& state, Company& passengers) {
  if (order::OrderBase* order = CurrentOrder(state, passengers)) {
    // Kept for isSameType, which compares this position to tell whether a new rule has the same
    // destination.
    m_rDestinationLayoutPosition = order->getDestination().getReference();
    // Only the two transport orders are reported complete. If the company already has another
    // order, such as a move, that one has to stay open.
    if (OrderOfType(order, order::kOrderTransportLoading, order::kOrderTransportUnloading) != nullptr)
      order->setCompanyComplete(passengers.m_companyID, true);
  }
  if (HasState(passengers, kCarried) || HasState(passengers, kPartlyAboard)) passengers.ChangeState(0, kCarriedStates);
  passengers.m_transportCompany = -1;
  // From here on the vehicles only drive off, so IsReplaceableBy may let another rule in although
  // their mover is still at work.
  if (state.GetCompany(m_nTransportCompanyID) != nullptr) m_bAllowSplit = true;
  // Gives up the passenger role, so later steps and finishUnloading no longer treat this company
  // as cargo. The loop below works on the reference and does not need the id.
  m_nPassengerCompanyID = -1;

  const bool infantry = IsInfantry(passengers);
  for (const int32_t id : passengers.m_units) {
    Unit* passenger = state.GetUnit(id);
    if (passenger == nullptr) continue;
    // Done before the vehicle is looked up, so units already on foot get their fastest state too.
    // A unit without a vehicle is finished after this.
    state.SetUnitState(id, UnitPrototype::getFastestStateIndex(passenger->getPrototype(), true), 0);
    Unit* vehicle = state.GetUnit(passenger->m_transportID);
    if (vehicle == nullptr) continue;
    // The unit stands on the map by itself again, so it has to take part in traffic and count as a
    // neighbour to others.
    passenger->setFlags(Unit::kTakesPartInTraffic | Unit::kMoving);
    passenger->clearFlags(Unit::kNotANeighbour);
    vehicle->removePassenger(id, true);
    // Nothing here deletes the command; it is handed over to the queue. The position is read after
    // removePassenger, so it is where the unit stands once it is out.
    auto* leaving = new dsp::cmd::TransportLeaving();
    leaving->m_nTransportLogicalUnitID = vehicle->m_unitID;
    leaving->m_nTrailedLogicalUnitID = id;
    leaving->m_PassengerPosition[0] = passenger->m_position.x;
    leaving->m_PassengerPosition[1] = passenger->m_position.y;
    leaving->m_PassengerPosition[2] = passenger->m_position.heading;
    leaving->m_bInfantry = infantry;
    dsp::CmdQueue::getInstance()->PushLocked(leaving);
  }
}

void TransportUnloading::sendVehiclesAway(CombatState& state, Company& transports) {
  if (transports.m_transportCompany != -1) transports.m_transportCompany = -1;
  // Reported complete at the start of the drive, so the group's order does not wait for vehicles
  // that are leaving.
  if (order::OrderBase* order = CurrentOrder(state, transports)) order->setCompanyComplete(transports.m_companyID, true);

  std::unique_ptr<Shape> shape = MakeCompanyAbsoluteShape(transports.m_companyID);
  const Position anchor = shape->getPosition();
  const common::PointT<float> from{anchor.x, anchor.y};
  // Starts out as the vehicles' own position. Without a scenario tracker it stays there, and the
  // anchor's heading is used because two equal points give no direction.
  common::PointT<float> point = from;
  if (state.m_scenarioTracker != nullptr)
    point = *state.m_scenarioTracker->findNearestReinforcementPoint(transports.m_combatantID, &from, nullptr,
                                                                    transports.getMapLayerIndex());
  // Only the direction toward the reinforcement point is used. From (100, 100) to (100, 300) the
  // angle is atan2(200, 0), a quarter turn, so the target lies kLeaveDistance along positive y,
  // however far away the point itself is.
  const float heading = Point2Equal(point, from) ? anchor.heading : FloatAtan2(point.y - from.y, point.x - from.x);
  const float cx = FloatCos(heading), sy = FloatSin(heading);
  const UnitPrototype* vehicle = transports.getUnitPrototype();
  const float radius = vehicle != nullptr ? vehicle->radius : 0.0f;
  auto passable = [&](float x, float y) { return state.FindPassablePoint(kVehicleLayer, x, y, radius, from.x, from.y); };

  common::PointT<float> target = passable(from.x + kLeaveDistance * cx, from.y + kLeaveDistance * sy);
  // Pulls the target back until the straight way is clear. After kLeaveTries attempts the last
  // target is used even if the way is still blocked.
  for (int32_t tries = 0; tries < kLeaveTries && WayBlocked(state, from, target); ++tries) {
    // kLeaveStepBack back toward the anchor, never past it.
    const float dx = from.x - target.x, dy = from.y - target.y;
    // Measured anew in each pass, because the passable point found may differ from the one asked
    // for. If kLeaveStepBack were 10, a length of 40 would give a step of 0.25, and a length of 8
    // a step of 1, which lands on the anchor. A length of zero also takes the second branch and
    // avoids the division.
    const float length = FloatSqrt(dx * dx + dy * dy);
    const float step = length > kLeaveStepBack ? kLeaveStepBack / length : 1.0f;
    target = passable(target.x + dx * step, target.y + dy * step);
  }
  // Moves the vehicles' present arrangement to the target as a whole, so they do not all head for
  // one spot.
  shape->setPosition(target.x, target.y, heading);

  auto mover = std::make_unique<squad::TransportMover>(kLeaveMoverFlags);
  mover->m_CommonReverseArriveDelay = kCommonReverseArriveDelay;
  mover->setUnitsOfCompany(transports.m_companyID);
  mover->setShape(std::move(shape));
  mover->m_rArriveRegionRadiusQuad = kArriveRegionRadiusQuad;
  mover->m_BeforeArriveDelay = kBeforeArriveDelay;
  // Uses the same member as the unloading drive, so Step and UpdateOrderCompletion remove this
  // mover by the same rules once it is finished.
  m_pTransportMover = dynamic_cast<squad::TransportMover*>(addSquad(std::move(mover)));
}

}  // namespace logic::taskforce
