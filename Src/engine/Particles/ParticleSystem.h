#pragma once
// The particle system's engine binding: start and stop by the particles service, the particle
// part of a saved game, and the few entry points of the display layer; and the particle script
// package. PS_Startup makes the binding (tPS_interface.h), which owns the root and drives it from
// the engine's events, installs the effect interface in the engine, connects the particle
// system's log sinks to the framework log, renews the effects factory's particle ids, makes the
// render point (PS_RenderPoint.h) and registers the PhysX particle handler.
// Rules: main thread. Every entry point does nothing without a root unless it says otherwise.
#include <cstdint>

struct lua_State;

namespace kv {
class Archive;
}

namespace crv {

// Called by crv::ParticlesSubsystem once the engine runs; a second call does nothing.
void PS_Startup();
// Undoes PS_Startup: the model cache emptied, the render point deleted, the engine's default
// effect interface put back (which deletes the particle system's), the binding with its root
// deleted, the PhysX handler removed. Nothing when not started.
void PS_Shutdown();

// The root's time-scale factor: k, or 2^-23 when k is not above 0.
void PS_SetTimeScale(float k);

// The particle part of the display layer's saved game, after the engine scene (which holds the
// effect nodes). Saving: the size (int32) and the root's state bytes. Loading: a size below 0 or
// above the bytes left fails the archive; state bytes that do not load log "PS:Error load" and
// relink nothing; a loaded state puts the unfinished effects back on their effect nodes.
void PS_SerializeState(kv::Archive& ar);

// Registers the particle script package in a new Lua state: the constant "EPT_SOUND" (0) and the
// function PS_enableFogShaders (no arguments, no result).
void OpenParticleScriptPackage(lua_State* state);
// How many Lua states the package was opened in (diagnostics and tests).
int ParticleScriptPackagesOpened();

}  // namespace crv
