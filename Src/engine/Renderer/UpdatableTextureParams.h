#pragma once
// crv::UpdatableTextureParams: the request for a texture built from layers (createUpdatableTexture).
// The layers are read during the call only.
#include <cstdint>

#include "engine/Renderer/TextureLayer.h"

namespace crv {

struct UpdatableTextureParams {
  int32_t textureId = -1;  // -1 for a new texture; 0 or more to replace the layers of an existing one
  int32_t width = 0;       // pixels
  int32_t height = 0;
  const TextureLayer* layers = nullptr;
  int32_t layerCount = 0;
  uint8_t keepFlag = 0;
  uint8_t clearFirst = 0;  // clear to fillColor before drawing
  uint32_t fillColor = 0;  // ARGB
};

}  // namespace crv
