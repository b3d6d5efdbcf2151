#pragma once
// The value types of the headless Direct3D 9 layer: results, formats, pools, usages and the small
// records that the device calls take. Numeric values are those the engine's data and state blocks
// store (render state numbers, format codes), so raw 32-bit values pass through unchanged.
#include <cstdint>

namespace platform::d3d9 {

// Call results. Ok is 0; failures keep the codes the engine compares against.
enum class Result : uint32_t {
  Ok = 0,
  False = 1,  // success, but the answer is "not yet" (query data not ready)
  Fail = 0x80004005u,
  NotImplemented = 0x80004001u,
  OutOfMemory = 0x8007000Eu,
  InvalidCall = 0x8876086Cu,
  DeviceLost = 0x88760868u,
  DeviceNotReset = 0x88760869u,
  NotAvailable = 0x8876086Au,
  OutOfVideoMemory = 0x8876017Cu,
  InvalidData = 0x88760B59u,
  NotFound = 0x887A0002u,  // an enumeration ran past its last item
};

constexpr bool Succeeded(Result r) { return r == Result::Ok || r == Result::False; }
constexpr bool Failed(Result r) { return !Succeeded(r); }
// The platform's name of a result code ("D3DERR_INVALIDCALL"), "unknown" for another value.
constexpr const char* ResultName(Result r) {
  switch (r) {
    case Result::Ok: return "S_OK";
    case Result::False: return "S_FALSE";
    case Result::Fail: return "E_FAIL";
    case Result::NotImplemented: return "E_NOTIMPL";
    case Result::OutOfMemory: return "E_OUTOFMEMORY";
    case Result::InvalidCall: return "D3DERR_INVALIDCALL";
    case Result::DeviceLost: return "D3DERR_DEVICELOST";
    case Result::DeviceNotReset: return "D3DERR_DEVICENOTRESET";
    case Result::NotAvailable: return "D3DERR_NOTAVAILABLE";
    case Result::OutOfVideoMemory: return "D3DERR_OUTOFVIDEOMEMORY";
    case Result::InvalidData: return "D3DXERR_INVALIDDATA";
    case Result::NotFound: return "DXGI_ERROR_NOT_FOUND";
  }
  return "unknown";
}

constexpr uint32_t MakeFourCC(char a, char b, char c, char d) {
  return static_cast<uint32_t>(static_cast<uint8_t>(a)) | static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
}

enum class Format : uint32_t {
  Unknown = 0,
  R8G8B8 = 20,
  A8R8G8B8 = 21,
  X8R8G8B8 = 22,
  R5G6B5 = 23,
  X1R5G5B5 = 24,
  A1R5G5B5 = 25,
  A4R4G4B4 = 26,
  A8 = 28,
  A8B8G8R8 = 32,
  X8B8G8R8 = 33,
  G16R16 = 34,
  A16B16G16R16 = 36,
  L8 = 50,
  A8L8 = 51,
  D32 = 71,
  D24S8 = 75,
  D24X8 = 77,
  D16 = 80,
  Index16 = 101,
  Index32 = 102,
  R16F = 111,
  G16R16F = 112,
  A16B16G16R16F = 113,
  R32F = 114,
  G32R32F = 115,
  A32B32G32R32F = 116,
  DXT1 = MakeFourCC('D', 'X', 'T', '1'),
  DXT2 = MakeFourCC('D', 'X', 'T', '2'),
  DXT3 = MakeFourCC('D', 'X', 'T', '3'),
  DXT4 = MakeFourCC('D', 'X', 'T', '4'),
  DXT5 = MakeFourCC('D', 'X', 'T', '5'),
};

enum class Pool : uint32_t { Default = 0, Managed = 1, SystemMemory = 2, Scratch = 3 };

namespace Usage {
constexpr uint32_t RenderTarget = 0x1;
constexpr uint32_t DepthStencil = 0x2;
constexpr uint32_t WriteOnly = 0x8;
constexpr uint32_t Dynamic = 0x200;
constexpr uint32_t AutoGenMipmap = 0x400;
}  // namespace Usage

namespace LockFlags {
constexpr uint32_t ReadOnly = 0x10;
constexpr uint32_t NoOverwrite = 0x1000;
constexpr uint32_t Discard = 0x2000;
}  // namespace LockFlags

namespace ClearFlags {
constexpr uint32_t Target = 0x1;
constexpr uint32_t ZBuffer = 0x2;
constexpr uint32_t Stencil = 0x4;
}  // namespace ClearFlags

// Device creation flags the layer looks at.
namespace CreateFlags {
constexpr uint32_t Multithreaded = 0x4;
constexpr uint32_t SoftwareVertexProcessing = 0x20;
constexpr uint32_t HardwareVertexProcessing = 0x40;
}  // namespace CreateFlags

enum class ResourceType : uint32_t { Surface = 1, Volume = 2, Texture = 3, VolumeTexture = 4, CubeTexture = 5, VertexBuffer = 6, IndexBuffer = 7 };

enum class MultisampleType : uint32_t {
  None = 0, NonMaskable = 1, Samples2 = 2, Samples3, Samples4, Samples5, Samples6, Samples7, Samples8,
  Samples9, Samples10, Samples11, Samples12, Samples13, Samples14, Samples15, Samples16,
};

enum class PrimitiveType : uint32_t { PointList = 1, LineList = 2, LineStrip = 3, TriangleList = 4, TriangleStrip = 5, TriangleFan = 6 };

enum class CubeFace : uint32_t { PositiveX = 0, NegativeX, PositiveY, NegativeY, PositiveZ, NegativeZ };

enum class SwapEffect : uint32_t { Discard = 1, Flip = 2, Copy = 3 };

enum class QueryType : uint32_t { Event = 8, Occlusion = 9 };
namespace IssueFlags {
constexpr uint32_t End = 0x1;
constexpr uint32_t Begin = 0x2;
}  // namespace IssueFlags

// Numbers of the state tables (render states 0-209, sampler state types 0-13 over 21 sampler
// slots, texture-stage state types 0-32 over 8 stages).
constexpr uint32_t kRenderStateCount = 210;
constexpr uint32_t kSamplerStateCount = 14;
constexpr uint32_t kSamplerSlotCount = 21;
constexpr uint32_t kStageStateCount = 33;
constexpr uint32_t kStageCount = 8;
constexpr uint32_t kStreamCount = 16;
// Stream frequency settings (SetStreamSourceFreq): the geometry stream carries IndexedData with the
// number of instances, an instance-data stream InstanceData with the instances each of its elements
// serves; the low 30 bits are the number. The plain setting 1 draws without instancing.
namespace StreamFrequency {
constexpr uint32_t IndexedData = 1u << 30;
constexpr uint32_t InstanceData = 2u << 30;
constexpr uint32_t CountMask = (1u << 30) - 1;
}  // namespace StreamFrequency
// Samplers 0-15 are slots 0-15; the displacement-map sampler 256 and the vertex samplers 257-260
// are slots 16-20. Returns kSamplerSlotCount for any other number.
constexpr uint32_t SamplerSlot(uint32_t sampler) {
  if (sampler < 16) return sampler;
  if (sampler >= 256 && sampler <= 260) return sampler - 240;
  return kSamplerSlotCount;
}

// Transform states: view, projection, texture 0-7, world 0-255.
namespace TransformState {
constexpr uint32_t View = 2;
constexpr uint32_t Projection = 3;
constexpr uint32_t Texture0 = 16;
constexpr uint32_t World = 256;
constexpr uint32_t Last = 511;
}  // namespace TransformState

struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Viewport {
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  float minZ = 0.0f;
  float maxZ = 1.0f;
};

// 0xAARRGGBB.
using Color = uint32_t;

struct DisplayMode {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t refreshRate = 0;
  Format format = Format::Unknown;
  friend bool operator==(const DisplayMode&, const DisplayMode&) = default;
};

// What a device is created or reset with.
struct PresentParameters {
  uint32_t backBufferWidth = 0;  // 0 in a window: the window's client size
  uint32_t backBufferHeight = 0;
  Format backBufferFormat = Format::X8R8G8B8;
  uint32_t backBufferCount = 1;
  MultisampleType multisampleType = MultisampleType::None;
  uint32_t multisampleQuality = 0;
  SwapEffect swapEffect = SwapEffect::Discard;
  bool windowed = true;
  bool enableAutoDepthStencil = true;
  Format autoDepthStencilFormat = Format::D24S8;
  uint32_t fullScreenRefreshRate = 0;
  bool vSync = false;
  friend bool operator==(const PresentParameters&, const PresentParameters&) = default;
};

struct GammaRamp {
  uint16_t red[256] = {};
  uint16_t green[256] = {};
  uint16_t blue[256] = {};
};

// What a surface or a texture level is.
struct SurfaceDesc {
  Format format = Format::Unknown;
  ResourceType type = ResourceType::Surface;
  uint32_t usage = 0;
  Pool pool = Pool::Default;
  MultisampleType multisampleType = MultisampleType::None;
  uint32_t width = 0;
  uint32_t height = 0;
};

struct LockedRect {
  int32_t pitch = 0;
  void* bits = nullptr;
};

}  // namespace platform::d3d9
