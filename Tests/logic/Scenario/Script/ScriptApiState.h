#pragma once
// test::ScriptApiState: a Lua state with the battle's script API over the program's sandbox (a
// battle's machine, as the mission state opens it), for tests that call the script classes as a
// mission script does. Helpers are set as globals; chunks run at once, and
// "show(v)" renders any result (lists as "{1, 2}", nil as "nil") for comparison.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "logic/Game/ScriptHelper.h"
#include "logic/Scenario/Script/ScriptApi.h"
#include "zorez/Script/kvLuaMachine.h"

namespace test {

class ScriptApiState {
 public:
  ScriptApiState() {
    logic::OpenScriptApiPackageA(L);
    logic::OpenScriptApiPackageB(L);
    Run("function show(v)\n"
        "  if type(v) ~= 'table' then return tostring(v) end\n"
        "  local s = {}\n"
        "  for i, x in ipairs(v) do s[i] = tostring(x) end\n"
        "  return '{' .. table.concat(s, ', ') .. '}'\n"
        "end");
  }
  ScriptApiState(const ScriptApiState&) = delete;
  ScriptApiState& operator=(const ScriptApiState&) = delete;

  // The helper as the global name (its "AI" as name .. "AI" too, e.g. "h" and "hAI").
  void SetHelper(const char* name, logic::ScriptHelper& helper) {
    logic::PushScriptHelper(L, &helper);
    lua_setglobal(L, name);
    Run(std::string(name) + "AI = " + name + ".AI");
  }
  // Runs the chunk; a script error fails the test with its text.
  bool Run(const std::string& chunk) {
    if (luaL_dostring(L, chunk.c_str()) == 0) return true;
    ADD_FAILURE() << "script error: " << lua_tostring(L, -1) << "\nin: " << chunk;
    lua_pop(L, 1);
    return false;
  }
  // show() of the expression's value.
  std::string Show(const std::string& expression) {
    if (!Run("__shown = show(" + expression + ")")) return "<error>";
    lua_getglobal(L, "__shown");
    std::string text = lua_tostring(L, -1);
    lua_pop(L, 1);
    return text;
  }
  // The expression's value as a number (0 when it is none).
  double Number(const std::string& expression) {
    if (!Run("__number = " + expression)) return 0.0;
    lua_getglobal(L, "__number");
    const double value = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return value;
  }

  kv::kvLuaMachine machine{nullptr, kv::kvLuaMachine::Libraries::Sandbox, kv::kvLuaMachine::Kind::Battle};
  lua_State* const L = machine.GetState();
};

}  // namespace test
