#pragma once
// crv::tPS_Shaders: the root's batch shaders, in registration order and by id. Ids are positions
// 0 to 31 handed out once over the set's life: deleting every shader does not free them, so a set
// takes at most 32 registrations.
// Rules: main thread.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Particles/tPS_ShaderFx.h"

namespace crv {

class tPS_Shaders {
 public:
  static constexpr int32_t kMaxShaders = 32;

  tPS_Shaders() = default;
  tPS_Shaders(const tPS_Shaders&) = delete;
  tPS_Shaders& operator=(const tPS_Shaders&) = delete;

  // The device and state manager new and rebuilt shaders load with.
  void SetDevice(platform::d3d9::Device* device) { m_device = device; }
  void SetStateManager(std::shared_ptr<platform::d3d9::EffectStateManager> manager) {
    m_stateManager = std::move(manager);
  }

  // The id of the shader whose two names are these, letter case ignored; else a new shader,
  // restored and added. -1 when the set is full.
  int32_t Register(const char16_t* shaderFile, const char16_t* textureFile);
  // The id of a shader whose two names equal the object's exactly (the object is then deleted);
  // else the object is restored and added. -1 (the object deleted) when the set is full.
  int32_t Register(std::unique_ptr<tPS_ShaderFx> shader);

  // Deletes every shader; their ids stay used.
  void DeleteAll();
  void ReleaseDeviceObjects();
  // Restores every shader (with the current defines).
  void RestoreAll();

  void BeginFrame();
  void EndFrame();
  // Draws the shaders in registration order; the render point (PS_RenderPoint.h), when there is
  // one, draws just before the shader at its index. True when it drew.
  // Whether the back end draws the batches on a device of its own (every shader then has its
  // drawing side).
  bool DrawnByBackEnd() const {
    return !m_shaders.empty() && m_shaders.front()->Drawing() != nullptr &&
           !m_shaders.front()->Drawing()->drawsOnGivenDevice();
  }
  // Without a device only shaders that the back end draws draw.
  bool Draw(platform::d3d9::Device* device, const D3DXMATRIX& viewProjection);

  // The shaders by id, null where there is none: what particles append their quads to.
  tPS_ShaderFx* const* Sinks() const { return m_byId.data(); }
  tPS_ShaderFx* ById(int32_t id) const { return id >= 0 && id < kMaxShaders ? m_byId[static_cast<size_t>(id)] : nullptr; }
  size_t Count() const { return m_shaders.size(); }
  int32_t NextId() const { return m_nextId; }

 private:
  int32_t Add(std::unique_ptr<tPS_ShaderFx> shader);

  std::vector<std::unique_ptr<tPS_ShaderFx>> m_shaders;
  std::array<tPS_ShaderFx*, kMaxShaders> m_byId{};
  int32_t m_nextId = 0;
  platform::d3d9::Device* m_device = nullptr;
  std::shared_ptr<platform::d3d9::EffectStateManager> m_stateManager;
};

}  // namespace crv
