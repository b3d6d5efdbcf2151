#pragma once
// Picture files in and out of memory: DDS (DXT1-5 and uncompressed, with levels and cube faces),
// TGA (24 and 32 bits, plain and run-length), BMP (24 and 32 bits; 24-bit loads as R8G8B8) and
// JPEG (written only). The bytes come from outside: sizes, levels and counts are checked against
// the bytes and against the caps below before anything is allocated; a bad file is refused with
// one log record naming the reader.
// Rules: any thread; no state.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/D3D9/D3D9Types.h"

namespace platform::d3d9 {

enum class ImageFileFormat : uint32_t { Bmp = 0, Jpg = 1, Tga = 2, Png = 3, Dds = 4 };

// Caps on what an outside file may ask for.
constexpr uint32_t kMaxImageSize = 16384;
constexpr uint32_t kMaxImageLevels = 15;
constexpr uint64_t kMaxImageBytes = 512ull << 20;

// A decoded picture: `faces` (1, or 6 for a cube map) times `levels` images, face by face, each
// tightly packed (rows RowPitch apart, top row first).
struct Image {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t levels = 1;
  uint32_t faces = 1;
  Format format = Format::Unknown;
  std::vector<std::vector<uint8_t>> images;

  const std::vector<uint8_t>& At(uint32_t face, uint32_t level) const { return images[face * levels + level]; }
  std::vector<uint8_t>& At(uint32_t face, uint32_t level) { return images[face * levels + level]; }
};

struct ImageInfo {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t depth = 1;
  uint32_t mipLevels = 1;
  Format format = Format::Unknown;
  ResourceType resourceType = ResourceType::Texture;
  ImageFileFormat imageFileFormat = ImageFileFormat::Bmp;
};

// Makes an empty image of the given shape (tightly packed, zero bytes); nullopt past the caps.
std::optional<Image> MakeImage(uint32_t width, uint32_t height, uint32_t levels, uint32_t faces, Format format);

// The reader is chosen by the file's signature (DDS, BMP) or, for TGA, by a header that makes sense.
std::optional<Image> ReadImage(std::span<const uint8_t> bytes);
std::optional<ImageInfo> ReadImageInfo(std::span<const uint8_t> bytes);
std::optional<Image> ReadDds(std::span<const uint8_t> bytes);
std::optional<Image> ReadTga(std::span<const uint8_t> bytes);
std::optional<Image> ReadBmp(std::span<const uint8_t> bytes);

// Writers take the first face's first level unless the format keeps more (DDS keeps all). BMP,
// TGA and JPEG convert any format the pixel converter reads; DDS stores the image's own format.
// Empty on failure, with one log record.
std::vector<uint8_t> WriteImage(ImageFileFormat fileFormat, const Image& image);
std::vector<uint8_t> WriteDds(const Image& image);
std::vector<uint8_t> WriteTga(const Image& image);
std::vector<uint8_t> WriteBmp(const Image& image);
std::vector<uint8_t> WriteJpeg(const Image& image, int quality = 90);

}  // namespace platform::d3d9
