/*
 * Converts pixels between D3D9 surface layouts through one float form, Rgba. DecodePixels and
 * EncodePixels take a whole image: plain formats go pixel by pixel through DecodeOne and
 * EncodeOne, DXT formats through 4x4 blocks whose colour and alpha are handled separately. Unit
 * and Quantise link integer channels to the range 0 to 1, while float formats skip them and keep
 * values outside it. Resample and HalveImage work on the float form, so a resize runs decode,
 * resize, encode.
 */
#include "platform/D3D9/PixelConversion.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/D3D9/D3D9Formats.h"

namespace platform::d3d9 {
namespace {

float Unit(uint32_t value, uint32_t max) { return static_cast<float>(value) / static_cast<float>(max); }
// Rounds to the nearest step: 0.5 with max 31 gives 15.5 + 0.5, so 16. NaN becomes 0 first, since
// clamp would let it through and converting NaN to an integer is undefined.
uint32_t Quantise(float value, uint32_t max) {
  const float clamped = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
  return static_cast<uint32_t>(clamped * static_cast<float>(max) + 0.5f);
}

// memcpy because p may fall on any byte address, where a direct 32-bit load could be misaligned.
// The value is in host byte order, so the channel shifts in this code rely on a little-endian
// host.
uint32_t Read32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
uint16_t Read16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
float ReadFloat(const uint8_t* p) { return std::bit_cast<float>(Read32(p)); }
void Write32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
void Write16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }
void WriteFloat(uint8_t* p, float v) { Write32(p, std::bit_cast<uint32_t>(v)); }

Rgba From565(uint16_t c) { return {Unit(c >> 11 & 31, 31), Unit(c >> 5 & 63, 63), Unit(c & 31, 31), 1.0f}; }
uint16_t To565(const Rgba& p) {
  return static_cast<uint16_t>(Quantise(p.r, 31) << 11 | Quantise(p.g, 63) << 5 | Quantise(p.b, 31));
}

// A channel the format lacks is filled in: alpha, and green or blue in the R and G formats, become
// 1. A8 differs, with black colour, and the L formats repeat their value in red, green and blue.
Rgba DecodeOne(const uint8_t* p, Format format) {
  switch (format) {
    case Format::A8R8G8B8: return UnpackArgb(Read32(p));
    case Format::X8R8G8B8: {
      Rgba c = UnpackArgb(Read32(p));
      c.a = 1.0f;
      return c;
    }
    case Format::A8B8G8R8:
    case Format::X8B8G8R8: {
      const uint32_t v = Read32(p);
      return {Unit(v & 255, 255), Unit(v >> 8 & 255, 255), Unit(v >> 16 & 255, 255),
              format == Format::A8B8G8R8 ? Unit(v >> 24, 255) : 1.0f};
    }
    case Format::R8G8B8: return {Unit(p[2], 255), Unit(p[1], 255), Unit(p[0], 255), 1.0f};
    case Format::R5G6B5: return From565(Read16(p));
    case Format::X1R5G5B5:
    case Format::A1R5G5B5: {
      const uint16_t v = Read16(p);
      return {Unit(v >> 10 & 31, 31), Unit(v >> 5 & 31, 31), Unit(v & 31, 31),
              format == Format::A1R5G5B5 ? static_cast<float>(v >> 15) : 1.0f};
    }
    case Format::A4R4G4B4: {
      const uint16_t v = Read16(p);
      return {Unit(v >> 8 & 15, 15), Unit(v >> 4 & 15, 15), Unit(v & 15, 15), Unit(v >> 12, 15)};
    }
    case Format::A8: return {0, 0, 0, Unit(p[0], 255)};
    case Format::L8: return {Unit(p[0], 255), Unit(p[0], 255), Unit(p[0], 255), 1.0f};
    case Format::A8L8: return {Unit(p[0], 255), Unit(p[0], 255), Unit(p[0], 255), Unit(p[1], 255)};
    case Format::G16R16: return {Unit(Read16(p), 65535), Unit(Read16(p + 2), 65535), 1.0f, 1.0f};
    case Format::A16B16G16R16:
      return {Unit(Read16(p), 65535), Unit(Read16(p + 2), 65535), Unit(Read16(p + 4), 65535), Unit(Read16(p + 6), 65535)};
    case Format::R16F: return {HalfToFloat(Read16(p)), 1.0f, 1.0f, 1.0f};
    case Format::G16R16F: return {HalfToFloat(Read16(p)), HalfToFloat(Read16(p + 2)), 1.0f, 1.0f};
    case Format::A16B16G16R16F:
      return {HalfToFloat(Read16(p)), HalfToFloat(Read16(p + 2)), HalfToFloat(Read16(p + 4)), HalfToFloat(Read16(p + 6))};
    case Format::R32F: return {ReadFloat(p), 1.0f, 1.0f, 1.0f};
    case Format::G32R32F: return {ReadFloat(p), ReadFloat(p + 4), 1.0f, 1.0f};
    case Format::A32B32G32R32F: return {ReadFloat(p), ReadFloat(p + 4), ReadFloat(p + 8), ReadFloat(p + 12)};
    default: return {};
  }
}

// Mirror of DecodeOne, so bit positions must change in both together. Unused X bits are written as
// ones, so the pixel also reads as opaque under the matching A format. Channels the format lacks
// are dropped.
void EncodeOne(uint8_t* p, const Rgba& c, Format format) {
  switch (format) {
    case Format::A8R8G8B8: Write32(p, PackArgb(c)); break;
    case Format::X8R8G8B8: Write32(p, PackArgb(c) | 0xFF000000u); break;
    case Format::A8B8G8R8:
    case Format::X8B8G8R8:
      Write32(p, Quantise(c.r, 255) | Quantise(c.g, 255) << 8 | Quantise(c.b, 255) << 16 |
                     (format == Format::A8B8G8R8 ? Quantise(c.a, 255) : 255u) << 24);
      break;
    case Format::R8G8B8:
      p[0] = static_cast<uint8_t>(Quantise(c.b, 255));
      p[1] = static_cast<uint8_t>(Quantise(c.g, 255));
      p[2] = static_cast<uint8_t>(Quantise(c.r, 255));
      break;
    case Format::R5G6B5: Write16(p, To565(c)); break;
    case Format::X1R5G5B5:
    case Format::A1R5G5B5:
      Write16(p, static_cast<uint16_t>((format == Format::A1R5G5B5 ? Quantise(c.a, 1) : 1u) << 15 |
                                       Quantise(c.r, 31) << 10 | Quantise(c.g, 31) << 5 | Quantise(c.b, 31)));
      break;
    case Format::A4R4G4B4:
      Write16(p, static_cast<uint16_t>(Quantise(c.a, 15) << 12 | Quantise(c.r, 15) << 8 | Quantise(c.g, 15) << 4 |
                                       Quantise(c.b, 15)));
      break;
    case Format::A8: p[0] = static_cast<uint8_t>(Quantise(c.a, 255)); break;
    case Format::L8: p[0] = static_cast<uint8_t>(Quantise(0.299f * c.r + 0.587f * c.g + 0.114f * c.b, 255)); break;
    case Format::A8L8:
      p[0] = static_cast<uint8_t>(Quantise(0.299f * c.r + 0.587f * c.g + 0.114f * c.b, 255));
      p[1] = static_cast<uint8_t>(Quantise(c.a, 255));
      break;
    case Format::G16R16:
      Write16(p, static_cast<uint16_t>(Quantise(c.r, 65535)));
      Write16(p + 2, static_cast<uint16_t>(Quantise(c.g, 65535)));
      break;
    case Format::A16B16G16R16:
      Write16(p, static_cast<uint16_t>(Quantise(c.r, 65535)));
      Write16(p + 2, static_cast<uint16_t>(Quantise(c.g, 65535)));
      Write16(p + 4, static_cast<uint16_t>(Quantise(c.b, 65535)));
      Write16(p + 6, static_cast<uint16_t>(Quantise(c.a, 65535)));
      break;
    case Format::R16F: Write16(p, FloatToHalf(c.r)); break;
    case Format::G16R16F:
      Write16(p, FloatToHalf(c.r));
      Write16(p + 2, FloatToHalf(c.g));
      break;
    case Format::A16B16G16R16F:
      Write16(p, FloatToHalf(c.r));
      Write16(p + 2, FloatToHalf(c.g));
      Write16(p + 4, FloatToHalf(c.b));
      Write16(p + 6, FloatToHalf(c.a));
      break;
    case Format::R32F: WriteFloat(p, c.r); break;
    case Format::G32R32F:
      WriteFloat(p, c.r);
      WriteFloat(p + 4, c.g);
      break;
    case Format::A32B32G32R32F:
      WriteFloat(p, c.r);
      WriteFloat(p + 4, c.g);
      WriteFloat(p + 8, c.b);
      WriteFloat(p + 12, c.a);
      break;
    default: break;
  }
}

// The four colours of a 4x4 colour block's two 565 end points; c0 <= c1 in a DXT1 block selects
// three colours and transparent black.
std::array<Rgba, 4> BlockPalette(uint16_t c0, uint16_t c1, bool punchThrough) {
  const Rgba a = From565(c0);
  const Rgba b = From565(c1);
  // The order of the end points is the mode switch for DXT1; the colour half of the other DXT
  // formats has four colours in either order. With red 0 in a and 1 in b, the middle entries get
  // 1/3 and 2/3.
  if (c0 > c1 || !punchThrough) {
    return {a, b, Rgba{(2 * a.r + b.r) / 3, (2 * a.g + b.g) / 3, (2 * a.b + b.b) / 3, 1.0f},
            Rgba{(a.r + 2 * b.r) / 3, (a.g + 2 * b.g) / 3, (a.b + 2 * b.b) / 3, 1.0f}};
  }
  return {a, b, Rgba{(a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2, 1.0f}, Rgba{0, 0, 0, 0}};
}

// A block is two 16-bit end points, then 32 bits of palette indices, two per pixel from the lowest
// bits up, row by row: pixel 5 uses bits 10 and 11. This writes alpha as well as colour, so a
// separate alpha half has to be decoded afterwards.
void DecodeColourBlock(const uint8_t* block, bool punchThrough, std::array<Rgba, 16>& out) {
  const auto palette = BlockPalette(Read16(block), Read16(block + 2), punchThrough);
  const uint32_t bits = Read32(block + 4);
  for (int i = 0; i < 16; ++i) out[static_cast<size_t>(i)] = palette[bits >> (2 * i) & 3];
}

void EncodeColourBlock(const std::array<Rgba, 16>& pixels, bool punchThrough, uint8_t* block) {
  // End points: the two pixels farthest apart; every pixel takes the nearest of the four colours.
  bool transparent = false;
  // These stay black when every pixel is transparent; both end points are then 0 and the pixels
  // take the transparent entry.
  Rgba high{0, 0, 0, 1}, low{0, 0, 0, 1};
  float widest = -1.0f;
  for (size_t i = 0; i < 16; ++i) {
    if (punchThrough && pixels[i].a < 0.5f) {
      transparent = true;
      continue;
    }
    // j starts at i, not i + 1: a pixel paired with itself has distance 0, which beats -1, so a
    // block with a single opaque pixel still gets its colour as both end points.
    for (size_t j = i; j < 16; ++j) {
      if (punchThrough && pixels[j].a < 0.5f) continue;
      const Rgba& p = pixels[i];
      const Rgba& q = pixels[j];
      const float d = (p.r - q.r) * (p.r - q.r) + (p.g - q.g) * (p.g - q.g) + (p.b - q.b) * (p.b - q.b);
      if (d > widest) {
        widest = d;
        high = p;
        low = q;
      }
    }
  }
  uint16_t c0 = To565(high);
  uint16_t c1 = To565(low);
  // The order is set to match BlockPalette: c0 <= c1 for the mode with a transparent entry, c0 >
  // c1 for four opaque colours in DXT1. Swapping does not alter the picture, because the indices
  // are worked out afterwards.
  if (transparent) {
    if (c0 > c1) std::swap(c0, c1);
  } else if (c0 < c1) {
    std::swap(c0, c1);
  } else if (punchThrough && c0 == c1) {
    // Equal end points would select the three-colour mode; keep four opaque colours.
    if (c1 > 0) --c1; else ++c0;
  }
  Write16(block, c0);
  Write16(block + 2, c1);
  // Built from the packed end points, not from high and low, so distances are measured against the
  // colours that decoding will produce.
  const auto colours = BlockPalette(c0, c1, punchThrough);
  uint32_t bits = 0;
  for (int i = 0; i < 16; ++i) {
    const Rgba& p = pixels[static_cast<size_t>(i)];
    uint32_t best = 0;
    float bestDistance = 1e30f;
    for (uint32_t index = 0; index < 4; ++index) {
      const Rgba& c = colours[index];
      const bool clear = c.a < 0.5f;
      // Keeps opaque pixels off the clear entry, which is black and would otherwise win for dark
      // pixels, and sends the transparent ones to it whatever their colour.
      if (transparent && clear != (p.a < 0.5f)) continue;
      const float d = (c.r - p.r) * (c.r - p.r) + (c.g - p.g) * (c.g - p.g) + (c.b - p.b) * (c.b - p.b);
      if (d < bestDistance) {
        bestDistance = d;
        best = index;
      }
    }
    bits |= best << (2 * i);
  }
  Write32(block + 4, bits);
}

void DecodeAlphaBlock(const uint8_t* block, std::array<Rgba, 16>& out) {
  const float a0 = Unit(block[0], 255);
  const float a1 = Unit(block[1], 255);
  std::array<float, 8> alphas{a0, a1};
  // First byte larger: six steps between the ends, so 255 and 0 give 6/7 for entry 2 down to 1/7
  // for entry 7. Otherwise there are four steps, and entries 6 and 7 are fixed at 0 and 1.
  if (block[0] > block[1]) {
    for (int i = 1; i < 7; ++i) alphas[static_cast<size_t>(i + 1)] = ((7 - i) * a0 + i * a1) / 7;
  } else {
    for (int i = 1; i < 5; ++i) alphas[static_cast<size_t>(i + 1)] = ((5 - i) * a0 + i * a1) / 5;
    alphas[6] = 0.0f;
    alphas[7] = 1.0f;
  }
  uint64_t bits = 0;
  for (int i = 0; i < 6; ++i) bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
  for (int i = 0; i < 16; ++i) out[static_cast<size_t>(i)].a = alphas[bits >> (3 * i) & 7];
}

void EncodeAlphaBlock(const std::array<Rgba, 16>& pixels, uint8_t* block) {
  uint32_t low = 255, high = 0;
  for (const Rgba& p : pixels) {
    low = std::min(low, Quantise(p.a, 255));
    high = std::max(high, Quantise(p.a, 255));
  }
  // Equal ends would select the other mode in DecodeAlphaBlock, so they are forced apart by one.
  // With all alphas at 200/255 the ends become 201 and 200, and the pixels still match through
  // index 1; at 255 they become 255 and 254, matched through index 0.
  if (high == low) {
    if (high < 255) ++high; else --low;
  }
  block[0] = static_cast<uint8_t>(high);
  block[1] = static_cast<uint8_t>(low);
  std::array<float, 8> alphas{Unit(high, 255), Unit(low, 255)};
  for (int i = 1; i < 7; ++i) alphas[static_cast<size_t>(i + 1)] = ((7 - i) * alphas[0] + i * alphas[1]) / 7;
  uint64_t bits = 0;
  for (int i = 0; i < 16; ++i) {
    uint32_t best = 0;
    float bestDistance = 2.0f;
    for (uint32_t index = 0; index < 8; ++index) {
      const float d = std::fabs(alphas[index] - pixels[static_cast<size_t>(i)].a);
      if (d < bestDistance) {
        bestDistance = d;
        best = index;
      }
    }
    bits |= static_cast<uint64_t>(best) << (3 * i);
  }
  for (int i = 0; i < 6; ++i) block[2 + i] = static_cast<uint8_t>(bits >> (8 * i));
}

// DXT1 blocks are 8 bytes of colour; the rest have 16, alpha in the first 8 and colour in the last
// 8. Colour goes first because it also sets alpha, which the alpha step then replaces. DXT2 and
// DXT4 run as DXT3 and DXT5, with no multiplying or dividing of colour by alpha.
void DecodeBlock(const uint8_t* block, Format format, std::array<Rgba, 16>& out) {
  if (format == Format::DXT1) {
    DecodeColourBlock(block, true, out);
    return;
  }
  DecodeColourBlock(block + 8, false, out);
  if (format == Format::DXT2 || format == Format::DXT3) {
    // Four bits per pixel, low half of a byte first: pixel 5 is the high half of byte 2.
    for (int i = 0; i < 16; ++i) out[static_cast<size_t>(i)].a = Unit(block[i / 2] >> (4 * (i % 2)) & 15, 15);
  } else {
    DecodeAlphaBlock(block, out);
  }
}

void EncodeBlock(const std::array<Rgba, 16>& pixels, Format format, uint8_t* block) {
  if (format == Format::DXT1) {
    EncodeColourBlock(pixels, true, block);
    return;
  }
  EncodeColourBlock(pixels, false, block + 8);
  if (format == Format::DXT2 || format == Format::DXT3) {
    for (int i = 0; i < 8; ++i) {
      block[i] = static_cast<uint8_t>(Quantise(pixels[static_cast<size_t>(2 * i)].a, 15) |
                                      Quantise(pixels[static_cast<size_t>(2 * i + 1)].a, 15) << 4);
    }
  } else {
    EncodeAlphaBlock(pixels, block);
  }
}

}  // namespace

uint32_t PackArgb(const Rgba& p) {
  return Quantise(p.a, 255) << 24 | Quantise(p.r, 255) << 16 | Quantise(p.g, 255) << 8 | Quantise(p.b, 255);
}

Rgba UnpackArgb(uint32_t v) { return {Unit(v >> 16 & 255, 255), Unit(v >> 8 & 255, 255), Unit(v & 255, 255), Unit(v >> 24, 255)}; }

// Rebiases the exponent from 127 to 15 and rounds the mantissa from 23 bits to 10, halves going
// away from zero. 1.0 has float exponent 127, so exponent is 15 and the result 0x3C00.
uint16_t FloatToHalf(float value) {
  const uint32_t bits = std::bit_cast<uint32_t>(value);
  const uint32_t sign = bits >> 16 & 0x8000u;
  const int32_t exponent = static_cast<int32_t>(bits >> 23 & 0xFF) - 127 + 15;
  uint32_t mantissa = bits & 0x7FFFFFu;
  if ((bits & 0x7FFFFFFFu) > 0x7F800000u) return static_cast<uint16_t>(sign | 0x7E00u);  // NaN
  if (exponent >= 31) return static_cast<uint16_t>(sign | 0x7C00u);
  // Too small for a normal half, so the leading 1 is made explicit and shifted down. For 2^-15,
  // exponent is 0, the shift 14 and the result 512, in units of 2^-24. Below 2^-25 even rounding
  // gives zero, so just the sign is kept.
  if (exponent <= 0) {
    if (exponent < -10) return static_cast<uint16_t>(sign);
    mantissa |= 0x800000u;
    const uint32_t shift = static_cast<uint32_t>(14 - exponent);
    return static_cast<uint16_t>(sign | (mantissa + (1u << (shift - 1))) >> shift);
  }
  // The rounding bit is added to exponent and mantissa as one number, so a full mantissa carries
  // into the exponent: 65520 gives 0x7BFF + 1 = 0x7C00, infinity.
  const uint32_t rounded = (static_cast<uint32_t>(exponent) << 10 | mantissa >> 13) + (mantissa >> 12 & 1);
  return static_cast<uint16_t>(sign | std::min(rounded, 0x7C00u));
}

float HalfToFloat(uint16_t half) {
  const uint32_t sign = static_cast<uint32_t>(half & 0x8000u) << 16;
  const uint32_t exponent = half >> 10 & 31;
  const uint32_t mantissa = half & 0x3FFu;
  if (exponent == 0) {
    // No implied leading 1 here: the value is the mantissa times 2^-24, which also covers zero.
    // Negation applies the sign, so 0x8000 gives -0.0.
    const float v = std::ldexp(static_cast<float>(mantissa), -24);
    return sign ? -v : v;
  }
  if (exponent == 31) return std::bit_cast<float>(sign | 0x7F800000u | mantissa << 13);
  // 112 is 127 - 15, the difference of the two biases: 0x3C00 has exponent 15, which becomes 127
  // and gives 1.0.
  return std::bit_cast<float>(sign | (exponent + 112) << 23 | mantissa << 13);
}

// Gate for DecodePixels and EncodePixels. A format listed here needs a case in both DecodeOne and
// EncodeOne, or in the block functions; without one, encoding would leave zero bytes and report no
// failure.
bool CanConvert(Format format) {
  switch (format) {
    case Format::A8R8G8B8: case Format::X8R8G8B8: case Format::A8B8G8R8: case Format::X8B8G8R8:
    case Format::R8G8B8: case Format::R5G6B5: case Format::X1R5G5B5: case Format::A1R5G5B5:
    case Format::A4R4G4B4: case Format::A8: case Format::L8: case Format::A8L8: case Format::G16R16:
    case Format::A16B16G16R16: case Format::R16F: case Format::G16R16F: case Format::A16B16G16R16F:
    case Format::R32F: case Format::G32R32F: case Format::A32B32G32R32F: case Format::DXT1:
    case Format::DXT2: case Format::DXT3: case Format::DXT4: case Format::DXT5:
      return true;
    default: return false;
  }
}

// Short input is refused up front, because the loops index bytes without checks; extra bytes are
// ignored. The result has width entries per row with no padding.
std::optional<RgbaImage> DecodePixels(std::span<const uint8_t> bytes, Format format, uint32_t width, uint32_t height) {
  if (!CanConvert(format) || width == 0 || height == 0 || bytes.size() < LevelSize(format, width, height)) {
    return std::nullopt;
  }
  RgbaImage image{width, height, std::vector<Rgba>(static_cast<size_t>(width) * height)};
  const uint32_t pitch = RowPitch(format, width);
  if (IsBlockFormat(format)) {
    const uint32_t blockBytes = DescribeFormat(format)->bytesPerBlock;
    std::array<Rgba, 16> block;
    for (uint32_t by = 0; by < (height + 3) / 4; ++by) {
      for (uint32_t bx = 0; bx < (width + 3) / 4; ++bx) {
        DecodeBlock(bytes.data() + static_cast<size_t>(by) * pitch + static_cast<size_t>(bx) * blockBytes, format, block);
        for (uint32_t i = 0; i < 16; ++i) {
          const uint32_t x = bx * 4 + i % 4;
          const uint32_t y = by * 4 + i / 4;
          // Blocks cover whole 4x4 squares, so an image 5 pixels wide has 2 per row, and columns 5
          // to 7 are decoded but dropped.
          if (x < width && y < height) image.pixels[static_cast<size_t>(y) * width + x] = block[i];
        }
      }
    }
    return image;
  }
  const uint32_t size = DescribeFormat(format)->bytesPerPixel;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      image.pixels[static_cast<size_t>(y) * width + x] =
          DecodeOne(bytes.data() + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * size, format);
    }
  }
  return image;
}

