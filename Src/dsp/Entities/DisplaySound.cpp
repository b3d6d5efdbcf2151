#include "dsp/Entities/DisplaySound.h"

#include "zorez/Subsystem/SubsystemRegistry.h"

namespace dsp {

DisplaySound* DisplaySound::Find() {
  DisplaySound* sound = kv::SubsystemRegistry::Find<DisplaySound>();
  return sound != nullptr && sound->IsSoundEnabled() ? sound : nullptr;
}

}  // namespace dsp
