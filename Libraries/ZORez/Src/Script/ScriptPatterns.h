#pragma once
// The string library's matching functions of every sandboxed state: string.find, string.match,
// string.gmatch and string.gsub, with Lua 5.1's pattern language and results, on a matcher of the
// project's own. Lua 5.1's matcher recurses in C once per pattern item (a long pattern of optional
// items overflows the C stack) and backtracks without bound inside one C call, where no count
// hook fires. Bounding the subject and the pattern instead cannot make the worst case small: a
// pattern of twenty "a*" items over a few hundred characters already backtracks for hours. So
// this matcher counts: it refuses to nest deeper than kMaxPatternDepth, and counts every step of
// matching as work of the state's budget (kvLuaMachine::ChargeWork), so a backtracking pattern
// ends with a Lua error like any long-running script, the same on every machine.
struct lua_State;

namespace kv {

// The deepest nesting of the matcher (a pattern item inside the match of the one before it).
constexpr int kMaxPatternDepth = 200;

// Replaces find, match, gmatch and gsub of the global string table of the state.
void OpenBoundedPatterns(lua_State* state);

}  // namespace kv
