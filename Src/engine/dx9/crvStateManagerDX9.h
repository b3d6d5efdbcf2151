#pragma once
// crvStateManagerDX9: the state manager every effect the Direct3D 9 renderer loads is given, and
// that the renderer's state blocks apply through: one cache of the render, sampler and
// texture-stage states the device holds, so that a change the device already has never reaches
// it. Transforms, material, lights, textures, shaders and their constants pass straight through.
// A state, sampler or stage number outside the cache's tables goes to the device uncached.
// The renderer makes one per device (shared with its effects), points it at the device again
// after each reset (resetDevice: the device then holds its defaults) and drops it with the device.
// Rules: main thread only, the device's thread.
#include <array>
#include <cstdint>
#include <memory>

#include "platform/D3D9/D3D9Types.h"
#include "platform/D3D9/EffectStateManager.h"

namespace crv {

class crvStateManagerDX9 final : public platform::d3d9::EffectStateManager {
 public:
  using Result = platform::d3d9::Result;
  static constexpr uint32_t kRenderStates = platform::d3d9::kRenderStateCount;        // 210
  static constexpr uint32_t kSamplerSlots = platform::d3d9::kSamplerSlotCount;        // 21
  static constexpr uint32_t kSamplerTypes = platform::d3d9::kSamplerStateCount;       // 14
  static constexpr uint32_t kStages = platform::d3d9::kStageCount;                    // 8
  static constexpr uint32_t kStageTypes = platform::d3d9::kStageStateCount;           // 33

  // The cache starts at the device's defaults (depth testing on when the device has an automatic
  // depth buffer).
  explicit crvStateManagerDX9(platform::d3d9::Device& device);

  // Points the manager at the (reset) device and forgets what was sent: the cache is the defaults.
  void resetDevice(platform::d3d9::Device& device);
  platform::d3d9::Device& device() const { return *m_device; }

  Result SetTransform(uint32_t state, const platform::d3d9::Matrix& matrix) override;
  Result SetMaterial(const platform::d3d9::Material& material) override;
  Result SetLight(uint32_t index, const platform::d3d9::Light& light) override;
  Result LightEnable(uint32_t index, bool enable) override;
  Result SetRenderState(uint32_t state, uint32_t value) override;
  Result SetTexture(uint32_t stage, std::shared_ptr<platform::d3d9::BaseTexture> texture) override;
  Result SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) override;
  Result SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value) override;
  Result SetNPatchMode(float segments) override;
  Result SetFVF(uint32_t fvf) override;
  Result SetVertexShader(std::shared_ptr<platform::d3d9::VertexShader> shader) override;
  Result SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count4) override;
  Result SetVertexShaderConstantI(uint32_t start, const int32_t* data, uint32_t count4) override;
  Result SetVertexShaderConstantB(uint32_t start, const int32_t* data, uint32_t count) override;
  Result SetPixelShader(std::shared_ptr<platform::d3d9::PixelShader> shader) override;
  Result SetPixelShaderConstantF(uint32_t start, const float* data, uint32_t count4) override;
  Result SetPixelShaderConstantI(uint32_t start, const int32_t* data, uint32_t count4) override;
  Result SetPixelShaderConstantB(uint32_t start, const int32_t* data, uint32_t count) override;

  // What the manager believes the device holds (the state's table entry; 0 outside the tables).
  uint32_t cachedRenderState(uint32_t state) const;
  uint32_t cachedSamplerState(uint32_t sampler, uint32_t type) const;
  uint32_t cachedStageState(uint32_t stage, uint32_t type) const;
  // Index of a sampler state in the sampler tables (sampler slot × 14 + type), or -1 outside them.
  static int32_t samplerIndex(uint32_t sampler, uint32_t type);

 private:
  platform::d3d9::Device* m_device;
  std::array<uint32_t, kRenderStates> m_defaultRenderStates{};
  std::array<uint32_t, kRenderStates> m_deviceRenderStates{};
  std::array<uint32_t, kSamplerSlots * kSamplerTypes> m_defaultSamplerStates{};
  std::array<uint32_t, kSamplerSlots * kSamplerTypes> m_deviceSamplerStates{};
  std::array<uint32_t, kStages * kStageTypes> m_defaultStageStates{};
  std::array<uint32_t, kStages * kStageTypes> m_deviceStageStates{};
};

}  // namespace crv
