// The occupation records: a unit arrives at its position, leaves it or dies, and the map entity
// under a fortification is destroyed.
#include <algorithm>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/FortificationCommands.h"
#include "logic/Combat/CombatState.h"
#include "logic/Fortification/LFortificationManager.h"
#include "logic/Movement/Grid.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Units/Modifiers.h"
#include "logic/Units/Unit.h"

namespace logic {

namespace {

// Unit flags an occupant of a house trades: it takes no damage and vanishes on death, while it
// leaves the traffic and stops moving.
constexpr uint32_t kInsideFlags = Unit::kNotANeighbour;
// confirmOccupation sets these only for type 1 fortifications, while releaseUnit clears them for
// every unit, whatever it stood in.
constexpr uint32_t kHouseFlags = Unit::kTakesNoDamage | Unit::kDisappearsOnDeath;
constexpr uint32_t kOutsideFlags = Unit::kTakesPartInTraffic | Unit::kMoving;
// A unit entering a house is held still while it settles in.
constexpr uint32_t kAllRestrictions = 15;
// Two seconds, counted from the moment confirmOccupation records the arrival.
constexpr int32_t kHouseEntryRestrictionMs = 2000;

// Takes a freshly allocated command, fills in the shared fields and hands it to the queue; callers
// neither keep nor delete the pointer.
void PushUnitCommand(dsp::cmd::FortUnitCommand* command, int32_t unitID, bool house) {
  command->m_nUnitID = unitID;
  command->m_bClosedFort = house;
  dsp::CmdQueue::getInstance()->PushLocked(command);
}

template <class Map>
void EraseFirstOfHouse(Map& map, int32_t fortID) {
  // Removes at most one entry, the first in map order that belongs to the house, and steps over
  // null entries.
  auto found = std::find_if(map.begin(), map.end(), [fortID](const auto& entry) {
    return entry.second && entry.second->m_nFortID == fortID;
  });
  if (found != map.end()) map.erase(found);
}

}  // namespace

// Turns a planned reference into an actual occupation. bLoaded lets this succeed once per
// reference, so a repeated call neither applies modifiers again nor sends a second FortOccupy. It
// refuses when the inner position has no kind or its map entity has been destroyed since planning.
bool LFortificationManager::confirmOccupation(int32_t unitID) {
  CombatState* state = GetCombatState();
  Unit* unit = state != nullptr ? state->GetUnit(unitID) : nullptr;
  StPositionRef* ref = m_conPosReferences.Find(unitID);
  if (unit == nullptr || ref == nullptr || ref->bLoaded) return false;
  const LFortPosition& inner = getUnitPosition(unitID, LFortification::kInner);
  if (inner.m_nKind == -1 || inner.m_nMapEntityID == kDestroyedMapEntity) return false;

  // A door value of -1.0f means no correction. releaseUnit moves the unit on leaving only if this
  // flag is set and the door still has a value.
  ref->bNeedCorrection = getUnitPosition(unitID, LFortification::kDoor).m_fLeaveCorrection != -1.0f;
  ref->bLoaded = true;
  const bool house = getFortification(ref->nFortNumberInVector).getType() == 1;
  unit->setFlags(kInsideFlags);
  if (house) {
    unit->setFlags(kHouseFlags);
    unit->clearFlags(kOutsideFlags);
  }
  for (const int32_t index : inner.m_vecModifierIndices) {
    if (index < 0) continue;
    // A modifier the unit already carries is not applied a second time.
    if (!modifier::IsModifierAppliedByIndex(index, *state, unitID, modifier::MT_UNIT))
      modifier::ApplyModifierByIndex(index, *state, unitID, modifier::MT_UNIT, 1);
  }
  if (house) unit->restrictFor(kAllRestrictions, kHouseEntryRestrictionMs);
  registerHouseCompany(*unit);
  PushUnitCommand(new dsp::cmd::FortOccupy(), unitID, house);
  return true;
}

// The first unit of a company to arrive registers the house and reports its state; for those that
// follow, the company is already in the map and nothing is sent. The map stores a plain pointer,
// so it does not keep the house alive.
void LFortificationManager::registerHouseCompany(const Unit& unit) {
  const StPositionRef* ref = m_conPosReferences.Find(unit.m_unitID);
  if (ref == nullptr || m_SimpleCompanyFort.count(unit.m_companyID) != 0) return;
  LFortification* fortification = findFortification(getFortification(ref->nFortNumberInVector).m_nFortID);
  auto* house = fortification != nullptr && fortification->getType() == 1
                    ? dynamic_cast<LFortificationHouse*>(fortification)
                    : nullptr;
  if (house == nullptr) return;
  m_SimpleCompanyFort[unit.m_companyID] = house;
  pushHouseState(true, house->getFirstMapEntity(), unit.m_companyID);
}

// Undoes what confirmOccupation did and queues the ID in m_UnregisteredUnitIDs. The reference
// itself stays in the table, which the position lookups here depend on. For a unit that no longer
// exists only the queuing happens.
void LFortificationManager::releaseUnit(int32_t unitID) {
  const StPositionRef* ref = m_conPosReferences.Find(unitID);
  if (ref == nullptr) return;
  CombatState* state = GetCombatState();
  if (Unit* unit = state != nullptr ? state->GetUnit(unitID) : nullptr) {
    const LFortPosition& door = getUnitPosition(unitID, LFortification::kDoor);
    if (door.m_fLeaveCorrection != -1.0f && ref->bNeedCorrection && state->m_trafficCtrlr) {
      // The unit is put at its final traffic destination, including that heading, while its inside
      // flags are still set.
      const Position goal = state->m_trafficCtrlr->getUnitData(unitID).finalDest;
      state->PlaceUnit(unitID, goal.x, goal.y, goal.heading, 0, true);
    }
    unit->clearFlags(kInsideFlags | kHouseFlags);
    unit->setFlags(kOutsideFlags);
    for (const int32_t index : getUnitPosition(unitID, LFortification::kInner).m_vecModifierIndices)
      modifier::RevertModifierByIndex(index, *state, unitID, modifier::MT_UNIT);
    // A unit that was planned but never arrived is reported with house false, even if its
    // fortification is of type 1.
    const bool house = ref->bLoaded && getFortification(ref->nFortNumberInVector).getType() == 1;
    PushUnitCommand(new dsp::cmd::FortLeave(), unitID, house);
  }
  m_UnregisteredUnitIDs.push_back(unitID);
}

// Without a combat state every reference counts as dead.
void LFortificationManager::purgeDeadReferences() {
  const CombatState* state = GetCombatState();
  std::vector<int32_t> dead;  // released after the walk: a release never changes the table, but
                              // nothing here depends on that
  for (auto it = m_conPosReferences.begin(); it != m_conPosReferences.end(); ++it)
    if (state == nullptr || state->GetUnit(it.id()) == nullptr) dead.push_back(it.id());
  for (const int32_t unitID : dead) releaseUnit(unitID);
}

// Lists only living units whose arrival was confirmed, in table order; units still on their way
// are left out. An unknown fortification gives an empty list.
std::list<int32_t> LFortificationManager::getLoadedUnits(int32_t fortID) const {
  std::list<int32_t> loaded;
  const int32_t number = findFortificationIndex(fortID);
  const CombatState* state = GetCombatState();
  if (number < 0 || state == nullptr) return loaded;
  for (auto it = m_conPosReferences.begin(); it != m_conPosReferences.end(); ++it) {
    const StPositionRef& ref = it.value();
    if (ref.nFortNumberInVector == number && ref.bLoaded && state->GetUnit(it.id()) != nullptr)
      loaded.push_back(it.id());
  }
  return loaded;
}

// An entity found in m_DecorationFortHouse brings down its whole house and ends there. Any other
// entity is offered to each fortification that is not of type 1, and only the positions it closes
// cost their occupants.
void LFortificationManager::onMapEntityDestroyed(int32_t entityID, int32_t attackerCombatantID) {
  CombatState* state = GetCombatState();
  if (state == nullptr) return;

  auto decoration = m_DecorationFortHouse.find(entityID);
  if (decoration != m_DecorationFortHouse.end()) {
    LFortificationHouse* house = decoration->second.get();
    m_DecorationFortHouse.erase(decoration);
    if (house == nullptr) return;
    house->checkFirepoints(*state);
    EraseFirstOfHouse(m_FirePointlCompanyFortHouse, house->m_nFortID);
    EraseFirstOfHouse(m_SimpleCompanyFort, house->m_nFortID);
    house->markPositionsDestroyed();
    for (auto it = m_conPosReferences.begin(); it != m_conPosReferences.end();) {
      // Only confirmed occupants die; units still walking to the house keep their references and
      // live. The comparison uses nFortID, which occupyWithCompanies leaves alone when it blanks
      // the two numbers.
      if (it.value().nFortID != house->m_nFortID || !it.value().bLoaded) {
        ++it;
        continue;
      }
      KillFortificationUnit(*state, it.id(), attackerCombatantID, Unit::kDisappearsOnDeath);
      it = m_conPosReferences.Erase(it);
    }
    return;
  }

  const bool killOccupants =
      state->m_grid && (state->m_grid->getMapEntityData(entityID).entityProperties & kEntityHasDeadBody) != 0;
  for (size_t i = 0; i < m_conFortifications.size(); ++i) {
    LFortification& fortification = *m_conFortifications[i];
    if (fortification.getType() == 1) continue;
    if (!fortification.onMapEntityDestroyed(entityID, killOccupants, *state)) continue;
    for (auto it = m_conPosReferences.begin(); it != m_conPosReferences.end();) {
      const StPositionRef& ref = it.value();
      const bool closed = fortification.getPosition(ref.nPosNumberInVector, LFortification::kInner).m_nMapEntityID ==
                          kDestroyedMapEntity;
      // An occupant dies only if its own position is closed: when just position 2 of 4 is
      // destroyed, the loaded unit there is killed and those on 0, 1 and 3 stay.
      if (ref.nFortID != fortification.m_nFortID || !ref.bLoaded || !closed) {
        ++it;
        continue;
      }
      KillFortificationUnit(*state, it.id(), attackerCombatantID, Unit::kDisappearsOnDeath);
      // The reference goes only after the kill, which still reads the unit ID through the
      // iterator; Erase then supplies the next entry, so the loop must not advance again.
      it = m_conPosReferences.Erase(it);
    }
  }
}

}  // namespace logic
