#pragma once
// The clock of the scene units' commands (dsp/Commands/FLCommands.h): the engine's game time in
// whole milliseconds, which the dispatcher installs while it runs.
// Rules: any thread (the logic thread stamps new commands with it).
#include <cstdint>

namespace dsp {

// The engine's game time (GetTimeSeconds(false)) x 1000, truncated; the int32 range's ends beyond
// it.
int32_t SceneUnitClockMs();

}  // namespace dsp
