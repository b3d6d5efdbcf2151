/*
 * A constant table pairs each texture semantic with its sampler stage and with the source of its
 * texture: the body's parameter set or a slot of the renderer. Two small constructors keep the two
 * kinds of row apart, and callers read the rows through a span over static storage, which stays
 * valid for the whole run.
 */
#include "engine/dx9/EffectTextureSlots.h"

#include <array>

namespace crv {
namespace {

using Slot = Renderer::TextureSlot;

// The renderer slot is a filler here: fromRenderer is false, so kShadowMap has no meaning in these
// rows.
constexpr EffectTextureSlot Body(std::string_view semantic, int32_t stage) {
  return {semantic, stage, false, Slot::kShadowMap, false};
}
constexpr EffectTextureSlot Held(std::string_view semantic, int32_t stage, Slot slot, bool onlyWhenPresent) {
  return {semantic, stage, true, slot, onlyWhenPresent};
}

// The rows stand in binding order, not stage order: stage 25 comes before 11, and 24 before 21.
// The array size must be changed along with the rows.
constexpr std::array<EffectTextureSlot, 24> kSlots{{
    Body("DiffuseTexture", 0),
    Body("DiffuseTexture1", 1),
    Body("DiffuseTexture2", 2),
    Body("DiffuseTexture3", 3),
    Body("DiffuseTexture4", 4),
    Body("DiffuseTexture5", 5),
    Body("DiffuseTexture6", 6),
    Body("DiffuseTexture7", 7),
    Body("DiffuseTexture8", 8),
    Body("DiffuseTexture9", 9),
    Body("DiffuseTexture10", 10),
    Body("MaterialColorMap", 25),
    Held("TextureShadow", 11, Slot::kShadowMap, true),
    Held("TextureShadowSec", 12, Slot::kSecondShadowMap, true),
    Held("TextureStaticShadow", 13, Slot::kStaticShadowMap, true),
    Held("TextureMaterials", 14, Slot::kMaterialsTexture, true),
    Body("NormalMapTexture", 16),
    Body("GlossTexture", 18),
    Body("LuminosityTexture", 19),
    Held("CloudsTexture", 20, Slot::kCloudsShadowMap, false),
    Held("HeightMapTexture", 24, Slot::kTerrainHeightTexture, false),
    Held("TextureReflection", 21, Slot::kReflectionTarget, true),
    Held("TextureRefraction", 22, Slot::kRefractionTarget, true),
    Held("TextureWaterHaze", 23, Slot::kHazeTarget, true),
}};

}  // namespace

std::span<const EffectTextureSlot> effectTextureSlots() { return kSlots; }

}  // namespace crv