// image.pixels must hold width * height entries, since it is indexed unchecked. An unsupported
// format or an empty image gives an empty vector.
std::vector<uint8_t> EncodePixels(const RgbaImage& image, Format format) {
  if (!CanConvert(format) || image.width == 0 || image.height == 0) return {};
  std::vector<uint8_t> bytes(LevelSize(format, image.width, image.height));
  const uint32_t pitch = RowPitch(format, image.width);
  if (IsBlockFormat(format)) {
    const uint32_t blockBytes = DescribeFormat(format)->bytesPerBlock;
    std::array<Rgba, 16> block;
    for (uint32_t by = 0; by < (image.height + 3) / 4; ++by) {
      for (uint32_t bx = 0; bx < (image.width + 3) / 4; ++bx) {
        for (uint32_t i = 0; i < 16; ++i) {
          // Pixels past the edge repeat the last row and column.
          const uint32_t x = std::min(bx * 4 + i % 4, image.width - 1);
          const uint32_t y = std::min(by * 4 + i / 4, image.height - 1);
          block[i] = image.pixels[static_cast<size_t>(y) * image.width + x];
        }
        EncodeBlock(block, format, bytes.data() + static_cast<size_t>(by) * pitch + static_cast<size_t>(bx) * blockBytes);
      }
    }
    return bytes;
  }
  const uint32_t size = DescribeFormat(format)->bytesPerPixel;
  for (uint32_t y = 0; y < image.height; ++y) {
    for (uint32_t x = 0; x < image.width; ++x) {
      EncodeOne(bytes.data() + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * size,
                image.pixels[static_cast<size_t>(y) * image.width + x], format);
    }
  }
  return bytes;
}

