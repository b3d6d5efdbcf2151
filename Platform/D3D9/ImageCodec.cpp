/*
 * Recognises a picture file by its first bytes and hands it to the matching reader. ReadImage and
 * ReadImageInfo share Sniff, so both agree on the file kind, and WriteImage dispatches the other
 * way, by the kind the caller names. MakeImage stands apart: it checks a shape against the caps
 * before allocating one buffer per face and level. Failure comes back as nullopt or an empty
 * vector.
 */
#include "platform/D3D9/ImageCodec.h"

#include <string>

#include "platform/D3D9/D3D9Formats.h"
#include "platform/D3D9/D3D9Log.h"

namespace platform::d3d9 {

std::optional<Image> MakeImage(uint32_t width, uint32_t height, uint32_t levels, uint32_t faces, Format format) {
  if (width == 0 || height == 0 || width > kMaxImageSize || height > kMaxImageSize || levels == 0 ||
      levels > kMaxImageLevels || (faces != 1 && faces != 6) || !DescribeFormat(format)) {
    LogError("MakeImage", "shape " + std::to_string(width) + "x" + std::to_string(height) + ", " + std::to_string(levels) +
                              " levels, " + std::to_string(faces) + " faces is refused");
    return std::nullopt;
  }
  // Each side and the level count can pass alone while the sum does not: 16384x16384 at 4 bytes a
  // pixel is 1 GiB, past the 512 MiB cap.
  uint64_t total = 0;
  for (uint32_t level = 0; level < levels; ++level) total += LevelSize(format, MipSize(width, level), MipSize(height, level));
  if (total * faces > kMaxImageBytes) {
    LogError("MakeImage", "the image would take " + std::to_string(total * faces) + " bytes");
    return std::nullopt;
  }
  Image image{width, height, levels, faces, format, {}};
  image.images.reserve(static_cast<size_t>(levels) * faces);
  // Face outside, level inside: Image::At computes face * levels + level, so with 3 levels, face 1
  // level 0 is entry 3.
  for (uint32_t face = 0; face < faces; ++face) {
    for (uint32_t level = 0; level < levels; ++level) {
      image.images.emplace_back(LevelSize(format, MipSize(width, level), MipSize(height, level)));
    }
  }
  return image;
}

namespace {

std::optional<ImageFileFormat> Sniff(std::span<const uint8_t> bytes) {
  // The signatures go first, since the looser TGA test could match bytes of other files.
  if (bytes.size() >= 4 && bytes[0] == 'D' && bytes[1] == 'D' && bytes[2] == 'S' && bytes[3] == ' ') return ImageFileFormat::Dds;
  if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return ImageFileFormat::Bmp;
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return ImageFileFormat::Jpg;
  if (bytes.size() >= 4 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G') return ImageFileFormat::Png;
  // TGA has no signature: its image type byte is the best guess.
  if (bytes.size() >= 18 && (bytes[2] == 2 || bytes[2] == 3 || bytes[2] == 10 || bytes[2] == 11)) return ImageFileFormat::Tga;
  return std::nullopt;
}

}  // namespace

std::optional<Image> ReadImage(std::span<const uint8_t> bytes) {
  const auto kind = Sniff(bytes);
  if (kind == ImageFileFormat::Dds) return ReadDds(bytes);
  if (kind == ImageFileFormat::Bmp) return ReadBmp(bytes);
  if (kind == ImageFileFormat::Tga) return ReadTga(bytes);
  LogError("ReadImage", kind ? "JPEG and PNG files are not read" : "the bytes are no picture file the layer reads");
  return std::nullopt;
}

std::optional<ImageInfo> ReadImageInfo(std::span<const uint8_t> bytes) {
  // Decodes the whole picture, so this costs as much as ReadImage and fails for the same files.
  const auto image = ReadImage(bytes);
  if (!image) return std::nullopt;
  ImageInfo info;
  info.width = image->width;
  info.height = image->height;
  info.mipLevels = image->levels;
  info.format = image->format;
  info.resourceType = image->faces == 6 ? ResourceType::CubeTexture : ResourceType::Texture;
  // Sniff cannot be empty here: ReadImage succeeds just for a recognised kind.
  info.imageFileFormat = *Sniff(bytes);
  return info;
}

std::vector<uint8_t> WriteImage(ImageFileFormat fileFormat, const Image& image) {
  switch (fileFormat) {
    case ImageFileFormat::Dds: return WriteDds(image);
    case ImageFileFormat::Tga: return WriteTga(image);
    case ImageFileFormat::Bmp: return WriteBmp(image);
    case ImageFileFormat::Jpg: return WriteJpeg(image);
    case ImageFileFormat::Png: break;
  }
  LogError("WriteImage", "PNG files are not written");
  return {};
}

}  // namespace platform::d3d9
