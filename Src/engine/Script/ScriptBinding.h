#pragma once
// The argument tests and readers the engine script package's bindings share, over tolua++.
// A failing test raises a Lua error (a long jump): callers test before they make any C++ object
// with a destructor, and read afterwards.
#include <lua.hpp>
#include <tolua++.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace crv::script {

enum class Kind : uint8_t { Number, Text, Boolean, Object };

struct Arg {
  Kind kind;
  const char* type = nullptr;  // the class of an object argument
  bool optional = false;
};

inline constexpr Arg kNum{Kind::Number};
inline constexpr Arg kInt{Kind::Number};
inline constexpr Arg kStr{Kind::Text};
inline constexpr Arg kBool{Kind::Boolean};
inline constexpr Arg Obj(const char* type) { return {Kind::Object, type}; }
inline constexpr Arg Opt(Arg arg) {
  arg.optional = true;
  return arg;
}

// Raises "#ferror in function '<function>'." unless the arguments from position `first` on match
// and (when `last`) nothing follows them.
void CheckArgs(lua_State* state, const char* function, int first, std::initializer_list<Arg> args,
               bool last = true);
// Raises "invalid 'self' in function '<operation>'".
[[noreturn]] void RaiseInvalidSelf(lua_State* state, const char* operation);

// A member operation's object (position 1, of class `type`), with its arguments tested; raises as
// above. Never null.
template <class T>
T* Self(lua_State* state, const char* type, const char* function, const char* operation,
        std::initializer_list<Arg> args) {
  const Arg self = Obj(type);
  CheckArgs(state, function, 1, {self}, false);
  CheckArgs(state, function, 2, args);
  auto* object = static_cast<T*>(tolua_tousertype(state, 1, nullptr));
  if (object == nullptr) RaiseInvalidSelf(state, operation);
  return object;
}

inline float Num(lua_State* state, int position, float fallback = 0.0f) {
  return static_cast<float>(tolua_tonumber(state, position, fallback));
}
// Truncated toward zero, held to the 32-bit range.
int32_t Int(lua_State* state, int position, int32_t fallback = 0);
inline bool Bool(lua_State* state, int position, bool fallback = false) {
  return tolua_toboolean(state, position, fallback ? 1 : 0) != 0;
}
// Null for nil.
inline const char* Str(lua_State* state, int position, const char* fallback = nullptr) {
  return tolua_tostring(state, position, fallback);
}
template <class T>
T* ObjectAt(lua_State* state, int position) {
  return static_cast<T*>(tolua_tousertype(state, position, nullptr));
}

// Pushes an engine object as its class (nil for null); one result.
inline int Push(lua_State* state, void* object, const char* type) {
  tolua_pushusertype(state, object, type);
  return 1;
}
inline int PushNumber(lua_State* state, double value) {
  tolua_pushnumber(state, value);
  return 1;
}

// A member operation of a bound class.
struct Operation {
  const char* name;
  lua_CFunction function;
};

// Declares the class (with the base Lua knows it by, "" for none; no collector) and its operations.
template <size_t N>
void RegisterClass(lua_State* state, const char* name, const char* base, const Operation (&operations)[N]) {
  tolua_cclass(state, name, name, base, nullptr);
  tolua_beginmodule(state, name);
  for (const Operation& operation : operations) tolua_function(state, operation.name, operation.function);
  tolua_endmodule(state);
}
// A class with no operations of its own.
inline void RegisterClass(lua_State* state, const char* name, const char* base) {
  tolua_cclass(state, name, name, base, nullptr);
  tolua_beginmodule(state, name);
  tolua_endmodule(state);
}

// The value at the position stops naming its object (which the caller frees): the Lua value
// then is the invalid-'self' case, and a new object at the same address gets a value of its own.
void ForgetObject(lua_State* state, int position);

}  // namespace crv::script
