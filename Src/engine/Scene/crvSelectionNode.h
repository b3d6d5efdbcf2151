#pragma once
// crv::crvSelectionNode: the selection mark under a chosen unit (type code 10): a ring with a
// textured edge and an inner disc, lying heightOffset above the terrain. The mark keeps level and
// unrotated over its parent and is re-projected onto the terrain only after it has moved more than
// one unit (on the CPU; with GPU projection its shaders place it and nothing is done per frame).
// Rules: main thread; reference counted. The height offset is a cosmetic draw
// (engine/Core/CosmeticRandom.h), never the battle's.
#include <cstdint>

#include "engine/Core/ClassIds.h"
#include "engine/Math/crvVec.h"
#include "engine/Scene/Nodes.h"

namespace crv {

class crvSelectionSprite;

class crvSelectionNode : public Node1 {
 public:
  static constexpr const char* kTypeName = "class crv::crvSelectionNode";
  // Saved: the crv::Node1 part, the two sprites (references), the last placed position, the
  // height offset and the projection flag. A load sets the position to (-100, -100, -100), so
  // the next update always places the sprites.
  void serialize(kv::Archive& ar) override;
  // Where a loaded mark stands until its first update projects it again.
  static constexpr float kLoadedProjection = -100.0f;

  crvSelectionNode();

  // The first call builds the mark of `radius` in the colour (ARGB); a later one (any radius)
  // only recolours the ring and draws a new height offset for the next projection.
  void initialize(float radius, uint32_t colour);
  // The item controller's re-show: counts the appear animation and recolours the mark.
  void animate(float time, uint32_t colour);
  void setRadius(float radius) { m_radius = radius; }
  void setColor(uint32_t colour) { m_colour = colour; }
  float radius() const { return m_radius; }
  uint32_t color() const { return m_colour; }
  int32_t animationCount() const { return m_animations; }
  float animationStart() const { return m_animationStart; }

  // Level over the parent; re-projected after a move of more than one unit.
  void update(float time, float elapsed, SceneManager* manager) override;

  crvSelectionSprite* outerSprite() const { return m_outerSprite; }
  crvSelectionSprite* innerSprite() const { return m_innerSprite; }
  const crvVec3& lastProjected() const { return m_lastProjected; }
  float heightOffset() const { return m_heightOffset; }
  bool gpuProjection() const { return m_gpuProjection; }
  // The ring's width for a mark of that radius.
  static float ringWidth(float radius) { return radius > 1.5f ? 0.75f : radius * 0.25f; }

 private:
  void build(float radius);

  float m_radius = 0.0f;
  uint32_t m_colour = 0;
  float m_animationStart = 0.0f;
  int32_t m_animations = 0;
  // Attached geometries (held by the node's geometry list).
  crvSelectionSprite* m_outerSprite = nullptr;
  crvSelectionSprite* m_innerSprite = nullptr;
  crvVec3 m_lastProjected;
  float m_heightOffset = 0.0f;
  bool m_gpuProjection = false;
};

}  // namespace crv
