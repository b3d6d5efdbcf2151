// The transport mover's bookkeeping of its vehicles: what happens when one is done, the read and
// take passes over the arrived vehicles, giving vehicles up and removing them, the immunity rule
// and the clean-up when the mover goes.
#include <algorithm>
#include <list>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "engine/Math/FloatMath.h"
#include "logic/Movement/Path.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Transport/TransportMover.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"

namespace logic::squad {

namespace {

// A passenger company that has its vehicles and needs them all, as the unloading marks it.
constexpr uint32_t kStatePassengersNeedAll = 0x20;
// Soldiers per vehicle when the immunity rule counts vehicles.
constexpr int32_t kSoldiersPerVehicle = 8;

bool Contains(const std::list<int32_t>& list, int32_t id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

// The vehicles outlive the mover, so the flags it set on them are taken back here while there is
// still a battle to look them up in; without one, only the path and the shape are freed.
TransportMover::~TransportMover() {
  m_path.reset();
  CombatState* state = GetCombatState();
  if (state != nullptr) {
    for (int32_t id : std::list<int32_t>(m_listForUnsetIgnorDamageWhenUnitUnnecessary)) {
      Unit* unit = state->GetUnit(id);
      if (unit == nullptr) continue;
      unsetIgnoreDamage(*unit);
      // A vehicle still driving or waiting for its hand-over keeps kDisappearsOnDeath; one that
      // has left both lists loses it.
      if (!isDrivenOrArrived(id)) unit->clearFlags(Unit::kDisappearsOnDeath);
      if (livingFirstPassenger(*unit) != nullptr) continue;
      // An empty vehicle goes when another vehicle of its company still carries passengers.
      const Company* company = state->GetCompany(unit->m_companyID);
      if (company == nullptr) continue;
      for (int32_t otherID : company->m_units) {
        const Unit* other = otherID == id ? nullptr : state->GetUnit(otherID);
        if (other != nullptr && livingFirstPassenger(*other) != nullptr) {
          // One loaded sister vehicle is enough. The break also keeps the loop from reading the
          // company's unit list again after the kill.
          removeUnit(id, true, true);
          break;
        }
      }
    }
  }
  m_pPassengerShape.reset();
}

void TransportMover::RemoveMissingUnits() {
  const CombatState* state = GetCombatState();
  if (state != nullptr)
    m_units.remove_if([state](int32_t id) {
      // An id without a unit stays in the list at this point; the base class call below deals with
      // those.
      const Unit* unit = state->GetUnit(id);
      return unit != nullptr && unit->m_HP <= 0;
    });
  MoverBase::RemoveMissingUnits();
}

bool TransportMover::isDrivenOrArrived(int32_t unitID) const {
  return Contains(m_units, unitID) || Contains(m_listArrivedUnitIDs, unitID);
}

// Only the front passenger counts: the result is null when there is none, when its id is unknown
// or when its hit points are 0 or less. It needs a battle, so callers check for one first.
const Unit* TransportMover::livingFirstPassenger(const Unit& vehicle) const {
  if (vehicle.m_Passagers.empty()) return nullptr;
  const Unit* passenger = GetCombatState()->GetUnit(vehicle.m_Passagers.front());
  return passenger != nullptr && passenger->m_HP > 0 ? passenger : nullptr;
}

void TransportMover::killUnit(Unit& unit) { unit.ApplyDamage(unit.m_HP + 1, nullptr, false); }

// A given-up vehicle only gets its death flag: it is neither counted nor queued, and it leaves the
// common timeout alone.
void TransportMover::onUnitFinished(Unit* unit, bool givenUp) {
  if (unit == nullptr) return;
  if (!givenUp) ++m_nAmountOfArrivedUnits;
  m_bAnyUnitArrivedTrigger = true;
  if (givenUp) {
    unit->setFlags(Unit::kDisappearsOnDeath);
    return;
  }
  if (m_SquadMovingFlags & kVanishOnArrival) {
    unit->setFlags(Unit::kDisappearsOnDeath);
    // Immunity has to go before the damage is dealt. Where the company rule keeps it, the vehicle
    // survives this kill.
    unsetIgnoreDamage(*unit);
    killUnit(*unit);
  } else {
    unit->clearFlags(Unit::kDisappearsOnDeath);
    m_listArrivedUnitIDs.push_back(unit->m_unitID);
    if (m_SquadMovingFlags & kImmuneWhileDriving) {
      unit->clearFlags(Unit::kTakesNoDamage);
      // Off this list, the vehicle is passed over by the immunity steps of setUnitUnnecessary and
      // the destructor.
      m_listForUnsetIgnorDamageWhenUnitUnnecessary.remove(unit->m_unitID);
    }
  }
  if (m_units.empty()) m_CommonReverseArriveTime = 0;
}

// A vehicle without a company keeps its flag unchanged, while one whose company has no passenger
// company always loses it.
void TransportMover::unsetIgnoreDamage(Unit& unit) {
  const CombatState& state = *GetCombatState();
  const Company* company = state.GetCompany(unit.m_companyID);
  if (company == nullptr) return;
  const Company* passengers = state.GetCompany(company->m_transportCompany);
  if (passengers == nullptr) {
    unit.clearFlags(Unit::kTakesNoDamage);
    return;
  }
  const int32_t carried = static_cast<int32_t>(passengers->m_units.size());
  const bool infantry = (passengers->GetPrototype()->GetPrimaryUnitPrototype()->unit_class & 0xF) == Unit::kInfantry;
  // Rounds up: 17 soldiers give (17 + 7) / 8 = 3 vehicles, so a marked company of exactly 3 keeps
  // its immunity and one of 4 loses it. Other passengers count one vehicle each.
  const int32_t needed = infantry ? (carried + kSoldiersPerVehicle - 1) / kSoldiersPerVehicle : carried;
  const bool keep = (passengers->m_companyState & kStatePassengersNeedAll) != 0 &&
                    static_cast<int32_t>(company->m_units.size()) == needed;
  if (!keep) unit.clearFlags(Unit::kTakesNoDamage);
}

int32_t TransportMover::popArrivedUnit(bool take) {
  const CombatState& state = *GetCombatState();
  if (take) {
    if (m_listArrivedUnitIDs.empty()) return -1;
    const int32_t id = m_listArrivedUnitIDs.front();
    m_listArrivedUnitIDs.pop_front();
    // The id is already off the list, so a vanished vehicle is dropped here. The -1 ends the
    // caller's loop, and the ids behind it wait for the next hand-over.
    return state.GetUnit(id) != nullptr ? id : -1;
  }
  if (m_listArrivedUnitIDs.empty()) {
    m_bCopyingArrivedTriggerBegan = false;
    m_listArrivedUnitIDsCopy.clear();
    return -1;
  }
  // The copy is made once per pass, so a vehicle arriving meanwhile is first seen in the next one.
  // With 5 and 7 arrived, the calls give 5, 7, -1 and then 5 again.
  if (!m_bCopyingArrivedTriggerBegan) {
    m_listArrivedUnitIDsCopy = m_listArrivedUnitIDs;
    m_bCopyingArrivedTriggerBegan = true;
  }
  if (m_listArrivedUnitIDsCopy.empty()) {
    m_bCopyingArrivedTriggerBegan = false;
    return -1;
  }
  const int32_t id = m_listArrivedUnitIDsCopy.front();
  m_listArrivedUnitIDsCopy.pop_front();
  return state.GetUnit(id) != nullptr ? id : -1;
}

bool TransportMover::setUnitUnnecessary(int32_t unitID, int32_t mode) {
  CombatState& state = *GetCombatState();
  if (Contains(m_listForUnsetIgnorDamageWhenUnitUnnecessary, unitID)) {
    m_listForUnsetIgnorDamageWhenUnitUnnecessary.remove(unitID);
    if (Unit* unit = state.GetUnit(unitID)) {
      // Cleared directly, not through unsetIgnoreDamage, whose company rule could keep the flag
      // and leave an empty vehicle alive after removeUnit.
      unit->clearFlags(Unit::kTakesNoDamage);
      if (!isDrivenOrArrived(unitID)) unit->clearFlags(Unit::kDisappearsOnDeath);
      if (livingFirstPassenger(*unit) == nullptr) removeUnit(unitID, true, true);
    }
  }
  if (mode == 1) {
    // This also stops a vehicle just removed above from being killed a second time.
    if (!isDrivenOrArrived(unitID)) return false;
    Unit* unit = state.GetUnit(unitID);
    // Unlike livingFirstPassenger, this does not look at hit points: the passenger's unit only has
    // to exist.
    if (unit != nullptr && !unit->m_Passagers.empty() && state.GetUnit(unit->m_Passagers.front()) != nullptr)
      return true;
    if (unit != nullptr) unit->setFlags(Unit::kDisappearsOnDeath);
    removeUnit(unitID, true, true);
    return false;
  }
  if (mode != 2) return false;
  Unit* unit = state.GetUnit(unitID);
  if (unit == nullptr) return false;
  const common::PointT<float> from{unit->m_position.x, unit->m_position.y};
  common::PointT<float> point = from;
  // The nearest point by a path on the vehicle's own layer, as the unloading task force's drive-away.
  if (state.m_scenarioTracker)
    point = *state.m_scenarioTracker->findNearestReinforcementPoint(unit->getCombatantId(), &from, nullptr,
                                                                    unit->getPrototype()->getMapLayerIndex());
  // With no tracker, or when already at the point, there is no direction to compute, so the
  // vehicle's own heading serves.
  const float heading = SamePlace(point.x, point.y, from.x, from.y) ? unit->m_position.heading
                                                                    : FloatAtan2(point.y - from.y, point.x - from.x);
  const Position here{from.x, from.y, heading};
  m_listUnnecessaryUnitIDs.push_back(unitID);
  m_listOfUnitsAdditionalInfoOfUnnecessaryUnits.emplace(unitID, newRecord(*unit, here));
  // The reinforcement point gives only the direction: from (0, 0) toward (100, 0) the heading is 0
  // and the goal (150, 0), beyond the point itself.
  const Position away{from.x + kLeaveDistance * FloatCos(heading), from.y + kLeaveDistance * FloatSin(heading),
                      heading};
  state.m_trafficCtrlr->setUnitDestination(unitID, away, 1, anchor());
  state.m_trafficCtrlr->updateFinalDestinations(false);
  return false;
}

// Forgetting comes first, so the mover holds no record of the vehicle by the time it is damaged.
// Ids absent from a list are harmless, and the list of vehicles made immune is left to the
// callers.
void TransportMover::removeUnit(int32_t unitID, bool forget, bool kill) {
  if (forget) {
    m_units.remove(unitID);
    m_listOfUnitsAdditionalInfo.erase(unitID);
    m_listUnnecessaryUnitIDs.remove(unitID);
    m_listArrivedUnitIDs.remove(unitID);
    m_listOfUnitsAdditionalInfoOfUnnecessaryUnits.erase(unitID);
  }
  if (!kill) return;
  if (Unit* unit = GetCombatState()->GetUnit(unitID)) {
    unsetIgnoreDamage(*unit);
    killUnit(*unit);
  }
}

}  // namespace logic::squad
