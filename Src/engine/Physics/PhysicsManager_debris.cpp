// The debris pieces particle effects throw. The pieces and their renderer come later; until then
// a spawn only takes its early exits.
#include "engine/Physics/PhysicsManager.h"

namespace crv {

void PhysicsManager::spawnDebris(const std::string& /*model*/, const crvVec3& /*position*/, const crvVec3& /*velocity*/,
                                 const crvVec3& /*angularVelocity*/, float /*lifetime*/, float /*scale*/,
                                 const float* /*colour*/) {
  if (m_sdk == nullptr || !m_enabled) return;
  // With a running simulation the piece joins the debris renderer once it keeps pieces.
}

}  // namespace crv
