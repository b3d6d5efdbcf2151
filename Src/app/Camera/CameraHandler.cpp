#include "app/Camera/CameraHandler.h"

#include "app/Engine/EngineSubsystem.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace app {

bool CameraHandler::Initialize() {
  return kv::SubsystemRegistry::Require(this, crv::EngineSubsystem::Instance(), "app::CameraHandler::Initialize",
                                        "crv::EngineSubsystem");
}

}  // namespace app
