#pragma once
// crv::ForestDrawingDX9: the Direct3D 9 side of a forest group, on the device record the forest
// keeps from the renderer (CSpeedTreeForest::DeviceContext): the effect in the renderer's effect
// pool with its state manager (CIdvEffect), managed geometry buffers with the vertex declaration
// of each kind (the instance records on stream 1 with instancing), the pictures through the
// texture cache (CIdvTexture), and the draws: one instanced draw per level with stream
// frequencies, or without instancing (a device below pixel shader 3.0, or the switch off) one
// draw per record with the record's values set; the billboards from one dynamic buffer; the
// debug overlay's lines from memory.
// Rules: main thread; the record must stay valid while the side lives (the forest builds its
// groups again after each device event).
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/Core/ForestDrawing.h"
#include "engine/Renderer/EffectDevice.h"
#include "engine/dx9/CIdvEffect.h"
#include "engine/dx9/CIdvTexture.h"
#include "engine/dx9/ForestInstanceBuffersDX9.h"

namespace platform::d3d9 {
class BaseTexture;
class EffectStateManager;
class IndexBuffer;
class VertexBuffer;
class VertexDeclaration;
}  // namespace platform::d3d9

namespace crv {

class ForestDrawingDX9 final : public ForestDrawing {
 public:
  explicit ForestDrawingDX9(const EffectDevice& context);
  ~ForestDrawingDX9() override;

  bool hasDevice() const override { return m_context.device != nullptr; }
  bool drawsInstanced(bool wanted) const override;
  std::string loadEffect(const std::string& fileName, const std::vector<Define>& defines) override;
  bool createGeometry(Kind kind, std::span<const uint8_t> vertices, uint32_t stride,
                      std::span<const uint32_t> indices, bool instancing) override;
  void setValue(const std::string& name, std::span<const float> values) override;
  bool setTexture(const std::string& name, const std::string& path) override;
  void setSolidTexture(const std::string& name, uint32_t rgba) override;
  void setPassStates(bool shadowPass) override;
  bool beginPass(const std::string& technique, uint32_t cullCode) override;
  void endPass() override;
  bool drawLevel(Kind kind, const Level& level, std::span<const uint8_t> records) override;
  bool drawVertices(std::span<const uint8_t> vertices, uint32_t stride, uint32_t first, uint32_t count) override;
  bool drawLines(std::span<const uint8_t> vertices, uint32_t stride, uint32_t count) override;
  std::array<uint32_t, 2> viewportSize() const override;
  uint32_t drawCalls() const override { return m_drawCalls; }
  void release() override;

  // The loaded effect; null before loadEffect, after a failed load and after release.
  platform::d3d9::Effect* effect() const { return m_effect.Get(); }
  // The vertex declaration of a kind's buffer; null for a kind without geometry.
  const std::shared_ptr<platform::d3d9::VertexDeclaration>& declaration(Kind kind) const {
    return m_geometry[static_cast<size_t>(kind)].declaration;
  }
  // A kind's device copies of the tree library's vertices and indices; null without them.
  const std::shared_ptr<platform::d3d9::VertexBuffer>& vertexBuffer(Kind kind) const {
    return m_geometry[static_cast<size_t>(kind)].vertices;
  }
  const std::shared_ptr<platform::d3d9::IndexBuffer>& indexBuffer(Kind kind) const {
    return m_geometry[static_cast<size_t>(kind)].indices;
  }
  const ForestInstanceBuffersDX9& instanceBuffers() const { return m_instances; }
  // The picture read for `path` (white when it did not load); null when never asked for.
  std::shared_ptr<platform::d3d9::BaseTexture> picture(const std::string& path) const;
  // The solid picture of that colour (0xRRGGBBAA); null when never asked for.
  std::shared_ptr<platform::d3d9::BaseTexture> solid(uint32_t rgba) const;

 private:
  struct Geometry {
    std::shared_ptr<platform::d3d9::VertexBuffer> vertices;
    std::shared_ptr<platform::d3d9::IndexBuffer> indices;
    std::shared_ptr<platform::d3d9::VertexDeclaration> declaration;
    uint32_t vertexCount = 0, stride = 0;
    bool instancing = false;
  };
  // Where device state goes: the renderer's state manager, or the device itself without one.
  platform::d3d9::EffectStateManager& states();
  // The effect's handle of a variable or technique by name, looked up once per load (a missing
  // variable is reported once: "Failed to find FX constant [name]"); 0 when the effect lacks it.
  uintptr_t parameter(const std::string& name);
  uintptr_t technique(const std::string& name);
  // The texture variable and its sampler stage show the texture.
  void bind(const std::string& name, const std::shared_ptr<platform::d3d9::BaseTexture>& texture);
  // A kind's buffers on stream 0 (with its declaration when instanced), unless bound already.
  void bindGeometry(Kind kind);
  // Stream 1 carries the records; both streams' frequencies draw them (their count) instanced.
  void bindRecords(std::span<const uint8_t> records, uint32_t count);
  // One indexed (or, for leaf cards one at a time, plain) draw of the level.
  void drawRange(Kind kind, const Level& level, bool instanced);
  // The values of one record as one-at-a-time drawing reads them.
  void setRecordValues(const float record[16]);

  EffectDevice m_context;
  std::shared_ptr<platform::d3d9::EffectStateManager> m_deviceStates;
  CIdvEffect m_effect;
  std::map<std::string, uintptr_t> m_parameters, m_techniques;
  std::array<Geometry, 4> m_geometry;
  std::map<std::string, CIdvTexture> m_pictures;
  std::map<uint32_t, CIdvTexture> m_solids;
  ForestInstanceBuffersDX9 m_instances;
  // The billboards' vertices, uploaded for each draw.
  std::shared_ptr<platform::d3d9::VertexBuffer> m_vertices;
  bool m_begun = false;
  bool m_frequencies = false;   // stream frequencies set by the begun technique
  bool m_streamBound = false;   // stream 0 holds the billboards' vertices
  int32_t m_boundKind = -1;     // the kind on stream 0, −1 for none
  uint32_t m_drawCalls = 0;
};

}  // namespace crv
