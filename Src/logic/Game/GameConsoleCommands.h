#pragma once
// The console commands "game" and "shop" of the logic: registered while the logic process runs,
// handled on the console's thread and carried out on the logic thread. The engine-timer forms
// ("game fps", "game ratio") act at once on the console's thread; every other form is posted to
// the logic thread, where pause, win and lose, start and the shop's operations are carried out.
// Most forms need the command-line switch "cheats" 1, read when the commands are registered.
// "lua <process> <code>" belongs to the display's engine console (dsp/Console); its logic-thread
// part is RunConsoleLua below.
// Rules: Register and Unregister on the main thread (the logic process's Initialize and Shutdown).
#include <cstdint>

#include "zorez/Console/kvConsole.h"

namespace logic {

// Reads the cheats switch and registers "game" and "shop" with their help texts.
void RegisterGameConsoleCommands();
// Removes both.
void UnregisterGameConsoleCommands();
// The console's handler of both commands: "game fps" and "game ratio" at once, anything else
// handed as a copy to the logic thread when the logic process is active (true), else false.
bool OnGameConsoleCommand(const kv::kvConsoleArgs& arguments);
// On the logic thread: carries the command out. False, with "Error: Parameters format not
// correct" on the console, for every form not recognised.
bool ExecuteGameConsoleCommand(const kv::kvConsoleArgs& arguments);

// On the logic thread, the code of a console line "lua 1 <code>" (dsp/Console): runs it in the
// current game client's mission-script state, with the state kept alive; refused (on the console)
// without a game client, on a client of a multiplayer battle that does not host it, and while a
// multiplayer battle runs at all (its mission scripts must run alike on every client).
void RunConsoleLua(const kv::kvString& code);
// Whether the current game mode is a multiplayer one (its rule word carries the multiplayer bit).
// Any thread: read under the current game's lock.
bool MultiplayerBattleRuns();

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
