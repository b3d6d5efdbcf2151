#pragma once
// An effect as a device back end's: it draws every pass at every quality. Main thread.
#include <cstdint>

#include "engine/Renderer/Shader.h"

namespace test {

class SelfShader : public crv::Shader {
 public:
  crv::Shader* getShaderFor(int32_t /*passType*/, int32_t /*quality*/) override { return this; }
};

}  // namespace test
