/*
 * Keeps one optional record and, while none is set, builds the default afresh at each read, so
 * that it follows later changes to the Direct3D 9 adapter configuration.
 */
#include "platform/D3D10/DxgiConfiguration.h"

#include "platform/D3D9/D3D9Configuration.h"

namespace platform::d3d10 {
namespace {

// A static inside a function is made at first use, so the record is ready even for a caller
// running during static initialisation.
std::optional<DxgiConfiguration>& Current() {
  static std::optional<DxgiConfiguration> configuration;
  return configuration;
}

}  // namespace

DxgiConfiguration DefaultDxgiConfiguration() {
  const d3d9::AdapterConfiguration& nine = d3d9::GetAdapterConfiguration();
  DxgiAdapterConfiguration adapter;
  adapter.vendorId = nine.adapter.vendorId;
  adapter.dedicatedVideoMemory = nine.adapter.videoMemoryBytes;
  DxgiOutputConfiguration output;
  output.monitor = nine.monitor;
  // The desktop starts at the origin, so its right and bottom edges equal its width and height.
  output.desktopCoordinates = {0, 0, static_cast<int32_t>(nine.desktopMode.width),
                               static_cast<int32_t>(nine.desktopMode.height)};
  // The 32-bit modes: the Direct3D 10 shape's back buffers are R8G8B8A8.
  for (const d3d9::DisplayMode& mode : nine.displayModes) {
    if (mode.format != d3d9::Format::X8R8G8B8) continue;
    output.modes.push_back({mode.width, mode.height, {mode.refreshRate, 1}, DxgiFormat::R8G8B8A8_Unorm, 0, 0});
  }
  adapter.outputs.push_back(std::move(output));
  DxgiConfiguration c;
  c.adapters.push_back(std::move(adapter));
  return c;
}

void SetDxgiConfiguration(const DxgiConfiguration& configuration) { Current() = configuration; }
// Returned by value because the default is a temporary.
DxgiConfiguration GetDxgiConfiguration() { return Current() ? *Current() : DefaultDxgiConfiguration(); }
void ResetDxgiConfiguration() { Current().reset(); }

}  // namespace platform::d3d10
