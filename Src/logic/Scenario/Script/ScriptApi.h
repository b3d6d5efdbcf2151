#pragma once
// The battle's script API, as two packages opened in this order right after the libraries:
// - package A: the classes "COMBAT_PARAMS", "AIHelper", "ScriptHelper", "CLuaInitableObj",
//   "MOBHelper", "rPoint", "CompanyPrototype", "CommonAIData" with their methods and fields, the
//   global constants (ScriptApi_constants.cpp) and the globals getScriptHelper, TRACE and LOG;
// - package B: the functions that take or give tables (getPathPoints, the tutorial's
//   TutorialInit and getSelection, ...) and the global IncludeScript.
// Each class has a metatable in the registry under its name and under its "const " name, and a
// global table of the same name holding its methods (and, for COMBAT_PARAMS, its constants).
// Every object carries its script type name (ScriptTypeName), which tolua.type gives back and the
// saved Lua state writes: "const COMBAT_PARAMS" and "const CompanyPrototype" for the read-only
// views, the class name for the others.
// Rules: logic thread, the script state's lock held. Script values refer to a helper by pointer,
// and a method call first checks that argument 1 is a live object of the method's class: a call
// on nil, on a dead helper's object or on an object of another class logs one record and returns
// nothing. No binding raises a script error for a wrong argument (ScriptArguments.h).
#include <string>

struct lua_State;

namespace logic {

class ScriptHelper;

// Register into the global table; each returns 1.
int OpenScriptApiPackageA(lua_State* state);
int OpenScriptApiPackageB(lua_State* state);

// Pushes the helper as a script value (nil for null or a dead helper).
void PushScriptHelper(lua_State* state, ScriptHelper* helper);
// Pushes the current script helper (nil when none).
void PushCurrentScriptHelper(lua_State* state);
// The live helper behind argument 1 when it is a script value of the class className
// ("MOBHelper" and the like); null otherwise. Never raises.
ScriptHelper* CheckScriptHelperPart(lua_State* state, const char* className);

// The userdata at index when its metatable is the one registered under className, else null.
void* ScriptObjectOf(lua_State* state, int index, const char* className);
// The script type name of the value at index: the object's class name ("const " form for the
// read-only views) for an object of the API, else "" (CLuaInitableObj objects included: their
// class is the GUI toolkit's).
std::string ScriptTypeName(lua_State* state, int index);
// Gives the class's metatable (registered under className) the script type name, and registers
// it under "const " + className too.
void SetScriptTypeName(lua_State* state, const char* className, const char* typeName);

}  // namespace logic
