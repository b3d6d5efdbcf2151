// Fluids, fluid bursts and fluid emitters from their Lua data files.
#include "engine/Physics/PhysicsCaches.h"
#include "engine/Physics/PhysicsManager.h"
#include "platform/PhysX/PhysX.h"

namespace crv {

void PhysicsManager::releaseFluidEmittersOf(NxActor& actor) { m_emittersByActor.erase(&actor); }

}  // namespace crv
