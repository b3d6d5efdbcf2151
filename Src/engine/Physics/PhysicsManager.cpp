#include "engine/Physics/PhysicsManager.h"

#include "engine/Scene/Item.h"
#include "engine/Scene/Nodes.h"

namespace crv {

void PhysicsManager::releaseNodeBinding(Node1& node) {
  if (node.hasPhysicsBinding()) node.setPhysicsBinding(nullptr);
}

void PhysicsManager::rebuildItemPhysics(Item& item, const std::string& source, uint32_t options, int32_t kind) {
  item.setPhysicsSourceName(source.c_str());
  item.setPhysicsOptions(options);
  ++m_rebuilds;
  m_lastRebuildKind = kind;
}

}  // namespace crv
