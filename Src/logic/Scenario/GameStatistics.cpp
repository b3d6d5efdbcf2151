#include "logic/Scenario/GameStatistics.h"

#include "logic/Combat/CombatState.h"
#include "logic/Units/Unit.h"

namespace logic {

void GameStatistics::recordKill(int32_t unitID, int32_t attackerCombatantID) {
  const CombatState* state = GetCurrentCombatState();
  const Unit* unit = state != nullptr ? state->GetUnit(unitID) : nullptr;
  const int32_t loser = unit != nullptr ? unit->getCombatantId() : -1;
  if (loser != -1) ++m_losses[loser];
  if (attackerCombatantID != -1) ++m_kills[attackerCombatantID];
}

}  // namespace logic
