#pragma once
// app::MainProcess: the process of the main thread and the service ("app::MainProcess") that owns
// the program's run. Its Initialize refuses a second copy, boots what the main thread needs and
// creates the main thread's event queue; its Tick is the application's share of every frame; its
// Run is the whole run: start-up scripts, thread affinity, random seed and the main message loop.
// Rules: main thread only (constructed, activated, ticked and shut down there). Other threads
// reach it through its event queue, interprocess commands and suspension.
#include <cstdint>
#include <string>
#include <utility>

#include "app/Main/FrameSteps.h"
#include "app/Main/TerminalConsole.h"
#include "app/Process/hrxApplication.h"
#include "zorez/Subsystem/Subsystem.h"

namespace app {

class MainProcess : public hrxApplication, public kv::SubsystemImpl<MainProcess> {
 public:
  static constexpr const char* kTypeName = "app::MainProcess";

  // Adopts the calling thread (the main thread) and takes the single-instance lock.
  MainProcess() = default;
  // Takes the lock of another maker and product (tests that must not meet a running program).
  MainProcess(const kv::kvString& maker, const kv::kvString& product) : hrxApplication(maker, product) {}

  // A second copy: message box and false. Then the prerequisites app::Profile, the event manager,
  // the resource manager, crv::EngineSubsystem and app::ShortcutManager; then the event queue and
  // the console command "quit [frames]". The switch -screenshot=<file> names the picture of the
  // frame on which a frame-count quit ends the run.
  bool Initialize() override;
  // Removes the command "quit"; the main thread is not stopped. True.
  bool Shutdown() override;

  // Never called: the main thread is not started.
  bool Start(size_t) override { return false; }
  // One frame: events and commands of the main thread, then the frame steps in slot order, then
  // the rest of the time slice is yielded. A pending frame-count quit is counted here.
  void Tick() override;
  // The program's run; returns the message loop's result (0). Started from a terminal, the lines
  // typed there run as console lines while the loop runs.
  int Run() override;
  const char16_t* GetName() const { return u"app::MainProcess"; }

  // Asks the main window to close, which ends the message loop and so the run. Any thread.
  static void Quit();
  // Quits once `frames` more frames have been stepped (0: at the next frame). Main thread.
  void QuitAfterFrames(uint32_t frames);
  // The file (relative to the executable's folder) that the frame ending a frame-count quit is
  // saved to, as TGA, DDS or JPEG by its extension; empty saves nothing. Initialize takes it from
  // the switch -screenshot.
  void SetScreenshotAtQuit(std::u16string file) { m_screenshotAtQuit = std::move(file); }

  // The per-frame work that other services contribute.
  FrameSteps& GetFrameSteps() { return m_frameSteps; }
  // Frames stepped so far.
  uint64_t GetFrameCount() const { return m_frames; }

 private:
  // The logic process has a thread of its own that is not asked to stop.
  bool LogicThreadRuns() const;

  FrameSteps m_frameSteps;
  // Lines typed at the terminal while the loop runs (only when started from one).
  TerminalConsole m_terminalConsole;
  uint64_t m_frames = 0;
  // Frames left before the quit asked for with QuitAfterFrames; -1 when none is pending.
  int64_t m_framesToQuit = -1;
  // Where the last frame of a frame-count quit is saved, in the format its extension names (empty: not saved).
  std::u16string m_screenshotAtQuit;
};

}  // namespace app
