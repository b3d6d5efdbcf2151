#pragma once
// The console command "particles": which batch shaders exist from the start, in what order, and
// before which of them the model particles are drawn (the render point index, PS_RenderPoint.h).
//   particles preload <shader> <texture>   registers the pair and counts the line
//   particles reset_config                 the count starts again at 0
//   particles set_render_point             the render point index becomes the count
// Sub-commands compare with letter case; anything else, and any line while the particles service
// is not active, fails and changes nothing.
// Rules: main thread.
#include <cstdint>

namespace kv {
class kvConsoleArgs;
}

namespace crv {

inline constexpr const char16_t* kParticlesCommandHelp =
    u"Particles configurator\nSyntax: particles preload <shader> <texture>";

// Registers "particles" with the console; called once at start-up (the program's main).
void RegisterParticlesCommand();
// The command's handler (word 0 is the command name).
bool ParticlesCommand(const kv::kvConsoleArgs& arguments);

// The count of "preload" lines since the start or the last "reset_config" (tests put it back).
int32_t PS_PreloadCounter();
void PS_SetPreloadCounter(int32_t count);

}  // namespace crv
