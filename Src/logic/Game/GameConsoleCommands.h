#pragma once
// The console commands "game" and "shop" of the logic: registered while the logic process runs,
// handled on the console's thread and carried out on the logic thread. The game modes, the game
// client and the shop they control arrive with the game logic; until then every form is refused
// on the logic thread with "Error: Parameters format not correct" and "failed".
// Rules: Register and Unregister on the main thread (the logic process's Initialize and Shutdown).
#include "zorez/Console/kvConsole.h"

namespace logic {

// Registers "game" and "shop" with their help texts.
void RegisterGameConsoleCommands();
// Removes both.
void UnregisterGameConsoleCommands();
// The console's handler of both commands: hands a copy of the words to the logic thread when the
// logic process is active (true), else false.
bool OnGameConsoleCommand(const kv::kvConsoleArgs& arguments);
// On the logic thread: carries the command out. False, with "Error: Parameters format not
// correct" on the console, for every form not available.
bool ExecuteGameConsoleCommand(const kv::kvConsoleArgs& arguments);

}  // namespace logic
