#pragma once
// logic::MainProcess and logic::ReplayManager: the logic process ("logic::MainProcess"), which
// runs the battle on a thread of its own, and the replay manager ("logic::ReplayManager").
// The process runs its thread with the root of the logic entry tree and the main-menu entry under
// it, ticked every 10 ms; the game modes below the menu and replays arrive with the game logic.
// The application, a layer below, reaches the process as app::LogicProcess.
// Rules: Initialize and Shutdown on the main thread; the tick on the logic thread.
#include "app/Process/LogicProcess.h"
#include "app/Process/hrxProcess.h"
#include "zorez/Subsystem/Subsystem.h"

class hrxLogicEntryMain;

namespace logic {

class MainProcess : public hrxProcess,
                    public kv::SubsystemImpl<MainProcess>,
                    public app::LogicProcess {
 public:
  static constexpr const char* kTypeName = "logic::MainProcess";
  // Milliseconds the logic thread sleeps after every turn.
  static constexpr uint32_t kTickSleepMs = 10;

  MainProcess() = default;
  // Stops the thread if Shutdown has not.
  ~MainProcess() override;

  // Prerequisites: the data manager, the event manager, the transport, the application main
  // process; then starts the logic thread.
  bool Initialize() override;
  // Stops the thread and waits for it. True.
  bool Shutdown() override;

  // On the logic thread: single precision with round-to-nearest, the thread's own block
  // controller, then the root logic entry with the main-menu entry under it, which is started.
  bool OnThreadInit() override;
  // On the logic thread: destroys the logic entry tree.
  void OnThreadExit() override;
  // The root entry's tick, the process's events and commands, then a 10 ms sleep.
  void Tick() override;
  // This process.
  hrxProcess& GetProcess() override { return *this; }

 private:
  hrxLogicEntryMain* m_root = nullptr;
};

class ReplayManager : public kv::SubsystemImpl<ReplayManager> {
 public:
  static constexpr const char* kTypeName = "logic::ReplayManager";
  // Prerequisite: the resource manager.
  bool Initialize() override;
};

}  // namespace logic
