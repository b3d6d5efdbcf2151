#include "zorez/Script/ScriptDeterminism.h"

#include <lua.hpp>

#include <string_view>

namespace kv {
namespace {

// Whether the type's values are placed in a table by their address.
bool AddressOrdered(int type) {
  return type == LUA_TTABLE || type == LUA_TFUNCTION || type == LUA_TUSERDATA || type == LUA_TTHREAD ||
         type == LUA_TLIGHTUSERDATA;
}

constexpr const char* kRefusedWalk =
    "%s: this table has keys that are tables, functions or userdata, whose order differs between the machines "
    "of a battle; a mission script cannot walk it";

// Raises the refusal when the table at index has an address-ordered key.
void CheckWalkable(lua_State* state, int index, const char* function) {
  lua_pushnil(state);
  while (lua_next(state, index) != 0) {
    lua_pop(state, 1);
    if (AddressOrdered(lua_type(state, -1))) luaL_error(state, kRefusedWalk, function);
  }
}

// One step of a walk: the pair after the key at 2, refusing an address-ordered key.
int StepWalk(lua_State* state, const char* function) {
  lua_settop(state, 2);
  if (lua_next(state, 1) == 0) {
    lua_pushnil(state);
    return 1;
  }
  if (AddressOrdered(lua_type(state, -2))) return luaL_error(state, kRefusedWalk, function);
  return 2;
}

// next(t [, k]): every call checks the whole table, since a script may start anywhere.
int DeterministicNext(lua_State* state) {
  luaL_checktype(state, 1, LUA_TTABLE);
  CheckWalkable(state, 1, "next");
  return StepWalk(state, "next");
}

// The iterator pairs hands out: the table is checked at the start of each walk.
int PairsStep(lua_State* state) {
  luaL_checktype(state, 1, LUA_TTABLE);
  if (lua_isnoneornil(state, 2)) CheckWalkable(state, 1, "pairs");
  return StepWalk(state, "pairs");
}

int DeterministicPairs(lua_State* state) {
  luaL_checktype(state, 1, LUA_TTABLE);
  lua_pushvalue(state, lua_upvalueindex(1));
  lua_pushvalue(state, 1);
  lua_pushnil(state);
  return 3;
}

// tostring(v): upvalue 1 the weak table of numbers given so far, upvalue 2 the last number.
int DeterministicToString(lua_State* state) {
  luaL_checkany(state, 1);
  if (luaL_callmeta(state, 1, "__tostring")) return 1;
  switch (lua_type(state, 1)) {
    case LUA_TNUMBER:
    case LUA_TSTRING:
      lua_pushstring(state, lua_tostring(state, 1));
      return 1;
    case LUA_TBOOLEAN:
      lua_pushstring(state, lua_toboolean(state, 1) ? "true" : "false");
      return 1;
    case LUA_TNIL:
      lua_pushliteral(state, "nil");
      return 1;
    default:
      break;
  }
  lua_settop(state, 1);
  lua_pushvalue(state, 1);
  lua_rawget(state, lua_upvalueindex(1));
  if (lua_isnil(state, -1)) {
    lua_pop(state, 1);
    const lua_Number next = lua_tonumber(state, lua_upvalueindex(2)) + 1;
    lua_pushnumber(state, next);
    lua_replace(state, lua_upvalueindex(2));
    lua_pushvalue(state, 1);
    lua_pushnumber(state, next);
    lua_rawset(state, lua_upvalueindex(1));
    lua_pushnumber(state, next);
  }
  lua_pushfstring(state, "%s: %d", luaL_typename(state, 1), static_cast<int>(lua_tonumber(state, -1)));
  return 1;
}

// collectgarbage([opt]): a full collection only; its counts differ between machines.
int DeterministicCollectGarbage(lua_State* state) {
  const char* option = luaL_optstring(state, 1, "collect");
  if (std::string_view(option) != "collect")
    return luaL_error(state, "collectgarbage: only \"collect\" is offered to a battle's scripts, not \"%s\"", option);
  lua_gc(state, LUA_GCCOLLECT, 0);
  lua_pushinteger(state, 0);
  return 1;
}

}  // namespace

void OpenDeterministicBase(lua_State* state) {
  lua_pushcfunction(state, DeterministicNext);
  lua_setglobal(state, "next");
  lua_pushcfunction(state, PairsStep);
  lua_pushcclosure(state, DeterministicPairs, 1);
  lua_setglobal(state, "pairs");
  lua_newtable(state);  // the numbers tostring gave: weak keys, so that values still go
  lua_newtable(state);
  lua_pushliteral(state, "k");
  lua_setfield(state, -2, "__mode");
  lua_setmetatable(state, -2);
  lua_pushnumber(state, 0);
  lua_pushcclosure(state, DeterministicToString, 2);
  lua_setglobal(state, "tostring");
  lua_pushcfunction(state, DeterministicCollectGarbage);
  lua_setglobal(state, "collectgarbage");
  lua_pushnil(state);
  lua_setglobal(state, "gcinfo");
  lua_getglobal(state, LUA_TABLIBNAME);
  if (lua_istable(state, -1)) {
    lua_pushnil(state);
    lua_setfield(state, -2, "foreach");
  }
  lua_pop(state, 1);
}

}  // namespace kv
