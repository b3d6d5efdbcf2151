// The particle system's script package, opened in the engine's script state: the constant
// "EPT_SOUND" and the function PS_enableFogShaders.
#include <lua.hpp>

#include <atomic>

#include "engine/Particles/ParticleSystem.h"
#include "engine/Particles/tPS_main.h"

namespace crv {

namespace {

// The effect type of a sound emitter.
constexpr int kEffectTypeSound = 0;

std::atomic<int> g_packagesOpened{0};

// PS_enableFogShaders(): turns fog on in the particle batch shaders (nothing without a root).
int EnableFogShaders(lua_State*) {
  PS_enableFogShaders();
  return 0;
}

}  // namespace

void OpenParticleScriptPackage(lua_State* state) {
  if (state == nullptr) return;
  lua_pushnumber(state, kEffectTypeSound);
  lua_setglobal(state, "EPT_SOUND");
  lua_register(state, "PS_enableFogShaders", EnableFogShaders);
  ++g_packagesOpened;
}

int ParticleScriptPackagesOpened() { return g_packagesOpened.load(); }

}  // namespace crv
