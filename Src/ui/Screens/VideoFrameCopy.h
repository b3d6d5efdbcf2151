#pragma once
// One video frame into the interface's video texture: a rectangle of the movie's current frame,
// 32 bits a pixel, in the pixel order of the back end's textures. Red-first textures (the
// Direct3D 10 build's R8G8B8A8) get red, green, blue and an opaque alpha byte in every copied
// pixel; the others blue first, as the engine's A8R8G8B8 textures hold them.
// Rules: main thread; `pitch` bytes per row of `height` rows, at least width × 4 each.
#include <cstdint>

#include "platform/Bink/Bink.h"

namespace ui {

void CopyVideoFrame(platform::bink::HBINK movie, void* texels, uint32_t pitch, uint32_t height, uint32_t left,
                    uint32_t top, uint32_t width, bool redFirst);

}  // namespace ui
