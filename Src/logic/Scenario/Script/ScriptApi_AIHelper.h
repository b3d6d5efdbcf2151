#pragma once
// The script class "AIHelper": the computer player's queries, company creation, support calls,
// company lists, filters and group actions, each forwarding to logic::AIHelper; and the two
// classes its results come in, "rPoint" (a point the script owns) and "CompanyPrototype" (a
// read-only view of a prototype with its "price").
// Arguments are read leniently (logic/Scenario/Script/ScriptArguments.h): a wrong or missing one
// reads 0, false or empty, never a script error. An id array becomes a group sorted ascending
// without duplicates (non-numbers -1), of the group class the function needs; results that are
// lists come back as new arrays.
// Rules: logic thread, the script state's lock held.
struct lua_State;

namespace logic {

class AIHelper;
class CompanyPrototype;

// Gives the live helper behind argument 1 of a call; null (the call does nothing and returns
// nothing) for something that is no AIHelper or one whose combatant is gone.
using AIHelperOfArgument = AIHelper* (*)(lua_State* L);

// Registers the classes "rPoint" and "CompanyPrototype" (type name "const CompanyPrototype").
void OpenAIHelperResultClasses(lua_State* L);
// Adds the functions to the class whose metatable className the caller made (with an __index
// table). OpenAIHelperResultClasses comes first.
void OpenAIHelperScriptApi(lua_State* L, const char* className, AIHelperOfArgument self);

// Pushes a new "rPoint" (x, y) that the script owns; the class is registered by
// OpenAIHelperResultClasses.
void PushScriptPoint(lua_State* L, float x, float y);
// Pushes a "const CompanyPrototype" view of the prototype (the dummy's values for null).
void PushScriptPrototype(lua_State* L, const CompanyPrototype* prototype);
// The prototype behind the "const CompanyPrototype" view at index; null for any other value.
const CompanyPrototype* ReadScriptPrototype(lua_State* L, int index);
// The coordinates of the "rPoint" at index; false (x, y untouched) for any other value.
bool ReadScriptPoint(lua_State* L, int index, float& x, float& y);

}  // namespace logic
