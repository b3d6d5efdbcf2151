/*
 * Holds the table of semantic names and computes two of the values written under them. The
 * functions keep no state: names are looked up by enum value, and the wave and size values depend
 * on their arguments alone.
 */
#include "engine/dx9/EffectSemantics.h"

#include "engine/Landscape/HeightMap.h"

namespace crv {
namespace {

// Indexed by EffectSemantics::Semantic, so the order must be the enum's. A surplus name does not
// compile, but a missing one compiles and leaves empty names at the end.
constexpr std::array<std::string_view, kEffectSemanticCount> kNames{
    "World", "WorldViewProjection", "HazeViewProjection", "ReflectViewProjection", "BonesToWorldArray",
    "TextureMatrix", "Float4Param", "TrackShift", "User_1_Float4", "ColorMultiply", "GrassMotion", "Generic",
    "Root_Node_World", "WorldRootOffset", "DiffuseMaterialColor", "AmbientMaterialColor", "BonesToWorldArray2",
    "AnimationBlendWeight", "GlossValue", "View", "Projection", "ViewProjection", "CameraPosition",
    "CameraProjectedPosition", "ShadowProjMatrix", "ShadowScaleMatrix", "ShadowSecProjMatrix",
    "ShadowSecScaleMatrix", "SunLightDirection", "ShadowParams", "LuminosityPower", "CloudShiftVec",
    "GlobalAmbient", "GlobalShadowAmbient", "GlobalDiffuse", "CloudsParams", "LightProperties", "LightsActive",
    "ApplicationTime", "FogParameters", "FogColor", "WaterPlane", "WaterParams", "SkyBoxParamerters",
    "HeightMapSize"};

}  // namespace

std::string_view effectSemanticName(int32_t semantic) {
  return semantic >= 0 && semantic < kEffectSemanticCount ? kNames[static_cast<size_t>(semantic)] : std::string_view();
}

float luminosityPowerAt(float gameTime) {
  // Odd seconds run the fraction backwards, which joins the ramps into a triangle: 3.25 gives
  // 0.25, turned to 0.75, so 2.25; 2.1 gives about 0.3, raised to 0.5.
  const auto whole = static_cast<int64_t>(gameTime);
  float fraction = gameTime - static_cast<float>(whole);
  if (whole % 2 != 0) fraction = 1.0f - fraction;
  const float value = 3.0f * fraction;
  return value < 0.5f ? 0.5f : value;
}

std::array<float, 4> heightMapSizeOf(const HeightMap* sourceA, const HeightMap* sourceB) {
  if (sourceA == nullptr || sourceB == nullptr) return {};
  const auto ax = static_cast<float>(static_cast<int32_t>(sourceA->extentX()));
  const auto az = static_cast<float>(static_cast<int32_t>(sourceA->extentZ()));
  const auto bx = static_cast<float>(static_cast<int32_t>(sourceB->extentX()));
  const auto bz = static_cast<float>(static_cast<int32_t>(sourceB->extentZ()));
  // The extents are already whole numbers here, so a width of 0.8 has become 0 and is caught. With
  // A 512 and B 1024 wide, the x values are 1/1024 and 256.
  if (bx == 0.0f || bz == 0.0f) return {};
  return {1.0f / bx, 1.0f / bz, (bx - ax) / 2.0f, (bz - az) / 2.0f};
}

}  // namespace crv
