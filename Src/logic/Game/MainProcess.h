#pragma once
// logic::MainProcess: the logic process ("logic::MainProcess"), which runs the game on a thread of
// its own. The thread holds the root of the logic entry tree with the main-menu entry under it, and
// under that the current game mode with its server, client and battle; every turn ticks the tree,
// then the thread's events and posted commands, then sleeps 10 ms. While the thread runs, the
// display dispatcher's graphics back-end pointer is set. The process also saves and loads games
// for the logic thread (MainProcess_saves.cpp: the thread waits while the main thread does the file
// work) and carries a saved game's mode record (SerializeGame). The replay manager lives in
// logic/Game/ReplayManager.h. The application, a layer below, reaches the process as
// app::LogicProcess.
// Rules: Initialize and Shutdown on the main thread; the tick and WaitReadyEvent on the logic
// thread; any thread posts commands.
#include "app/Process/LogicProcess.h"
#include "app/Process/hrxProcess.h"
#include "platform/System/Sync.h"
#include "zorez/Text/kvString.h"
#include "zorez/Subsystem/Subsystem.h"

class hrxLogicEntryMain;

namespace kv {
class Archive;
}

namespace dsp {
class CmdDispatcherBase;
}

namespace logic {

class MainProcess : public hrxProcess,
                    public kv::SubsystemImpl<MainProcess>,
                    public app::LogicProcess {
 public:
  static constexpr const char* kTypeName = "logic::MainProcess";
  // Milliseconds the logic thread sleeps after every turn.
  static constexpr uint32_t kTickSleepMs = 10;
  // Milliseconds of one slice of the ready-event wait, after which a stop request is looked at.
  static constexpr uint32_t kReadyWaitSliceMs = 2500;

  MainProcess() = default;
  // Stops the thread if Shutdown has not.
  ~MainProcess() override;

  // Prerequisites in order: the data manager, the event manager, the transport, the application
  // main process (the first missing one: "logic::MainProcess::Initialize: subsystem activation
  // failed (<name>)" and false); the interface's screen factory when one is registered. Then
  // registers "game" and "shop" and starts the logic thread; false when it does not start. The
  // main-menu entry starts at the thread's first tick.
  bool Initialize() override;
  // Removes "game" and "shop", stops the thread and waits for it. True.
  bool Shutdown() override;

  // On the logic thread: round-to-nearest, the thread's own block controller, the root logic
  // entry, then the dispatcher's graphics back end.
  bool OnThreadInit() override;
  // On the logic thread: destroys the logic entry tree and clears the graphics back end.
  void OnThreadExit() override;
  // The first one starts the main-menu entry under the root (its screen is made on the main thread,
  // which cannot make it while it waits for the thread to start); then the root entry's tick, the
  // process's events and commands, then a 10 ms sleep.
  void Tick() override;
  // This process.
  hrxProcess& GetProcess() override { return *this; }

  // Logic thread: waits in slices of 2500 ms until the event is set (true) or, after a slice, the
  // process is asked to stop (false). The loading screen sets the event once it shows.
  bool WaitReadyEvent(platform::ManualResetEvent& readyEvent);

  // Saved games (MainProcess_saves.cpp). True when the caller is the logic thread.
  bool IsLogicThread() const;
  // Logic thread: saves the current game to path (an empty path takes the automatic name) while
  // this thread waits for the file work; with a battle running the saving screen shows first.
  // False, doing nothing, off the logic thread, without a game mode or when the mode cannot be
  // saved now; false with the "MSG_CANNOT_CREATE_FILE" box when the file cannot be written.
  // written, when given, receives the file name used.
  bool SaveGame(const kv::kvString& path, kv::kvString* written = nullptr);
  // Logic thread: ends the current game mode, shows the loading screen and loads the saved game
  // while this thread waits; a loaded battle's server then takes no step until the loading screen
  // is hidden, so that the battle runs on from its saved time only once it is seen. False off the
  // logic thread or when the load fails (the failure is shown by LoadGameArchive).
  bool LoadGame(const kv::kvString& path);
  // The logic state of a saved game: the game mode's entry name and class name, then its record.
  void Serialize(kv::Archive& ar) { SerializeGame(ar); }
  // Loading recreates the mode by its exact class name ("LGameCampaign", "LGameMultiplayer",
  // "LGameSkirmish", "LGameQuickCombat" with the stored entry name); any other logs
  // "Unknown gametype: '%s'" and fails the archive.
  static void SerializeGame(kv::Archive& ar);

 private:
  hrxLogicEntryMain* m_root = nullptr;
  bool m_mainMenuStarted = false;  // logic thread
  // The display dispatcher whose graphics back end the thread attaches; null without one.
  dsp::CmdDispatcherBase* m_dispatcher = nullptr;
};

}  // namespace logic
