#pragma once
// The display records of the renderer interface: the settings a device is created or reset with
// (six 32-bit words, copied whole) and one entry of the display-mode list a back end enumerates.
// Rules: plain values.
#include <cstdint>
#include <set>

namespace crv {

struct DisplaySettings {
  int32_t width = 0;  // pixels
  int32_t height = 0;
  int32_t fullScreen = 0;   // 0 windowed, 1 full screen
  int32_t refreshRate = 0;  // hertz, full screen only
  int32_t vSync = 0;        // 1: present on the vertical retrace
  int32_t multisample = 0;  // 0-16 samples, or a coverage-sampling code (1032, 1040, 2056, 2064)
  friend bool operator==(const DisplaySettings&, const DisplaySettings&) = default;
};

// A size the adapter offers, with its refresh rates and the multisample types the device accepts.
struct DisplayMode {
  int32_t width = 0;
  int32_t height = 0;
  std::set<int32_t> refreshRates;
  std::set<int32_t> multisampleTypes;
  friend bool operator==(const DisplayMode&, const DisplayMode&) = default;
};

}  // namespace crv
