#include "app/Hooks/AppHooks.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "app/Engine/EngineSubsystem.h"
#include "app/Hooks/GuiSoundPlayer.h"
#include "app/Localization/Localization.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "platform/D3D9/FrameworkFrame.h"
#include "platform/Window/MainLoop.h"
#include "zorez/Stream/kvStream.h"

namespace {

// The modal loop state: changed on the main thread only.
int32_t g_modalDepth = 0;
bool g_modalRunning = false;

const auto g_startTime = std::chrono::steady_clock::now();
// Static initialisation runs on the program's main thread.
const std::thread::id g_mainThread = std::this_thread::get_id();
std::atomic<bool> g_useEngineTimer{false};
// The readings of the last frame for the other threads.
std::atomic<bool> g_clocksPublished{false};
std::atomic<float> g_publishedTotal{0.0f};
std::atomic<float> g_publishedGame{0.0f};
// The battle's step clock: the frames' game-time steps summed in double on the main thread. The
// engine's float total rounds each sum, so the milliseconds of equal frames came out 99, 100 or
// 101 apart in a pattern that hung on how many frames ran before the battle began.
double g_stepSum = 0.0;
std::atomic<double> g_publishedStep{0.0};

float SecondsSinceStart() {
  const std::chrono::duration<float> elapsed = std::chrono::steady_clock::now() - g_startTime;
  return elapsed.count();
}

float ReadClock(bool total) {
  if (g_useEngineTimer.load(std::memory_order_relaxed) || corvidEngIsCreated()) {
    return total ? corvidEngGetRealTotalTime() : corvidEngGetGameTime();
  }
  return SecondsSinceStart();
}

}  // namespace

void AppExecScriptString(const kv::kvString& script) { corvidEngScriptEngineExecString(script.c_str()); }

void AppExecScriptFile(const kv::kvString& file) { corvidEngScriptEngineExecFile(file.c_str()); }

void AppRunModalLoop() {
  ++g_modalDepth;
  g_modalRunning = true;
  for (;;) {
    if (!g_modalRunning) break;
    const platform::WindowMessage message = platform::PeekWindowMessage(false);
    if (message == platform::WindowMessage::Quit) {
      // The quit stays queued for the main loop; every enclosing modal loop finds the flag
      // clear and returns in turn.
      g_modalDepth = 0;
      g_modalRunning = false;
      return;
    }
    if (message != platform::WindowMessage::None) {
      platform::DispatchWindowMessage(platform::PeekWindowMessage(true));
    } else {
      // The main loop's own frame step, at its pace: the engine moves and renders one frame,
      // and on its frame-move event the application main process keeps ticking.
      platform::WaitForNextFrame();
      platform::d3d9::RenderOneFrame();
    }
  }
  if (g_modalDepth > 0) --g_modalDepth;
  // The enclosing modal loop goes on.
  if (g_modalDepth != 0) g_modalRunning = true;
}

void AppEndModalLoop() { g_modalRunning = false; }

int32_t AppGetModalLoopDepth() { return g_modalDepth; }

void* AppGetMainWindow() { return nullptr; }

void AppGetScreenRect(AppRect& rect) { corvidEngGetScreenRect(rect); }

float GetTimeSeconds(bool total) {
  if (std::this_thread::get_id() == g_mainThread) return ReadClock(total);
  if (!g_clocksPublished.load(std::memory_order_acquire)) return SecondsSinceStart();
  return total ? g_publishedTotal.load(std::memory_order_acquire) : g_publishedGame.load(std::memory_order_acquire);
}

double GetStepSeconds() {
  if (!g_clocksPublished.load(std::memory_order_acquire)) return SecondsSinceStart();
  return g_publishedStep.load(std::memory_order_acquire);
}

void PublishFrameClocks() {
  g_publishedTotal.store(ReadClock(true), std::memory_order_release);
  g_publishedGame.store(ReadClock(false), std::memory_order_release);
  if (g_useEngineTimer.load(std::memory_order_relaxed) || corvidEngIsCreated()) {
    g_stepSum += static_cast<double>(corvidEngGetFrameTime());
  } else {
    g_stepSum = SecondsSinceStart();
  }
  g_publishedStep.store(g_stepSum, std::memory_order_release);
  g_clocksPublished.store(true, std::memory_order_release);
}

void AppUseEngineTimer(bool use) { g_useEngineTimer.store(use, std::memory_order_relaxed); }

crv::GUI_Renderer* AppGetGUIRenderer() {
  crv::EngineSubsystem* engine = crv::EngineSubsystem::Instance();
  return engine ? engine->GetGUIRenderer() : nullptr;
}

kv::kvString& AppLocalizePath(kv::kvString& path) { return app::LocalizePath(path); }

kv::kvString AppTranslateText(const char* key) { return app::LocalizeNarrow(key); }

void AppPlayGuiSound(const char16_t* name) {
  if (name == nullptr) return;
  if (auto* player = kv::SubsystemRegistry::Find<app::GuiSoundPlayer>()) player->PlayGuiSound(name);
}

void AppPlayWaveFile(const char16_t* path) {
  if (path == nullptr || path[0] == 0) return;
  if (auto* player = kv::SubsystemRegistry::Find<app::GuiSoundPlayer>()) player->PlayWaveFile(path);
}

bool ResourceExists(const kv::kvString& name) {
  kv::kvResourceManager* resources = kv::kvResourceManager::Instance();
  if (!resources) return false;
  const int32_t handle = resources->Open(name, kv::kvOpenForReading);
  if (handle < 0) return false;
  resources->Close(handle);
  return true;
}
