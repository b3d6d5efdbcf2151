#pragma once
// The script API's global number constants, in the groups and order the packages register them.
// Rules: constant data; any thread.
#include <cstdint>
#include <span>

struct lua_State;

namespace logic {

struct ScriptConstant {
  const char* name;
  int32_t value;
};

// "INVALID_ID", "DEFAULT_AIRSTRIKE_TIME".
std::span<const ScriptConstant> ScriptConstantsFirst();
// "SMR_EXCELLENT" to "DIFFICULTY_HARD", "AIE_DAMAGE_RECEIVE", then the three DIFFICULTY constants
// from easy to hard once more.
std::span<const ScriptConstant> ScriptConstantsBattle();
// The copies that the class COMBAT_PARAMS carries: "RESOURCES_LOW" to "RES_QUANTITY_HIGH".
std::span<const ScriptConstant> ScriptConstantsCombatParams();
// "MOB_STATE_COMPLETED" to "RELEASE_MANUAL".
std::span<const ScriptConstant> ScriptConstantsMission();

// Sets each constant as a field of the table at index (the globals: LUA_GLOBALSINDEX).
void SetScriptConstants(lua_State* state, int index, std::span<const ScriptConstant> constants);

}  // namespace logic
