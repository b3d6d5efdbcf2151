/*
 * Derives pitches, row counts and level sizes from one table of format facts, the switch in
 * DescribeFormat. A code without an entry there gives nullopt, which the helpers turn into false
 * or a pitch of 0. HasAlpha and FormatName keep switches of their own, so a new format must be
 * entered in those as well.
 */
#include "platform/D3D9/D3D9Formats.h"

namespace platform::d3d9 {

// The values are, in order, bytes per pixel, bytes per block, depth and floating point. Exactly
// one of the two sizes is nonzero, and RowPitch relies on that to choose its formula.
std::optional<FormatInfo> DescribeFormat(Format format) {
  switch (format) {
    case Format::R8G8B8: return FormatInfo{3, 0, false, false};
    case Format::A8R8G8B8:
    case Format::X8R8G8B8:
    case Format::A8B8G8R8:
    case Format::X8B8G8R8:
    case Format::G16R16:
    case Format::G16R16F:
    // G16R16F is the one floating-point format in this group, so the flag is compared instead of
    // fixed.
    case Format::Index32: return FormatInfo{4, 0, false, format == Format::G16R16F};
    case Format::R32F: return FormatInfo{4, 0, false, true};
    case Format::R5G6B5:
    case Format::X1R5G5B5:
    case Format::A1R5G5B5:
    case Format::A4R4G4B4:
    case Format::A8L8:
    case Format::Index16: return FormatInfo{2, 0, false, false};
    case Format::R16F: return FormatInfo{2, 0, false, true};
    case Format::A8:
    case Format::L8: return FormatInfo{1, 0, false, false};
    case Format::A16B16G16R16: return FormatInfo{8, 0, false, false};
    case Format::A16B16G16R16F:
    case Format::G32R32F: return FormatInfo{8, 0, false, true};
    case Format::A32B32G32R32F: return FormatInfo{16, 0, false, true};
    case Format::D16: return FormatInfo{2, 0, true, false};
    case Format::D24S8:
    case Format::D24X8:
    case Format::D32: return FormatInfo{4, 0, true, false};
    case Format::DXT1: return FormatInfo{0, 8, false, false};
    case Format::DXT2:
    case Format::DXT3:
    case Format::DXT4:
    case Format::DXT5: return FormatInfo{0, 16, false, false};
    case Format::Unknown: break;
  }
  return std::nullopt;
}

bool IsBlockFormat(Format format) {
  const auto info = DescribeFormat(format);
  return info && info->bytesPerBlock != 0;
}

bool IsDepthFormat(Format format) {
  const auto info = DescribeFormat(format);
  return info && info->depth;
}

// FormatInfo has no alpha flag, so the formats are listed by hand; one left out answers false.
bool HasAlpha(Format format) {
  switch (format) {
    case Format::A8R8G8B8: case Format::A8B8G8R8: case Format::A1R5G5B5: case Format::A4R4G4B4: case Format::A8:
    case Format::A8L8: case Format::A16B16G16R16: case Format::A16B16G16R16F: case Format::A32B32G32R32F:
    case Format::DXT2: case Format::DXT3: case Format::DXT4: case Format::DXT5:
      return true;
    default: return false;
  }
}

// The views point at string literals and stay valid for the whole run.
std::string_view FormatName(Format format) {
  switch (format) {
    case Format::R8G8B8: return "R8G8B8";
    case Format::A8R8G8B8: return "A8R8G8B8";
    case Format::X8R8G8B8: return "X8R8G8B8";
    case Format::R5G6B5: return "R5G6B5";
    case Format::X1R5G5B5: return "X1R5G5B5";
    case Format::A1R5G5B5: return "A1R5G5B5";
    case Format::A4R4G4B4: return "A4R4G4B4";
    case Format::A8: return "A8";
    case Format::A8B8G8R8: return "A8B8G8R8";
    case Format::X8B8G8R8: return "X8B8G8R8";
    case Format::G16R16: return "G16R16";
    case Format::A16B16G16R16: return "A16B16G16R16";
    case Format::L8: return "L8";
    case Format::A8L8: return "A8L8";
    case Format::D32: return "D32";
    case Format::D24S8: return "D24S8";
    case Format::D24X8: return "D24X8";
    case Format::D16: return "D16";
    case Format::Index16: return "INDEX16";
    case Format::Index32: return "INDEX32";
    case Format::R16F: return "R16F";
    case Format::G16R16F: return "G16R16F";
    case Format::A16B16G16R16F: return "A16B16G16R16F";
    case Format::R32F: return "R32F";
    case Format::G32R32F: return "G32R32F";
    case Format::A32B32G32R32F: return "A32B32G32R32F";
    case Format::DXT1: return "DXT1";
    case Format::DXT2: return "DXT2";
    case Format::DXT3: return "DXT3";
    case Format::DXT4: return "DXT4";
    case Format::DXT5: return "DXT5";
    case Format::Unknown: break;
  }
  return "Unknown";
}

uint32_t RowPitch(Format format, uint32_t width) {
  const auto info = DescribeFormat(format);
  if (!info) return 0;
  // Rounds up to whole blocks: a DXT1 row 5 wide is (5 + 3) / 4 = 2 blocks, 16 bytes, and a row 1
  // wide still takes a full block of 8.
  if (info->bytesPerBlock != 0) return ((width + 3) / 4) * info->bytesPerBlock;
  // Tightly packed, without padding: 5 pixels of R8G8B8 are 15 bytes.
  return width * info->bytesPerPixel;
}

// An unknown format counts as not block-based and returns the height; the 0 of LevelSize comes
// from RowPitch.
uint32_t RowCount(Format format, uint32_t height) { return IsBlockFormat(format) ? (height + 3) / 4 : height; }

uint64_t LevelSize(Format format, uint32_t width, uint32_t height) {
  // Widened before multiplying: 16384 by 16384 at 16 bytes per pixel is 262144 * 16384 = 2^32, one
  // more than 32 bits hold.
  return static_cast<uint64_t>(RowPitch(format, width)) * RowCount(format, height);
}

uint32_t FullMipCount(uint32_t width, uint32_t height) {
  uint32_t levels = 1;
  // A side that reaches 1 stays there while the other goes on halving: 8x2, 4x1, 2x1, 1x1 makes 4
  // levels.
  while (width > 1 || height > 1) {
    width = width > 1 ? width / 2 : 1;
    height = height > 1 ? height / 2 : 1;
    ++levels;
  }
  return levels;
}

}  // namespace platform::d3d9
