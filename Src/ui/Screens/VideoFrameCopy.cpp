/*
 * Copies a rectangle of the current movie frame to the top left corner of a texture and, for
 * red-first textures, makes the copied pixels opaque.
 */
#include "ui/Screens/VideoFrameCopy.h"

namespace ui {

namespace bink = platform::bink;

void CopyVideoFrame(bink::HBINK movie, void* texels, uint32_t pitch, uint32_t height, uint32_t left, uint32_t top,
                    uint32_t width, bool redFirst) {
  if (movie == nullptr || texels == nullptr || pitch < width * 4) return;
  const uint32_t surface = redFirst ? bink::BINKSURFACE32R : bink::BINKSURFACE32;
  bink::BinkCopyToBufferRect(movie, texels, pitch, height, 0, 0, left, top, width, height,
                             surface | bink::BINKCOPYALL);
  if (!redFirst) return;
  // The texture's alpha is read: each copied pixel is opaque.
  auto* rows = static_cast<uint8_t*>(texels);
  for (uint32_t y = 0; y < height; ++y) {
    // Rows are pitch bytes apart, which may exceed width * 4; the bytes after the last copied
    // pixel are left alone.
    uint8_t* pixel = rows + static_cast<size_t>(y) * pitch;
    for (uint32_t x = 0; x < width; ++x) pixel[x * 4 + 3] = 255;
  }
}

}  // namespace ui
