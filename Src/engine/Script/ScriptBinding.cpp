/*
 * Tests and reads the arguments of bound Lua functions through tolua++. CheckArgs walks the
 * expected arguments in stack order and raises at the first mismatch, so the readers run only once
 * it has returned. ForgetObject detaches a Lua value from its C++ object, both in the userdata
 * block and in the ubox table.
 */
#include "engine/Script/ScriptBinding.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace crv::script {
namespace {

bool Matches(lua_State* state, int position, const Arg& arg, tolua_Error* error) {
  const int optional = arg.optional ? 1 : 0;
  switch (arg.kind) {
    case Kind::Number:
      return tolua_isnumber(state, position, optional, error) != 0;
    case Kind::Text:
      return tolua_isstring(state, position, optional, error) != 0;
    case Kind::Boolean:
      return tolua_isboolean(state, position, optional, error) != 0;
    case Kind::Object:
      return tolua_isusertype(state, position, arg.type, optional, error) != 0;
  }
  return false;
}

// The ubox table tolua++ keeps its values of one class in (the class's own or the shared one).
void PushUbox(lua_State* state, int position) {
  // Leaves exactly one value on the stack on every path, nil when there is no metatable, so the
  // caller can pop one without asking.
  if (lua_getmetatable(state, position) == 0) {
    lua_pushnil(state);
    return;
  }
  lua_pushstring(state, "tolua_ubox");
  lua_rawget(state, -2);
  lua_remove(state, -2);
  if (lua_isnil(state, -1)) {
    lua_pop(state, 1);
    lua_pushstring(state, "tolua_ubox");
    lua_rawget(state, LUA_REGISTRYINDEX);
  }
}

}  // namespace

void CheckArgs(lua_State* state, const char* function, int first, std::initializer_list<Arg> args, bool last) {
  tolua_Error error;
  int position = first;
  bool ok = true;
  for (const Arg& arg : args) {
    if (!Matches(state, position, arg, &error)) {
      ok = false;
      break;
    }
    ++position;
  }
  // The position is now one past the last expected argument: with first 2 and two arguments it is
  // 4, and slot 4 must be empty.
  if (ok && last && tolua_isnoobj(state, position, &error) == 0) ok = false;
  if (ok) return;
  char text[128];
  std::snprintf(text, sizeof text, "#ferror in function '%s'.", function);
  tolua_error(state, text, &error);
}

void RaiseInvalidSelf(lua_State* state, const char* operation) {
  char text[128];
  std::snprintf(text, sizeof text, "invalid 'self' in function '%s'", operation);
  tolua_error(state, text, nullptr);
  // tolua_error raises; this only satisfies [[noreturn]].
  std::abort();
}

int32_t Int(lua_State* state, int position, int32_t fallback) {
  const double value = tolua_tonumber(state, position, fallback);
  // NaN fails both comparisons below and would reach the cast, which is undefined for it.
  if (std::isnan(value)) return 0;
  // Clamped before the cast, as converting a double outside the 32-bit range is undefined: 3e9
  // gives 2147483647.
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

void ForgetObject(lua_State* state, int position) {
  if (lua_type(state, position) != LUA_TUSERDATA) return;
  void** block = static_cast<void**>(lua_touserdata(state, position));
  // The address is kept because it is the key of the ubox entry erased below.
  void* object = *block;
  *block = nullptr;
  PushUbox(state, position);
  if (lua_istable(state, -1)) {
    lua_pushlightuserdata(state, object);
    lua_pushnil(state);
    lua_rawset(state, -3);
  }
  lua_pop(state, 1);
}

}  // namespace crv::script
