#include "Engine/GUI_Renderer.h"

#include "Particles/ParticleSystem.h"
#include "Process/hrxApplication.h"

namespace crv {
namespace {

GuiRootWindow* g_root = nullptr;
bool g_refreshPending = false;

void StepMainProcess() {
  if (hrxApplication* application = hrxApplication::GetInstance()) application->Step();
}

}  // namespace

void GUI_Renderer::SetRootWindow(GuiRootWindow* root) { g_root = root; }
GuiRootWindow* GUI_Renderer::RootWindow() { return g_root; }
bool GUI_Renderer::IsRefreshPending() { return g_refreshPending; }

void GUI_Renderer::handleEvent(int32_t kind, int32_t /*subCommand*/, void* userData) {
  switch (kind) {
    case EngineEvent::kDeviceReset:
    case EngineEvent::kResourcesRecreated:
      g_refreshPending = true;
      break;
    case EngineEvent::kFrameMove:
      StepMainProcess();
      if (g_root != nullptr && g_refreshPending) {
        g_root->Refresh();
        g_refreshPending = false;
      }
      break;
    case EngineEvent::kFrameMoveDeviceLost:
      StepMainProcess();
      break;
    case EngineEvent::kLuaStateCreated:
      if (userData != nullptr) OpenParticleScriptPackage(static_cast<lua_State*>(userData));
      break;
    case EngineEvent::kDrawInterface:
      if (g_root != nullptr) g_root->OnDraw();
      break;
    default:
      break;
  }
}

int32_t EngineBlendCode(int32_t toolkitBlendMode) {
  switch (toolkitBlendMode) {
    case 0: return 2;
    case 1: return 3;
    case 2: return 4;
    case 3: return 7;
    default: return 0;
  }
}

}  // namespace crv
