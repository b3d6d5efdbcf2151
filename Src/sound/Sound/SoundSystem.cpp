#include "Sound/SoundSystem.h"

#include "Main/MainProcess.h"
#include "Subsystem/SubsystemRegistry.h"

bool SoundSystem::Initialize() {
  return kv::SubsystemRegistry::Require(this, app::MainProcess::Instance(), "SoundSystem::Initialize",
                                        "app::MainProcess");
}
