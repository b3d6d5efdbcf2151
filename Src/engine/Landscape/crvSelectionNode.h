#pragma once
// crv::crvSelectionNode: the selection circle drawn on the terrain under a chosen unit. It keeps
// its radius and colour and counts its appear animations; the landscape's overlays draw it once
// they arrive.
// Rules: main thread; reference counted.
#include <cstdint>

#include "engine/Core/ClassIds.h"
#include "engine/Scene/Nodes.h"

namespace crv {

class crvSelectionNode : public Node1 {
 public:
  static constexpr const char* kTypeName = "class crv::crvSelectionNode";

  crvSelectionNode() { setType(CRV_SELECTION_NODE1); }
  void setRadius(float radius) { m_radius = radius; }
  void setColor(uint32_t colour) { m_colour = colour; }
  float radius() const { return m_radius; }
  uint32_t color() const { return m_colour; }
  // Re-runs the ring's appear animation from `time` with the colour.
  void animate(float time, uint32_t colour) {
    m_animationStart = time;
    m_colour = colour;
    ++m_animations;
  }
  int32_t animationCount() const { return m_animations; }
  float animationStart() const { return m_animationStart; }

 private:
  float m_radius = 0.0f;
  uint32_t m_colour = 0;
  float m_animationStart = 0.0f;
  int32_t m_animations = 0;
};

}  // namespace crv
