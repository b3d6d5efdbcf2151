#pragma once
// The engine script package: the engine classes, functions and constants that engine description
// and scene scripts call, registered into a Lua state with tolua++ (the classes with the bases
// Lua knows them by; no collector, so Lua never deletes an engine object). tolua++'s own tolua
// table does not stay: the state offers the sandbox's (kv::kvLuaMachine::RestoreSandbox), whose
// cast changes no object's class and whose takeownership hands nothing to the collector.
// Rules: called once per state, under the script engine's lock; the bound functions run inside a
// script run of the engine's state, on the thread that started it. A wrong argument raises
// "#ferror in function '<name>'." (tolua++ adds the position and the types); a freed or null
// object raises "invalid 'self' in function '<operation>'"; a nil text or object reaches no
// engine operation.
struct lua_State;

namespace crv {

// The 21 user types, then the classes, functions and constants in their fixed order.
void OpenEngineScriptPackage(lua_State* state);

}  // namespace crv
