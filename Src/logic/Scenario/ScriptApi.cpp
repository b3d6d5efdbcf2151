#include "logic/Scenario/ScriptApi.h"

#include <lua.hpp>

#include <cstring>
#include <string>

#include "logic/AI/AIHelper.h"
#include "logic/Game/ScriptHelper.h"
#include "logic/Scenario/Script/ScriptApi_MOBHelper.h"
#include "logic/Scenario/Script/ScriptApi_AIHelper.h"
#include "zorez/XWin/CLuaInitableObj.h"

namespace logic {

namespace {

// What a script value of the API stands for: the helper itself or one of its parts.
enum class Part : int { Helper, AI, MOB, DATA };

struct Box {
  ScriptHelper* helper;
  Part part;
};

constexpr const char* kMetaHelper = "ScriptHelper";
constexpr const char* kMetaAI = "AIHelper";
constexpr const char* kMetaMOB = "MOBHelper";
constexpr const char* kMetaData = "CommonAIData";

// The number of unit classes of the battle statistics.
constexpr int kSucTotal = 8;

void PushBox(lua_State* L, ScriptHelper* helper, Part part, const char* meta) {
  auto* box = static_cast<Box*>(lua_newuserdata(L, sizeof(Box)));
  box->helper = helper;
  box->part = part;
  luaL_getmetatable(L, meta);
  lua_setmetatable(L, -2);
}

// The live helper behind argument 1 of the class meta; a script error otherwise. No C++ object
// with a destructor may be alive in a caller when this raises.
ScriptHelper* CheckHelper(lua_State* L, const char* meta) {
  auto* box = static_cast<Box*>(luaL_checkudata(L, 1, meta));
  if (!ScriptHelper::IsLive(box->helper)) luaL_error(L, "%s: the helper no longer exists", meta);
  return box->helper;
}

ScriptHelper* Self(lua_State* L) { return CheckHelper(L, kMetaHelper); }

int PushText(lua_State* L, const std::string& text) {
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

int CheckTime(lua_State* L) {
  ScriptHelper* self = Self(L);
  const float seconds = static_cast<float>(luaL_checknumber(L, 2));
  lua_pushboolean(L, self->CheckTime(seconds));
  return 1;
}
int GetTime(lua_State* L) {
  lua_pushnumber(L, Self(L)->getTime());
  return 1;
}
int GetCombatantID(lua_State* L) {
  lua_pushinteger(L, Self(L)->getCombatantID());
  return 1;
}
int GetPrimaryCombatantID(lua_State* L) {
  Self(L);
  lua_pushinteger(L, ScriptHelper::getPrimaryCombatantID());
  return 1;
}
int GetScenarioDifficulty(lua_State* L) {
  Self(L);
  lua_pushinteger(L, ScriptHelper::getScenarioDifficulty());
  return 1;
}
int GetCombatantDifficulty(lua_State* L) {
  Self(L);
  const lua_Number id = luaL_checknumber(L, 2);
  const bool inRange = id >= -2147483648.0 && id <= 2147483647.0;
  lua_pushinteger(L, inRange ? ScriptHelper::getCombatantDifficulty(static_cast<int32_t>(id)) : -1);
  return 1;
}
int Echo(lua_State* L) {
  Self(L);
  size_t size = 0;
  const char* text = luaL_checklstring(L, 2, &size);
  ScriptHelper::Echo(std::string(text, size));
  return 0;
}
int PreInitialize(lua_State* L) {
  Self(L)->PreInitialize();
  return 0;
}
int PostInitialize(lua_State* L) {
  Self(L)->PostInitialize();
  return 0;
}
int PreProcess(lua_State* L) {
  Self(L)->PreProcess();
  return 0;
}
int PostProcess(lua_State* L) {
  Self(L)->PostProcess();
  return 0;
}
int GetCombatantType(lua_State* L) { return PushText(L, Self(L)->getCombatantType()); }
int GetCombatantRace(lua_State* L) { return PushText(L, Self(L)->getCombatantRace()); }
int GetScenarioName(lua_State* L) {
  Self(L);
  return PushText(L, ScriptHelper::getScenarioName());
}

const luaL_Reg kHelperMethods[] = {
    {"CheckTime", CheckTime},
    {"getTime", GetTime},
    {"getCombatantID", GetCombatantID},
    {"getPrimaryCombatantID", GetPrimaryCombatantID},
    {"getScenarioDifficulty", GetScenarioDifficulty},
    {"getCombatantDifficulty", GetCombatantDifficulty},
    {"Echo", Echo},
    {"PreInitialize", PreInitialize},
    {"PostInitialize", PostInitialize},
    {"PreProcess", PreProcess},
    {"PostProcess", PostProcess},
    {"getCombatantType", GetCombatantType},
    {"getCombatantRace", GetCombatantRace},
    {"getScenarioName", GetScenarioName},
    {nullptr, nullptr},
};

AIHelper* AI(lua_State* L) { return CheckHelper(L, kMetaAI)->GetAI(); }

// __index of the helper: its three properties, then its methods (upvalue 1).
int HelperIndex(lua_State* L) {
  ScriptHelper* self = Self(L);
  const char* key = lua_tostring(L, 2);
  if (key != nullptr) {
    if (std::strcmp(key, "AI") == 0) return PushBox(L, self, Part::AI, kMetaAI), 1;
    if (std::strcmp(key, "MOB") == 0) return PushBox(L, self, Part::MOB, kMetaMOB), 1;
    if (std::strcmp(key, "DATA") == 0) return PushBox(L, self, Part::DATA, kMetaData), 1;
  }
  lua_pushvalue(L, 2);
  lua_rawget(L, lua_upvalueindex(1));
  return 1;
}

// The helper's parts belong to it: a script may read them but not replace them.
int HelperNewIndex(lua_State* L) {
  Self(L);
  return luaL_error(L, "ScriptHelper: '%s' cannot be assigned", luaL_optstring(L, 2, "?"));
}

// Two script values of the API are equal when they stand for the same part of the same helper.
int BoxEquals(lua_State* L) {
  const auto* a = static_cast<const Box*>(lua_touserdata(L, 1));
  const auto* b = static_cast<const Box*>(lua_touserdata(L, 2));
  lua_pushboolean(L, a && b && a->helper == b->helper && a->part == b->part);
  return 1;
}

// A class whose __index is a table of methods (empty for the parts bound elsewhere).
void NewClass(lua_State* L, const char* meta, const luaL_Reg* methods) {
  luaL_newmetatable(L, meta);
  lua_newtable(L);
  if (methods) luaL_register(L, nullptr, methods);
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, BoxEquals);
  lua_setfield(L, -2, "__eq");
  lua_pop(L, 1);
}

int GetScriptHelperGlobal(lua_State* L) {
  PushCurrentScriptHelper(L);
  return 1;
}

int DoNothing(lua_State*) { return 0; }

}  // namespace

void PushScriptHelper(lua_State* state, ScriptHelper* helper) {
  if (helper == nullptr || !ScriptHelper::IsLive(helper)) {
    lua_pushnil(state);
    return;
  }
  PushBox(state, helper, Part::Helper, kMetaHelper);
}

void PushCurrentScriptHelper(lua_State* state) { PushScriptHelper(state, GetCurrentScriptHelper()); }

ScriptHelper* CheckScriptHelperPart(lua_State* state, const char* className) { return CheckHelper(state, className); }

void OpenScriptApi(lua_State* L) {
  luaL_newmetatable(L, kMetaHelper);
  lua_newtable(L);
  luaL_register(L, nullptr, kHelperMethods);
  lua_pushcclosure(L, HelperIndex, 1);
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, HelperNewIndex);
  lua_setfield(L, -2, "__newindex");
  lua_pushcfunction(L, BoxEquals);
  lua_setfield(L, -2, "__eq");
  lua_pop(L, 1);
  // Script-made objects that scripts configure from tables (the mission helper's cameras).
  kv::CLuaInitableObj::OpenLua(L);
  NewClass(L, kMetaMOB, MOBHelperMethods());
  NewClass(L, kMetaAI, nullptr);
  NewClass(L, kMetaData, nullptr);

  lua_register(L, "getScriptHelper", GetScriptHelperGlobal);
  lua_register(L, "TRACE", DoNothing);
  lua_register(L, "LOG", DoNothing);
  lua_pushinteger(L, kSucTotal);
  lua_setglobal(L, "SUC_TOTAL");
  OpenAIHelperScriptApi(L, kMetaAI, AI);
}

}  // namespace logic
