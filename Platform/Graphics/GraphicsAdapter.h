#pragma once
// What the engine start checks of the graphics hardware before the engine opens its device, and
// the desktop size a full-screen mode takes by default.
// Rules: any thread; answers are read fresh on each call. The programs run headless so far: the
// answers describe a shader model 3.0 adapter whose video memory is unknown, with no vendor, and
// say that they are a stand-in's (standIn), so that nothing measures the machine by them.
#include <cstdint>

namespace platform {

struct GraphicsAdapterInfo {
  // A graphics interface of the needed version exists.
  bool interfaceAvailable = true;
  // The device capabilities of the first adapter could be read.
  bool capsReadable = true;
  // Pixel shader version word: 0xFFFF0000 | major << 8 | minor.
  uint32_t pixelShaderVersion = 0xFFFF0300u;
  // Total local video memory in bytes; 0 when it cannot be measured.
  uint64_t videoMemoryBytes = 0;
  // PCI vendor id of the first adapter (0x10DE, 0x1002, 0x8086, ...), 0 when unknown.
  uint32_t vendorId = 0;
  // The answers are the headless stand-in's, not a real device's: the engine draws nothing.
  bool standIn = false;
};

// The first adapter's capabilities.
GraphicsAdapterInfo QueryGraphicsAdapter();

struct ScreenSize {
  uint32_t width = 0;
  uint32_t height = 0;
};

// The desktop's size in pixels; headless: 1024 by 768.
ScreenSize DesktopSize();

}  // namespace platform
