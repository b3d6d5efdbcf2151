#pragma once
// The drawing side of one grass layer on Direct3D 10: the layer's effect ("data/shaders/grass_new.fx"
// with the shared defines and "DIRECTX_V10") and its six variables, the three-element input layout
// of pass 0, the tuft's immutable vertex and index buffers, the instance buffer (x, z per visible
// patch) grown only when the visible area needs more room, and one instanced indexed draw.
// Which patches are visible, and the fade, are the layer's.
// Rules: main thread.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/D3D10/D3D10Effect.h"

namespace platform::d3d10 {
class Buffer;
class Device;
class InputLayout;
class ShaderResourceView;
}  // namespace platform::d3d10

namespace crv {

class RendererDX9;

// The grass effect's defines in this build.
std::vector<platform::d3d10::EffectMacro> GrassEffectDefinesDX10();
// Instance records the buffer must hold: (2n + 1)², n = ceil(maxRadius × densityFactor).
uint32_t GrassInstanceCapacity(float maxRadius, float densityFactor);

class GrassDrawDX10 {
 public:
  // What one frame's draw reads beside the instances.
  struct Frame {
    std::shared_ptr<platform::d3d10::ShaderResourceView> diffuse;
    std::shared_ptr<platform::d3d10::ShaderResourceView> landscapeColour;  // null without a landscape
    std::shared_ptr<platform::d3d10::ShaderResourceView> heightMap;
    std::shared_ptr<platform::d3d10::ShaderResourceView> noise;  // null when "noise.dds" did not load
    float plantingStep = 1.0f;
    std::array<float, 4> distAlpha{};  // min radius, max radius, fade, 0
  };

  // The effect through the renderer's loader, then setEffect.
  bool loadEffect(RendererDX9& renderer);
  // Keeps the effect and looks up its six variables; true when all six exist.
  bool setEffect(std::shared_ptr<platform::d3d10::Effect> effect);
  // The layout against pass 0 of technique 0.
  bool createLayout(platform::d3d10::Device& device);
  // The tuft buffers: planes × 80 vertex bytes and planes × 12 index bytes, immutable.
  bool buildPatchGeometry(platform::d3d10::Device& device, int32_t planes, float halfWidth, float height);
  // Writes the patches' (x, z) pairs, the buffer made for `capacity` records first when it holds
  // fewer; false when it cannot be made or mapped. Nothing is written for no patches.
  bool fillInstances(platform::d3d10::Device& device, std::span<const float> patches, uint32_t capacity);
  // One instanced draw of the instances written; nothing without any.
  void render(platform::d3d10::Device& device, const Frame& frame);
  void release();

  uint32_t instanceCount() const { return m_instances; }
  uint32_t instanceBufferBytes() const { return m_instanceBytes; }
  const std::shared_ptr<platform::d3d10::Buffer>& instanceBuffer() const { return m_instanceBuffer; }

 private:
  std::shared_ptr<platform::d3d10::Effect> m_effect;
  std::shared_ptr<platform::d3d10::Buffer> m_patchVertices;
  std::shared_ptr<platform::d3d10::Buffer> m_instanceBuffer;
  std::shared_ptr<platform::d3d10::Buffer> m_patchIndices;
  std::shared_ptr<platform::d3d10::InputLayout> m_layout;
  uint32_t m_instanceBytes = 0;
  uint32_t m_planes = 0;
  uint32_t m_instances = 0;
  platform::d3d10::EffectShaderResourceVariable m_texDiffuse, m_texNoise, m_textureColour;
  platform::d3d10::EffectScalarVariable m_plantingStep;
  platform::d3d10::EffectVectorVariable m_distAlpha;
};

}  // namespace crv
