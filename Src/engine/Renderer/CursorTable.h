#pragma once
// The renderer's cursor table: the record a cursor image is added with and the kept entry.
// Rules: main thread only.
#include <cstdint>

#include "engine/Core/Pointer.h"
#include "engine/Renderer/CursorTexture.h"

namespace crv {

// How a cursor image is cut into frames and played.
struct CursorImageProperties {
  int32_t frameCount = 0;
  int32_t frameWidth = 0;
  int32_t frameHeight = 0;
  float framesPerSecond = 0.0f;
  int32_t hotSpotX = 0;
  int32_t hotSpotY = 0;
};

struct CursorEntry {
  float framesPerSecond = 0.0f;
  int32_t hotSpotX = 0;
  int32_t hotSpotY = 0;
  Pointer<CursorTexture> texture;  // may be null
  // The frames of the image, as it was added (the animation wraps over them).
  int32_t frameCount = 0;
};

}  // namespace crv
