/*
 * Runs the squads that fight from, around and inside fortifications, and the one that empties
 * them. The attackers adjust which units take part and leave the attack itself to AttackerSimple;
 * a weapon is claimed by writing the squad's id into its m_transportID, where -1 means free. The
 * arranger rebuilds its picture of seats and house units on each pass instead of storing it. Units
 * are held by id and looked up again at each use, since they can vanish between steps.
 */
#include "logic/Fortification/FortificationSquads.h"

#include <algorithm>

#include "app/Random/Random.h"
#include "logic/Combat/CombatState.h"
#include "logic/Fortification/LFortificationManager.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Units/InfantryFireplace.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"

namespace logic::squad {

namespace {

bool Contains(const std::list<int32_t>& list, int32_t id) { return std::find(list.begin(), list.end(), id) != list.end(); }

// A non-null result also proves that state is non-null, so callers test only the manager before
// using state.
LFortificationManager* ManagerOf(const CombatState* state) {
  return state != nullptr ? state->m_poFortificationManager.get() : nullptr;
}

}  // namespace

// --- AttackerInFortification ---------------------------------------------------------------------

AttackerInFortification::~AttackerInFortification() {
  // Occupants that are gone or manned by another squad are also in this map; freeOccupant leaves
  // them alone.
  for (const auto& [occupantID, blocked] : m_BlockedUnitIDs) freeOccupant(occupantID);
}

void AttackerInFortification::Serialize(kv::Archive& ar) {
  ar.BaseClass<AttackerSimple>(*this).Member("m_BlockedUnitIDs", m_BlockedUnitIDs);
}

void AttackerInFortification::freeOccupant(int32_t occupantID) const {
  const CombatState* state = GetCombatState();
  Unit* occupant = state != nullptr ? state->GetUnit(occupantID) : nullptr;
  // The comparison with m_ID keeps this squad from freeing a weapon that another squad has manned.
  if (occupant != nullptr && occupant->m_transportID == m_ID) occupant->m_transportID = -1;
}

// The occupant is only noted here and gets manned in Step. A unit without an occupant still joins
// m_units and is never blocked. Ids are not checked for duplicates, so adding a unit twice lists
// it twice.
void AttackerInFortification::AddUnit(int32_t unitID) {
  const CombatState* state = GetCombatState();
  const LFortificationManager* manager = ManagerOf(state);
  if (manager == nullptr || state->GetUnit(unitID) == nullptr) return;
  const int32_t occupantID = manager->getUnitPosition(unitID, LFortification::kInner).m_nEntityUnitID;
  if (occupantID != -1 && state->GetUnit(occupantID) != nullptr) m_BlockedUnitIDs[occupantID].push_back(unitID);
  m_units.push_back(unitID);
}

void AttackerInFortification::Step(CombatState& state) {
  for (const auto& [occupantID, blocked] : m_BlockedUnitIDs) {
    // The restriction applies even while another squad mans the occupant or the occupant is gone
    // but still listed.
    for (const int32_t unitID : blocked)
      if (Unit* unit = state.GetUnit(unitID)) unit->restrictFor(kFireRestriction, kBlockedFireTime);
    Unit* occupant = state.GetUnit(occupantID);
    // An occupant held by another squad is tried again at each step, so it is taken over once its
    // m_transportID is back to -1.
    if (occupant == nullptr || occupant->m_transportID != -1) continue;
    occupant->m_transportID = m_ID;
    if (!Contains(m_units, occupantID)) m_units.push_back(occupantID);
  }
  // Runs last, so that an occupant manned just now is already in m_units for this step.
  AttackerSimple::Step(state);
}

// An entry survives only while its occupant exists and at least one blocked unit is left. When
// just the occupant is gone, its units stay in m_units and are simply no longer blocked. Without a
// battle, each unit counts as missing and the map is emptied.
void AttackerInFortification::RemoveMissingUnits() {
  AttackerSimple::RemoveMissingUnits();
  const CombatState* state = GetCombatState();
  const auto exists = [state](int32_t id) { return state != nullptr && state->GetUnit(id) != nullptr; };
  for (auto entry = m_BlockedUnitIDs.begin(); entry != m_BlockedUnitIDs.end();) {
    auto& [occupantID, blocked] = *entry;
    blocked.remove_if([&exists](int32_t id) { return !exists(id); });
    if (!blocked.empty() && exists(occupantID)) {
      ++entry;
      continue;
    }
    if (blocked.empty()) freeOccupant(occupantID);
    // The occupant must leave m_units too, or IsFinished would stay false after the last real unit
    // is gone.
    m_units.remove(occupantID);
    // occupantID refers to the key inside the entry, so erasing comes after its last use.
    entry = m_BlockedUnitIDs.erase(entry);
  }
}

// units must be a separate list, as it is searched while m_units shrinks. Example: occupant 7
// blocks 3 and 4. Releasing 3 leaves 7 manned for 4; releasing 4 as well empties the list, so 7 is
// freed, leaves m_units and loses its entry.
void AttackerInFortification::releaseUnits(const std::list<int32_t>& units) {
  const auto released = [&units](int32_t id) { return Contains(units, id); };
  m_units.remove_if(released);
  for (auto entry = m_BlockedUnitIDs.begin(); entry != m_BlockedUnitIDs.end();) {
    auto& [occupantID, blocked] = *entry;
    blocked.remove_if(released);
    if (!blocked.empty()) {
      ++entry;
      continue;
    }
    freeOccupant(occupantID);
    m_units.remove(occupantID);
    entry = m_BlockedUnitIDs.erase(entry);
  }
}

// --- AttackerNearFortification -------------------------------------------------------------------

void AttackerNearFortification::Serialize(kv::Archive& ar) { ar.BaseClass<AttackerSimple>(*this); }

// One id removes one entry: m_units 5, 5, 8 with units 5 becomes 5, 8.
void AttackerNearFortification::removeUnits(const std::list<int32_t>& units) {
  for (const int32_t id : units) {
    const auto found = std::find(m_units.begin(), m_units.end(), id);
    if (found != m_units.end()) m_units.erase(found);
  }
}

// --- FirepointsAttacker --------------------------------------------------------------------------

void FirepointsAttacker::Serialize(kv::Archive& ar) {
  ar.BaseClass<AttackerSimple>(*this).Member("m_iSeaterID", m_iSeaterID);
}

void FirepointsAttacker::FindEnemiesAround(std::vector<int32_t>& out, const Unit& unit) const {
  // Cleared before the checks, so a fire place without a live seated unit yields an empty list and
  // not the caller's old one.
  out.clear();
  const auto* place = dynamic_cast<const InfantryFireplace*>(&unit);
  const CombatState* state = GetCombatState();
  const Unit* seated = place != nullptr && state != nullptr ? state->GetUnit(place->getOccupantID()) : nullptr;
  if (seated != nullptr) AttackerSimple::FindEnemiesAround(out, *seated);
}

// --- FirepointArranger ---------------------------------------------------------------------------

void FirepointArranger::Serialize(kv::Archive& ar) {
  ar.BaseClass<SquadBase>(*this).Member("m_nFortification", m_nFortification);
}

InfantryFireplace* FirepointArranger::fireplace(int32_t unitID) const {
  const CombatState* state = GetCombatState();
  // The cast turns both a missing unit and a unit of another kind into null, so callers need a
  // single test.
  return state != nullptr ? dynamic_cast<InfantryFireplace*>(state->GetUnit(unitID)) : nullptr;
}

void FirepointArranger::Stop() {
  RemoveMissingUnits();
  for (const int32_t id : m_units)
    if (InfantryFireplace* place = fireplace(id)) place->release();
}

std::vector<FirepointArranger::Fireplace> FirepointArranger::collectFireplaces() const {
  std::vector<Fireplace> places;
  for (const int32_t id : m_units)
    if (const InfantryFireplace* place = fireplace(id)) places.emplace_back(id, place->getPendingDamageSum());
  // The sort is stable because seatUnits picks by index: the order among equal damages decides
  // which fire place is taken.
  std::stable_sort(places.begin(), places.end(), [](const Fireplace& a, const Fireplace& b) { return a.second > b.second; });
  return places;
}

void FirepointArranger::transferDamage(std::list<int32_t>& house) {
  const CombatState* state = GetCombatState();
  for (const int32_t id : m_units) {
    InfantryFireplace* place = fireplace(id);
    if (place == nullptr || !place->hasPendingDamage()) continue;
    // state needs no test here, since fireplace returns null without a battle. The search starts
    // at the head each time, so one unit takes the damage of several fire places until it dies.
    const auto target = std::find_if(house.begin(), house.end(), [state](int32_t unitID) { return state->GetUnit(unitID) != nullptr; });
    if (target != house.end()) {
      // Copied, because house.remove erases the very element that target points to.
      const int32_t unitID = *target;
      Unit* unit = state->GetUnit(unitID);
      place->applyPendingDamage(*unit);
      if (unit->m_HP <= 0) house.remove(unitID);
    }
    place->release();
  }
}

void FirepointArranger::seatUnits(const std::list<int32_t>& house, std::vector<Fireplace>& free) {
  CombatState* state = GetCombatState();
  for (const int32_t unitID : house) {
    if (free.empty()) break;
    const int32_t largest = free.front().second;
    // Counts the fire places tied for the largest damage. With 40, 40, 10 the group is 2 and one
    // of the first two is drawn; the remaining 40, 10 gives a group of 1, taken without a draw, so
    // the battle's generator does not advance.
    const auto group = static_cast<int32_t>(
        std::find_if(free.begin(), free.end(), [largest](const Fireplace& f) { return f.second != largest; }) - free.begin());
    const int32_t chosen = group == 1 ? 0 : state->m_random->NextInRange(0, group);
    if (InfantryFireplace* place = fireplace(free[static_cast<size_t>(chosen)].first)) place->assignOccupant(unitID);
    free.erase(free.begin() + chosen);
  }
}

void FirepointArranger::arrange() {
  RemoveMissingUnits();
  const CombatState* state = GetCombatState();
  if (state == nullptr) return;
  const LFortificationManager* manager = ManagerOf(state);
  // Collected before transferDamage releases the damaged fire places, so seating still ranks them
  // by the damage they had. Occupied ones are included until the loop below strikes them out.
  std::vector<Fireplace> free = collectFireplaces();
  // Without a manager nobody sits in the house: the seats are still checked.
  std::list<int32_t> house = manager != nullptr ? manager->getLoadedUnits(m_nFortification) : std::list<int32_t>{};
  if (!house.empty()) transferDamage(house);
  for (const int32_t id : m_units) {
    InfantryFireplace* place = fireplace(id);
    if (place == nullptr) continue;
    place->checkOccupant();
    const int32_t seated = place->getOccupantID();
    if (seated == -1 || state->GetUnit(seated) == nullptr) continue;
    // A validly taken seat leaves free and its unit leaves house, so that neither is assigned
    // twice. A seat whose unit is gone stays available.
    free.erase(std::remove_if(free.begin(), free.end(), [id](const Fireplace& f) { return f.first == id; }), free.end());
    house.remove(seated);
  }
  seatUnits(house, free);
}

// --- FortificationLeave --------------------------------------------------------------------------

void FortificationLeave::Serialize(kv::Archive& ar) {
  ar.BaseClass<SquadBase>(*this).Member("m_bInitialized", m_bInitialized);
}

// Works in two passes: the entrances are read while the units still hold their positions, and only
// then are the positions given up.
void FortificationLeave::Prepare() {
  CombatState* state = GetCombatState();
  LFortificationManager* manager = ManagerOf(state);
  if (manager == nullptr) return;
  bool directed = false;
  for (const int32_t unitID : m_units) {
    if (state->GetUnit(unitID) == nullptr || !state->m_trafficCtrlr) continue;
    const LFortPosition& entrance = manager->getUnitPosition(unitID, LFortification::kDoor);
    // -1 marks an entrance without correction; such a unit gets no destination here but is still
    // released below.
    if (entrance.m_fLeaveCorrection == -1.0f) continue;
    const Position& at = entrance.m_Position;
    state->m_trafficCtrlr->setUnitDestination(unitID, at, 1, {at.x, at.y});
    directed = true;
  }
  // Updated once after all destinations are set. directed is true only if the traffic controller
  // exists, so it needs no further test.
  if (directed) state->m_trafficCtrlr->updateFinalDestinations(true);
  for (const int32_t unitID : m_units) {
    const Unit* unit = state->GetUnit(unitID);
    // A unit that holds no position is left as it is, with its state unchanged.
    if (unit == nullptr || manager->getPositionRef(unitID) == nullptr) continue;
    manager->releaseUnit(unitID);
    state->SetUnitState(unitID, UnitPrototype::getFastestStateIndex(unit->getPrototype(), true), 0);
  }
  m_bInitialized = true;
}

}  // namespace logic::squad
