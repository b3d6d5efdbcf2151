#pragma once
// Sizes of the pixel formats: bytes per pixel or per 4x4 block, row pitch and level sizes, so that
// surfaces, the image codecs and the size checks of outside files agree on one arithmetic.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/D3D9/D3D9Types.h"

namespace platform::d3d9 {

struct FormatInfo {
  uint32_t bytesPerPixel = 0;  // 0 for the block formats
  uint32_t bytesPerBlock = 0;  // 8 (DXT1) or 16 (DXT2-5); 0 for the others
  bool depth = false;
  bool floatingPoint = false;
};

// Facts of a format; nullopt for Unknown and any code the layer does not know.
std::optional<FormatInfo> DescribeFormat(Format format);
bool IsBlockFormat(Format format);
bool IsDepthFormat(Format format);
// Whether the format keeps an alpha channel (DXT2-5 do, DXT1's one-bit alpha does not count).
bool HasAlpha(Format format);
// "A8R8G8B8", "DXT5", ...; "Unknown" for a code the layer does not know.
std::string_view FormatName(Format format);

// Bytes of one row (of one block row for the block formats) of a level `width` wide.
uint32_t RowPitch(Format format, uint32_t width);
// Rows of a level `height` high (block rows for the block formats).
uint32_t RowCount(Format format, uint32_t height);
// Bytes of one level; 0 for an unknown format. Sizes up to 16384 square cannot overflow.
uint64_t LevelSize(Format format, uint32_t width, uint32_t height);
// The size of level `level` of a dimension (never below 1).
constexpr uint32_t MipSize(uint32_t size, uint32_t level) {
  const uint32_t s = level >= 32 ? 0 : size >> level;
  return s == 0 ? 1 : s;
}
// The number of levels of a full chain down to 1 by 1.
uint32_t FullMipCount(uint32_t width, uint32_t height);

}  // namespace platform::d3d9
