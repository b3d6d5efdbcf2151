#pragma once
// The methods of the script class "MOBHelper" that stage scripted scenes and drive this client's
// battle interface (scene start and end, pauses, fades, borders, texts, alerts, minimap markers,
// map arrows, flashes, selection, interface switches, music, sounds, videos, post-processing, the
// survival clock, the playable zone) and the scripted camera moves. Almost all only queue display
// commands: their effect is local to this client. The exceptions go the control path: AddBlast
// (when its delay has run out), the per-combatant playable zone, and Pause with one argument,
// which asks the game server to pause.
// Rules: logic thread, the script state's lock held. Arguments are read leniently
// (ScriptArguments.h); the one script error raised is AddMapArrow's for an invalid arrow.
struct luaL_Reg;

namespace logic {

// The method tables, each ended by a null row.
const luaL_Reg* MOBHelperSceneMethods();
const luaL_Reg* MOBHelperCameraMethods();

}  // namespace logic
