#pragma once
// The engine side of the display's developer console: "scene" (the engine scene, light, water,
// fog, cameras, screenshots, cursors, post-processing, physics, particles and a few test objects),
// "lua" (a line of Lua in the engine's script engine or in the battle's mission-script state),
// "spt" (the forest) and "physx" (the physics manager). Registered once by the program's start-up,
// in that order, and never removed. Replies go to the console channel; a handler that answers
// false makes the console print "failed".
// "lua 1" is the one crossing from the main thread to the logic thread: the code travels as an
// InterprocessLuaCmdConsole. While a multiplayer battle runs it is refused (the mission scripts
// run alike on every client of the lock-step battle; code run on one would set it apart), whether
// the line was typed or queued by the battle's start-up data.
// Rules: main thread only, except InterprocessLuaCmdConsole::Run (the logic thread).
#include <functional>
#include <memory>

#include "app/Process/hrxInterprocessCmd.h"
#include "zorez/Console/kvConsole.h"

namespace dsp::console {

// Registers "scene", "lua", "spt" and "physx" with the console; a second call does nothing.
void RegisterEngineConsoleCommands();

bool SceneCommand(const kv::kvConsoleArgs& words);
bool LuaCommand(const kv::kvConsoleArgs& words);
bool SptCommand(const kv::kvConsoleArgs& words);
bool PhysxCommand(const kv::kvConsoleArgs& words);

// "lua 1 <code>" on its way to the logic thread; Run hands the code to the battle's mission-script
// state (logic::RunConsoleLua), which refuses it without a game client or in a multiplayer battle.
class InterprocessLuaCmdConsole : public hrxInterprocessCmd {
 public:
  explicit InterprocessLuaCmdConsole(kv::kvString code) : m_code(std::move(code)) {}
  void Run(hrxProcess& target) override;
  const kv::kvString& Code() const { return m_code; }

 private:
  kv::kvString m_code;
};

// Where "lua 1" posts its command: the logic process (false when it is not active) unless a test
// installs another target; null puts the logic process back.
using LuaCommandPoster = std::function<bool(std::unique_ptr<InterprocessLuaCmdConsole>)>;
void SetLuaCommandPoster(LuaCommandPoster poster);

// The test controllers of "scene show" (deleted when the graphics device goes); the engine back
// end's destructor deletes the container, not the controllers.
void DeleteTestControllerContainer();
// Forgets every test object and switch the commands keep between calls (tests).
void ResetConsoleTestState();

}  // namespace dsp::console
