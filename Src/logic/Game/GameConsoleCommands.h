#pragma once
// The console commands "game" and "shop" of the logic: registered while the logic process runs,
// handled on the console's thread and carried out on the logic thread. The engine-timer forms
// ("game fps", "game ratio") act at once on the console's thread; every other form is posted to
// the logic thread, where pause, win and lose, start and the shop's operations are carried out.
// Most forms need the command-line switch "cheats" 1, read when the commands are registered.
// "lua <process> <code>" runs code: process 0 in the engine's script engine at once, process 1 on
// the logic thread in the battle's mission-script state (kept alive whatever the code does).
// Rules: Register and Unregister on the main thread (the logic process's Initialize and Shutdown).
#include <cstdint>

#include "zorez/Console/kvConsole.h"

namespace logic {

// Reads the cheats switch and registers "game", "shop" and "lua" with their help texts.
void RegisterGameConsoleCommands();
// Removes both.
void UnregisterGameConsoleCommands();
// The console's handler of both commands: "game fps" and "game ratio" at once, anything else
// handed as a copy to the logic thread when the logic process is active (true), else false.
bool OnGameConsoleCommand(const kv::kvConsoleArgs& arguments);
// On the logic thread: carries the command out. False, with "Error: Parameters format not
// correct" on the console, for every form not recognised.
bool ExecuteGameConsoleCommand(const kv::kvConsoleArgs& arguments);

// The console's handler of "lua": false for fewer than three words or a process other than 0 or 1.
bool OnLuaConsoleCommand(const kv::kvConsoleArgs& arguments);
// On the logic thread: runs the code in the current game client's mission-script state, with the
// state kept alive; refused (on the console) without a game client, and on a client of a
// multiplayer battle that does not host it.
void RunConsoleLua(const kv::kvString& code);

// The cheats switch as the commands see it (tests set it).
bool GameConsoleCheats();
void SetGameConsoleCheats(bool on);

// Where "shop" sends its operations: the mission shop's, unless a test installs others.
struct ShopActions {
  void (*enableCompany)(int32_t combatantID, const kv::kvString& companyName);
  void (*disableCompany)(int32_t combatantID, const kv::kvString& companyName);
  void (*addMoney)(int32_t combatantID, int32_t amount);
};
// Null restores the mission shop's operations.
void SetShopActions(const ShopActions* actions);

}  // namespace logic
