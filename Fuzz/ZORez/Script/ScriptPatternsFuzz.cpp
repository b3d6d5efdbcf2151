// The sandbox's pattern matcher: the input's first byte picks string.find, match, gmatch or gsub,
// the rest is split at its middle into the subject and the pattern, and the call runs in a
// sandboxed machine of the data-file kind, whose budget ends a backtracking pattern.
#include <lua.hpp>

#include <string_view>

#include "fuzz/Support/FuzzTarget.h"
#include "zorez/Script/kvLuaMachine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const char* const kCalls[] = {
      "local s, p = ... return string.find(s, p)",
      "local s, p = ... return string.match(s, p)",
      "local s, p = ... local n = 0 for a in string.gmatch(s, p) do n = n + 1 if n > 1000 then break end end",
      "local s, p = ... return string.gsub(s, p, '%0%0')",
  };
  kv::kvLuaMachine machine;
  lua_State* state = machine.GetState();
  if (state == nullptr) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t half = rest.size() / 2;
  const kv::kvLuaMachine::CallScope call(state);
  if (luaL_loadstring(state, kCalls[data[0] % 4]) != 0) return 0;
  lua_pushlstring(state, rest.data(), half);
  lua_pushlstring(state, rest.data() + half, rest.size() - half);
  lua_pcall(state, 2, 0, 0);
  return 0;
}
