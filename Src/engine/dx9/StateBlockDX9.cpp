/*
 * Records device states as plain number lists and replays them in one go. The add calls and
 * fillDefaults only append, and nothing reaches the device until apply walks the lists. Order of
 * insertion therefore matters: a state added after fillDefaults overrides its default, while one
 * added before is overridden by it. apply leaves the block unchanged, so a filled block can be
 * applied again and again.
 */
#include "engine/dx9/StateBlockDX9.h"

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9States.h"
#include "platform/D3D9/EffectStateManager.h"

namespace crv {

// Rewrites existing entries and never adds one. The search runs through the whole list because
// each sampler has its own entry: on a block holding just the defaults, one call for MagFilter
// changes 16 entries.
bool StateBlockDX9::setSamplerValue(uint32_t type, uint32_t value) {
  bool found = false;
  for (SlotStateEntry& entry : m_samplerStates) {
    if (entry.type != type) continue;
    entry.value = value;
    found = true;
  }
  return found;
}

// Brings the block back to its initial state; needed before a refill, as fillDefaults would
// otherwise append a second set after the old entries.
void StateBlockDX9::clear() {
  m_textureStageStates.clear();
  m_renderStates.clear();
  m_samplerStates.clear();
  m_resetVertexShader = false;
  m_resetPixelShader = false;
}

// Appends the defaults without clearing first and leaves the shader resets as they are. The
// samplers add 16 times 10 entries, 160 in all, and the stages 8 times 17, 136 in all.
void StateBlockDX9::fillDefaults() {
  namespace rs = platform::d3d9::RenderState;
  namespace ss = platform::d3d9::SamplerState;
  namespace ts = platform::d3d9::StageState;
  // Fog end and density take the word 1, not the float 1.0: the device default state the
  // renderer's effects were written against.
  static constexpr RenderStateEntry kRenderStates[] = {
      {rs::CullMode, 3}, {rs::FogEnable, 0}, {rs::FogTableMode, 0}, {rs::FogVertexMode, 0}, {rs::RangeFogEnable, 0},
      {rs::FogColor, 0}, {rs::FogStart, 0}, {rs::FogEnd, 1}, {rs::FogDensity, 1}, {rs::Clipping, 1},
      {rs::Lighting, 1}, {rs::Ambient, 0}, {rs::ColorVertex, 1}, {rs::LocalViewer, 1},
      {rs::MultisampleAntialias, 1}, {rs::MultisampleMask, 0xFFFFFFFFu}, {rs::PatchEdgeStyle, 0},
      {rs::IndexedVertexBlendEnable, 0}, {rs::VertexBlend, 0}, {rs::TweenFactor, 0}, {rs::ZEnable, 1},
      {rs::ZWriteEnable, 1}, {rs::ZFunc, 4}, {rs::FillMode, 3}, {rs::ShadeMode, 2}, {rs::AlphaTestEnable, 0},
      {rs::SrcBlend, 2}, {rs::DestBlend, 1}, {rs::LastPixel, 1}, {rs::AlphaRef, 0}, {rs::AlphaFunc, 8},
      {rs::DitherEnable, 0}, {rs::AlphaBlendEnable, 0}, {rs::SpecularEnable, 0}, {rs::StencilEnable, 0},
      {rs::TwoSidedStencilMode, 0}, {rs::StencilFail, 1}, {rs::StencilZFail, 1}, {rs::StencilPass, 1},
      {rs::StencilFunc, 8}, {rs::StencilRef, 0}, {rs::StencilMask, 0xFFFFFFFFu},
      {rs::StencilWriteMask, 0xFFFFFFFFu}, {rs::TextureFactor, 0xFFFFFFFFu}, {rs::DepthBias, 0},
      {rs::DiffuseMaterialSource, 1}, {rs::SpecularMaterialSource, 2}, {rs::AmbientMaterialSource, 2},
      {rs::EmissiveMaterialSource, 0}, {rs::BlendOp, 1}, {rs::ColorWriteEnable, 15}, {rs::SrcBlendAlpha, 2},
      {rs::DestBlendAlpha, 1}, {rs::BlendOpAlpha, 1}};
  for (const RenderStateEntry& entry : kRenderStates) addRenderState(entry.state, entry.value);
  // Wrap 0-7 are render states 128-135, wrap 8-15 198-205.
  for (uint32_t wrap = 0; wrap < 8; ++wrap) addRenderState(rs::Wrap0 + wrap, 0);
  // The second half needs a loop of its own because the state numbers jump from 135 to 198.
  for (uint32_t wrap = 0; wrap < 8; ++wrap) addRenderState(rs::Wrap8 + wrap, 0);
  for (uint32_t sampler = 0; sampler < 16; ++sampler) {
    addSamplerState(sampler, ss::AddressU, 1);
    addSamplerState(sampler, ss::AddressV, 1);
    addSamplerState(sampler, ss::AddressW, 1);
    addSamplerState(sampler, ss::BorderColor, 0);
    addSamplerState(sampler, ss::MagFilter, 2);
    addSamplerState(sampler, ss::MinFilter, 2);
    addSamplerState(sampler, ss::MipFilter, 2);
    // A float state passed as a raw word; the word 0 is also the bit pattern of 0.0, so it needs
    // no conversion.
    addSamplerState(sampler, ss::MipMapLodBias, 0);
    addSamplerState(sampler, ss::MaxMipLevel, 0);
    addSamplerState(sampler, ss::MaxAnisotropy, 1);
  }
  for (uint32_t stage = 0; stage < 8; ++stage) {
    addTextureStageState(stage, ts::ColorOp, 1);
    addTextureStageState(stage, ts::AlphaOp, 1);
    addTextureStageState(stage, ts::ColorArg1, 2);
    addTextureStageState(stage, ts::AlphaArg1, 2);
    addTextureStageState(stage, ts::ColorArg2, 1);
    addTextureStageState(stage, ts::AlphaArg2, 1);
    addTextureStageState(stage, ts::BumpEnvMat00, 0);
    addTextureStageState(stage, ts::BumpEnvMat01, 0);
    addTextureStageState(stage, ts::BumpEnvMat10, 0);
    addTextureStageState(stage, ts::BumpEnvMat11, 0);
    // The one value here that differs by stage: stage 3 reads texture coordinate set 3.
    addTextureStageState(stage, ts::TexCoordIndex, stage);
    addTextureStageState(stage, ts::ColorArg0, 1);
    addTextureStageState(stage, ts::AlphaArg0, 1);
    addTextureStageState(stage, ts::ResultArg, 1);
    addTextureStageState(stage, ts::TextureTransformFlags, 0);
    addTextureStageState(stage, ts::BumpEnvLScale, 0);
    addTextureStageState(stage, ts::BumpEnvLOffset, 0);
  }
}

void StateBlockDX9::apply(platform::d3d9::Device* device, platform::d3d9::EffectStateManager* stateManager) const {
  if (device == nullptr) return;
  // The resets bypass the state manager even when one is given; a false flag leaves the bound
  // shader alone.
  if (m_resetVertexShader) device->SetVertexShader(nullptr);
  if (m_resetPixelShader) device->SetPixelShader(nullptr);
  // With a manager, the return below keeps the device loops from sending the same states again.
  if (stateManager != nullptr) {
    for (const RenderStateEntry& e : m_renderStates) stateManager->SetRenderState(e.state, e.value);
    for (const SlotStateEntry& e : m_samplerStates) stateManager->SetSamplerState(e.slot, e.type, e.value);
    for (const SlotStateEntry& e : m_textureStageStates) stateManager->SetTextureStageState(e.slot, e.type, e.value);
    return;
  }
  for (const RenderStateEntry& e : m_renderStates) device->SetRenderState(e.state, e.value);
  for (const SlotStateEntry& e : m_samplerStates) device->SetSamplerState(e.slot, e.type, e.value);
  for (const SlotStateEntry& e : m_textureStageStates) device->SetTextureStageState(e.slot, e.type, e.value);
}

}  // namespace crv
