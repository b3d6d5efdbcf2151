#pragma once
// Start and stop of the particle system, and its script package. Main thread only.
// The stand-in keeps whether the system runs and counts the states its package was opened in.

struct lua_State;

namespace crv {

// Creates the particle system's objects and hooks it into the engine's effects factory.
void StartParticleSystem();
// Frees what StartParticleSystem created; nothing when it is not running.
void StopParticleSystem();
bool IsParticleSystemRunning();
// Registers the particle script package in a new Lua state.
void OpenParticleScriptPackage(lua_State* state);
// How many Lua states the package was opened in (diagnostics and tests).
int ParticleScriptPackagesOpened();

}  // namespace crv