// The linear path blends four source pixels however far the image shrinks, so strong reductions
// pass over some pixels. The source needs at least one pixel.
RgbaImage Resample(const RgbaImage& image, uint32_t width, uint32_t height, bool linear) {
  if (width == image.width && height == image.height) return image;
  RgbaImage out{width, height, std::vector<Rgba>(static_cast<size_t>(width) * height)};
  const auto at = [&](uint32_t x, uint32_t y) -> const Rgba& { return image.pixels[static_cast<size_t>(y) * image.width + x]; };
  const float sx = static_cast<float>(image.width) / static_cast<float>(width);
  const float sy = static_cast<float>(image.height) / static_cast<float>(height);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      Rgba& o = out.pixels[static_cast<size_t>(y) * width + x];
      // Pixel centres map onto pixel centres.
      const float fx = (static_cast<float>(x) + 0.5f) * sx - 0.5f;
      const float fy = (static_cast<float>(y) + 0.5f) * sy - 0.5f;
      // Nearest pixel: adding 0.5 and truncating rounds. From 4 to 2 pixels, x = 0 gives fx = 0.5
      // and picks pixel 1, x = 1 gives 2.5 and picks pixel 3.
      if (!linear) {
        o = at(std::min(static_cast<uint32_t>(std::max(fx + 0.5f, 0.0f)), image.width - 1),
               std::min(static_cast<uint32_t>(std::max(fy + 0.5f, 0.0f)), image.height - 1));
        continue;
      }
      // Beyond the outer pixel centres the edge colour is held: from 2 to 4 pixels, x = 0 gives fx
      // = -0.25, clamped to 0. This also keeps negative values out of the unsigned cast.
      const float cx = std::clamp(fx, 0.0f, static_cast<float>(image.width - 1));
      const float cy = std::clamp(fy, 0.0f, static_cast<float>(image.height - 1));
      const auto x0 = static_cast<uint32_t>(cx);
      const auto y0 = static_cast<uint32_t>(cy);
      const uint32_t x1 = std::min(x0 + 1, image.width - 1);
      const uint32_t y1 = std::min(y0 + 1, image.height - 1);
      const float tx = cx - static_cast<float>(x0);
      const float ty = cy - static_cast<float>(y0);
      const auto mix = [&](float a, float b, float c, float d) {
        return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty;
      };
      const Rgba &p00 = at(x0, y0), &p10 = at(x1, y0), &p01 = at(x0, y1), &p11 = at(x1, y1);
      o = {mix(p00.r, p10.r, p01.r, p11.r), mix(p00.g, p10.g, p01.g, p11.g), mix(p00.b, p10.b, p01.b, p11.b),
           mix(p00.a, p10.a, p01.a, p11.a)};
    }
  }
  return out;
}

