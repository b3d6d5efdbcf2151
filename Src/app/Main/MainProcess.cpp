#include "app/Main/MainProcess.h"

#include <chrono>
#include <string_view>
#include <thread>

#include "app/Hooks/AppHooks.h"
#include "app/Camera/CameraHandler.h"
#include "app/Camera/ShortcutManager.h"
#include "zorez/CommandLine/kvCommandLine.h"
#include "zorez/Console/kvConsole.h"
#include "app/Engine/EngineSubsystem.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "engine/Facade/corvidEng.h"
#include "app/Localization/Localization.h"
#include "app/Process/FixedFrameTurns.h"
#include "app/Process/LogicProcess.h"
#include "app/Process/SingleInstance.h"
#include "engine/Renderer/ScreenshotFormat.h"
#include "app/Profile/Profile.h"
#include "app/Random/SingletonRandom.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Settings/kvEnvironmentVariables.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "platform/D3D9/FrameworkFrame.h"
#include "platform/Window/MainLoop.h"

namespace app {

bool MainProcess::Initialize() {
  if (!CheckSingleInstance(*this, [](const char* key) { return LocalizeNarrow(key); })) return false;
  constexpr const char* kMethod = "app::MainProcess::Initialize";
  if (!kv::SubsystemRegistry::Require(this, Profile::Instance(), kMethod, "app::Profile") ||
      !kv::SubsystemRegistry::Require(this, kv::kvEventManager::Instance(), kMethod, "kvEventManager") ||
      !kv::SubsystemRegistry::Require(this, kv::kvResourceManager::Instance(), kMethod, "kvResourceManager") ||
      !kv::SubsystemRegistry::Require(this, crv::EngineSubsystem::Instance(), kMethod, "crv::EngineSubsystem") ||
      !kv::SubsystemRegistry::Require(this, ShortcutManager::Instance(), kMethod, "app::ShortcutManager")) {
    return false;
  }
  // The camera handler is below this process (the shortcut manager booted it): its frame step is
  // entered here.
  m_frameSteps.Set(FrameSlot::Camera, [] {
    if (CameraHandler* camera = CameraHandler::Instance()) camera->Update();
  });
  // Should the event manager have no queue left, the process creates one on first use instead.
  GetQueueId();
  kv::kvConsole::getInstance()->RegisterCommand(
      u"quit", u"Ends the program\n  Syntax: quit [frames_to_run_first]", [this](const kv::kvConsoleArgs& arguments) {
        const int32_t frames = arguments.GetCount() > 1 ? arguments.GetArg(1).AsInt() : 0;
        QuitAfterFrames(frames > 0 ? static_cast<uint32_t>(frames) : 0);
        return true;
      });
  const kv::kvCommandLine& commandLine = kv::kvCommandLine::Instance();
  if (commandLine.HasOption("screenshot")) SetScreenshotAtQuit(commandLine.GetOption("screenshot").AsWide());
  return true;
}

bool MainProcess::LogicThreadRuns() const {
  LogicProcess* logic = kv::SubsystemRegistry::Find<LogicProcess>();
  return logic != nullptr && logic->GetProcess().GetThreadId() != 0 &&
         (logic->GetProcess().GetState() & kStopRequested) == 0;
}

bool MainProcess::Shutdown() {
  FixedFrameTurns::Instance().Enable(false);
  m_frameSteps.Clear(FrameSlot::Camera);
  if (kv::kvConsole* console = kv::kvConsole::Existing()) console->Unregister(u"quit");
  return true;
}

void MainProcess::Tick() {
  // At a fixed frame rate the logic's turn for the last frame ends before this frame's clocks
  // and input reach it (FixedFrameTurns.h). A turn that parks the main thread (to catch up) is
  // answered by parking here, at once, and the turn is awaited again after it: the frame then
  // comes after the turn on every run.
  FixedFrameTurns& turns = FixedFrameTurns::Instance();
  turns.Enable(corvidEngGetFixedFrameRate() > 0 && LogicThreadRuns());
  while (!turns.AwaitTurn([this] { return (hrxProcess::GetState() & kSuspendRequested) != 0; })) {
    if ((hrxProcess::GetState() & kStopRequested) != 0) break;
    Park();
  }
  // The engine timer moved for this frame: the logic thread reads its clocks from here on.
  PublishFrameClocks();
  hrxApplication::Tick();
  m_frameSteps.RunAll();
  turns.FrameDone();
  ++m_frames;
  if (m_framesToQuit > 0 && --m_framesToQuit == 0) {
    m_framesToQuit = -1;
    // The renderer refuses a name that leaves the current folder and logs why it wrote nothing.
    if (!m_screenshotAtQuit.empty()) {
      const std::optional<int32_t> format = crv::ScreenshotFormatOf(m_screenshotAtQuit);
      if (!format) {
        kv::kvLog::ErrorA("app::MainProcess: -screenshot: the name ends in none of .jpg, .tga or .dds, nothing is written");
      } else if (corvidEngSaveScreen(m_screenshotAtQuit.c_str(), *format) == 0) {
        kv::kvLog::ErrorA("app::MainProcess: -screenshot: could not save the last frame");
      }
    }
    Quit();
  }
  std::this_thread::yield();
}

int MainProcess::Run() {
  Profile::RunStartupScripts();
  const kv::kvEnvironmentVariables& settings = *kv::kvEnvironmentVariables::getInstance();
  // The logic process lives in a layer above; it is reached through the interface it implements.
  if (const int32_t mask = settings.GetInt(u"logic_thread_affinity_mask", 0)) {
    if (LogicProcess* logic = kv::SubsystemRegistry::Find<LogicProcess>())
      logic->GetProcess().SetAffinityMask(static_cast<uint32_t>(mask));
  }
  if (const int32_t mask = settings.GetInt(u"app_thread_affinity_mask", 0)) SetAffinityMask(static_cast<uint32_t>(mask));
  SingletonRandom::Instance().Seed(static_cast<uint32_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  m_frameSteps.Run(FrameSlot::Interface);
  // Each frame of the engine raises its frame-move event, on which the GUI renderer steps this
  // process (crv::GUI_Renderer).
  m_terminalConsole.Start(*this);
  const int result = platform::RunMainLoop([] { platform::d3d9::RenderOneFrame(); });
  m_terminalConsole.Stop();
  // No frame runs a posted command any more: a thread waiting for one (a message box asked by the
  // logic thread) is released now, before the shutdown stops and joins that thread.
  CloseCommands();
  return result;
}

void MainProcess::Quit() { platform::PostWindowMessage(platform::WindowMessage::Close); }

void MainProcess::QuitAfterFrames(uint32_t frames) {
  if (frames == 0) {
    Quit();
    return;
  }
  m_framesToQuit = frames;
}

}  // namespace app
