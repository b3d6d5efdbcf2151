#pragma once
// crv::crvSpeedTreeSelection: the selection marker the display layer shows under a selected tree
// or billboard, a selection node of the engine in the scene while the marker exists.
// Rules: main thread. Without an engine or a scene the marker holds nothing and does nothing.
#include <cstdint>

#include "engine/Core/Pointer.h"

namespace crv {

class crvSelectionNode;

class crvSpeedTreeSelection {
 public:
  // A marker of that radius and colour (ARGB), inserted into the scene.
  crvSpeedTreeSelection(float radius, uint32_t colour);
  // Takes the marker out of the scene.
  virtual ~crvSpeedTreeSelection();
  crvSpeedTreeSelection(const crvSpeedTreeSelection&) = delete;
  crvSpeedTreeSelection& operator=(const crvSpeedTreeSelection&) = delete;

  // Moves the marker: its transforms are recomputed and its geometry filed at the new place, so
  // the next frame draws it there.
  void setPosition(const float point[3]);
  crvSelectionNode* node() const { return m_node.get(); }

 private:
  Pointer<crvSelectionNode> m_node;
};

}  // namespace crv
