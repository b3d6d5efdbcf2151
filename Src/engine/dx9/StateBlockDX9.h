#pragma once
// crv::StateBlockDX9: a recorded list of render, sampler and texture-stage states the renderer
// fills once per device and applies whenever it needs a known device state. States are the
// Direct3D 9 enumeration values; values are the raw 32-bit words handed to the device (a float
// state takes the float's bit pattern). An entry may repeat: the later one wins when applied.
// A block holds no device objects, so it survives a device loss.
// Rules: main thread only.
#include <cstdint>
#include <vector>

namespace platform::d3d9 {
class Device;
class EffectStateManager;
}  // namespace platform::d3d9

namespace crv {

class StateBlockDX9 {
 public:
  struct RenderStateEntry {
    uint32_t state = 0;
    uint32_t value = 0;
  };
  // A sampler or texture-stage state: the sampler (or stage), the state type and its value.
  struct SlotStateEntry {
    uint32_t slot = 0;
    uint32_t type = 0;
    uint32_t value = 0;
  };

  virtual ~StateBlockDX9() = default;

  void addRenderState(uint32_t state, uint32_t value) { m_renderStates.push_back({state, value}); }
  void addSamplerState(uint32_t sampler, uint32_t type, uint32_t value) { m_samplerStates.push_back({sampler, type, value}); }
  void addTextureStageState(uint32_t stage, uint32_t type, uint32_t value) {
    m_textureStageStates.push_back({stage, type, value});
  }
  // Applying the block first sets the device's vertex (pixel) shader to none.
  void setShaderResets(bool vertex, bool pixel) {
    m_resetVertexShader = vertex;
    m_resetPixelShader = pixel;
  }
  // Every sampler entry of that type takes the value; false when the block has none of the type.
  bool setSamplerValue(uint32_t type, uint32_t value);
  // Empties the three lists and clears both shader resets.
  void clear();
  // Appends the renderer's default device state: render states, samplers 0-15, stages 0-7.
  void fillDefaults();
  // Nothing without a device. Otherwise the shader resets directly on the device, then the render,
  // sampler and texture-stage states, each list in insertion order, through the state manager (the
  // device itself when there is none).
  void apply(platform::d3d9::Device* device, platform::d3d9::EffectStateManager* stateManager) const;

  bool resetsVertexShader() const { return m_resetVertexShader; }
  bool resetsPixelShader() const { return m_resetPixelShader; }
  const std::vector<RenderStateEntry>& renderStates() const { return m_renderStates; }
  const std::vector<SlotStateEntry>& samplerStates() const { return m_samplerStates; }
  const std::vector<SlotStateEntry>& textureStageStates() const { return m_textureStageStates; }

 private:
  bool m_resetVertexShader = false;
  bool m_resetPixelShader = false;
  std::vector<SlotStateEntry> m_textureStageStates;
  std::vector<RenderStateEntry> m_renderStates;
  std::vector<SlotStateEntry> m_samplerStates;
};

}  // namespace crv
