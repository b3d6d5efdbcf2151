#include "engine/Particles/ParticleSystem.h"


namespace crv {
namespace {
bool g_running = false;
// Lua states the package was opened in (the stand-in has no functions to register).
int g_packagesOpened = 0;
}  // namespace

void StartParticleSystem() {
  g_running = true;
}

void StopParticleSystem() {
  g_running = false;
}

bool IsParticleSystemRunning() { return g_running; }

void OpenParticleScriptPackage(lua_State* state) {
  if (state != nullptr) ++g_packagesOpened;
}

int ParticleScriptPackagesOpened() { return g_packagesOpened; }

}  // namespace crv
