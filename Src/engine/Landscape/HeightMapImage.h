#pragma once
// Height maps made from pictures (the ROAM test's ground): every pixel's three bytes, summed and
// scaled, give one height between a low and a high value; the grid has one more column and row
// than the picture, repeating its last ones.
// Rules: main thread (the engine's files); the map belongs to the caller.
#include <cstdint>
#include <memory>
#include <span>

#include "engine/Landscape/HeightMap.h"

namespace crv {

// From 24-bit RGB pixels (width x height, rows `pitch` bytes apart, top row first): null, with one
// log record, when a size is 0 or above 65534 or the bytes are too few. Area origin (0, 0),
// extent (1, 1) until HeightMap::setArea.
std::unique_ptr<HeightMap> makeHeightMapFromPixels(std::span<const uint8_t> pixels, uint32_t width, uint32_t height,
                                                   uint32_t pitch, float minHeight, float maxHeight);
// A picture file's bytes (BMP, TGA or DDS, decoded by the image reader): null, logged with `name`,
// when they do not decode or are not 24-bit RGB.
std::unique_ptr<HeightMap> makeHeightMapFromImageFile(std::span<const uint8_t> file, float minHeight, float maxHeight,
                                                      const char16_t* name);
// The picture file `name` read through the engine's files (crvMain::current); null, logged, when
// there is no engine, the file cannot be read or decoded, or it is not 24-bit RGB.
std::unique_ptr<HeightMap> loadHeightMapFromImage(const char16_t* name, float minHeight, float maxHeight);

}  // namespace crv
