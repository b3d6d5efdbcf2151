#pragma once
// The particle system's drawing of PhysX fluids, as the physics side calls it: the particle system
// (engine/Particles/tPS_PhysX.h) defines these; the physics manager makes and ends one fluid
// particle per fluid it creates.
// Rules: main thread.
#include <cstdint>

namespace crv::ParticleSystem {

// A particle drawing a fluid: its serial id, or -1 (and a log record without a root).
int32_t CreatePhysXParticles(const char16_t* shaderFile, const char16_t* textureFile, const float rect[4], float size,
                             const float* positions, const int32_t* liveCount, const float* alphas);
// Ends the fluid particle of that serial id at once (the fluid's buffers may go afterwards);
// false when there is none (tPS_PhysX_End.cpp).
bool EndPhysXParticles(int32_t serial);

}  // namespace crv::ParticleSystem
