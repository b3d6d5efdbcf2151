#include "engine/Particles/ParticleSystem.h"


namespace crv {
namespace {
bool g_running = false;
}  // namespace

void StartParticleSystem() {
  g_running = true;
}

void StopParticleSystem() {
  g_running = false;
}

bool IsParticleSystemRunning() { return g_running; }

}  // namespace crv
