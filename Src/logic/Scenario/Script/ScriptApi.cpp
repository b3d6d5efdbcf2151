#include "logic/Scenario/Script/ScriptApi.h"

#include <lua.hpp>

#include <cstring>
#include <string>

#include "logic/AI/AIHelper.h"
#include "logic/Game/ScriptHelper.h"
#include "logic/Scenario/Script/LuaState.h"
#include "logic/Scenario/Script/ScriptApiConstants.h"
#include "logic/Scenario/Script/ScriptApi_AIHelper.h"
#include "logic/Scenario/Script/ScriptApi_CombatParams.h"
#include "logic/Scenario/Script/ScriptApi_CommonAIData.h"
#include "logic/Scenario/Script/ScriptApi_MOBHelper.h"
#include "logic/Scenario/Script/ScriptArguments.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/XWin/CLuaInitableObj.h"

namespace logic {

namespace {

// What a script value of the API stands for: the helper itself or one of its parts.
enum class Part : int { Helper = -1, AI = 0, MOB = 1, DATA = 2 };
constexpr int kFieldCount = 3;

// owners[p]: whose part p the fields of a helper value show (the helper itself until a script
// assigns another helper's part of the same class to the field of this value).
struct Box {
  ScriptHelper* helper;
  Part part;
  ScriptHelper* owners[kFieldCount];
};

constexpr const char* kMetaHelper = "ScriptHelper";
constexpr const char* kMetaAI = "AIHelper";
constexpr const char* kMetaMOB = "MOBHelper";
constexpr const char* kMetaData = "CommonAIData";
// The field of a class metatable that holds its script type name.
constexpr const char* kTypeNameField = "__typename";
// The registry key of a class's method table: the class name and this suffix.
constexpr const char* kMethodsSuffix = ".methods";

constexpr const char* kFieldNames[kFieldCount] = {"AI", "MOB", "DATA"};
constexpr const char* kFieldClasses[kFieldCount] = {kMetaAI, kMetaMOB, kMetaData};

void PushBox(lua_State* L, ScriptHelper* helper, Part part, const char* meta) {
  if (!ScriptHelper::IsLive(helper)) {
    lua_pushnil(L);
    return;
  }
  auto* box = static_cast<Box*>(lua_newuserdata(L, sizeof(Box)));
  box->helper = helper;
  box->part = part;
  for (ScriptHelper*& owner : box->owners) owner = helper;
  luaL_getmetatable(L, meta);
  lua_setmetatable(L, -2);
}

// The box at index when it is a value of the class meta, else null.
Box* BoxOf(lua_State* L, int index, const char* meta) { return static_cast<Box*>(ScriptObjectOf(L, index, meta)); }

// The box at index when it is a value of the class meta whose helper still exists, else null.
Box* LiveBox(lua_State* L, int index, const char* meta) {
  Box* box = BoxOf(L, index, meta);
  return box != nullptr && ScriptHelper::IsLive(box->helper) ? box : nullptr;
}

ScriptHelper* HelperOf(lua_State* L, const char* meta) {
  Box* box = LiveBox(L, 1, meta);
  return box != nullptr ? box->helper : nullptr;
}

// Every method of a helper class runs behind this: upvalue 1 the class name, 2 the binding, 3 the
// method name. Argument 1 must be a live object of the class; otherwise the call does nothing.
int GuardedCall(lua_State* L) {
  const char* meta = lua_tostring(L, lua_upvalueindex(1));
  if (LiveBox(L, 1, meta) == nullptr) {
    kv::kvLog::ErrorA("%s::%s: not called on a live %s object; nothing done", meta,
                      lua_tostring(L, lua_upvalueindex(3)), meta);
    return 0;
  }
  const int arguments = lua_gettop(L);
  lua_pushvalue(L, lua_upvalueindex(2));
  lua_insert(L, 1);
  lua_call(L, arguments, LUA_MULTRET);
  return lua_gettop(L);
}

// Puts each function of the class's method table not guarded yet behind GuardedCall.
void GuardMethods(lua_State* L, const char* meta) {
  lua_getfield(L, LUA_REGISTRYINDEX, (std::string(meta) + kMethodsSuffix).c_str());
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    return;
  }
  const int methods = lua_gettop(L);
  lua_pushnil(L);
  while (lua_next(L, methods) != 0) {
    // Assigning to a field that exists keeps the walk valid.
    if (lua_type(L, -2) == LUA_TSTRING && lua_isfunction(L, -1) && lua_tocfunction(L, -1) != GuardedCall) {
      lua_pushvalue(L, -2);      // key
      lua_pushstring(L, meta);   // upvalue 1
      lua_pushvalue(L, -3);      // upvalue 2: the binding
      lua_pushvalue(L, -3);      // upvalue 3: the name
      lua_pushcclosure(L, GuardedCall, 3);
      lua_rawset(L, methods);
    }
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
}

// --- ScriptHelper -------------------------------------------------------------------------------

ScriptHelper* Self(lua_State* L) { return HelperOf(L, kMetaHelper); }

int PushText(lua_State* L, const std::string& text) {
  script::PushText(L, text);
  return 1;
}

int CheckTime(lua_State* L) {
  lua_pushboolean(L, Self(L)->CheckTime(script::ArgFloat(L, 2)));
  return 1;
}
int GetTime(lua_State* L) {
  lua_pushnumber(L, Self(L)->getTime());
  return 1;
}
int GetCombatantID(lua_State* L) {
  lua_pushnumber(L, Self(L)->getCombatantID());
  return 1;
}
int GetPrimaryCombatantID(lua_State* L) {
  lua_pushnumber(L, ScriptHelper::getPrimaryCombatantID());
  return 1;
}
int GetScenarioDifficulty(lua_State* L) {
  lua_pushnumber(L, ScriptHelper::getScenarioDifficulty());
  return 1;
}
int GetCombatantDifficulty(lua_State* L) {
  lua_pushnumber(L, ScriptHelper::getCombatantDifficulty(script::ArgInt(L, 2)));
  return 1;
}
int GetScenarioInfo(lua_State* L) {
  PushScenarioInfo(L);
  return 1;
}
int Echo(lua_State* L) {
  ScriptHelper::Echo(script::ArgText(L, 2));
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
int GetScenarioName(lua_State* L) { return PushText(L, ScriptHelper::getScenarioName()); }

const luaL_Reg kHelperMethodsA[] = {
    {"CheckTime", CheckTime},
    {"getTime", GetTime},
    {"getCombatantID", GetCombatantID},
    {"getPrimaryCombatantID", GetPrimaryCombatantID},
    {"getScenarioDifficulty", GetScenarioDifficulty},
    {"getCombatantDifficulty", GetCombatantDifficulty},
    {"getScenarioInfo", GetScenarioInfo},
    {"Echo", Echo},
    {"PreInitialize", PreInitialize},
    {"PostInitialize", PostInitialize},
    {"PreProcess", PreProcess},
    {"PostProcess", PostProcess},
    {nullptr, nullptr},
};

const luaL_Reg kHelperMethodsB[] = {
    {"getCombatantType", GetCombatantType},
    {"getCombatantRace", GetCombatantRace},
    {"getScenarioName", GetScenarioName},
    {nullptr, nullptr},
};

int FieldIndex(const char* key) {
  for (int i = 0; i < kFieldCount; ++i)
    if (key != nullptr && std::strcmp(key, kFieldNames[i]) == 0) return i;
  return -1;
}

const char* KeyText(lua_State* L) { return lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : nullptr; }

// __index of a helper value: its three fields (nil once their helper is gone), then its methods
// (upvalue 1), which a dead helper's value still finds, so that the call reaches the guard.
int HelperIndex(lua_State* L) {
  Box* box = BoxOf(L, 1, kMetaHelper);
  const int field = FieldIndex(KeyText(L));
  if (box != nullptr && field >= 0) {
    PushBox(L, box->owners[field], static_cast<Part>(field), kFieldClasses[field]);
    return 1;
  }
  lua_pushvalue(L, 2);
  lua_rawget(L, lua_upvalueindex(1));
  return 1;
}

// A field of a helper value takes a live object of its own class only; this value shows that
// object from then on. The C++ helper keeps its own parts (it owns them).
int HelperNewIndex(lua_State* L) {
  Box* box = LiveBox(L, 1, kMetaHelper);
  const char* key = KeyText(L);
  const int field = FieldIndex(key);
  if (box == nullptr || field < 0) {
    kv::kvLog::ErrorA("ScriptHelper::__newindex: '%s' cannot be assigned; nothing changed", key ? key : "?");
    return 0;
  }
  Box* value = LiveBox(L, 3, kFieldClasses[field]);
  if (value == nullptr) {
    kv::kvLog::ErrorA("ScriptHelper::__newindex: '%s' takes a live %s object only; nothing changed", key,
                      kFieldClasses[field]);
    return 0;
  }
  box->owners[field] = value->helper;
  return 0;
}

// Two script values of the API are equal when they stand for the same part of the same helper.
int BoxEquals(lua_State* L) {
  const auto* a = static_cast<const Box*>(lua_touserdata(L, 1));
  const auto* b = static_cast<const Box*>(lua_touserdata(L, 2));
  lua_pushboolean(L, a && b && a->helper == b->helper && a->part == b->part);
  return 1;
}

// Adds the functions to the class's method table.
void AddMethods(lua_State* L, const char* meta, const luaL_Reg* methods) {
  lua_getfield(L, LUA_REGISTRYINDEX, (std::string(meta) + kMethodsSuffix).c_str());
  luaL_register(L, nullptr, methods);
  lua_pop(L, 1);
}

// A helper class: a metatable whose __index is the method table (or, with index, a closure over
// it), also kept in the registry and as the global of the class's name.
void NewHelperClass(lua_State* L, const char* meta, lua_CFunction index, lua_CFunction newIndex) {
  luaL_newmetatable(L, meta);
  lua_newtable(L);
  lua_pushvalue(L, -1);
  lua_setfield(L, LUA_REGISTRYINDEX, (std::string(meta) + kMethodsSuffix).c_str());
  lua_pushvalue(L, -1);
  lua_setglobal(L, meta);
  if (index != nullptr) lua_pushcclosure(L, index, 1);
  lua_setfield(L, -2, "__index");
  if (newIndex != nullptr) {
    lua_pushcfunction(L, newIndex);
    lua_setfield(L, -2, "__newindex");
  }
  lua_pushcfunction(L, BoxEquals);
  lua_setfield(L, -2, "__eq");
  lua_pop(L, 1);
  SetScriptTypeName(L, meta, meta);
}

// A class whose objects the API makes elsewhere: its global class table only.
void NewClassTable(lua_State* L, const char* name) {
  lua_getglobal(L, name);
  const bool exists = lua_istable(L, -1);
  lua_pop(L, 1);
  if (exists) return;
  lua_newtable(L);
  lua_setglobal(L, name);
}

int GetScriptHelperGlobal(lua_State* L) {
  PushCurrentScriptHelper(L);
  return 1;
}

int DoNothing(lua_State*) { return 0; }

// IncludeScript(path): only with exactly one string argument, runs the file in the state's own
// LuaState (the lock is re-entrant); a failing file is reported there and the caller goes on.
int IncludeScript(lua_State* L) {
  if (lua_gettop(L) != 1 || lua_type(L, 1) != LUA_TSTRING) return 0;
  LuaState* owner = LuaState::FromState(L);
  if (owner == nullptr) {
    kv::kvLog::ErrorA("logic::IncludeScript: the script state has no owner; '%s' not run", lua_tostring(L, 1));
    return 0;
  }
  owner->ExecuteFile(script::ArgText(L, 1));
  return 0;
}

AIHelper* AI(lua_State* L) {
  ScriptHelper* helper = HelperOf(L, kMetaAI);
  return helper != nullptr ? helper->GetAI() : nullptr;
}

}  // namespace

void* ScriptObjectOf(lua_State* L, int index, const char* className) {
  void* object = lua_touserdata(L, index);
  if (object == nullptr || !lua_getmetatable(L, index)) return nullptr;
  luaL_getmetatable(L, className);
  const bool same = lua_rawequal(L, -1, -2) != 0;
  lua_pop(L, 2);
  return same ? object : nullptr;
}

// A userdata's class is read from the sandbox's registry table (kv::kvLuaMachine::TypeName),
// where no script can write: a metatable's own fields a script could.
std::string ScriptTypeName(lua_State* L, int index) { return kv::kvLuaMachine::TypeName(L, index); }

void SetScriptTypeName(lua_State* L, const char* className, const char* typeName) {
  luaL_getmetatable(L, className);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    return;
  }
  kv::kvLuaMachine::SetTypeName(L, -1, typeName);
  // Shown to scripts as before; only what the registry holds is believed.
  lua_pushstring(L, typeName);
  lua_setfield(L, -2, kTypeNameField);
  lua_setfield(L, LUA_REGISTRYINDEX, (std::string("const ") + className).c_str());
}

void PushScriptHelper(lua_State* state, ScriptHelper* helper) { PushBox(state, helper, Part::Helper, kMetaHelper); }

void PushCurrentScriptHelper(lua_State* state) { PushScriptHelper(state, GetCurrentScriptHelper()); }

ScriptHelper* CheckScriptHelperPart(lua_State* state, const char* className) { return HelperOf(state, className); }

int OpenScriptApiPackageA(lua_State* L) {
  SetScriptConstants(L, LUA_GLOBALSINDEX, ScriptConstantsFirst());
  OpenAIHelperResultClasses(L);
  SetScriptConstants(L, LUA_GLOBALSINDEX, ScriptConstantsBattle());
  OpenCombatParamsClass(L);
  NewHelperClass(L, kMetaData, nullptr, nullptr);
  AddMethods(L, kMetaData, CommonAIDataMethods());
  NewHelperClass(L, kMetaAI, nullptr, nullptr);
  OpenAIHelperScriptApi(L, kMetaAI, AI);
  NewClassTable(L, kv::CLuaInitableObj::kLuaType);
  SetScriptConstants(L, LUA_GLOBALSINDEX, ScriptConstantsMission());
  NewHelperClass(L, kMetaMOB, nullptr, nullptr);
  AddMethods(L, kMetaMOB, MOBHelperMethods());
  NewHelperClass(L, kMetaHelper, HelperIndex, HelperNewIndex);
  AddMethods(L, kMetaHelper, kHelperMethodsA);
  lua_register(L, "getScriptHelper", GetScriptHelperGlobal);
  lua_register(L, "TRACE", DoNothing);
  lua_register(L, "LOG", DoNothing);
  for (const char* meta : {kMetaHelper, kMetaAI, kMetaMOB, kMetaData}) GuardMethods(L, meta);
  return 1;
}

int OpenScriptApiPackageB(lua_State* L) {
  // Script-made objects that scripts configure from tables (the mission helper's cameras).
  kv::CLuaInitableObj::OpenLua(L);
  AddMethods(L, kMetaData, CommonAIDataMethodsB());
  AddMethods(L, kMetaMOB, MOBHelperMethodsB());
  AddMethods(L, kMetaHelper, kHelperMethodsB);
  lua_register(L, "IncludeScript", IncludeScript);
  for (const char* meta : {kMetaHelper, kMetaAI, kMetaMOB, kMetaData}) GuardMethods(L, meta);
  return 1;
}

}  // namespace logic
