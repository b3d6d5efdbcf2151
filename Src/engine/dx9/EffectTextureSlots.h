#pragma once
// The texture variables an effect's textures are bound to, found by semantic, the same for both
// graphics interfaces (only the device calls differ): the body's parameter-set stages (the
// diffuse textures 0-10, the material colour map 25, the normal, gloss and luminosity maps 16, 18,
// 19) and the renderer's own textures (shadow maps 11-13, materials 14, clouds 20, height 24,
// reflection, refraction and water haze 21-23), in binding order. A renderer texture marked
// `onlyWhenPresent` gets no binding while the renderer lacks it. The environment texture is each
// interface's own.
// Rules: none (a constant table).
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/Renderer/Renderer.h"

namespace crv {

struct EffectTextureSlot {
  std::string_view semantic;
  int32_t stage;
  bool fromRenderer;
  Renderer::TextureSlot rendererSlot;  // when fromRenderer
  bool onlyWhenPresent;
};

std::span<const EffectTextureSlot> effectTextureSlots();

}  // namespace crv
