/*
 * Gives a Lua state its own random numbers, with one 64-bit counter as the only thing that
 * changes. OpenScriptRandom puts the generator in a userdata that both script functions hold as an
 * upvalue and the registry holds for FindScriptRandom, so scripts and the program work on the same
 * counter. A script's draw checks its arguments first and then advances the counter once, so a
 * refused call leaves the sequence where it was.
 */
#include "zorez/Script/ScriptRandom.h"

#include <lua.hpp>

#include <cmath>
#include <limits>
#include <new>

namespace kv {

// Widened with its sign, so each seed gives a different counter: -1 sets all 64 bits.
void ScriptRandom::Seed(int32_t seed) { state = static_cast<uint64_t>(static_cast<int64_t>(seed)); }

// The counter advances before it is mixed, and wraps as unsigned arithmetic does. The mixed value
// is not kept.
uint64_t ScriptRandom::Next() {
  state += 0x9E3779B97F4A7C15ull;
  uint64_t mixed = state;
  mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9ull;
  mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBull;
  return mixed ^ (mixed >> 31);
}

// Keeps the top 53 bits, as many as a double holds exactly; the largest result is (2^53 - 1) /
// 2^53, still below 1.
double ScriptRandom::NextUnit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

// Scales the upper 32 bits to the span: 0x80000000 with span 6 gives 3. A span of up to 2^32 keeps
// the product within 64 bits.
uint64_t ScriptRandom::NextBelow(uint64_t span) { return ((Next() >> 32) * span) >> 32; }

namespace {

// The registry key of the state's generator: this variable's address.
const char kRegistryKey = 0;

// Valid only inside functions that SetClosure made, whose upvalue 1 is the userdata.
ScriptRandom& Generator(lua_State* state) {
  return *static_cast<ScriptRandom*>(lua_touserdata(state, lua_upvalueindex(1)));
}

// Lua 5.1's integer argument (truncated toward zero), held to the int32 range.
int32_t IntegerArgument(lua_State* state, int index) {
  const lua_Number value = luaL_checknumber(state, index);
  // NaN fails both comparisons below and would reach the cast, whose result is then undefined; the
  // range tests keep larger values from it too. So 2.9 gives 2, and 1e10 gives 2147483647.
  if (std::isnan(value)) luaL_argerror(state, index, "number expected, got nan");
  if (value <= static_cast<lua_Number>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  if (value >= static_cast<lua_Number>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

// An integer in [low, high], low <= high.
lua_Number Between(ScriptRandom& generator, int32_t low, int32_t high) {
  // Computed in 64 bits because the full int32 range has a span of 2^32. For 3 to 8 the span is 6,
  // and a draw of 3 gives 6.
  const uint64_t span = static_cast<uint64_t>(int64_t{high} - int64_t{low}) + 1u;
  return static_cast<lua_Number>(int64_t{low} + static_cast<int64_t>(generator.NextBelow(span)));
}

int Random(lua_State* state) {
  ScriptRandom& generator = Generator(state);
  switch (lua_gettop(state)) {
    case 0:
      lua_pushnumber(state, generator.NextUnit());
      return 1;
    case 1: {
      const int32_t high = IntegerArgument(state, 1);
      luaL_argcheck(state, 1 <= high, 1, "interval is empty");
      lua_pushnumber(state, Between(generator, 1, high));
      return 1;
    }
    case 2: {
      const int32_t low = IntegerArgument(state, 1);
      const int32_t high = IntegerArgument(state, 2);
      luaL_argcheck(state, low <= high, 2, "interval is empty");
      lua_pushnumber(state, Between(generator, low, high));
      return 1;
    }
    default:
      return luaL_error(state, "wrong number of arguments");
  }
}

int RandomSeed(lua_State* state) {
  Generator(state).Seed(IntegerArgument(state, 1));
  return 0;
}

// Both indices must be absolute, since the pushes move the top of the stack. The stack ends as it
// began.
void SetClosure(lua_State* state, int table, int generator, lua_CFunction function, const char* name) {
  lua_pushvalue(state, generator);
  lua_pushcclosure(state, function, 1);
  lua_setfield(state, table, name);
}

}  // namespace

void OpenScriptRandom(lua_State* state) {
  const int table = lua_gettop(state);
  // The userdata stays on the stack until the closures and the registry refer to it, so a
  // collection in between cannot free it.
  auto* generator = new (lua_newuserdata(state, sizeof(ScriptRandom))) ScriptRandom;
  generator->Seed(ScriptRandom::kDefaultSeed);
  const int upvalue = lua_gettop(state);
  SetClosure(state, table, upvalue, Random, "random");
  SetClosure(state, table, upvalue, RandomSeed, "randomseed");
  // The registry entry keeps the generator alive even when a script drops both functions. Opening
  // again replaces the entry.
  lua_pushlightuserdata(state, const_cast<char*>(&kRegistryKey));
  lua_pushvalue(state, upvalue);
  lua_rawset(state, LUA_REGISTRYINDEX);
  lua_settop(state, table);
}

ScriptRandom* FindScriptRandom(lua_State* state) {
  if (state == nullptr) return nullptr;
  lua_pushlightuserdata(state, const_cast<char*>(&kRegistryKey));
  lua_rawget(state, LUA_REGISTRYINDEX);
  // Without an entry the value is nil, for which lua_touserdata gives null.
  auto* generator = static_cast<ScriptRandom*>(lua_touserdata(state, -1));
  lua_pop(state, 1);
  return generator;
}

}  // namespace kv
