/*
 * Applies a device loss or reset to a list of shaders, skipping null entries.
 */
#include "engine/dx10/ParticleDeviceDX10.h"

#include "engine/dx10/ParticleShaderDX10.h"

namespace crv {

void ParticleDeviceLostDX10(std::span<ParticleShaderDX10* const> shaders) {
  for (ParticleShaderDX10* shader : shaders) {
    if (shader != nullptr) shader->release();
  }
  ResetParticleDefinesDX10();
}

void ParticleDeviceResetDX10(std::span<ParticleShaderDX10* const> shaders, platform::d3d10::Device* device) {
  for (ParticleShaderDX10* shader : shaders) {
    if (shader != nullptr) shader->reload(device);
  }
  // Comes after the loop, so the reloads compile with the defines as they stood.
  ResetParticleDefinesDX10();
}

}  // namespace crv
