#pragma once
// What the headless graphics infrastructure lists: its adapters (vendor, memory) and their outputs
// (monitor, display modes with refresh rates as fractions, gamma curve points), and whether its
// library is there at all. Tests set the record; by default it is made from the Direct3D 9
// layer's adapter configuration, so that both shapes describe one machine: one adapter with
// Platform/Graphics's vendor and video memory (the stand-in's "unknown", 0, unless a test says
// otherwise), one output on adapter 0's monitor listing the full-screen modes as R8G8B8A8 at
// their rate over 1.
// Rules: main thread; factories copy the record when made.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/D3D10/D3D10Formats.h"
#include "platform/D3D9/D3D9Types.h"

namespace platform::d3d10 {

struct Rational {
  uint32_t numerator = 0;
  uint32_t denominator = 0;  // 0: the numerator alone
  friend bool operator==(const Rational&, const Rational&) = default;
};

struct ModeDesc {
  uint32_t width = 0;
  uint32_t height = 0;
  Rational refreshRate;
  DxgiFormat format = DxgiFormat::Unknown;
  uint32_t scanlineOrdering = 0;
  uint32_t scaling = 0;
  friend bool operator==(const ModeDesc&, const ModeDesc&) = default;
};

struct DxgiOutputConfiguration {
  std::u16string deviceName = u"\\\\.\\DISPLAY1";
  uintptr_t monitor = 0;
  bool attachedToDesktop = true;
  d3d9::Rect desktopCoordinates{0, 0, 1024, 768};
  std::vector<ModeDesc> modes;
  // The gamma curve's control points (positions evenly spread over 0..1).
  uint32_t gammaControlPoints = 256;
};

struct DxgiAdapterConfiguration {
  std::u16string description = u"Headless Direct3D 10 adapter";
  uint32_t vendorId = 0;
  uint32_t deviceId = 0;
  uint64_t dedicatedVideoMemory = 0;
  uint64_t dedicatedSystemMemory = 0;
  uint64_t sharedSystemMemory = 0;
  std::vector<DxgiOutputConfiguration> outputs;
};

struct DxgiConfiguration {
  // False plays a machine without the library: its factory entry cannot be found.
  bool libraryPresent = true;
  std::vector<DxgiAdapterConfiguration> adapters;
};

// The record made from the Direct3D 9 layer's current configuration.
DxgiConfiguration DefaultDxgiConfiguration();
// Replaces the record (tests); factories made from then on list it.
void SetDxgiConfiguration(const DxgiConfiguration& configuration);
// The record set, else the default one of this moment.
DxgiConfiguration GetDxgiConfiguration();
// Back to the default one.
void ResetDxgiConfiguration();

}  // namespace platform::d3d10
