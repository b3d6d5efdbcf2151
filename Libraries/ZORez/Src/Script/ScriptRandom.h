#pragma once
// The sandbox's math.random and math.randomseed: a generator each Lua state owns, so that what a
// script draws depends only on its own seed and draws. Lua's own pair uses the C library's
// process-wide rand()/srand(), which any other code of the process advances and whose sequence
// differs between C libraries.
// The rules are Lua 5.1's: random() is a number in [0,1), random(m) an integer in [1,m],
// random(m,n) one in [m,n] ("interval is empty" otherwise, "wrong number of arguments" for more);
// randomseed(x) restarts the sequence from x. Arguments are truncated to integers as Lua 5.1
// does; beyond the int32 range they stand at its ends, and NaN is refused. A state starts as if
// seeded with kDefaultSeed.
// The generator is splitmix64: a 64-bit counter, each output a mix of it. That counter (`state`)
// is the whole of the generator: a save keeps it, and setting it back continues the sequence.
#include <cstdint>

struct lua_State;

namespace kv {

struct ScriptRandom {
  static constexpr int32_t kDefaultSeed = 1;

  uint64_t state = 0;

  void Seed(int32_t seed);
  uint64_t Next();
  // A number in [0,1) of 53 random bits.
  double NextUnit();
  // An integer in [0, span), span 1..2^32.
  uint64_t NextBelow(uint64_t span);
};

// Replaces random and randomseed in the math table on the top of the stack with closures over a
// new generator of this state, which becomes the state's generator (FindScriptRandom). May raise a
// Lua memory error (run it protected).
void OpenScriptRandom(lua_State* state);

// The generator the state's latest OpenScriptRandom made (what the sandbox's math.random draws
// from, whatever a script did to the math table since); null when none was opened. It lives as
// long as the state.
ScriptRandom* FindScriptRandom(lua_State* state);

}  // namespace kv
