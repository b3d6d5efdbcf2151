/*
 * Handles the console command by its first argument and keeps a running count of preload lines,
 * which set_render_point copies into the render point index. Configuration lines therefore act in
 * the order they are given.
 */
#include "engine/Particles/PS_ParticlesCommand.h"

#include "engine/Particles/PS_RenderPoint.h"
#include "engine/Particles/ParticlesService.h"
#include "engine/Particles/tPS_main.h"
#include "zorez/Console/kvConsole.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace crv {

namespace {

int32_t g_preloads = 0;

// A service that is not registered counts as inactive.
bool ServiceActive() {
  const ParticlesService* service = kv::SubsystemRegistry::Find<ParticlesService>();
  return service != nullptr && service->IsParticlesActive();
}

}  // namespace

int32_t PS_PreloadCounter() { return g_preloads; }
void PS_SetPreloadCounter(int32_t count) { g_preloads = count; }

bool ParticlesCommand(const kv::kvConsoleArgs& arguments) {
  if (!ServiceActive()) return false;
  const kv::kvString& sub = arguments.Word(1);
  if (sub == u"preload") {
    // The line counts whether or not the pair registers: the count is the line's place.
    ++g_preloads;
    PS_RegisterShader(arguments.Word(2).c_str(), arguments.Word(3).c_str());
    return true;
  }
  if (sub == u"reset_config") {
    g_preloads = 0;
    return true;
  }
  if (sub == u"set_render_point") {
    // The index is a snapshot: after two preloads it becomes 2, and a third preload raises the
    // count to 3 but leaves the index alone.
    PS_SetRenderPointIndex(g_preloads);
    return true;
  }
  return false;
}

void RegisterParticlesCommand() {
  kv::kvConsole::getInstance()->RegisterCommand(u"particles", kParticlesCommandHelp, &ParticlesCommand);
}

}  // namespace crv
