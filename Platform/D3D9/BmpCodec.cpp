// BMP files: a 14-byte file header, a 40-byte (or later, longer) information header, then rows
// padded to 4 bytes, bottom first unless the height is negative. 24-bit pixels load as R8G8B8,
// 32-bit ones as X8R8G8B8 (A8R8G8B8 when bit fields give an alpha mask).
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
using image_bytes::PutU32;
using image_bytes::Reader;

// Translates between BMP bytes and an Image without keeping any state between calls. Reading takes
// the header fields in file order, settles size and pixel format from them, checks that the pixels
// are really there, and only then makes the image and copies rows. Writing goes through decoded
// pixels, so any format that DecodePixels accepts ends up as one of two stored layouts. Both
// directions compute the row length with PaddedRow. A refusal is logged here and gives nullopt
// when reading, an empty vector when writing.
constexpr uint16_t kSignature = 0x4D42;  // "BM"
constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kRgb = 0, kBitFields = 3;

// Rounds up to the next multiple of 4: 5 pixels of 3 bytes are 15 bytes and give 16. Rows of
// 4-byte pixels come out unchanged.
uint32_t PaddedRow(uint32_t width, uint32_t bytesPerPixel) { return (width * bytesPerPixel + 3u) & ~3u; }

}  // namespace

std::optional<Image> ReadBmp(std::span<const uint8_t> bytes) {
  const char* where = "ReadBmp";
  Reader in(bytes);
  if (in.U16() != kSignature) {
    LogError(where, "not a BMP file");
    return std::nullopt;
  }
  // Passes over the file size and the reserved field; the pixel check below goes by the span's
  // real length instead.
  in.U32();
  in.U32();
  const uint32_t offset = in.U32();
  const uint32_t headerSize = in.U32();
  const auto width = static_cast<int32_t>(in.U32());
  const auto rawHeight = static_cast<int32_t>(in.U32());
  const uint16_t planes = in.U16();
  const uint16_t bits = in.U16();
  const uint32_t compression = in.U32();
  // Five 4-byte fields that loading does not use; after them the reader stands at byte 54, the end
  // of a 40-byte header.
  in.Skip(5 * 4);
  // Bit fields follow a 40-byte header as three masks; longer headers hold all four themselves.
  uint32_t masks[4] = {};
  if (compression == kBitFields) {
    masks[0] = in.U32();
    masks[1] = in.U32();
    masks[2] = in.U32();
    // 56 is 40 plus four masks of 4 bytes. With a shorter header the alpha mask stays 0, which
    // selects X8R8G8B8 below.
    if (headerSize >= 56) masks[3] = in.U32();
  }
  // The reads above are not checked one by one, so this test has to come before their values size
  // or locate anything.
  if (in.Failed() || headerSize < kInfoHeaderSize || planes != 1) {
    LogError(where, "the header is cut short or damaged");
    return std::nullopt;
  }
  const bool topFirst = rawHeight < 0;
  // Widened before negating, because -2147483648 has no positive counterpart in 32 bits.
  const int64_t height = rawHeight < 0 ? -static_cast<int64_t>(rawHeight) : rawHeight;
  if (width <= 0 || height <= 0 || width > static_cast<int32_t>(kMaxImageSize) || height > kMaxImageSize) {
    LogError(where, "size " + std::to_string(width) + "x" + std::to_string(height) + " outside 1.." + std::to_string(kMaxImageSize));
    return std::nullopt;
  }
  Format format = Format::Unknown;
  if (bits == 24 && compression == kRgb) format = Format::R8G8B8;
  if (bits == 32 && compression == kRgb) format = Format::X8R8G8B8;
  // Only this channel order can be copied without rearranging bytes; other masks leave the format
  // Unknown and are refused.
  if (bits == 32 && compression == kBitFields && masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF) {
    format = masks[3] == 0xFF000000u ? Format::A8R8G8B8 : Format::X8R8G8B8;
  }
  if (format == Format::Unknown) {
    LogError(where, std::to_string(bits) + "-bit pixels with compression " + std::to_string(compression) + " are not read");
    return std::nullopt;
  }
  const auto w = static_cast<uint32_t>(width);
  const auto h = static_cast<uint32_t>(height);
  const uint32_t pixelSize = bits / 8u;
  const uint64_t row = PaddedRow(w, pixelSize);
  // The offset is tested first so that the subtraction cannot wrap. A 2x2 image of 24 bits has
  // 8-byte rows and needs 16 bytes after the offset.
  if (offset > bytes.size() || row * h > bytes.size() - offset) {
    LogError(where, "the file holds fewer pixels than its header says");
    return std::nullopt;
  }
  auto image = MakeImage(w, h, 1, 1, format);
  if (!image) return std::nullopt;
  auto& pixels = image->At(0, 0);
  const size_t tight = static_cast<size_t>(w) * pixelSize;
  for (uint32_t y = 0; y < h; ++y) {
    // With three rows stored bottom first, image row 0 comes from file row 2.
    const uint32_t fileRow = topFirst ? y : h - 1 - y;
    const uint8_t* from = bytes.data() + offset + fileRow * row;
    std::copy(from, from + tight, pixels.begin() + static_cast<ptrdiff_t>(y * tight));
  }
  return image;
}

std::vector<uint8_t> WriteBmp(const Image& image) {
  if (image.images.empty() || image.width > kMaxImageSize || image.height > kMaxImageSize) {
    LogError("WriteBmp", "no image, or one past the size cap");
    return {};
  }
  // Only the image at (0, 0) is written; further ones are left out.
  const auto pixels = DecodePixels(image.At(0, 0), image.format, image.width, image.height);
  if (!pixels) {
    LogError("WriteBmp", std::string("format ") + std::string(FormatName(image.format)) + " is not converted");
    return {};
  }
  // Formats with alpha keep it in 32 bits; the others are written as 24 bits.
  const bool alpha = HasAlpha(image.format);
  const Format stored = alpha ? Format::A8R8G8B8 : Format::R8G8B8;
  const uint32_t pixelSize = alpha ? 4 : 3;
  const std::vector<uint8_t> body = EncodePixels(*pixels, stored);
  const uint32_t row = PaddedRow(image.width, pixelSize);
  const uint32_t imageSize = row * image.height;
  std::vector<uint8_t> out;
  PutU16(out, kSignature);
  PutU32(out, kFileHeaderSize + kInfoHeaderSize + imageSize);
  PutU32(out, 0);
  PutU32(out, kFileHeaderSize + kInfoHeaderSize);
  PutU32(out, kInfoHeaderSize);
  PutU32(out, image.width);
  // A positive height announces bottom-first rows, which the loop at the end must match.
  PutU32(out, image.height);
  PutU16(out, 1);
  PutU16(out, pixelSize * 8);
  PutU32(out, kRgb);
  PutU32(out, imageSize);
  PutU32(out, 2835);  // 72 dots per inch
  PutU32(out, 2835);
  PutU32(out, 0);
  PutU32(out, 0);
  const size_t tight = static_cast<size_t>(image.width) * pixelSize;
  for (uint32_t y = image.height; y-- > 0;) {
    out.insert(out.end(), body.begin() + static_cast<ptrdiff_t>(y * tight), body.begin() + static_cast<ptrdiff_t>((y + 1) * tight));
    // Fills the row up to its padded length: 3 pixels of 3 bytes take 9 bytes and get 3 zeros.
    out.insert(out.end(), row - tight, 0);
  }
  return out;
}

}  // namespace platform::d3d9
