#include "logic/Movement/TrafficController.h"

#include "logic/Combat/CombatState.h"
#include "zorez/Log/kvLog.h"

namespace logic {

const TrafficController::UnitData& TrafficController::getUnitData(int32_t unitID) const {
  static const UnitData kDefault;
  auto it = m_units.find(unitID);
  if (it != m_units.end()) return it->second;
  kv::kvLog::ErrorA("TrafficController::getUnitData unit ID=%d is not registered yet", unitID);
  return kDefault;
}

void TrafficController::resetUnitDestination(int32_t unitID, const Position& position, int32_t flags) {
  const CombatState* state = GetCurrentCombatState();
  if (state == nullptr || state->GetUnit(unitID) == nullptr) return;
  UnitData& data = m_units[unitID];
  data.finalDest = data.destination = data.nextDest = position;
  data.destTime = state->GetTime();
  if (flags & 1) m_finalDestQueue.insert(unitID);
}

void TrafficController::setUnitGoal(int32_t unitID, const Position& point, int32_t value, int32_t flags) {
  UnitData& data = m_units[unitID];
  data.goal = point;
  data.goalValue = value;
  data.goalFlags = flags;
}

}  // namespace logic
