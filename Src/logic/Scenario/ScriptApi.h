#pragma once
// The battle's script API: the class "ScriptHelper" (its properties "AI", "MOB", "DATA" and the
// methods of logic::ScriptHelper), the MOB helper's tutorial methods, the globals getScriptHelper,
// TRACE and LOG, and the constant SUC_TOTAL.
// Rules: logic thread, the script state's lock held. Script values refer to a helper by pointer
// and every use checks that it still exists, so a script that keeps a helper beyond its
// combatant gets a script error, not a dangling object.
struct lua_State;

namespace logic {

class ScriptHelper;

// Registers the API in the state.
void OpenScriptApi(lua_State* state);
// Pushes the helper as a script value (nil for null).
void PushScriptHelper(lua_State* state, ScriptHelper* helper);
// Pushes the current script helper (nil when none).
void PushCurrentScriptHelper(lua_State* state);
// The live helper behind argument 1 when it is a script value of the class className ("MOBHelper"
// and the like); a script error otherwise, so no C++ object with a destructor may be alive in the
// caller. For the classes bound in files of their own.
ScriptHelper* CheckScriptHelperPart(lua_State* state, const char* className);

}  // namespace logic
