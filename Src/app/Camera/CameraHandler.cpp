#include "app/Camera/CameraHandler.h"

#include "app/Engine/EngineSubsystem.h"
#include "zorez/Events/kvEventManager.h"
#include "app/Main/MainProcess.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace app {

bool CameraHandler::Initialize() {
  if (!kv::SubsystemRegistry::Require(this, crv::EngineSubsystem::Instance(), "app::CameraHandler::Initialize",
                                      "crv::EngineSubsystem")) {
    return false;
  }
  // The main process may not be active yet; it picks the step up from its frame table later.
  if (MainProcess* process = MainProcess::Instance())
    process->GetFrameSteps().Set(FrameSlot::Camera, [this] { Update(); });
  return true;
}

bool CameraHandler::Shutdown() {
  if (MainProcess* process = MainProcess::Instance()) process->GetFrameSteps().Clear(FrameSlot::Camera);
  return true;
}

bool ShortcutManager::Initialize() {
  return kv::SubsystemRegistry::Require(this, kv::kvEventManager::Instance(), "app::ShortcutManager::Initialize",
                                        "kvEventManager") &&
         kv::SubsystemRegistry::Require(this, CameraHandler::Instance(), "app::ShortcutManager::Initialize",
                                        "app::CameraHandler");
}

}  // namespace app
