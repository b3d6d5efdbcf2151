#include "engine/Particles/ParticleSystem.h"

#include "engine/Particles/tPS_PhysX.h"

namespace crv {
namespace {
bool g_running = false;
}  // namespace

void StartParticleSystem() {
  g_running = true;
  // The PhysX pool listens for fluid data from the start.
  PS_CreatePhisXHandler();
}

void StopParticleSystem() {
  PS_DeletePhisXHandler();
  g_running = false;
}

bool IsParticleSystemRunning() { return g_running; }

}  // namespace crv
