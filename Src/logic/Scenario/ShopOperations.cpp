#include "logic/Scenario/ShopOperations.h"

#include "logic/Combat/CombatState.h"
#include "logic/Core/CombatStateAccessor.h"
#include "logic/Game/LGameBase.h"

namespace logic {

namespace {

// The running battle's tracker while the shop is on; null otherwise.
ScenarioTracker* ShopTracker() {
  {
    CurrentGameLock hold;
    if (const LGameBase* game = GetCurrentGame(); game != nullptr && (game->m_ruleFlags & kRuleNoShop) != 0)
      return nullptr;
  }
  CombatState* state = GetCurrentCombatState();
  return state != nullptr ? state->m_scenarioTracker.get() : nullptr;
}

}  // namespace

void ShopEnableCompany(int32_t /*combatantID*/, const kv::kvString& /*companyName*/) {
  if (ShopTracker() == nullptr) return;
  // The tracker's buying entries arrive with the scenario subsystem.
}

void ShopDisableCompany(int32_t /*combatantID*/, const kv::kvString& /*companyName*/) {
  if (ShopTracker() == nullptr) return;
}

}  // namespace logic
