#include "Engine/EngineSubsystem.h"

#include "Events/kvEventManager.h"
#include "Profile/Profile.h"
#include "Resource/kvResourceManager.h"
#include "Subsystem/SubsystemRegistry.h"

namespace crv {

bool EngineSubsystem::Initialize() {
  constexpr const char* kMethod = "crv::EngineSubsystem::Initialize";
  if (!kv::SubsystemRegistry::Require(this, app::Profile::Instance(), kMethod, "app::Profile") ||
      !kv::SubsystemRegistry::Require(this, kv::kvEventManager::Instance(), kMethod, "kvEventManager") ||
      !kv::SubsystemRegistry::Require(this, kv::kvResourceManager::Instance(), kMethod, "kvResourceManager")) {
    return false;
  }
  // The dispatcher lives in the display layer above; it is reached by its registered name.
  kv::SubsystemRegistry::AddDependency(kv::SubsystemRegistry::Find("dsp::CmdDispatcher"), this);
  return true;
}

bool ParticlesSubsystem::Initialize() {
  return kv::SubsystemRegistry::Require(this, EngineSubsystem::Instance(), "crv::ParticlesSubsystem::Initialize",
                                        "crv::EngineSubsystem");
}

}  // namespace crv
