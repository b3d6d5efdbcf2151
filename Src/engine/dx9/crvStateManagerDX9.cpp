/*
 * Filters redundant state changes on their way to a Direct3D 9 device. The constructor builds
 * tables of default render, sampler and stage states, and resetDevice copies them over the tables
 * of what the device is believed to hold. The three cached setters return Ok at once when a value
 * matches its entry, and otherwise record it and call the device; the other setters forward every
 * call. The cache stays true only while changes to these states go through this object.
 */
#include "engine/dx9/crvStateManagerDX9.h"

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9States.h"

namespace crv {

using platform::d3d9::Result;

crvStateManagerDX9::crvStateManagerDX9(platform::d3d9::Device& device) : m_device(&device) {
  // The defaults are worked out from the present parameters only here; resetDevice reuses them
  // without reading the device's parameters again.
  m_defaultRenderStates = platform::d3d9::DefaultRenderStates(device.GetPresentParameters().enableAutoDepthStencil);
  const auto sampler = platform::d3d9::DefaultSamplerStates();
  for (uint32_t slot = 0; slot < kSamplerSlots; ++slot) {
    // Each slot gets the same 14 defaults, stored flat: slot 2, type 5 lands at 2 × 14 + 5 = 33.
    for (uint32_t type = 0; type < kSamplerTypes; ++type) m_defaultSamplerStates[slot * kSamplerTypes + type] = sampler[type];
  }
  for (uint32_t stage = 0; stage < kStages; ++stage) {
    auto states = platform::d3d9::DefaultStageStates(stage);
    // The cache takes texture coordinate set 0 on every stage; the renderer's default block then
    // sends each stage above 0 its own set explicitly.
    states[platform::d3d9::StageState::TexCoordIndex] = 0;
    for (uint32_t type = 0; type < kStageTypes; ++type) m_defaultStageStates[stage * kStageTypes + type] = states[type];
  }
  resetDevice(device);
}

// Sends nothing to the device. Call it only when the device really holds its defaults: otherwise a
// request for a default value would match the cache and be dropped while the device keeps the old
// one.
void crvStateManagerDX9::resetDevice(platform::d3d9::Device& device) {
  m_device = &device;
  m_deviceRenderStates = m_defaultRenderStates;
  m_deviceSamplerStates = m_defaultSamplerStates;
  m_deviceStageStates = m_defaultStageStates;
}

// Direct3D 9 sampler numbers have a gap (pixel samplers 0 to 15, then 256 to 260), so the number
// is turned into a slot before the range test. The last valid index is 20 × 14 + 13 = 293.
int32_t crvStateManagerDX9::samplerIndex(uint32_t sampler, uint32_t type) {
  const uint32_t slot = platform::d3d9::SamplerSlot(sampler);
  if (slot >= kSamplerSlots || type >= kSamplerTypes) return -1;
  return static_cast<int32_t>(slot * kSamplerTypes + type);
}

uint32_t crvStateManagerDX9::cachedRenderState(uint32_t state) const {
  return state < kRenderStates ? m_deviceRenderStates[state] : 0;
}

uint32_t crvStateManagerDX9::cachedSamplerState(uint32_t sampler, uint32_t type) const {
  const int32_t index = samplerIndex(sampler, type);
  return index >= 0 ? m_deviceSamplerStates[static_cast<size_t>(index)] : 0;
}

uint32_t crvStateManagerDX9::cachedStageState(uint32_t stage, uint32_t type) const {
  return stage < kStages && type < kStageTypes ? m_deviceStageStates[stage * kStageTypes + type] : 0;
}

Result crvStateManagerDX9::SetRenderState(uint32_t state, uint32_t value) {
  if (state < kRenderStates) {
    if (m_deviceRenderStates[state] == value) return Result::Ok;
    m_deviceRenderStates[state] = value;
  }
  return m_device->SetRenderState(state, value);
}

Result crvStateManagerDX9::SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value) {
  if (const int32_t index = samplerIndex(sampler, type); index >= 0) {
    uint32_t& cached = m_deviceSamplerStates[static_cast<size_t>(index)];
    if (cached == value) return Result::Ok;
    cached = value;
  }
  return m_device->SetSamplerState(sampler, type, value);
}

Result crvStateManagerDX9::SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) {
  // Both bounds matter in the flat table: stage 7, type 32 gives 7 × 33 + 32 = 263, the last of
  // 264 entries, while a type of 33 would run into the next stage's entries.
  if (stage < kStages && type < kStageTypes) {
    uint32_t& cached = m_deviceStageStates[stage * kStageTypes + type];
    if (cached == value) return Result::Ok;
    cached = value;
  }
  return m_device->SetTextureStageState(stage, type, value);
}

Result crvStateManagerDX9::SetTransform(uint32_t state, const platform::d3d9::Matrix& matrix) {
  return m_device->SetTransform(state, matrix);
}
Result crvStateManagerDX9::SetMaterial(const platform::d3d9::Material& material) { return m_device->SetMaterial(material); }
Result crvStateManagerDX9::SetLight(uint32_t index, const platform::d3d9::Light& light) {
  return m_device->SetLight(index, light);
}
Result crvStateManagerDX9::LightEnable(uint32_t index, bool enable) { return m_device->LightEnable(index, enable); }
// The reference is moved on to the device call, so the manager keeps no hold on the texture.
Result crvStateManagerDX9::SetTexture(uint32_t stage, std::shared_ptr<platform::d3d9::BaseTexture> texture) {
  return m_device->SetTexture(stage, std::move(texture));
}
Result crvStateManagerDX9::SetNPatchMode(float segments) { return m_device->SetNPatchMode(segments); }
Result crvStateManagerDX9::SetFVF(uint32_t fvf) { return m_device->SetFVF(fvf); }
Result crvStateManagerDX9::SetVertexShader(std::shared_ptr<platform::d3d9::VertexShader> shader) {
  return m_device->SetVertexShader(std::move(shader));
}
// Here count4 counts registers of four values: 3 means that 12 floats are read from data.
Result crvStateManagerDX9::SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count4) {
  return m_device->SetVertexShaderConstantF(start, data, count4);
}
Result crvStateManagerDX9::SetVertexShaderConstantI(uint32_t start, const int32_t* data, uint32_t count4) {
  return m_device->SetVertexShaderConstantI(start, data, count4);
}
Result crvStateManagerDX9::SetVertexShaderConstantB(uint32_t start, const int32_t* data, uint32_t count) {
  return m_device->SetVertexShaderConstantB(start, data, count);
}
Result crvStateManagerDX9::SetPixelShader(std::shared_ptr<platform::d3d9::PixelShader> shader) {
  return m_device->SetPixelShader(std::move(shader));
}
Result crvStateManagerDX9::SetPixelShaderConstantF(uint32_t start, const float* data, uint32_t count4) {
  return m_device->SetPixelShaderConstantF(start, data, count4);
}
Result crvStateManagerDX9::SetPixelShaderConstantI(uint32_t start, const int32_t* data, uint32_t count4) {
  return m_device->SetPixelShaderConstantI(start, data, count4);
}
// Boolean registers take one int each: a count of 3 covers 3 ints, where a count4 of 3 covers 12
// values.
Result crvStateManagerDX9::SetPixelShaderConstantB(uint32_t start, const int32_t* data, uint32_t count) {
  return m_device->SetPixelShaderConstantB(start, data, count);
}

}  // namespace crv
