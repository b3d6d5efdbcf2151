// TGA files: an 18-byte header, an optional id, then true-colour or grey pixels, plain or
// run-length coded, rows bottom first unless the descriptor says top first.
#include <algorithm>
#include <string>

#include "platform/D3D9/D3D9Formats.h"
#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/ImageBytes.h"
#include "platform/D3D9/ImageCodec.h"
#include "platform/D3D9/PixelConversion.h"

namespace platform::d3d9 {
namespace {

using image_bytes::PutU16;
using image_bytes::PutU8;
using image_bytes::Reader;

// Each run-length type is the plain type plus 8: 2 and 10 are true colour, 3 and 11 are grey.
constexpr uint8_t kTrueColour = 2, kGrey = 3, kRleTrueColour = 10, kRleGrey = 11;
// Bits of the descriptor byte. With both clear the first stored pixel is the bottom left one; the
// low four bits of the same byte count the alpha bits.
constexpr uint8_t kTopFirst = 0x20, kRightFirst = 0x10;

}  // namespace

// Reads the header in file order, picks a pixel format from type, depth and alpha bits, fills the
// first image with the pixels as stored, then flips them in place to top row first, left pixel
// first. A failure is logged and gives nullopt.
std::optional<Image> ReadTga(std::span<const uint8_t> bytes) {
  const char* where = "ReadTga";
  Reader in(bytes);
  const uint8_t idLength = in.U8();
  const uint8_t mapType = in.U8();
  const uint8_t type = in.U8();
  // The reads whose results are dropped still have to happen, since each moves the reader on: here
  // the colour map's first index, further down the image's origin.
  in.U16();
  const uint16_t mapLength = in.U16();
  const uint8_t mapDepth = in.U8();
  in.U16();
  in.U16();
  const uint16_t width = in.U16();
  const uint16_t height = in.U16();
  const uint8_t depth = in.U8();
  const uint8_t descriptor = in.U8();
  if (in.Failed()) {
    LogError(where, "the header is cut short");
    return std::nullopt;
  }
  const bool grey = type == kGrey || type == kRleGrey;
  const bool rle = type == kRleTrueColour || type == kRleGrey;
  if ((type != kTrueColour && !grey && !rle) || mapType > 1) {
    LogError(where, "image type " + std::to_string(type) + " is not read (true colour and grey only)");
    return std::nullopt;
  }
  // Unknown stays for a pairing that no line below matches, such as 16-bit grey, and is refused
  // together with an empty size.
  Format format = Format::Unknown;
  const uint32_t alphaBits = descriptor & 0x0F;
  if (grey && depth == 8) format = Format::L8;
  if (!grey && depth == 16) format = alphaBits != 0 ? Format::A1R5G5B5 : Format::X1R5G5B5;
  if (!grey && depth == 24) format = Format::R8G8B8;
  if (!grey && depth == 32) format = alphaBits != 0 ? Format::A8R8G8B8 : Format::X8R8G8B8;
  if (format == Format::Unknown || width == 0 || height == 0) {
    LogError(where, std::to_string(depth) + "-bit pixels of size " + std::to_string(width) + "x" +
                        std::to_string(height) + " are not read");
    return std::nullopt;
  }
  // The id and the colour map lie between header and pixels, so both are stepped over even though
  // no map is used. Map entries take whole bytes: 256 entries of 15 bits are 256 * 2 = 512 bytes.
  in.Skip(idLength);
  if (mapType == 1) in.Skip(static_cast<size_t>(mapLength) * ((mapDepth + 7u) / 8u));
  const uint32_t pixelSize = depth / 8u;
  const size_t total = static_cast<size_t>(width) * height * pixelSize;
  // Plain pixels have a known size and are checked before the image is made. Run-length data does
  // not, so its length is checked packet by packet below.
  if (in.Failed() || (!rle && in.Remaining() < total)) {
    LogError(where, "the file is cut short");
    return std::nullopt;
  }
  auto image = MakeImage(width, height, 1, 1, format);
  if (!image) return std::nullopt;
  std::vector<uint8_t>& pixels = image->At(0, 0);
  if (!rle) {
    const auto piece = in.Take(total);
    std::copy(piece.begin(), piece.end(), pixels.begin());
  } else {
    size_t at = 0;
    while (at < total) {
      const uint8_t packet = in.U8();
      // The low seven bits hold the count less one, the top bit marks a run. 0x83 repeats one
      // stored pixel 4 times; 0x03 is followed by 4 separate pixels.
      const size_t count = static_cast<size_t>(packet & 0x7F) + 1;
      // Tested before anything is copied, so `at` cannot pass `total`. A packet may cross the end
      // of a row, but not of the image.
      if (count * pixelSize > total - at) {
        LogError(where, "a run passes the image's end");
        return std::nullopt;
      }
      const auto piece = in.Take((packet & 0x80) != 0 ? pixelSize : count * pixelSize);
      if (in.Failed()) {
        LogError(where, "the run-length data is cut short");
        return std::nullopt;
      }
      for (size_t i = 0; i < count; ++i) {
        const auto* from = (packet & 0x80) != 0 ? piece.data() : piece.data() + i * pixelSize;
        std::copy(from, from + pixelSize, pixels.begin() + static_cast<ptrdiff_t>(at));
        at += pixelSize;
      }
    }
  }
  const size_t row = static_cast<size_t>(width) * pixelSize;
  if ((descriptor & kTopFirst) == 0) {
    // Half the height is enough, as each swap settles two rows. With 5 rows, 0 and 4 then 1 and 3
    // change places, and row 2 stays.
    for (uint32_t y = 0; y < height / 2u; ++y) {
      std::swap_ranges(pixels.begin() + static_cast<ptrdiff_t>(y * row), pixels.begin() + static_cast<ptrdiff_t>((y + 1) * row),
                       pixels.begin() + static_cast<ptrdiff_t>((height - 1u - y) * row));
    }
  }
  if ((descriptor & kRightFirst) != 0) {
    // The same swap within each row, moving whole pixels so that the bytes of one keep their
    // order.
    for (uint32_t y = 0; y < height; ++y) {
      for (uint32_t x = 0; x < width / 2u; ++x) {
        std::swap_ranges(pixels.begin() + static_cast<ptrdiff_t>(y * row + x * pixelSize),
                         pixels.begin() + static_cast<ptrdiff_t>(y * row + (x + 1) * pixelSize),
                         pixels.begin() + static_cast<ptrdiff_t>(y * row + (width - 1u - x) * pixelSize));
      }
    }
  }
  return image;
}

// Writes the first image only, uncompressed, by way of decoded pixels. A failure is logged and
// gives an empty vector.
std::vector<uint8_t> WriteTga(const Image& image) {
  // The header keeps width and height in 16 bits each, hence the limit.
  if (image.images.empty() || image.width > 0xFFFF || image.height > 0xFFFF) {
    LogError("WriteTga", "no image, or one larger than 65535 pixels");
    return {};
  }
  const auto pixels = DecodePixels(image.At(0, 0), image.format, image.width, image.height);
  if (!pixels) {
    LogError("WriteTga", std::string("format ") + std::string(FormatName(image.format)) + " is not converted");
    return {};
  }
  // Formats with alpha keep it in 32 bits; the others are written as 24 bits.
  const bool alpha = HasAlpha(image.format);
  const Format stored = alpha ? Format::A8R8G8B8 : Format::R8G8B8;
  const std::vector<uint8_t> body = EncodePixels(*pixels, stored);
  std::vector<uint8_t> out;
  PutU8(out, 0);
  PutU8(out, 0);
  PutU8(out, kTrueColour);
  // The five bytes of the colour map's description, zero as there is no map; the two 16-bit zeros
  // after them are the origin.
  for (int i = 0; i < 5; ++i) PutU8(out, 0);
  PutU16(out, 0);
  PutU16(out, 0);
  PutU16(out, image.width);
  PutU16(out, image.height);
  PutU8(out, alpha ? 32 : 24);
  PutU8(out, alpha ? 8 : 0);  // bottom row first
  const size_t row = RowPitch(stored, image.width);
  // The test comes before the decrement, so the unsigned `y` runs 2, 1, 0 for a height of 3 and
  // stops there.
  for (uint32_t y = image.height; y-- > 0;) {
    out.insert(out.end(), body.begin() + static_cast<ptrdiff_t>(y * row), body.begin() + static_cast<ptrdiff_t>((y + 1) * row));
  }
  return out;
}

}  // namespace platform::d3d9
