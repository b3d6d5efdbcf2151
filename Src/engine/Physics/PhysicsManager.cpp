#include "engine/Physics/PhysicsManager.h"

#include "engine/Scene/Nodes.h"

namespace crv {

void PhysicsManager::releaseNodeBinding(Node1& node) {
  if (node.hasPhysicsBinding()) node.setPhysicsBinding(nullptr);
}

}  // namespace crv
