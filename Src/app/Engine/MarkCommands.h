#pragma once
// The console command "marks": ground marks of the kinds the battle shows under its units, put
// into the present scene where the command says, each around a small grey stand-in for a unit
// (an item of its own, through its item controller, as the display puts marks on units). A
// scenario's start-up commands can place them, so that its scene shows them from the start.
//   marks ring <x> <z> <radius>          a selection ring (green)
//   marks firerange <x> <z> <from> <to>  a fire range all around, from one distance to another (red)
// The stand-in stands on the ground at (x, z); it and its mark go with the scene.
// Rules: main thread (the console's); needs the engine and a scene.
#include "zorez/Console/kvConsole.h"

namespace app {

// Registers "marks" with the console (a name already taken stays as it is).
void RegisterMarkCommands();

// "marks ...": false, with "Error: Parameters format not correct" on the console, for another
// word, a word count that does not fit it, a value that is not a number, a radius not above 0 or
// a fire range whose end is not beyond its start; false, with a log error, when the engine makes
// no stand-in (no engine or scene). True when the mark was put.
bool MarksCommand(const kv::kvConsoleArgs& words);

}  // namespace app
