/*
 * Enters one class, the effect control node, under the name that class itself declares, and hands
 * the registry's result back unchanged.
 */
#include "engine/Particles/ParticleClassRegistrations.h"

#include "engine/Archive/EngineClassRegistration.h"
#include "engine/Core/Object.h"
#include "engine/Particles/PS_effect_control_node.h"

namespace crv {

bool RegisterParticleClasses() {
  return RegisterEngineClass<Object, PS_effect_control_node>(PS_effect_control_node::kRegisteredName);
}

}  // namespace crv
