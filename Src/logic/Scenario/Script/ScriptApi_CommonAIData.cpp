/*
 * Lets scripts build zones and paths, hook events and read path points in the battle's
 * CommonAIData. Each call passes through Bound, which finds the data behind the object at argument
 * 1 and skips the body when there is none. The bindings are published as two null-terminated lists
 * through the accessors at the end, and registering them is left to the caller.
 */
#include "logic/Scenario/Script/ScriptApi_CommonAIData.h"

#include <lua.hpp>

#include <string>

#include "logic/AI/CommonAIData.h"
#include "logic/Game/ScriptHelper.h"
#include "logic/Scenario/Script/ScriptApi.h"
#include "logic/Scenario/Script/ScriptArguments.h"

namespace logic {

namespace {

using script::ArgFloat;
using script::ArgInt;
using script::ArgText;

CommonAIData* Self(lua_State* L) {
  ScriptHelper* helper = CheckScriptHelperPart(L, "CommonAIData");
  return helper != nullptr ? helper->GetCommonAIData() : nullptr;
}

// A body runs with the battle's data; a helper without any returns nothing.
template <int (*Body)(lua_State*, CommonAIData&)>
int Bound(lua_State* L) {
  CommonAIData* data = Self(L);
  return data != nullptr ? Body(L, *data) : 0;
}

int Number(lua_State* L, int32_t value) {
  lua_pushnumber(L, value);
  return 1;
}

// The named form: exactly one argument after the object, a text or a number.
bool OneName(lua_State* L) { return lua_gettop(L) == 2 && lua_isstring(L, 2); }

int CreateZone(lua_State* L, CommonAIData& data) {
  // A number counts as a name, because lua_isstring accepts it: CreateZone(12) passes "12". No
  // argument, an explicit nil or two arguments all take the unnamed form.
  return Number(L, OneName(L) ? data.CreateZone(ArgText(L, 2).c_str()) : data.CreateZone());
}
int AddPointToZone(lua_State* L, CommonAIData& data) {
  data.AddPointToZone(ArgInt(L, 2), ArgFloat(L, 3), ArgFloat(L, 4));
  return 0;
}
int CreatePath(lua_State* L, CommonAIData& data) {
  return Number(L, OneName(L) ? data.CreatePath(ArgText(L, 2).c_str()) : data.CreatePath());
}
int AddToPath(lua_State* L, CommonAIData& data) {
  data.AddToPath(ArgInt(L, 2), ArgFloat(L, 3), ArgFloat(L, 4));
  return 0;
}
// HookEvent(company, event type, function name).
int HookEvent(lua_State* L, CommonAIData& data) {
  data.HookEvent(ArgInt(L, 2), ArgInt(L, 3), ArgText(L, 4).c_str());
  return 0;
}
int UnhookEvent(lua_State* L, CommonAIData& data) {
  data.UnhookEvent(ArgInt(L, 2), ArgInt(L, 3));
  return 0;
}
int FinalizeZones(lua_State*, CommonAIData& data) {
  data.FinalizeZones();
  return 0;
}
// getPathPoints(path = -1): {{x = ., y = .}, ...}; an empty array for an unknown path.
int GetPathPoints(lua_State* L, CommonAIData& data) {
  // The default applies only when the argument is left out. An explicit nil still counts in the
  // top, so it is read by ArgInt as 0, not as -1.
  const int32_t path = lua_gettop(L) >= 2 ? ArgInt(L, 2) : -1;
  // Pushed before the loop, so a path without points still returns a table that ipairs can walk.
  lua_newtable(L);
  int index = 0;
  for (const common::PointT<float>& point : data.GetPath(path)) {
    lua_createtable(L, 0, 2);
    lua_pushnumber(L, point.x);
    lua_setfield(L, -2, "x");
    lua_pushnumber(L, point.y);
    lua_setfield(L, -2, "y");
    // Stores the point table in the result, which is at -2, and pops it. The increment comes
    // first, so the array starts at 1 as Lua expects.
    lua_rawseti(L, -2, ++index);
  }
  return 1;
}

// The null entry marks the end for code that walks the list, so new methods go above it.
const luaL_Reg kMethods[] = {
    {"CreateZone", Bound<CreateZone>},
    {"AddPointToZone", Bound<AddPointToZone>},
    {"CreatePath", Bound<CreatePath>},
    {"AddToPath", Bound<AddToPath>},
    {"HookEvent", Bound<HookEvent>},
    {"UnhookEvent", Bound<UnhookEvent>},
    {"FinalizeZones", Bound<FinalizeZones>},
    {nullptr, nullptr},
};

const luaL_Reg kMethodsB[] = {
    {"getPathPoints", Bound<GetPathPoints>},
    {nullptr, nullptr},
};

}  // namespace

const luaL_Reg* CommonAIDataMethods() { return kMethods; }
const luaL_Reg* CommonAIDataMethodsB() { return kMethodsB; }

}  // namespace logic
