/*
 * Builds the tables of raw 32-bit words that a device's render, sampler and texture-stage states
 * start from. Each function zero-fills an array indexed by state number and then writes named
 * entries over it, so a state that is not mentioned starts at 0. Nothing is kept between calls,
 * and every call returns a fresh array by value.
 */
#include "platform/D3D9/D3D9States.h"

namespace platform::d3d9 {

std::array<uint32_t, kRenderStateCount> DefaultRenderStates(bool depthEnabled) {
  namespace rs = RenderState;
  std::array<uint32_t, kRenderStateCount> s{};
  s[rs::ZEnable] = depthEnabled ? 1 : 0;
  s[rs::FillMode] = 3;
  s[rs::ShadeMode] = 2;
  s[rs::ZWriteEnable] = 1;
  s[rs::LastPixel] = 1;
  s[rs::SrcBlend] = 2;
  s[rs::DestBlend] = 1;
  s[rs::CullMode] = 3;
  s[rs::ZFunc] = 4;
  s[rs::AlphaFunc] = 8;
  // Float states are stored as bit patterns: 1.0f goes in as 0x3F800000, where a plain 1 would
  // read back as a tiny denormal.
  s[rs::FogEnd] = FloatBits(1.0f);
  s[rs::FogDensity] = FloatBits(1.0f);
  s[rs::StencilFail] = s[rs::StencilZFail] = s[rs::StencilPass] = 1;
  s[rs::StencilFunc] = 8;
  s[rs::StencilMask] = s[rs::StencilWriteMask] = s[rs::TextureFactor] = 0xFFFFFFFFu;
  s[rs::Clipping] = s[rs::Lighting] = s[rs::ColorVertex] = s[rs::LocalViewer] = 1;
  s[rs::DiffuseMaterialSource] = 1;
  s[rs::SpecularMaterialSource] = 2;
  s[rs::PointSize] = FloatBits(1.0f);
  s[rs::PointScaleA] = FloatBits(1.0f);
  s[rs::MultisampleAntialias] = 1;
  s[rs::MultisampleMask] = 0xFFFFFFFFu;
  s[rs::PointSizeMax] = FloatBits(64.0f);
  s[rs::ColorWriteEnable] = s[rs::ColorWriteEnable1] = s[rs::ColorWriteEnable2] = s[rs::ColorWriteEnable3] = 15;
  s[rs::BlendOp] = 1;
  s[rs::PositionDegree] = 3;
  s[rs::NormalDegree] = 1;
  s[rs::MinTessellationLevel] = s[rs::MaxTessellationLevel] = FloatBits(1.0f);
  s[rs::AdaptiveTessW] = FloatBits(1.0f);
  s[rs::CcwStencilFail] = s[rs::CcwStencilZFail] = s[rs::CcwStencilPass] = 1;
  s[rs::CcwStencilFunc] = 8;
  s[rs::BlendFactor] = 0xFFFFFFFFu;
  s[rs::SrcBlendAlpha] = 2;
  s[rs::DestBlendAlpha] = 1;
  s[rs::BlendOpAlpha] = 1;
  return s;
}

std::array<uint32_t, kSamplerStateCount> DefaultSamplerStates() {
  namespace ss = SamplerState;
  std::array<uint32_t, kSamplerStateCount> s{};
  s[ss::AddressU] = s[ss::AddressV] = s[ss::AddressW] = 1;
  s[ss::MagFilter] = s[ss::MinFilter] = 1;
  s[ss::MaxAnisotropy] = 1;
  return s;
}

std::array<uint32_t, kStageStateCount> DefaultStageStates(uint32_t stage) {
  namespace ts = StageState;
  std::array<uint32_t, kStageStateCount> s{};
  // Stage 0 starts with operations of its own: ColorOp is 4 there and 1 on later stages, AlphaOp 2
  // and then 1.
  s[ts::ColorOp] = stage == 0 ? 4 : 1;
  s[ts::ColorArg1] = 2;
  s[ts::ColorArg2] = 1;
  s[ts::AlphaOp] = stage == 0 ? 2 : 1;
  s[ts::AlphaArg1] = 2;
  s[ts::AlphaArg2] = 1;
  // Each stage starts on the coordinate set of its own number, so stage 3 holds 3.
  s[ts::TexCoordIndex] = stage;
  s[ts::ColorArg0] = s[ts::AlphaArg0] = s[ts::ResultArg] = 1;
  return s;
}

}  // namespace platform::d3d9
