#pragma once
// crv::crvPhantomCursorNode: the formation preview's ground rectangle, a node of type code 8 that
// the phantom item installs as its root. It keeps its width and depth; the landscape's overlays
// build and drape its sprite once they arrive (it draws nothing yet).
// Rules: main thread; reference counted.
#include <cmath>

#include "engine/Core/ClassIds.h"
#include "engine/Scene/Nodes.h"

namespace crv {

class crvPhantomCursorNode : public Node1 {
 public:
  static constexpr const char* kTypeName = "class crv::crvPhantomCursorNode";

  crvPhantomCursorNode() { setType(CRV_PHANTOM_CURSOR_NODE1); }

  // False (nothing kept) unless both sizes are positive and finite.
  bool init(float width, float depth) {
    if (!(std::isfinite(width) && std::isfinite(depth) && width > 0.0f && depth > 0.0f)) return false;
    m_width = width;
    m_depth = depth;
    return true;
  }
  float width() const { return m_width; }
  float depth() const { return m_depth; }

 private:
  float m_width = 0.0f;
  float m_depth = 0.0f;
};

}  // namespace crv
