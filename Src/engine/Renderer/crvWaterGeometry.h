#pragma once
// crv::crvWaterGeometry: the water surface of a scene. A horizontal mesh at the water level over
// the landscape and a margin, drawn with the water's material description and parameter set, and
// the few values that animate and switch it: the pass-state word (bit value 2 switches the
// underwater pass off, 1 the reflection pass), the wave speeds that scroll its texture offsets
// and the pair of texture scales. The renderer's water set-up builds it; the water camera keeps
// it, advances it once a frame and swaps its pass shaders when a pass or its quality changes.
// Its body draws at priority 5, after the sky and the opaque bodies it blends over.
// Rules: main thread; reference counted. The mesh is the one renderer vertex set "water_shape",
// shared by every build (a later build resizes it to its own counts).
#include <cstdint>

#include "engine/Math/crvVec.h"
#include "engine/Renderer/GeometryNode.h"

namespace crv {

class crvWaterGeometry : public GeometryNode {
 public:
  static constexpr const char* kTypeName = "class crv::crvWaterGeometry";
  // Saved: the crv::GeometryNode part, the water kind (enum), then the two scale parameters.
  void serialize(kv::Archive& ar) override;
  static constexpr int32_t kUnderwaterPassOff = 2;
  static constexpr int32_t kReflectionPassOff = 1;
  // The name of the shared mesh, the side of one grid cell, the level of detail of its body.
  static constexpr const char16_t* kMeshName = u"water_shape";
  static constexpr float kCellSide = 50.0f;
  static constexpr float kBodyLodDistance = 10000.0f;
  // The scroll offsets drop by this once either has passed it.
  static constexpr float kOffsetWrap = 10.0f;

  crvWaterGeometry() = default;

  // The mesh over (x0, z0)-(x1, z1) at level y, one quad when both sides are under two cells,
  // else a grid of 50-unit cells (an area under one cell deep holds no triangles); then one body
  // with the mesh, the shader and the set replaces the node's bodies. False, building nothing,
  // when no vertex set can be made.
  bool build(Shader* shader, ShaderParametersSet* parameters, float y, float x0, float z0, float x1, float z1);
  void setWaves(float speedX, float speedZ) {
    m_waveSpeed = {speedX, speedZ};
  }
  void setScale(float first, float second) { m_scale = {first, second}; }
  // Every used vertex of body 0 moves to the level and the own volume refits; nothing without
  // body 0 or its vertices.
  void setHeight(float level);
  // The colour vector (r, g, b, a) of body 0's parameter set; nothing without either.
  void setColor(const float colour[4]);
  // Once either scroll offset has passed 10 both drop by 10; then they advance by speed × t.
  void advance(float t);
  // For pass types 3 and 4 in turn, the shaders at qualities a and b of body 0's material
  // description change places (only when both exist); nothing unless a ≠ b and body 0's shader is
  // a material description.
  void swapQualityShaders(int32_t a, int32_t b);

  int32_t passState() const { return m_passState; }
  void setPassState(int32_t state) { m_passState = state; }
  const crvVec2& waveSpeed() const { return m_waveSpeed; }
  const crvVec2& scale() const { return m_scale; }
  const crvVec2& scrollOffset() const { return m_scrollOffset; }
  void setScrollOffset(const crvVec2& offset) { m_scrollOffset = offset; }

 private:
  // Display-only: none of it is saved with the scene or feeds the battle.
  int32_t m_passState = 0;
  crvVec2 m_waveSpeed;
  crvVec2 m_scrollOffset;
  crvVec2 m_scale;
};

}  // namespace crv
