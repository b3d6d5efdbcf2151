/*
 * Holds the script constants as fixed tables of name and number pairs and writes such tables into
 * a Lua table. The accessors return spans over static data, so nothing is copied and the spans
 * stay valid for the whole run. The COMBAT_PARAMS set has no table of its own: it is a window into
 * the battle table, found by position.
 */
#include "logic/Scenario/Script/ScriptApiConstants.h"

#include <lua.hpp>

namespace logic {

namespace {

constexpr ScriptConstant kFirst[] = {{"INVALID_ID", -1}, {"DEFAULT_AIRSTRIKE_TIME", 1000}};

// The COMBAT_PARAMS copies are the slice from "RESOURCES_LOW" to "RES_QUANTITY_HIGH".
constexpr size_t kCombatParamsFirst = 16;
// The window covers indices 16 to 30, as 16 + 15 - 1 = 30.
constexpr size_t kCombatParamsCount = 15;

// Entry order matters: adding or removing one before RESOURCES_LOW means adjusting
// kCombatParamsFirst, and a change inside the window means adjusting the count. The DIFFICULTY
// names repeated at the end carry the same values, so setting them again changes nothing.
constexpr ScriptConstant kBattle[] = {
    {"SMR_EXCELLENT", 1},
    {"SMR_VERY_GOOD", 2},
    {"SMR_GOOD", 3},
    {"SMR_MEDIOCRE", 4},
    {"SUC_INFANTRY", 1},
    {"SUC_TANKS", 2},
    {"SUC_ARTILLERY", 3},
    {"SUC_SELF_PROPELLED", 4},
    {"SUC_ROCKET_LAUNCHER", 5},
    {"SUC_AIRPLANES", 6},
    {"SUC_TRANSPORT", 7},
    {"SUC_TOTAL", 8},
    {"DIFFICULTY_NONE", -1},
    {"DIFFICULTY_EASY", 0},
    {"DIFFICULTY_MEDIUM", 1},
    {"DIFFICULTY_HARD", 2},
    {"RESOURCES_LOW", 0},
    {"RESOURCES_MEDIUM", 1},
    {"RESOURCES_HIGH", 2},
    {"VICTORY_ANNIHILATION", 0},
    {"VICTORY_CONTROLPOINTS", 1},
    {"VICTORY_CAPTURE_OR_ANNIHILATION", 2},
    {"VICTORY_CAPTURE_AND_ANNIHILATION", 3},
    {"EXTERNAL_SUPPORT_ACCESSIBLE", 0},
    {"EXTERNAL_SUPPORT_INACCESSIBLE", 1},
    {"RES_INCREASE_LOW", 0},
    {"RES_INCREASE_MEDIUM", 1},
    {"RES_INCREASE_HIGH", 2},
    {"RES_QUANTITY_LOW", 0},
    {"RES_QUANTITY_MEDIUM", 1},
    {"RES_QUANTITY_HIGH", 2},
    {"AIE_DAMAGE_RECEIVE", 0},
    {"DIFFICULTY_EASY", 0},
    {"DIFFICULTY_MEDIUM", 1},
    {"DIFFICULTY_HARD", 2},
};
// Guards only the window's end, here 31 of 35 entries; a shifted start still compiles.
static_assert(kCombatParamsFirst + kCombatParamsCount <= std::size(kBattle));

constexpr ScriptConstant kMission[] = {
    {"MOB_STATE_COMPLETED", 1},
    {"MOB_STATE_FAIL", 2},
    {"MOB_STATE_OPENED", 3},
    {"MOB_STATE_NOT_OPENED", 4},
    {"MOB_DEFAULT", 0},
    {"MOB_RUNNING_IN_PAUSE", 1},
    {"SE_ALERT_GOOD", 0},
    {"SE_ALERT_NEUTRAL", 1},
    {"SE_ALERT_BAD", 2},
    {"ALL_COMBATANT", -2},
    {"ENABLE_REINFORCEMENT", 1},
    {"DISABLE_REINFORCEMENT", -1},
    {"RELEASE_MANUAL", 0},
};

}  // namespace

std::span<const ScriptConstant> ScriptConstantsFirst() { return kFirst; }
std::span<const ScriptConstant> ScriptConstantsBattle() { return kBattle; }
std::span<const ScriptConstant> ScriptConstantsCombatParams() {
  return std::span<const ScriptConstant>(kBattle).subspan(kCombatParamsFirst, kCombatParamsCount);
}
std::span<const ScriptConstant> ScriptConstantsMission() { return kMission; }

void SetScriptConstants(lua_State* state, int index, std::span<const ScriptConstant> constants) {
  // Pushing a value moves what a relative index refers to, so it is made absolute first: -1 with
  // three values on the stack becomes 3. Positive indices and pseudo-indices such as
  // LUA_GLOBALSINDEX do not move and stay as they are.
  const int table = index > 0 || index <= LUA_REGISTRYINDEX ? index : lua_gettop(state) + index + 1;
  for (const ScriptConstant& constant : constants) {
    lua_pushnumber(state, static_cast<lua_Number>(constant.value));
    // Pops the pushed number, so the stack is level after each round.
    lua_setfield(state, table, constant.name);
  }
}

}  // namespace logic
