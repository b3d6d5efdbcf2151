#include "app/Camera/ShortcutManager.h"

#include "app/Camera/CameraHandler.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace app {

bool ShortcutManager::Initialize() {
  return kv::SubsystemRegistry::Require(this, kv::kvEventManager::Instance(), "app::ShortcutManager::Initialize",
                                        "kvEventManager") &&
         kv::SubsystemRegistry::Require(this, CameraHandler::Instance(), "app::ShortcutManager::Initialize",
                                        "app::CameraHandler");
}

}  // namespace app
