/*
 * Keeps passengers attached to their vehicles while they ride. Prepare optionally boards a new
 * company, records where each passenger and vehicle stand, takes the passengers out of normal
 * traffic and announces them to the display, then runs a Step. Step compares each vehicle with its
 * record and, if it has moved or turned, derives the passenger's new point and heading from it.
 * Any entry erased from m_units must have its record erased too, because the two lists are walked
 * side by side.
 */
#include "logic/Transport/PassengerInTransport.h"

#include <iterator>
#include <list>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/TransportCommands.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Core/Angles.h"
#include "engine/Math/FloatMath.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "zorez/Archive/ArchiveItems.h"

namespace logic::squad {

namespace {

// Bit of "unit_class": a towed unit faces the way its tractor faces.
constexpr int32_t kFacesTractor = 0x1000;
// Bits of a passenger's traffic record (its action flags) while it rides.
constexpr uint32_t kIgnoresNeighbours = TrafficController::kIgnoreNeighbours;
constexpr uint32_t kFinalApproach = TrafficController::kFinalApproach;
constexpr uint32_t kRidesInside = 0x8;

bool IsInfantry(const Unit& unit) { return unit.getPassabilityClass() == Unit::kInfantry; }
bool FacesTractor(const Unit& unit) { return (unit.getPrototype()->unit_class & kFacesTractor) != 0; }

// The direction from a toward b; fallback when they are the same place.
float DirectionOr(common::PointT<float> a, common::PointT<float> b, float fallback) {
  // Two equal points have no direction between them, so the caller supplies the answer for that
  // case.
  return SamePlace(a.x, a.y, b.x, b.y) ? fallback : FloatAtan2(b.y - a.y, b.x - a.x);
}

// Takes a command made with new and hands the raw pointer to the queue; the callers do not touch
// it afterwards.
void Push(dsp::CmdBase* command) { dsp::CmdQueue::getInstance()->PushLocked(command); }

}  // namespace

void PassengerInTransport::StLastFrameInfo::Serialize(kv::Archive& ar) {
  ar.Unnamed(transportPosition).Unnamed(passengerPoint);
}

void PassengerInTransport::Serialize(kv::Archive& ar) {
  ar.BaseClass<MoverBase>(*this)
      .Member("m_bPassengerInside", m_bPassengerInside)
      .Member("m_RecalculationTime", m_RecalculationTime)
      .Member("m_listLastFrameInfo", m_listLastFrameInfo)
      .Member("m_bCreation", m_bCreation);
  // The period drives the schedule and scales the swing in Step, so a loaded value below 1 fails
  // the archive.
  if (ar.IsLoading() && !ar.Failed() && m_RecalculationTime < 1)
    ar.MarkFailed("PassengerInTransport::Serialize", "the stored period is not a positive number of milliseconds");
}

// Spreads the passengers over the vehicles in list order, puts them into their transport state and
// sets towed units behind their tractor.
void PassengerInTransport::boardCompany(CombatState& state, const Company& passengers, const Company& transports) {
  const int32_t p = static_cast<int32_t>(passengers.m_units.size());
  const int32_t v = static_cast<int32_t>(transports.m_units.size());
  if (v == 0) return;
  // Rounded up so that the remainder finds room: 7 units and 3 vehicles give a share of 3, filled
  // as 3, 3 and 1.
  const int32_t share = p / v + (p % v != 0 ? 1 : 0);
  auto next = passengers.m_units.begin();
  for (int32_t vehicleID : transports.m_units) {
    Unit* vehicle = state.GetUnit(vehicleID);
    if (vehicle == nullptr) continue;
    for (int32_t taken = 0; taken < share && next != passengers.m_units.end(); ++next) {
      Unit* passenger = state.GetUnit(*next);
      // The loop header still moves on to the next unit, but taken does not grow, so a missing
      // unit costs the vehicle no seat.
      if (passenger == nullptr) continue;
      ++taken;
      passenger->changeState(UnitPrototype::getInTransportStateIndex(passenger->getPrototype(), true));
      const bool infantry = IsInfantry(*passenger);
      if (!infantry) {
        const Position& at = vehicle->m_position;
        // Both coupling distances add up to the gap between the centres: 2 and 3 put a gun 5
        // behind its tractor.
        const float bar = vehicle->getPrototype()->coupling_distance + passenger->getPrototype()->coupling_distance;
        const float heading = FacesTractor(*passenger) ? at.heading : WrapAngle(at.heading - kPi, kPi);
        state.PlaceUnit(passenger->m_unitID, at.x - bar * FloatCos(at.heading), at.y - bar * FloatSin(at.heading),
                        heading, 0, true);
      }
      vehicle->addPassenger(passenger->m_unitID, infantry);
    }
  }
}

void PassengerInTransport::Prepare() {
  CombatState* state = GetCombatState();
  if (state == nullptr) return;
  // Must come first: the front unit is dereferenced below without a null check.
  SquadBase::RemoveMissingUnits();
  if (m_units.empty()) return;
  const Unit* chosen = state->GetUnit(m_units.front());
  const Company* passengers = state->GetCompany(chosen->m_companyID);
  const Company* transports = passengers ? state->GetCompany(passengers->m_transportCompany) : nullptr;
  if (passengers == nullptr || transports == nullptr) return;
  // Boarding comes before the loop below because that loop records the positions it sets.
  if (m_bCreation) boardCompany(*state, *passengers, *transports);

  float transportDistance = 1.0f;
  // Infantry keeps the distance of 1. For a towed company the first unit's vehicle supplies one
  // value used in every command.
  if ((passengers->GetPrototype()->GetPrimaryUnitPrototype()->unit_class & 0xF) != Unit::kInfantry) {
    const Unit* vehicle = state->GetUnit(chosen->m_transportID);
    transportDistance = vehicle ? vehicle->getPrototype()->coupling_distance : 1.0f;
  }
  m_listLastFrameInfo.resize(m_units.size());

  auto record = m_listLastFrameInfo.begin();
  for (auto it = m_units.begin(); it != m_units.end(); ++it, ++record) {
    Unit* passenger = state->GetUnit(*it);
    if (passenger == nullptr) continue;
    // The starting values from which Step measures movement and takes the direction of the drag.
    record->passengerPoint = {passenger->m_position.x, passenger->m_position.y};
    if (const Unit* vehicle = state->GetUnit(passenger->m_transportID)) record->transportPosition = vehicle->m_position;
    passenger->clearFlags(Unit::kTakesPartInTraffic | Unit::kMoving);
    // A passenger the traffic controller does not know yet (a company created in its
    // transports) has no record to change.
    const auto known = state->m_trafficCtrlr->m_PFData.find(passenger->m_unitID);
    if (known != state->m_trafficCtrlr->m_PFData.end()) {
      // Changes the controller's own record through a reference. Riding inside sets 0x8 and clears
      // the ignore bit; riding outside clears the ignore and final approach bits and leaves 0x8 as
      // it was.
      uint32_t& traffic = known->second.actionFlags;
      if (m_bPassengerInside)
        traffic = (traffic | kRidesInside) & ~kIgnoresNeighbours;
      else
        traffic &= ~(kIgnoresNeighbours | kFinalApproach);
    }

    auto* loading = new dsp::cmd::TransportLoading();
    const bool infantry = IsInfantry(*passenger);
    loading->m_nTrailedLogicalUnitID = passenger->m_unitID;
    loading->m_nTransportLogicalUnitID = passenger->m_transportID;
    loading->m_bEntryPassenger = infantry;
    if (!infantry) loading->m_rPasengerDistance = passenger->getPrototype()->coupling_distance;
    loading->m_rTransportDistance = transportDistance;
    // The vector points from the tractor toward the gun. A gun that faces its tractor needs half a
    // turn added, while one that faces backward already has that direction as its heading.
    const float ideal = passenger->m_position.heading + (FacesTractor(*passenger) ? kPi : 0.0f);
    loading->m_rIdealPassengerVector[0] = FloatCos(ideal);
    loading->m_rIdealPassengerVector[1] = FloatSin(ideal);
    loading->m_bFrontTransport = FacesTractor(*passenger);
    loading->m_bForcedPlayDefaultAnimation = m_bCreation;
    Push(loading);
  }
  Step(*state);
}

// A vehicle that has neither moved nor turned costs nothing more than the comparison. Passengers
// that lost their vehicle are dropped here, record included.
void PassengerInTransport::Step(CombatState& state) {
  // Seconds per period: 50 ms gives 0.05, and so a swing of at most 0.0175 rad per step.
  const float dt = 0.001f * static_cast<float>(m_RecalculationTime);
  auto record = m_listLastFrameInfo.begin();
  for (auto it = m_units.begin(); it != m_units.end() && record != m_listLastFrameInfo.end();) {
    Unit* passenger = state.GetUnit(*it);
    const Unit* vehicle = passenger ? state.GetUnit(passenger->m_transportID) : nullptr;
    if (vehicle == nullptr) {
      it = m_units.erase(it);
      record = m_listLastFrameInfo.erase(record);
      continue;
    }
    const float x = vehicle->m_position.x, y = vehicle->m_position.y;
    const float theta = WrapAngle(vehicle->m_position.heading, kPi);
    const Position& last = record->transportPosition;
    const bool moved = !SamePlace(x, y, last.x, last.y);
    if (!moved && AnglesEqual(last.heading, theta)) {
      ++it;
      ++record;
      continue;
    }

    // With no bar, passengers inside end up exactly on the vehicle's position; for towed ones q is
    // the coupling point behind it.
    const float bar = m_bPassengerInside ? 0.0f : vehicle->getPrototype()->coupling_distance;
    const common::PointT<float> q{x - bar * FloatCos(theta), y - bar * FloatSin(theta)};
    common::PointT<float> point = q;
    float heading = theta;
    const float towBar = passenger->getPrototype()->coupling_distance;
    // Infantry and units without a tow bar skip the trailing and keep q and the vehicle's heading.
    if (!IsInfantry(*passenger) && towBar != 0.0f) {
      // The gun trails toward where it was dragged from; while reversing it swings slowly round.
      float g = DirectionOr(q, record->passengerPoint, passenger->m_position.heading);
      // The direction of travel relative to the nose: about 0 when driving forward and about half
      // a turn when backing up. Beyond a quarter turn counts as reversing.
      const float motion = moved ? WrapAngle(FloatAtan2(y - last.y, x - last.x) - theta, kPi) : 0.0f;
      if (moved && (motion > kHalfPi || motion < -kHalfPi)) {
        float current = WrapAngle(passenger->m_position.heading, kPi);
        // Turns the heading into the trailing direction, which is opposite for a gun that faces
        // its tractor, so that current and target can be compared.
        if (FacesTractor(*passenger)) current = WrapAngle(current - kPi, kPi);
        const float target = theta - kPi;
        const float towardTarget = WrapAngle(target - current, kPi);
        const float swing = kReverseSwing * dt;
        // Limits the turn per step: with 0.1 rad left and a swing of 0.0175 the gun turns by
        // 0.0175, and with 0.01 left it lands on the target.
        g = FloatAbs(towardTarget) > swing ? current + (towardTarget > 0.0f ? swing : -swing) : target;
        auto* loading = new dsp::cmd::TransportLoading();
        loading->m_nTrailedLogicalUnitID = passenger->m_unitID;
        loading->m_nTransportLogicalUnitID = passenger->m_transportID;
        loading->m_rPasengerDistance = towBar;
        loading->m_rTransportDistance = bar;
        loading->m_rIdealPassengerVector[0] = FloatCos(g);
        loading->m_rIdealPassengerVector[1] = FloatSin(g);
        loading->m_bFrontTransport = FacesTractor(*passenger);
        Push(loading);
      }
      g = WrapAngle(g, kPi);
      const float offAxis = WrapAngle(g - theta, kPi);
      // Keeps the gun out of the front half: with theta 0, a trail at 1.0 rad is pushed to a
      // quarter turn on the same side, and one at 2.0 stays.
      if (FloatAbs(offAxis) < kHalfPi) g = offAxis >= 0.0f ? theta + kHalfPi : theta - kHalfPi;
      point = {q.x + towBar * FloatCos(g), q.y + towBar * FloatSin(g)};
      heading = FacesTractor(*passenger) ? WrapAngle(g - kPi, kPi) : g;
    }
    // last refers to this field, so it may be overwritten only after the motion has been worked
    // out.
    record->transportPosition = {x, y, theta};
    // The next step measures the drag from this point, which is what makes the gun follow in a
    // curve.
    record->passengerPoint = point;
    state.SetUnitMoveStart(passenger->m_unitID, point.x, point.y, heading);
    ++it;
    ++record;
  }
}

// Lets go of the passengers of one vehicle and leaves the rest riding.
void PassengerInTransport::OnTransportArrived(int32_t transportID) {
  const CombatState* state = GetCombatState();
  if (state == nullptr) {
    m_units.clear();
    m_listLastFrameInfo.clear();
    return;
  }
  auto record = m_listLastFrameInfo.begin();
  for (auto it = m_units.begin(); it != m_units.end();) {
    const Unit* passenger = state->GetUnit(*it);
    if (passenger == nullptr || passenger->m_transportID == transportID) {
      it = m_units.erase(it);
      // The end checks let the loop finish m_units even if the record list is shorter.
      if (record != m_listLastFrameInfo.end()) record = m_listLastFrameInfo.erase(record);
      continue;
    }
    ++it;
    if (record != m_listLastFrameInfo.end()) ++record;
  }
}

}  // namespace logic::squad
