#pragma once
// crv::EffectsFactory: plays the scene's effects. It plays none yet: the effects arrive with the
// particle system.
// Rules: main thread.
#include <cstdint>

#include "engine/Math/crvMatrix.h"
#include "engine/Math/crvVec.h"

namespace crv {

class EffectsFactory {
 public:
  EffectsFactory() = default;
  EffectsFactory(const EffectsFactory&) = delete;
  EffectsFactory& operator=(const EffectsFactory&) = delete;

  void playEffect(int32_t /*effectId*/, const crvVec3& /*position*/, const crvMat34* /*transformation*/) {}
};

}  // namespace crv
