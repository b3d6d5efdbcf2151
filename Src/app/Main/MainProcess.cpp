#include "Main/MainProcess.h"

#include <chrono>
#include <thread>

#include "Engine/EngineSubsystem.h"
#include "Events/kvEventManager.h"
#include "Localization/Localization.h"
#include "Camera/CameraHandler.h"
#include "Process/SingleInstance.h"
#include "Profile/Profile.h"
#include "Random/Random.h"
#include "Resource/kvResourceManager.h"
#include "Subsystem/SubsystemRegistry.h"
#include "Window/MainLoop.h"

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
  // Should the event manager have no queue left, the process creates one on first use instead.
  GetQueueId();
  return true;
}

void MainProcess::Tick() {
  hrxApplication::Tick();
  m_frameSteps.RunAll();
  ++m_frames;
  if (m_framesToQuit > 0 && --m_framesToQuit == 0) {
    m_framesToQuit = -1;
    Quit();
  }
  std::this_thread::yield();
}

int MainProcess::Run() {
  SingletonRandom::Instance().Seed(static_cast<uint32_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  m_frameSteps.Run(FrameSlot::Interface);
  return platform::RunMainLoop([this] { Step(); });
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
