#pragma once
// The Direct3D 10 side of a forest group, built on the forest's Direct3D 10 pieces: the effect
// with "IDV_DIRECTX10" compiled through the engine file system (ForestEffectDX10), immutable
// geometry buffers per kind, the input layout of a kind and technique (ForestLayoutsDX10: five
// per-instance texture coordinates in slot 1 with instancing), the state objects behind the cull
// codes (ForestStatesDX10), the pictures (ForestTexturesDX10) and one instanced draw per level of detail (ForestDrawDX10). Without a
// device of its own it draws on the started renderer's, found anew at each call.
// Rules: main thread.
#include <array>
#include <map>
#include <memory>
#include <string>

#include "engine/Core/ForestDrawing.h"
#include "engine/dx10/ForestLayoutsDX10.h"
#include "engine/dx10/ForestStatesDX10.h"
#include "engine/dx10/ForestTexturesDX10.h"
#include "platform/D3D10/D3D10Device.h"
#include "platform/D3D10/D3D10Effect.h"

namespace crv {

class ForestDrawingDX10 final : public ForestDrawing {
 public:
  // `device` null: the started renderer's device and effect pool.
  explicit ForestDrawingDX10(platform::d3d10::Device* device = nullptr) : m_ownDevice(device) {}

  bool hasDevice() const override { return device() != nullptr; }
  // Every kind is drawn instanced on Direct3D 10.
  bool drawsInstanced(bool /*wanted*/) const override { return true; }
  std::string loadEffect(const std::string& fileName, const std::vector<Define>& defines) override;
  bool createGeometry(Kind kind, std::span<const uint8_t> vertices, uint32_t stride,
                      std::span<const uint32_t> indices, bool instancing) override;
  void setValue(const std::string& name, std::span<const float> values) override;
  bool setTexture(const std::string& name, const std::string& path) override;
  void setSolidTexture(const std::string& name, uint32_t rgba) override;
  // The state objects of beginPass's cull code hold depth, blend and fill.
  void setPassStates(bool /*shadowPass*/) override {}
  bool beginPass(const std::string& technique, uint32_t cullCode) override;
  void endPass() override { m_pass = {}; }
  bool drawLevel(Kind kind, const Level& level, std::span<const uint8_t> records) override;
  bool drawVertices(std::span<const uint8_t> vertices, uint32_t stride, uint32_t first, uint32_t count) override;
  // The debug overlay's lines are not drawn here.
  bool drawLines(std::span<const uint8_t> /*vertices*/, uint32_t /*stride*/, uint32_t /*count*/) override {
    return false;
  }
  std::array<uint32_t, 2> viewportSize() const override;
  uint32_t drawCalls() const override { return m_drawCalls; }
  void release() override;

  const std::shared_ptr<platform::d3d10::Effect>& effect() const { return m_effect; }
  const ForestStatesDX10& states() const { return m_states; }
  // The layout made for the kind under the technique begun last; null before its first draw.
  std::shared_ptr<platform::d3d10::InputLayout> layoutOf(Kind kind) const;

 private:
  struct Geometry {
    std::shared_ptr<platform::d3d10::Buffer> vertices, indices;
    uint32_t stride = 0;
    bool instancing = false;
  };
  platform::d3d10::Device* device() const;
  void bind(const std::string& name, std::shared_ptr<platform::d3d10::ShaderResourceView> view);
  // The layout of the kind for the pass begun last, made on first use; null when refused.
  std::shared_ptr<platform::d3d10::InputLayout> layoutFor(Kind kind);
  // The pass begun last applied again with its cull code's states (values set since reach the
  // device); false when it cannot be.
  bool reapply(platform::d3d10::Device& device);

  platform::d3d10::Device* m_ownDevice = nullptr;
  std::shared_ptr<platform::d3d10::Effect> m_effect;
  ForestStatesDX10 m_states;
  ForestTexturesDX10 m_textures;
  std::array<Geometry, 4> m_geometry;
  std::string m_technique;
  uint32_t m_cullCode = 0;
  platform::d3d10::EffectPass m_pass;
  // By technique and kind.
  std::map<std::pair<std::string, Kind>, std::shared_ptr<platform::d3d10::InputLayout>> m_layouts;
  std::shared_ptr<platform::d3d10::Buffer> m_instances;
  // The billboards' vertices, and their layout by technique.
  std::shared_ptr<platform::d3d10::Buffer> m_vertices;
  std::map<std::string, std::shared_ptr<platform::d3d10::InputLayout>> m_vertexLayouts;
  uint32_t m_drawCalls = 0;
};

}  // namespace crv
