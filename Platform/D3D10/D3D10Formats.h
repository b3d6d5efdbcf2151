#pragma once
// The DXGI formats the Direct3D 10 layer knows, and the one table that lowers them to the device
// model's formats (textures and targets), index formats and vertex element types.
#include <array>
#include <cstdint>
#include <optional>

#include "platform/D3D9/D3D9Types.h"

namespace platform::d3d10 {

enum class DxgiFormat : uint32_t {
  Unknown = 0,
  R32G32B32A32_Float = 2,
  R32G32B32_Float = 6,
  R16G16B16A16_Float = 10,
  R32G32_Float = 16,
  R8G8B8A8_Typeless = 27,
  R8G8B8A8_Unorm = 28,
  R8G8B8A8_Uint = 30,
  R16G16_Float = 34,
  R32_Float = 41,
  R32_Uint = 42,
  R24G8_Typeless = 44,
  D24_Unorm_S8_Uint = 45,
  R24_Unorm_X8_Typeless = 46,
  R16_Float = 54,
  R16_Uint = 57,
  R8_Unorm = 61,
  BC1_Unorm = 71,
  BC2_Unorm = 74,
  BC3_Unorm = 77,
  B8G8R8A8_Unorm = 87,
};

struct DxgiFormatInfo {
  d3d9::Format core = d3d9::Format::Unknown;  // textures, targets, index buffers
  uint8_t vertexType = 0xFF;                  // d3d9::DeclType; 0xFF: no vertex element of it
  bool depth = false;                         // the depth buffer's format or one of its views
};

// The format's row of the table; nullopt for one the layer does not know.
std::optional<DxgiFormatInfo> DescribeDxgiFormat(DxgiFormat format);

// Whether a view of `view` may read a texture made as `texture`: the same format, Unknown, or the
// typeless family's members (R8G8B8A8; the depth buffer's R24G8 as D24S8 or R24_X8).
bool ViewFormatFits(DxgiFormat texture, DxgiFormat view);

// Four floats, red first (0..1, clamped; not-a-number as 0), as the model's 0xAARRGGBB colour.
d3d9::Color ColorOfFloats(const std::array<float, 4>& rgba);

}  // namespace platform::d3d10
