#include "Hooks/AppHooks.h"

#include <chrono>

#include "Engine/EngineSubsystem.h"
#include "Localization/Localization.h"
#include "Log/kvLog.h"
#include "Resource/kvResourceManager.h"
#include "Script/kvLuaMachine.h"
#include "Window/MainLoop.h"

namespace {

// The modal loop state: changed on the main thread only.
int32_t g_modalDepth = 0;
bool g_modalRunning = false;

const auto g_startTime = std::chrono::steady_clock::now();

}  // namespace

void AppExecScriptString(const kv::kvString& script) {
  kv::kvLuaMachine* machine = kv::kvLuaMachine::Current();
  if (!machine) {
    kv::kvLog::Error(u"%S: no script machine", "AppExecScriptString");
    return;
  }
  machine->ExecString(script);
}

void AppExecScriptFile(const kv::kvString& file) {
  kv::kvLuaMachine* machine = kv::kvLuaMachine::Current();
  if (!machine) {
    kv::kvLog::Error(u"%S: no script machine for '%s'", "AppExecScriptFile", file.c_str());
    return;
  }
  machine->ExecFile(file);
}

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
      // The main loop's own frame step: the engine moves and renders, and the application main
      // process keeps ticking.
      platform::StepFrame();
    }
  }
  if (g_modalDepth > 0) --g_modalDepth;
  // The enclosing modal loop goes on.
  if (g_modalDepth != 0) g_modalRunning = true;
}

void AppEndModalLoop() { g_modalRunning = false; }

int32_t AppGetModalLoopDepth() { return g_modalDepth; }

void* AppGetMainWindow() { return nullptr; }

void AppGetScreenRect(AppRect& /*rect*/) {
  // No engine renders yet, so there is no back buffer to measure.
}

float GetTimeSeconds(bool /*total*/) {
  const std::chrono::duration<float> elapsed = std::chrono::steady_clock::now() - g_startTime;
  return elapsed.count();
}

crv::GUI_Renderer* AppGetGUIRenderer() {
  crv::EngineSubsystem* engine = crv::EngineSubsystem::Instance();
  return engine ? engine->GetGUIRenderer() : nullptr;
}

kv::kvString& AppLocalizePath(kv::kvString& path) { return app::LocalizePath(path); }

kv::kvString AppTranslateText(const char* key) { return app::LocalizeNarrow(key); }

void AppPlayGuiSound(const char16_t* /*name*/) {
  // The sound system is never enabled yet: there is nothing to play.
}

bool ResourceExists(const kv::kvString& name) {
  kv::kvResourceManager* resources = kv::kvResourceManager::Instance();
  if (!resources) return false;
  const int32_t handle = resources->Open(name, 0x41);
  if (handle < 0) return false;
  resources->Close(handle);
  return true;
}
