// crv::Node1's frame-work counts: how many nodes of a subtree have work to do every frame, so the
// scene graph's walk can pass quiet trees by. Every node holds its own share plus its children's
// counts; a change of a node's own share, an attach, a detach and a dispose carry the difference
// up the parent chain at once, so the counts are exact at every frame's walk. A node listed by a
// parent it no longer links to (disposed, or attached a second time elsewhere) may leave a stale
// share there until that parent's next detach recounts it.
#include "engine/Scene/Nodes.h"

namespace crv {

void Node1::setActiveAnimator(NodeAnimator1* animator) {
  const bool before = hasOwnFrameWork();
  m_activeAnimator = animator;
  const bool after = hasOwnFrameWork();
  if (before != after) addFrameWork(after ? 1 : -1);
}

void Node1::markUpdatesEveryFrame() {
  if (m_updatesEveryFrame) return;
  const bool before = hasOwnFrameWork();
  m_updatesEveryFrame = true;
  if (!before) addFrameWork(1);
}

void Node1::recountFrameWork() {
  int32_t count = hasOwnFrameWork() ? 1 : 0;
  for (const Pointer<Node1>& child : m_children) count += child->m_frameWorkNodes;
  addFrameWork(count - m_frameWorkNodes);
}

void Node1::addFrameWork(int32_t delta) {
  if (delta == 0) return;
  for (Node1* node = this; node != nullptr; node = node->m_parent) node->m_frameWorkNodes += delta;
}

}  // namespace crv
