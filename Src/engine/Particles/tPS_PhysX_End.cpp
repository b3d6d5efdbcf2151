// The end of a fluid's particle block, called by the physics side before it frees the buffers the
// block reads.
#include "engine/Particles/tPS_Emitter.h"
#include "engine/Particles/tPS_PhysX.h"
#include "engine/Particles/tPS_list.h"
#include "engine/Particles/tPS_main.h"

namespace crv {

bool ParticleSystem::EndPhysXParticles(int32_t serial) {
  if (serial < 0 || PS_Root() == nullptr) return false;
  tPS_Emitter* emitter = GetPhysXEmitter();
  if (emitter == nullptr) return false;
  tPS_list& particles = emitter->Particles();
  for (size_t i = 0; i < particles.Size(); ++i) {
    auto* particle = dynamic_cast<tPS_PhysX_Particle*>(particles.At(i));
    if (particle == nullptr || particle->Serial() != serial) continue;
    // Its destructor takes it out of the list.
    delete particle;
    return true;
  }
  return false;
}

}  // namespace crv
