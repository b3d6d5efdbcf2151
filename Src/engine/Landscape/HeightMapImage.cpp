/*
 * Turns a 24-bit picture into a height map whose heights follow pixel brightness. A named picture
 * is read through the engine's file service, decoded, and handed on as raw pixels; each of the
 * three functions can also be entered directly with its own kind of input. Failures along the way
 * are logged once, where they are found, and come back as a null pointer.
 */
#include "engine/Landscape/HeightMapImage.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "platform/D3D9/ImageCodec.h"

namespace crv {

std::unique_ptr<HeightMap> makeHeightMapFromPixels(std::span<const uint8_t> pixels, uint32_t width, uint32_t height,
                                                   uint32_t pitch, float minHeight, float maxHeight) {
  // The grid's sizes are 16-bit and one larger than the picture's.
  constexpr uint32_t kMaxSide = 65534;
  // The zero tests come first because height - 1 would wrap at 0, and the side limit keeps width *
  // 3 within 32 bits. The last row needs no padding: a 2 x 2 picture with a pitch of 8 needs 8 + 6
  // = 14 bytes.
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide || pitch < width * 3 ||
      pixels.size() < static_cast<size_t>(pitch) * (height - 1) + static_cast<size_t>(width) * 3) {
    crvLogOutputF(u"%S: a %d x %d picture with %d bytes a row cannot be a height map (%d bytes)",
                  "crv::makeHeightMapFromPixels", static_cast<int32_t>(width), static_cast<int32_t>(height),
                  static_cast<int32_t>(pitch), static_cast<int32_t>(pixels.size()));
    return nullptr;
  }
  const uint32_t columns = width + 1;
  const uint32_t rows = height + 1;
  std::vector<float> heights(static_cast<size_t>(columns) * rows);
  const float range = maxHeight - minHeight;
  for (uint32_t row = 0; row < height; ++row) {
    const uint8_t* line = pixels.data() + static_cast<size_t>(row) * pitch;
    float* out = heights.data() + static_cast<size_t>(row) * columns;
    for (uint32_t column = 0; column < width; ++column) {
      const uint8_t* pixel = line + static_cast<size_t>(column) * 3;
      const int32_t sum = pixel[0] + pixel[1] + pixel[2];
      // The three channels sum to at most 3 x 255 = 765, so black gives minHeight and white
      // maxHeight, whatever the channel order. With a range from 0 to 100, a pixel of 51, 51, 51
      // sums to 153 and gives 20.
      out[column] = minHeight + range * static_cast<float>(sum) / 765.0f;
    }
    // The grid has one more column than the picture, so the last pixel's height is repeated.
    out[width] = out[width - 1];
  }
  // The extra row repeats the picture's last row (its extra corner the last height computed).
  std::copy_n(heights.data() + static_cast<size_t>(height - 1) * columns, columns,
              heights.data() + static_cast<size_t>(height) * columns);
  auto map = std::make_unique<HeightMap>();
  // The vector holds exactly columns x rows heights and neither size is 0, as setHeights requires.
  // The map then spans an extent of (1, 1) at the origin until a caller uses setArea.
  map->setHeights(static_cast<uint16_t>(columns), static_cast<uint16_t>(rows), std::move(heights));
  return map;
}

std::unique_ptr<HeightMap> loadHeightMapFromImage(const char16_t* name, float minHeight, float maxHeight) {
  const char16_t* shown = name != nullptr ? name : u"";
  EngineServices* engine = EngineServices::running;
  uint8_t* bytes = nullptr;
  int32_t size = 0;
  // The null tests must precede the getFile call, which goes through engine.
  if (engine == nullptr || name == nullptr || engine->getFile(name, &bytes, &size) < 0 || bytes == nullptr) {
    // bytes is still null when getFile was not reached, and delete[] accepts null.
    delete[] bytes;
    crvLogOutputF(u"%S: the picture \"%s\" cannot be read", "crv::loadHeightMapFromImage", shown);
    return nullptr;
  }
  // The bytes are copied so that the raw buffer can be released before decoding, whose early
  // returns then have nothing to free. A negative size counts as empty.
  const std::vector<uint8_t> file(bytes, bytes + (size > 0 ? size : 0));
  delete[] bytes;
  return makeHeightMapFromImageFile(file, minHeight, maxHeight, shown);
}

std::unique_ptr<HeightMap> makeHeightMapFromImageFile(std::span<const uint8_t> file, float minHeight, float maxHeight,
                                                      const char16_t* name) {
  const char16_t* shown = name != nullptr ? name : u"";
  const std::optional<platform::d3d9::Image> image = platform::d3d9::ReadImage(file);
  if (!image || image->format != platform::d3d9::Format::R8G8B8 || image->images.empty()) {
    crvLogOutputF(u"%S: the picture \"%s\" is not a 24-bit RGB picture", "crv::makeHeightMapFromImageFile", shown);
    return nullptr;
  }
  // The pitch of width * 3 treats the decoded rows as following each other without padding.
  return makeHeightMapFromPixels(image->At(0, 0), image->width, image->height, image->width * 3, minHeight,
                                 maxHeight);
}

}  // namespace crv
