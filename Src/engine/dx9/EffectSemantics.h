#pragma once
// The engine variables an effect finds by semantic, the same for both graphics interfaces (their
// parameter binders differ only in the device calls that write them): the object variables World
// to GlossValue, written for every body drawn, then the frame variables View to HeightMapSize,
// written once a frame; and the two values computed for them. TextureMatrix is found but written
// by neither update. The names are spelled as the effects write them ("SkyBoxParamerters").
// Rules: none (constants and plain computation).
#include <array>
#include <cstdint>
#include <string_view>

namespace crv {

class HeightMap;

// The binders derive from this, so the semantics read as their own (ParametersBinderDX9::World).
struct EffectSemantics {
  enum Semantic : int32_t {
    World,
    WorldViewProjection,
    HazeViewProjection,
    ReflectViewProjection,
    BonesToWorldArray,
    TextureMatrix,
    Float4Param,
    TrackShift,
    User_1_Float4,
    ColorMultiply,
    GrassMotion,
    Generic,
    Root_Node_World,
    WorldRootOffset,
    DiffuseMaterialColor,
    AmbientMaterialColor,
    BonesToWorldArray2,
    AnimationBlendWeight,
    GlossValue,
    View,
    Projection,
    ViewProjection,
    CameraPosition,
    CameraProjectedPosition,
    ShadowProjMatrix,
    ShadowScaleMatrix,
    ShadowSecProjMatrix,
    ShadowSecScaleMatrix,
    SunLightDirection,
    ShadowParams,
    LuminosityPower,
    CloudShiftVec,
    GlobalAmbient,
    GlobalShadowAmbient,
    GlobalDiffuse,
    CloudsParams,
    LightProperties,
    LightsActive,
    ApplicationTime,
    FogParameters,
    FogColor,
    WaterPlane,
    WaterParams,
    SkyBoxParamerters,
    HeightMapSize,
    kSemanticCount
  };
};
constexpr int32_t kEffectSemanticCount = EffectSemantics::kSemanticCount;

// The semantic's text; empty outside the list.
std::string_view effectSemanticName(int32_t semantic);

// The triangle wave of the luminosity effects from the game time t: f = t - trunc(t), 1 - f in
// odd seconds, then max(0.5, 3 f) (0.5 to 3.0, period 2 s).
float luminosityPowerAt(float gameTime);

// The terrain height texture's size values from the renderer's two height-map sources (extents
// truncated): (1 / wB, 1 / hB, (wB - wA) / 2, (hB - hA) / 2); zeros without both, or for a second
// source smaller than one unit (which would divide by zero).
std::array<float, 4> heightMapSizeOf(const HeightMap* sourceA, const HeightMap* sourceB);

}  // namespace crv
