#pragma once
// What a battle's Lua state offers instead of the base library's functions whose results differ
// between machines: mission scripts run on every client of a lock-step battle and must compute
// the same on each.
// - tostring of a table, function, userdata or thread shows no address: "table: 3", numbered in
//   the order the state first shows each value (a __tostring metamethod still comes first).
// - collectgarbage offers only "collect" (a full collection; 0); gcinfo is not there.
// - next and pairs refuse, with a Lua error, a table that has a key whose place in the table is
//   its address (a table, function, userdata or thread): their order differs between machines.
//   Looking such keys up stays as it is; table.foreach, which walks in that order, is not there.
struct lua_State;

namespace kv {

void OpenDeterministicBase(lua_State* state);

}  // namespace kv
