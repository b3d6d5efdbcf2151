#pragma once
// The start parameters of the running battle, as the battle's set-up reads them (decorations
// switched off, difficulty). The current game mode publishes its copy while it runs a battle;
// without one the defaults of COMBAT_PARAMS apply.
// Rules: set and read on the logic thread.
#include "logic/Game/CombatParams.h"

namespace logic {

// The published parameters, or null when none are.
const COMBAT_PARAMS* GetCurrentCombatParams();
// Publishes params (not owned; null withdraws them).
void SetCurrentCombatParams(const COMBAT_PARAMS* params);

}  // namespace logic
