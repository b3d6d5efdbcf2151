#pragma once
// What both graphics interfaces draw an interface sprite with: the unit quad every sprite shares,
// the effect "data/shaders/gui.fx" with its eight variables, the technique of each sprite kind,
// and a sprite's values for those variables. Per-sprite values go into effect variables only, so
// one buffer written once serves every sprite.
#include <array>
#include <cstdint>

#include "engine/Renderer/DrawQueue.h"

namespace crv {

struct InterfaceQuadVertex {
  float x, y, u, v;
};
// Two triangles over the unit square, the texture coordinate equal to the position.
inline constexpr std::array<InterfaceQuadVertex, 6> kInterfaceQuad{
    {{0, 0, 0, 0}, {1, 0, 1, 0}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 1, 0, 1}, {0, 0, 0, 0}}};
inline constexpr uint32_t kInterfaceQuadStride = sizeof(InterfaceQuadVertex);
static_assert(sizeof kInterfaceQuad == 96);

inline constexpr const char16_t* kInterfaceEffectFile = u"data/shaders/gui.fx";
enum InterfaceVariable : size_t { kGuiViewProjection, kGuiPosSize, kGuiTexParams, kGuiTexSize, kGuiColor, kGuiTexture,
                                  kGuiAngle, kGuiZ, kInterfaceVariables };
extern const char* const kInterfaceVariableNames[kInterfaceVariables];

// "TechDefault" (2), "TechBlend" (3), "TechBlendSaveAlpha" (4), "TechVideo" (5),
// "TechModulateBlend" (7); null for every other kind.
const char* InterfaceTechnique(int32_t kind);

struct InterfaceSpriteValues {
  // Pixels with y down over the target, transposed as the effect takes it.
  std::array<float, 16> viewProjection;
  std::array<float, 4> posSize;    // left, top, width, height
  std::array<float, 4> texParams;  // source left, top, width, height (a right or bottom of 0: to the edge)
  std::array<float, 4> texSize;    // 1 / width, 1 / height, 0, 0
  std::array<float, 4> colour;     // red, green, blue, alpha over 255
  float angle;
  float depth;  // the projected depth of a sprite placed in depth, else -1 (always -1 when flat)
};
InterfaceSpriteValues InterfaceSpriteValuesOf(const r_SpriteData& sprite, float targetWidth, float targetHeight,
                                              float textureWidth, float textureHeight, bool flat);

}  // namespace crv
