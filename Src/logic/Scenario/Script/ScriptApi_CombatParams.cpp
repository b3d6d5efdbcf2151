/*
 * Gives scripts a userdata snapshot of the battle's start parameters. PushScenarioInfo copies four
 * values into the userdata and attaches the metatable that OpenCombatParamsClass made, so the
 * class has to be opened first. Reads go through ViewIndex, which tries the fields and then the
 * constants; writes end in ViewNewIndex, which only logs.
 */
#include "logic/Scenario/Script/ScriptApi_CombatParams.h"

#include <lua.hpp>

#include <cstdint>
#include <cstring>

#include "logic/Game/CombatParams.h"
#include "logic/Game/CurrentCombatParams.h"
#include "logic/Scenario/Script/ScriptApi.h"
#include "logic/Scenario/Script/ScriptApiConstants.h"
#include "zorez/Log/kvLog.h"

namespace logic {

namespace {

constexpr const char* kClass = "COMBAT_PARAMS";

// The values as the call found them: the start parameters do not change during a battle.
struct ParamsView {
  int32_t nDifficulty;
  int32_t nVictoryRule;
  int32_t nResourcesQuantity;
  int32_t nResourcesIncrease;
};

struct Field {
  const char* name;
  int32_t ParamsView::*member;
};

constexpr Field kFields[] = {
    {"nDifficulty", &ParamsView::nDifficulty},
    {"nVictoryRule", &ParamsView::nVictoryRule},
    {"nResourcesQuantity", &ParamsView::nResourcesQuantity},
    {"nResourcesIncrease", &ParamsView::nResourcesIncrease},
};

// __index: a field, else the class table's constant (upvalue 1).
int ViewIndex(lua_State* L) {
  const auto* view = static_cast<const ParamsView*>(lua_touserdata(L, 1));
  const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : nullptr;
  if (view == nullptr || ScriptTypeName(L, 1) != "const COMBAT_PARAMS") return 0;
  // Fields come before constants, so a constant with a field's name would be hidden on objects but
  // still readable through the class table.
  for (const Field& field : kFields) {
    if (key != nullptr && std::strcmp(key, field.name) == 0) {
      lua_pushnumber(L, view->*field.member);
      return 1;
    }
  }
  lua_pushvalue(L, 2);
  lua_rawget(L, lua_upvalueindex(1));
  return 1;
}

int ViewNewIndex(lua_State* L) {
  kv::kvLog::ErrorA("COMBAT_PARAMS::__newindex: the start parameters are read-only; '%s' not changed",
                    lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "?");
  return 0;
}

}  // namespace

void OpenCombatParamsClass(lua_State* L) {
  luaL_newmetatable(L, kClass);
  lua_newtable(L);
  SetScriptConstants(L, -1, ScriptConstantsCombatParams());
  // One table serves two owners: lua_setglobal pops this copy, and lua_pushcclosure takes the
  // other as ViewIndex's upvalue. A constant that a script adds to the global table is therefore
  // visible through objects too.
  lua_pushvalue(L, -1);
  lua_setglobal(L, kClass);
  lua_pushcclosure(L, ViewIndex, 1);
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, ViewNewIndex);
  lua_setfield(L, -2, "__newindex");
  lua_pop(L, 1);
  SetScriptTypeName(L, kClass, "const COMBAT_PARAMS");
}

void PushScenarioInfo(lua_State* L) {
  const COMBAT_PARAMS* current = GetCurrentCombatParams();
  // Stands in when there is no current battle, so a script gets a full view instead of nil.
  const COMBAT_PARAMS defaults;
  const COMBAT_PARAMS& params = current != nullptr ? *current : defaults;
  auto* view = static_cast<ParamsView*>(lua_newuserdata(L, sizeof(ParamsView)));
  *view = {params.difficulty, params.victory, params.resources_quantity, params.resources_increase};
  luaL_getmetatable(L, kClass);
  lua_setmetatable(L, -2);
}

}  // namespace logic
