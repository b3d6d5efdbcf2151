#pragma once
// The headless adapter: what it answers about formats, multisample types, vertex-texture formats
// and display modes comes from one configuration record that tests set; its capabilities and
// identifier come from Platform/Graphics's GraphicsAdapterInfo (the record the engine start
// checks), so both always agree. Tests also make device creation, resets and presents fail here.
// Rules: main thread; the record is copied when a Direct3D9 object is made.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/D3D9/D3D9Types.h"
#include "platform/Graphics/GraphicsAdapter.h"

namespace platform::d3d9 {

struct MultisampleSupport {
  MultisampleType type = MultisampleType::None;
  uint32_t qualityLevels = 1;
};

// The handle of the headless desktop's primary monitor.
constexpr uintptr_t kPrimaryMonitor = 0x10001;

struct AdapterConfiguration {
  GraphicsAdapterInfo adapter = QueryGraphicsAdapter();
  std::string description = "Headless Direct3D 9 adapter";
  // Full-screen modes the adapter lists, per format in this order.
  std::vector<DisplayMode> displayModes;
  // The monitor adapter 0 drives (the primary one): a handle the graphics infrastructure's outputs
  // name too, so that the two shapes can be matched.
  uintptr_t monitor = kPrimaryMonitor;
  // The desktop's mode (windowed devices take its format).
  DisplayMode desktopMode{1024, 768, 60, Format::X8R8G8B8};
  std::vector<Format> textureFormats;
  std::vector<Format> renderTargetFormats;
  std::vector<Format> depthStencilFormats;
  std::vector<Format> vertexTextureFormats;
  std::vector<MultisampleSupport> multisampleTypes;
  uint32_t maxTextureSize = 4096;
  uint32_t maxAnisotropy = 16;
  uint32_t vertexShaderVersion = 0xFFFE0300u;
  // The texture-caps bits the adapter reports (TextureCaps below); none: any size, any level count.
  uint32_t textureCaps = 0;
  // Failures that tests trigger: the next n creations fail with Result::NotAvailable.
  uint32_t failingCreations = 0;
  // A device that refuses every instancing frequency setting (tests of the non-instanced fallbacks).
  bool refuseInstancing = false;
};

// The configuration a default Direct3D9 object copies: the usual desktop formats and modes of a
// shader model 3.0 card (640x480 to 1920x1200 at 60 and 75 Hz, X8R8G8B8 and R5G6B5).
AdapterConfiguration DefaultAdapterConfiguration();
// Replaces the process's configuration (tests); the next Direct3D9 object takes it.
void SetAdapterConfiguration(const AdapterConfiguration& configuration);
const AdapterConfiguration& GetAdapterConfiguration();
// Back to the default one.
void ResetAdapterConfiguration();

bool ListsFormat(const std::vector<Format>& formats, Format format);
// Whether a full-screen mode of that size and format is listed (any rate when refreshRate is 0).
bool ListsMode(const AdapterConfiguration& configuration, const DisplayMode& mode);

// Texture-caps bits: sides must be powers of two (Pow2); with Pow2, other sides work only
// conditionally (one level, clamped addressing, no compressed formats: NonPow2Conditional).
namespace TextureCaps {
constexpr uint32_t Pow2 = 0x2;
constexpr uint32_t NonPow2Conditional = 0x100;
}  // namespace TextureCaps

struct DeviceCaps {
  uint32_t pixelShaderVersion = 0;
  uint32_t vertexShaderVersion = 0;
  uint32_t maxTextureWidth = 0;
  uint32_t maxTextureHeight = 0;
  uint32_t maxAnisotropy = 0;
  uint32_t textureCaps = 0;
  uint32_t maxSimultaneousTextures = 8;
  uint32_t maxStreams = kStreamCount;
  uint32_t maxPrimitiveCount = 0xFFFFF;
  uint32_t maxVertexIndex = 0xFFFFFF;
};

struct AdapterIdentifier {
  std::string description;
  std::string driver = "headless";
  uint32_t vendorId = 0;
  uint32_t deviceId = 0;
  uint64_t videoMemoryBytes = 0;
  // The answers are the headless stand-in's: nothing is drawn on a real device.
  bool standIn = true;
};

}  // namespace platform::d3d9
