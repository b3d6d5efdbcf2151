/*
 * Gives the state numbers that index the state arrays directly, and the functions that return such
 * arrays filled with start values. The array lengths come from D3D9Types.h and have to stay above
 * the highest number of each group. Nothing in an array tells an integer word from a float word,
 * so whoever reads a float entry has to know its type and turn the bits back.
 */
#pragma once
// Names of the render, sampler and texture-stage states, and the defaults a new or reset device
// holds. Values are raw 32-bit words; a float state holds the float's bit pattern (FloatBits).
#include <array>
#include <bit>
#include <cstdint>

#include "platform/D3D9/D3D9Types.h"

namespace platform::d3d9 {

// Copies the bits without converting the value: 1.0f becomes 0x3F800000. 0.0f becomes 0, so a
// float state in a zero-filled entry already reads as 0.0f.
constexpr uint32_t FloatBits(float value) { return std::bit_cast<uint32_t>(value); }

namespace RenderState {
// The numbering has gaps, and the highest number, BlendOpAlpha at 209, just fits kRenderStateCount
// (210). Wrap0 and Wrap8 each open a run of eight states, 128-135 and 198-205.
constexpr uint32_t ZEnable = 7, FillMode = 8, ShadeMode = 9, ZWriteEnable = 14, AlphaTestEnable = 15,
                   LastPixel = 16, SrcBlend = 19, DestBlend = 20, CullMode = 22, ZFunc = 23, AlphaRef = 24,
                   AlphaFunc = 25, DitherEnable = 26, AlphaBlendEnable = 27, FogEnable = 28, SpecularEnable = 29,
                   FogColor = 34, FogTableMode = 35, FogStart = 36, FogEnd = 37, FogDensity = 38,
                   RangeFogEnable = 48, StencilEnable = 52, StencilFail = 53, StencilZFail = 54, StencilPass = 55,
                   StencilFunc = 56, StencilRef = 57, StencilMask = 58, StencilWriteMask = 59, TextureFactor = 60,
                   Wrap0 = 128, Clipping = 136, Lighting = 137, Ambient = 139, FogVertexMode = 140,
                   ColorVertex = 141, LocalViewer = 142, NormalizeNormals = 143, DiffuseMaterialSource = 145,
                   SpecularMaterialSource = 146, AmbientMaterialSource = 147, EmissiveMaterialSource = 148,
                   VertexBlend = 151, ClipPlaneEnable = 152, PointSize = 154, PointSizeMin = 155,
                   PointSpriteEnable = 156, PointScaleEnable = 157, PointScaleA = 158, PointScaleB = 159,
                   PointScaleC = 160, MultisampleAntialias = 161, MultisampleMask = 162, PatchEdgeStyle = 163,
                   PointSizeMax = 166, IndexedVertexBlendEnable = 167, ColorWriteEnable = 168, TweenFactor = 170,
                   BlendOp = 171, PositionDegree = 172, NormalDegree = 173, ScissorTestEnable = 174,
                   SlopeScaleDepthBias = 175, AntialiasedLineEnable = 176, MinTessellationLevel = 178,
                   MaxTessellationLevel = 179, AdaptiveTessW = 183, TwoSidedStencilMode = 185,
                   CcwStencilFail = 186, CcwStencilZFail = 187, CcwStencilPass = 188, CcwStencilFunc = 189,
                   ColorWriteEnable1 = 190, ColorWriteEnable2 = 191, ColorWriteEnable3 = 192, BlendFactor = 193,
                   SrgbWriteEnable = 194, DepthBias = 195, Wrap8 = 198, SeparateAlphaBlendEnable = 206,
                   SrcBlendAlpha = 207, DestBlendAlpha = 208, BlendOpAlpha = 209;
}  // namespace RenderState

namespace SamplerState {
// The highest number, 13, is the last index of an array of kSamplerStateCount (14) words; index 0
// names no state.
constexpr uint32_t AddressU = 1, AddressV = 2, AddressW = 3, BorderColor = 4, MagFilter = 5, MinFilter = 6,
                   MipFilter = 7, MipMapLodBias = 8, MaxMipLevel = 9, MaxAnisotropy = 10, SrgbTexture = 11,
                   ElementIndex = 12, DMapOffset = 13;
}  // namespace SamplerState

namespace StageState {
// The numbers jump from 11 to 22 and from 28 to 32, so an array of kStageStateCount (33) words has
// entries that no name here reaches.
constexpr uint32_t ColorOp = 1, ColorArg1 = 2, ColorArg2 = 3, AlphaOp = 4, AlphaArg1 = 5, AlphaArg2 = 6,
                   BumpEnvMat00 = 7, BumpEnvMat01 = 8, BumpEnvMat10 = 9, BumpEnvMat11 = 10, TexCoordIndex = 11,
                   BumpEnvLScale = 22, BumpEnvLOffset = 23, TextureTransformFlags = 24, ColorArg0 = 26,
                   AlphaArg0 = 27, ResultArg = 28, Constant = 32;
}  // namespace StageState

// The device defaults. Depth testing starts on when the device has an automatic depth buffer.
std::array<uint32_t, kRenderStateCount> DefaultRenderStates(bool depthEnabled);
// Covers one sampler slot; a table of all kSamplerSlotCount slots needs a copy for each.
std::array<uint32_t, kSamplerStateCount> DefaultSamplerStates();
// The result depends on the stage, so one stage's array can't stand in for all of them.
std::array<uint32_t, kStageStateCount> DefaultStageStates(uint32_t stage);

}  // namespace platform::d3d9