// Averages each 2x2 group into one pixel. An odd size rounds down, so a width of 5 gives 2 and the
// fifth column does not contribute.
RgbaImage HalveImage(const RgbaImage& image) {
  const uint32_t width = std::max(image.width / 2, 1u);
  const uint32_t height = std::max(image.height / 2, 1u);
  RgbaImage out{width, height, std::vector<Rgba>(static_cast<size_t>(width) * height)};
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      Rgba sum{0, 0, 0, 0};
      float count = 0;
      for (uint32_t dy = 0; dy < 2; ++dy) {
        for (uint32_t dx = 0; dx < 2; ++dx) {
          const uint32_t px = x * 2 + dx;
          const uint32_t py = y * 2 + dy;
          // Applies to a side of length 1, which has no second pixel; count is then 2, or 1 for a
          // 1x1 image, so the division still gives a true average.
          if (px >= image.width || py >= image.height) continue;
          const Rgba& p = image.pixels[static_cast<size_t>(py) * image.width + px];
          sum = {sum.r + p.r, sum.g + p.g, sum.b + p.b, sum.a + p.a};
          ++count;
        }
      }
      out.pixels[static_cast<size_t>(y) * width + x] = {sum.r / count, sum.g / count, sum.b / count, sum.a / count};
    }
  }
  return out;
}

}  // namespace platform::d3d9
