#pragma once
// Start and stop of the particle system, and its script package. Main thread only.
// The stand-in records the calls (StandIn/EngineRecorder.h) and keeps whether the system runs.

struct lua_State;

namespace crv {

// Creates the particle system's objects and hooks it into the engine's effects factory.
void StartParticleSystem();
// Frees what StartParticleSystem created; nothing when it is not running.
void StopParticleSystem();
bool IsParticleSystemRunning();
// Registers the particle script package in a new Lua state.
void OpenParticleScriptPackage(lua_State* state);

}  // namespace crv
