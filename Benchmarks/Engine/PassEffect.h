#pragma once
// An effect as a device back end's: it draws every pass itself, at every quality, so that the
// bodies drawn with it pass the cameras' pass-shader check. Main thread.
#include "engine/Renderer/Shader.h"

namespace bench {

class PassEffect : public crv::Shader {
 public:
  crv::Shader* getShaderFor(int32_t /*passType*/, int32_t /*quality*/) override { return this; }
};

}  // namespace bench
