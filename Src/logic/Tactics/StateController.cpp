#include "logic/Tactics/StateController.h"

#include <algorithm>

#include "logic/Combat/CombatState.h"
#include "logic/Units/Unit.h"

namespace logic {

void StateController::Initialize(int32_t width, int32_t height, int32_t interval) {
  if (interval < 1) interval = 1;
  m_cellsX = width < 1 ? 0 : (width - 1) / interval + 1;
  m_cellsY = height < 1 ? 0 : (height - 1) / interval + 1;
}

void StateController::setUnitState(int32_t unitID, int32_t state, int32_t value) {
  CombatState* combat = GetCurrentCombatState();
  const Unit* unit = combat ? combat->GetUnit(unitID) : nullptr;
  if (unit == nullptr) return;
  UnitState& record = m_unitStates[unitID];
  if (record.state == state) return;
  record.state = state;
  if (unit->getPassabilityClass() == Unit::kInfantry) {
    const int64_t due = int64_t(combat->GetTime()) + combat->RandomInt() % kInfantryDelayRange;
    record.effectTime = static_cast<int32_t>(std::max<int64_t>(record.effectTime, std::min<int64_t>(due, INT32_MAX)));
  }
  record.value = value;
}

StateController::UnitState StateController::getUnitState(int32_t unitID) const {
  const auto it = m_unitStates.find(unitID);
  return it == m_unitStates.end() ? UnitState{} : it->second;
}

}  // namespace logic
