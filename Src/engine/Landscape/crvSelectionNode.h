#pragma once
// crv::crvSelectionNode: the selection circle drawn on the terrain under a chosen unit. It keeps
// its radius and colour; the landscape's overlays draw it once they arrive.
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

 private:
  float m_radius = 0.0f;
  uint32_t m_colour = 0;
};

}  // namespace crv
