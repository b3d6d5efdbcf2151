/*
 * Common groundwork of the loader squads: it halts the soldiers or guns through the traffic
 * controller and later takes those that are aboard or gone out of m_units. That list is the
 * squad's measure of progress, since IsFinished holds once it is empty.
 */
#include "logic/Combat/CombatState.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Transport/TransportLoaders.h"
#include "logic/Transport/TransportSquadHelpers.h"
#include "logic/Units/Unit.h"
#include "zorez/Archive/ArchiveItems.h"

namespace logic::squad {

namespace {
// Added to a stopped unit's destination flags: the destination is where it stands.
constexpr uint32_t kStopHere = 0x4;
}  // namespace

void TransportLoaderBase::Serialize(kv::Archive& ar) {
  ar.BaseClass<MoverBaseEx>(*this)
      .Member("m_LoadingTime", m_LoadingTime)
      .Member("m_bAnyUnitLoaded", m_bAnyUnitLoaded)
      .Member("m_listOfUnnecessaryUnitIDs", m_listOfUnnecessaryUnitIDs);
}

void TransportLoaderBase::Prepare() {
  CombatState* state = GetCombatState();
  if (state == nullptr) return;
  TrafficController& traffic = *state->m_trafficCtrlr;
  for (int32_t id : m_units) {
    Unit* unit = state->GetUnit(id);
    if (unit == nullptr) continue;
    unit->resetTrajectory();
    const Position here = unit->m_position;
    // The flags already stored for the unit are kept and kStopHere is added to them, with its own
    // position as the destination.
    traffic.resetUnitDestination(id, here, traffic.getUnitData(id).fdfFlags | kStopHere);
    traffic.setUnitGoal(id, here, 0, -1);
  }
}

void TransportLoaderBase::RemoveLoadedUnits() {
  const CombatState* state = GetCombatState();
  // Without a combat state no unit can be found, so the whole list is emptied while
  // m_bAnyUnitLoaded stays as it was.
  for (auto it = m_units.begin(); it != m_units.end();) {
    const Unit* unit = state ? state->GetUnit(*it) : nullptr;
    if (unit != nullptr && unit->m_transportID == -1) {
      ++it;
      continue;
    }
    if (unit != nullptr) m_bAnyUnitLoaded = true;
    it = m_units.erase(it);
  }
}

int32_t TransportLoaderBase::PopUnnecessaryUnit() { return PopExistingUnit(GetCombatState(), m_listOfUnnecessaryUnitIDs); }

}  // namespace logic::squad
