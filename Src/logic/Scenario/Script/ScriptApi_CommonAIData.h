#pragma once
// The methods of the script class "CommonAIData" (the "DATA" field of a script helper): zones and
// paths by index and the AI event hooks, each forwarding to the battle's logic::CommonAIData.
// CreateZone and CreatePath take their named form only for exactly one text (or number) argument,
// the empty form otherwise.
// Rules: logic thread, the script state's lock held; argument 1 is checked by the class's guard.
struct luaL_Reg;

namespace logic {

// Package A's rows, ended by a null row.
const luaL_Reg* CommonAIDataMethods();
// Package B's rows (getPathPoints), ended by a null row.
const luaL_Reg* CommonAIDataMethodsB();

}  // namespace logic
