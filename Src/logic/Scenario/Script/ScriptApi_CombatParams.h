#pragma once
// The script class "COMBAT_PARAMS": a read-only view ("const COMBAT_PARAMS") of the battle's start
// parameters with the fields nDifficulty, nVictoryRule, nResourcesQuantity and
// nResourcesIncrease, and the class table's copies of the RESOURCES, VICTORY, EXTERNAL_SUPPORT,
// RES_INCREASE and RES_QUANTITY constants (also readable through an object).
// Rules: logic thread, the script state's lock held.
struct lua_State;

namespace logic {

// Registers the class and its global class table.
void OpenCombatParamsClass(lua_State* L);
// Pushes a view of the current start parameters (defaults without a battle).
void PushScenarioInfo(lua_State* L);

}  // namespace logic
