#include "platform/LightFX/LightFx.h"

namespace platform {

std::unique_ptr<LightFxLibrary> OpenLightFx() {
  // The vendor's library exists only for another system; the lights stay off here.
  return nullptr;
}

}  // namespace platform
