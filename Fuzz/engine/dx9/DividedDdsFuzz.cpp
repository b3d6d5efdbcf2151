// The divided-texture DDS path over bytes from outside, at the factors a player can choose: what it
// takes must fill the texture it made within that texture's levels.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/dx9/DividedDdsDX9.h"
#include "platform/D3D9/D3D9Configuration.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9Direct3D.h"
#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/D3D9Resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace platform::d3d9;
  static const bool quiet = (SetLogSink([](std::string_view) {}), true);
  (void)quiet;
  static std::unique_ptr<Device> device = [] {
    Direct3D9 d3d(DefaultAdapterConfiguration());
    PresentParameters parameters;
    parameters.backBufferWidth = 64;
    parameters.backBufferHeight = 64;
    std::unique_ptr<Device> made;
    d3d.CreateDevice(0, 0, parameters, made);
    return made;
  }();
  if (device == nullptr) return 0;
  const std::span<const uint8_t> bytes(data, size);
  for (uint32_t factor : {2u, 3u, 4u, 16u}) {
    const std::shared_ptr<Texture> texture = crv::loadDividedDds(*device, bytes, factor);
    if (texture == nullptr) continue;
    SurfaceDesc top;
    if (texture->GetLevelDesc(0, top) != Result::Ok || top.width < crv::kMinDividedSide ||
        top.height < crv::kMinDividedSide) {
      __builtin_trap();
    }
  }
  return 0;
}
