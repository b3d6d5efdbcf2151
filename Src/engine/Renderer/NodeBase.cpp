/*
 * Allocates a node's bounding volume on first demand; later calls return the same object until it
 * is moved away.
 */
#include "engine/Renderer/NodeBase.h"

namespace crv {

NodeBase::~NodeBase() = default;

BoundVolume& NodeBase::ensureBoundVolume() {
  if (!m_boundVolume) m_boundVolume = std::make_unique<BoundVolume>();
  return *m_boundVolume;
}

}  // namespace crv
