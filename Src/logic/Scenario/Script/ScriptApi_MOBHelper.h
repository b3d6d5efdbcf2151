#pragma once
// The methods of the script class "MOBHelper" (the "MOB" property of a script helper): the
// mission state (objectives and their markers, timers, money, control and reinforcement points,
// reinforcements, medals, rating, the end of the battle, statistics, alerts, zones) and the
// tutorial forwarders.
// Rules: logic thread, the script state's lock held. Arguments are read as the generated bindings
// read them: a missing or wrongly typed number is 0, a text empty, a boolean false; numbers that
// become ids, counts, amounts or times go through the checked float-to-int32 conversion.
struct lua_State;
struct luaL_Reg;

namespace logic {

// The method table, ended by a null row: the rows below and those of the method families bound
// in files of their own.
const luaL_Reg* MOBHelperMethods();

// Package B's rows (getSelection, ScriptApi_MOBHelper_tutorial.cpp), ended by a null row.
const luaL_Reg* MOBHelperMethodsB();

// The formation-layout companies' methods (ScriptApi_MOBHelper_FL.cpp), ended by a null row.
const luaL_Reg* MOBHelperFLMethods();

}  // namespace logic
