#pragma once
// Start and stop of the particle system, and its script package. Main thread only.
// The stand-in keeps whether the system runs; the script package (ParticleScriptPackage.cpp)
// counts the states it was opened in.

struct lua_State;

namespace crv {

// Creates the particle system's objects and hooks it into the engine's effects factory.
void StartParticleSystem();
// Frees what StartParticleSystem created; nothing when it is not running.
void StopParticleSystem();
bool IsParticleSystemRunning();
// Registers the particle script package in a new Lua state: the constant "EPT_SOUND" (0) and the
// function PS_enableFogShaders (no arguments, no result).
void OpenParticleScriptPackage(lua_State* state);
// How many Lua states the package was opened in (diagnostics and tests).
int ParticleScriptPackagesOpened();

}  // namespace crv
