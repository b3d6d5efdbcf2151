#pragma once
// The define bits of compiled effect variants (each names one preprocessor define of the effect
// files). An effect variant and a material variant keep the bits they were made with in their
// object flag word.
#include <cstdint>

namespace crv {

enum ShaderDefineBits : uint32_t {
  RIGID_MESH = 0x1,
  SHADOWS_ENABLED = 0x2,
  NORMALMAP_ENABLED = 0x4,
  SPECULARMAP_ENABLED = 0x8,
  TWO_UV_ENABLED = 0x10,
  CLIP_BY_ALPHA_LESS_05 = 0x20,
  ALPHA_TEST_LNS = 0x40,
  ALPHA_BLEND_LNS = 0x80,
  STATIC_TEXTURE_RENDER = 0x1000,
  MATERIALCOLOR_ENABLED = 0x2000,
  LUMINANCE_ENABLED = 0x10000,
  STATIC_SHADOWS_DISABLED = 0x20000,
  GLOSS_VALUE = 0x40000,
  ANIMATIONS_BLEND = 0x80000,
};

}  // namespace crv
