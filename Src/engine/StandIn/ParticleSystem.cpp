#include "engine/Particles/ParticleSystem.h"

#include "engine/StandIn/EngineRecorder.h"

namespace crv {
namespace {
bool g_running = false;
}  // namespace

void StartParticleSystem() {
  recorder::Record(recorder::Call("StartParticleSystem"));
  g_running = true;
}

void StopParticleSystem() {
  recorder::Record(recorder::Call("StopParticleSystem"));
  g_running = false;
}

bool IsParticleSystemRunning() { return g_running; }

void OpenParticleScriptPackage(lua_State* state) {
  recorder::Record(recorder::Call("OpenParticleScriptPackage", {state ? "state" : "null"}));
}

}  // namespace crv
