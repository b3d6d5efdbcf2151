// DDS files: "DDS ", a 124-byte header, then each face's levels, largest first.
#include <algorithm>
#include <string>

#include "platform/D3D9/D3D9Formats.h"
#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/ImageBytes.h"
#include "platform/D3D9/ImageCodec.h"

namespace platform::d3d9 {
namespace {

using image_bytes::PutU32;
using image_bytes::Reader;

// The bytes D, D, S and space read as one little-endian number, 0x20534444.
constexpr uint32_t kMagic = MakeFourCC('D', 'D', 'S', ' ');
// Leaves out the four magic bytes in front of it, so the pixels start at byte 128 of the file.
constexpr uint32_t kHeaderSize = 124;
constexpr uint32_t kPixelFormatSize = 32;
namespace flags {
constexpr uint32_t Caps = 0x1, Height = 0x2, Width = 0x4, Pitch = 0x8, PixelFormat = 0x1000, MipMapCount = 0x20000,
                   LinearSize = 0x80000;
}
namespace pixel {
// With FourCC set the code field names the format; without it the bit count and the masks do.
constexpr uint32_t AlphaPixels = 0x1, Alpha = 0x2, FourCC = 0x4, Rgb = 0x40, Luminance = 0x20000;
}
namespace caps {
constexpr uint32_t Complex = 0x8, Texture = 0x1000, MipMap = 0x400000;
constexpr uint32_t CubeMap = 0x200, AllFaces = 0xFC00, Volume = 0x200000;
}

// WriteDds copies a row into the header as it stands and FormatOfMasks compares headers with the
// same rows, so a row must hold true in both directions.
struct Masks {
  Format format;
  uint32_t flags, bits, r, g, b, a;
};
// Formats that DDS stores with bit masks.
constexpr Masks kMaskFormats[] = {
    {Format::A8R8G8B8, pixel::Rgb | pixel::AlphaPixels, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u},
    {Format::X8R8G8B8, pixel::Rgb, 32, 0xFF0000, 0xFF00, 0xFF, 0},
    {Format::A8B8G8R8, pixel::Rgb | pixel::AlphaPixels, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000u},
    {Format::X8B8G8R8, pixel::Rgb, 32, 0xFF, 0xFF00, 0xFF0000, 0},
    {Format::G16R16, pixel::Rgb, 32, 0xFFFF, 0xFFFF0000u, 0, 0},
    {Format::R8G8B8, pixel::Rgb, 24, 0xFF0000, 0xFF00, 0xFF, 0},
    {Format::R5G6B5, pixel::Rgb, 16, 0xF800, 0x7E0, 0x1F, 0},
    {Format::A1R5G5B5, pixel::Rgb | pixel::AlphaPixels, 16, 0x7C00, 0x3E0, 0x1F, 0x8000},
    {Format::X1R5G5B5, pixel::Rgb, 16, 0x7C00, 0x3E0, 0x1F, 0},
    {Format::A4R4G4B4, pixel::Rgb | pixel::AlphaPixels, 16, 0xF00, 0xF0, 0xF, 0xF000},
    {Format::L8, pixel::Luminance, 8, 0xFF, 0, 0, 0},
    {Format::A8L8, pixel::Luminance | pixel::AlphaPixels, 16, 0xFF, 0, 0, 0xFF00},
    {Format::A8, pixel::Alpha, 8, 0, 0, 0, 0xFF},
};

// Formats that DDS names by a four-character code (or the format's number in that field).
constexpr Format kCodeFormats[] = {Format::DXT1, Format::DXT2, Format::DXT3, Format::DXT4, Format::DXT5,
                                   Format::A16B16G16R16, Format::R16F, Format::G16R16F, Format::A16B16G16R16F,
                                   Format::R32F, Format::G32R32F, Format::A32B32G32R32F};

// Looks for the row whose kind, bit count and masks all agree, and gives Unknown if none does. The
// alpha mask counts only when the flags announce alpha: 32 bits with the masks 0xFF0000, 0xFF00,
// 0xFF and 0xFF000000 are A8R8G8B8 under flags 0x41, but X8R8G8B8 under flags 0x40.
Format FormatOfMasks(uint32_t pfFlags, uint32_t bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  const uint32_t kind = pfFlags & (pixel::Rgb | pixel::Luminance | pixel::Alpha);
  const bool hasAlpha = (pfFlags & (pixel::AlphaPixels | pixel::Alpha)) != 0;
  for (const Masks& m : kMaskFormats) {
    if ((m.flags & (pixel::Rgb | pixel::Luminance | pixel::Alpha)) != kind || m.bits != bits) continue;
    if (m.r == r && m.g == g && m.b == b && (hasAlpha ? m.a == a : m.a == 0)) return m.format;
  }
  return Format::Unknown;
}

}  // namespace

// Every U32 moves the reader on by one field, so fields that are not used must still be read or
// skipped in file order. A refusal is logged and gives no image.
std::optional<Image> ReadDds(std::span<const uint8_t> bytes) {
  const char* where = "ReadDds";
  Reader in(bytes);
  if (in.U32() != kMagic || in.U32() != kHeaderSize) {
    LogError(where, "not a DDS file");
    return std::nullopt;
  }
  in.U32();  // flags: the readers of the format trust the fields, not the flags
  const uint32_t height = in.U32();
  const uint32_t width = in.U32();
  in.U32();  // pitch or linear size
  in.U32();  // depth
  uint32_t levels = in.U32();
  in.Skip(11 * 4);
  const uint32_t pfSize = in.U32();
  const uint32_t pfFlags = in.U32();
  const uint32_t fourCC = in.U32();
  const uint32_t bits = in.U32();
  const uint32_t r = in.U32(), g = in.U32(), b = in.U32(), a = in.U32();
  in.U32();  // caps
  const uint32_t caps2 = in.U32();
  in.Skip(3 * 4);
  // Seven numbers from the header size to the level count, 11 skipped, eight of the pixel format,
  // two of caps and three skipped make 31, or 124 bytes: the reader now stands at the first pixel.
  if (in.Failed() || pfSize != kPixelFormatSize) {
    LogError(where, "the header is cut short or damaged");
    return std::nullopt;
  }
  if (width == 0 || height == 0 || width > kMaxImageSize || height > kMaxImageSize) {
    LogError(where, "size " + std::to_string(width) + "x" + std::to_string(height) + " outside 1.." + std::to_string(kMaxImageSize));
    return std::nullopt;
  }
  if (levels == 0) levels = 1;
  if (levels > std::min(kMaxImageLevels, FullMipCount(width, height))) {
    LogError(where, std::to_string(levels) + " levels for a " + std::to_string(width) + "x" + std::to_string(height) + " image");
    return std::nullopt;
  }
  if ((caps2 & caps::Volume) != 0 || ((caps2 & caps::CubeMap) != 0 && (caps2 & caps::AllFaces) != caps::AllFaces)) {
    LogError(where, "volume textures and cube maps without all six faces are not read");
    return std::nullopt;
  }
  const uint32_t faces = (caps2 & caps::CubeMap) != 0 ? 6 : 1;
  if (faces == 6 && width != height) {
    LogError(where, "a cube map's faces are not square");
    return std::nullopt;
  }
  Format format = Format::Unknown;
  if ((pfFlags & pixel::FourCC) != 0) {
    for (const Format f : kCodeFormats) {
      // The enum's own values are what the code field holds, for four-character codes and plain
      // format numbers alike.
      if (static_cast<uint32_t>(f) == fourCC) format = f;
    }
  } else {
    format = FormatOfMasks(pfFlags, bits, r, g, b, a);
  }
  if (format == Format::Unknown) {
    LogError(where, "pixel format not read (flags " + std::to_string(pfFlags) + ", code " + std::to_string(fourCC) + ")");
    return std::nullopt;
  }
  // Adds up one face in 64 bits, then multiplies by the faces. A 4x4 A8R8G8B8 image with three
  // levels takes 64 + 16 + 4 = 84 bytes, a cube map of that size 504. The sum is compared with the
  // file before MakeImage, so a short file with a large claimed size costs no memory.
  uint64_t total = 0;
  for (uint32_t level = 0; level < levels; ++level) total += LevelSize(format, MipSize(width, level), MipSize(height, level));
  total *= faces;
  if (total > in.Remaining() || total > kMaxImageBytes) {
    LogError(where, "the file holds " + std::to_string(in.Remaining()) + " bytes of pixels, " + std::to_string(total) + " needed");
    return std::nullopt;
  }
  auto image = MakeImage(width, height, levels, faces, format);
  if (!image) return std::nullopt;
  for (uint32_t face = 0; face < faces; ++face) {
    // Levels are the inner loop because the file finishes one face before the next begins, and
    // Take only moves forward.
    for (uint32_t level = 0; level < levels; ++level) {
      auto& target = image->At(face, level);
      const auto piece = in.Take(target.size());
      std::copy(piece.begin(), piece.end(), target.begin());
    }
  }
  return image;
}

// An empty result means the image was refused: its format is in neither table, or its number of
// pieces is not levels times faces.
std::vector<uint8_t> WriteDds(const Image& image) {
  const bool coded = std::find(std::begin(kCodeFormats), std::end(kCodeFormats), image.format) != std::end(kCodeFormats);
  const Masks* masks = nullptr;
  for (const Masks& m : kMaskFormats) {
    if (m.format == image.format) masks = &m;
  }
  if ((!coded && !masks) || image.images.size() != static_cast<size_t>(image.levels) * image.faces) {
    LogError("WriteDds", std::string("format ") + std::string(FormatName(image.format)) + " is not written");
    return {};
  }
  const bool blocks = IsBlockFormat(image.format);
  std::vector<uint8_t> out;
  PutU32(out, kMagic);
  PutU32(out, kHeaderSize);
  uint32_t headerFlags = flags::Caps | flags::Height | flags::Width | flags::PixelFormat;
  headerFlags |= blocks ? flags::LinearSize : flags::Pitch;
  if (image.levels > 1) headerFlags |= flags::MipMapCount;
  PutU32(out, headerFlags);
  PutU32(out, image.height);
  PutU32(out, image.width);
  // Block formats store the byte size of the whole top level, the others the bytes of one row; the
  // flag chosen above tells a reader which of the two it is.
  PutU32(out, blocks ? static_cast<uint32_t>(LevelSize(image.format, image.width, image.height))
                     : RowPitch(image.format, image.width));
  PutU32(out, 0);
  PutU32(out, image.levels);
  for (int i = 0; i < 11; ++i) PutU32(out, 0);
  PutU32(out, kPixelFormatSize);
  if (coded) {
    PutU32(out, pixel::FourCC);
    PutU32(out, static_cast<uint32_t>(image.format));
    // Zeros stand in for the bit count and four masks, so this branch fills the same 32 bytes as
    // the other one.
    for (int i = 0; i < 5; ++i) PutU32(out, 0);
  } else {
    PutU32(out, masks->flags);
    PutU32(out, 0);
    PutU32(out, masks->bits);
    PutU32(out, masks->r);
    PutU32(out, masks->g);
    PutU32(out, masks->b);
    PutU32(out, masks->a);
  }
  uint32_t caps1 = caps::Texture;
  if (image.levels > 1) caps1 |= caps::Complex | caps::MipMap;
  if (image.faces == 6) caps1 |= caps::Complex;
  PutU32(out, caps1);
  // All six face bits go with the cube map bit, since ReadDds refuses a cube map that lacks one.
  PutU32(out, image.faces == 6 ? caps::CubeMap | caps::AllFaces : 0);
  for (int i = 0; i < 3; ++i) PutU32(out, 0);
  // The pieces go out in stored order, which must therefore be face by face, largest level first,
  // as ReadDds takes them.
  for (const auto& piece : image.images) out.insert(out.end(), piece.begin(), piece.end());
  return out;
}

}  // namespace platform::d3d9
