#pragma once
// The device-lights library (coloured lights of some gaming machines), in the shape the lights
// service uses it: initialise, release, reset, set the colour of a set of lights, update.
// No such library exists on this platform: OpenLightFx finds none, which is no error. Tests give
// the service a fake library of their own.
// Rules: main thread only.
#include <cstdint>
#include <memory>

namespace platform {

class LightFxLibrary {
 public:
  // Results of Initialize.
  static constexpr uint32_t kSuccess = 0;
  static constexpr uint32_t kNoDevices = 3;

  virtual ~LightFxLibrary() = default;
  virtual uint32_t Initialize() = 0;
  virtual uint32_t Release() = 0;
  virtual uint32_t Reset() = 0;
  // Colour word (alpha = brightness, then red, green, blue) for the lights of the location mask.
  virtual uint32_t Light(uint32_t locationMask, uint32_t colour) = 0;
  // Sends the colours set since the last update to the device.
  virtual uint32_t Update() = 0;
};

// The system's lights library with all its entry points, or null when there is none.
std::unique_ptr<LightFxLibrary> OpenLightFx();

}  // namespace platform
