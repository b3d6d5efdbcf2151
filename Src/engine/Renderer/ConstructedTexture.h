#pragma once
// crv::r_ConstructedTexture: a texture the interface builds from layers. The renderer's table owns
// it (its id is its index there); the back end draws its layers when the table lists it as pending.
// Rules: main thread only.
#include <cstdint>
#include <vector>

#include "engine/Core/Pointer.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Renderer/TextureLayer.h"

namespace crv {

struct r_ConstructedTexture {
  Pointer<Texture> texture;  // the back end's texture drawn into (null until it makes one)
  std::vector<TextureLayer> layers;
  int32_t width = 0;
  int32_t height = 0;
  uint8_t keepFlag = 0;
  uint8_t clearFirst = 0;  // clear to fillColor before drawing
  uint32_t fillColor = 0;  // ARGB
};

}  // namespace crv
