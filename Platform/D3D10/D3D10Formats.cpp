/*
 * Lowers DXGI formats to the model's formats, decides which view formats may read a texture, and
 * packs float colours into 32 bits. The functions keep no state and write no log, so a caller
 * learns of an unknown or unfitting format through the return value alone.
 */
#include "platform/D3D10/D3D10Formats.h"

#include <algorithm>
#include <cmath>

#include "platform/D3D9/D3D9Resources.h"

namespace platform::d3d10 {

using d3d9::Format;
namespace DeclType = d3d9::DeclType;

// A row coming back does not mean every use is possible. R32G32B32_Float has a vertex type but
// core Unknown, and R16_Float has a core format but vertexType 0xFF, so a caller must check the
// field it needs as well.
std::optional<DxgiFormatInfo> DescribeDxgiFormat(DxgiFormat format) {
  switch (format) {
    case DxgiFormat::R32G32B32A32_Float:
      return DxgiFormatInfo{Format::A32B32G32R32F, DeclType::Float4, false};
    case DxgiFormat::R32G32B32_Float:
      return DxgiFormatInfo{Format::Unknown, DeclType::Float3, false};
    case DxgiFormat::R32G32_Float:
      return DxgiFormatInfo{Format::G32R32F, DeclType::Float2, false};
    case DxgiFormat::R16G16B16A16_Float:
      return DxgiFormatInfo{Format::A16B16G16R16F, 0xFF, false};
    // The three R8G8B8A8 rows share one core format, so the core alone does not tell them apart;
    // vertexType does.
    case DxgiFormat::R8G8B8A8_Typeless:
      return DxgiFormatInfo{Format::A8B8G8R8, 0xFF, false};
    case DxgiFormat::R8G8B8A8_Unorm:
      return DxgiFormatInfo{Format::A8B8G8R8, DeclType::UByte4N, false};
    case DxgiFormat::R8G8B8A8_Uint:
      return DxgiFormatInfo{Format::A8B8G8R8, DeclType::UByte4, false};
    case DxgiFormat::R32_Float:
      return DxgiFormatInfo{Format::R32F, DeclType::Float1, false};
    case DxgiFormat::R32_Uint:
      // As a vertex element (bone numbers) the model reads its four bytes, the number in the first.
      return DxgiFormatInfo{Format::Index32, DeclType::UByte4, false};
    case DxgiFormat::R16_Uint:
      return DxgiFormatInfo{Format::Index16, 0xFF, false};
    case DxgiFormat::R24G8_Typeless:
    case DxgiFormat::D24_Unorm_S8_Uint:
    case DxgiFormat::R24_Unorm_X8_Typeless:
      return DxgiFormatInfo{Format::D24S8, 0xFF, true};
    case DxgiFormat::R16_Float:
      return DxgiFormatInfo{Format::R16F, 0xFF, false};
    case DxgiFormat::R16G16_Float:
      return DxgiFormatInfo{Format::G16R16F, 0xFF, false};
    case DxgiFormat::R8_Unorm:
      // One byte a texel as the model's L8: drawn and read back as the red channel, sampled with
      // green and blue 0 (the layer's textures read absent channels as Direct3D 10 does).
      return DxgiFormatInfo{Format::L8, 0xFF, false};
    case DxgiFormat::BC1_Unorm:
      return DxgiFormatInfo{Format::DXT1, 0xFF, false};
    case DxgiFormat::BC2_Unorm:
      return DxgiFormatInfo{Format::DXT3, 0xFF, false};
    case DxgiFormat::BC3_Unorm:
      return DxgiFormatInfo{Format::DXT5, 0xFF, false};
    case DxgiFormat::B8G8R8A8_Unorm:
      return DxgiFormatInfo{Format::A8R8G8B8, 0xFF, false};
    case DxgiFormat::Unknown:
      break;
  }
  return std::nullopt;
}

bool ViewFormatFits(DxgiFormat texture, DxgiFormat view) {
  // Tested before the families, so a format that belongs to none, such as R16_Float, can still be
  // viewed as itself.
  if (view == DxgiFormat::Unknown || view == texture) return true;
  const auto family = [](DxgiFormat f) {
    switch (f) {
      case DxgiFormat::R8G8B8A8_Typeless:
      case DxgiFormat::R8G8B8A8_Unorm:
      case DxgiFormat::R8G8B8A8_Uint:
        return 1;
      case DxgiFormat::R24G8_Typeless:
      case DxgiFormat::D24_Unorm_S8_Uint:
      case DxgiFormat::R24_Unorm_X8_Typeless:
        return 2;
      default:
        return 0;
    }
  };
  // The texture must be the typeless member: R8G8B8A8_Typeless viewed as R8G8B8A8_Uint fits
  // (family 1 on both sides), but an R8G8B8A8_Unorm texture viewed as Uint does not.
  const bool typeless = texture == DxgiFormat::R8G8B8A8_Typeless || texture == DxgiFormat::R24G8_Typeless;
  return typeless && family(texture) != 0 && family(texture) == family(view);
}

d3d9::Color ColorOfFloats(const std::array<float, 4>& rgba) {
  const auto unit8 = [](float v) {
    // Not-a-number is replaced first because clamp's comparisons would let it through to lround.
    // Halves round up here: 0.5 gives 127.5, which becomes 128.
    return static_cast<uint32_t>(std::lround(std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f) * 255.0f));
  };
  // Red comes first in the array but alpha takes the top byte: {1, 0.5, 0, 1} packs to 0xFFFF8000.
  return (unit8(rgba[3]) << 24) | (unit8(rgba[0]) << 16) | (unit8(rgba[1]) << 8) | unit8(rgba[2]);
}

}  // namespace platform::d3d10
