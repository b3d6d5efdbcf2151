// The campaign hooks the battle commands call before the campaign rules arrive: upgrades and
// modifiers named for a combatant (see the header).
#include "logic/Combat/CombatState.h"
#include "logic/Scenario/ScenarioTracker.h"

namespace logic {

namespace {

// Whether the current battle holds the combatant.
bool InBattle(int32_t combatantID) {
  const CombatState* state = GetCurrentCombatState();
  return state != nullptr && state->GetCombatant(combatantID) != nullptr;
}

}  // namespace

CombatantInfo* ScenarioTracker::battleCombatant(int32_t combatantId) {
  if (CombatantInfo* known = findCombatant(combatantId)) return known;
  return InBattle(combatantId) ? &insertCombatant(combatantId) : nullptr;
}

void ScenarioTracker::AddUpgrade(int32_t combatantID, const kv::kvString& name) {
  if (name == u"UserProfile") return;  // the campaign's stored upgrades: see the declaration
  if (CombatantInfo* combatant = battleCombatant(combatantID)) combatant->upgrades.insert(name);
}

void ScenarioTracker::AddModifier(int32_t combatantID, const kv::kvString& name) {
  if (CombatantInfo* combatant = battleCombatant(combatantID)) combatant->modifiers.insert(name);
}

}  // namespace logic
