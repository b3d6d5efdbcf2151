#pragma once
// The particle system's device loss and reset in the Direct3D 10 build, over its effect shaders:
// a loss releases every shader's device objects and puts the define list back to its one define;
// a reset reloads every shader (effect, then colour texture) on the device and does the same to
// the define list. There is no sprite object to release or make again in this build.
// Rules: main thread.
#include <span>

namespace platform::d3d10 {
class Device;
}

namespace crv {

class ParticleShaderDX10;

void ParticleDeviceLostDX10(std::span<ParticleShaderDX10* const> shaders);
void ParticleDeviceResetDX10(std::span<ParticleShaderDX10* const> shaders, platform::d3d10::Device* device);

}  // namespace crv
