/*
 * Delays drawing through a ring indexed by two running counters, pushed and drawn, whose
 * difference is the number waiting and stays within kDepth.
 */
#include "engine/Scene/VisibleNodeQueue.h"

#include "engine/Renderer/GeometryNode.h"
#include "engine/Scene/Camera1.h"

namespace crv {

void VisibleNodeQueue::push(GeometryNode* node, const rQuadTreeNode* cell) {
  node->prefetchDrawState();
  // In a full ring the oldest entry occupies the slot about to be written, so it must be drawn
  // first.
  if (m_pushed - m_drawn == kDepth) drawNext();
  at(m_pushed) = {node, cell};
  ++m_pushed;
  if (m_pushed - m_drawn > kBodiesAfter) at(m_pushed - 1 - kBodiesAfter).node->prefetchFirstBody();
}

void VisibleNodeQueue::flush() {
  // The last few pushed have not been asked for their bodies yet.
  const size_t asked = m_pushed > kBodiesAfter ? m_pushed - kBodiesAfter : 0;
  // With 20 pushed and 4 drawn, k runs from 12 to 19.
  for (size_t k = asked > m_drawn ? asked : m_drawn; k < m_pushed; ++k) at(k).node->prefetchFirstBody();
  while (m_drawn < m_pushed) drawNext();
}

void VisibleNodeQueue::drawNext() {
  const Entry entry = at(m_drawn++);
  if (entry.cell != nullptr && entry.node->containerCell() != entry.cell) return;
  if (GeometryBody* body = entry.node->selectLodBody(m_camera)) m_camera->addToRenderList(entry.node, body);
}

}  // namespace crv
