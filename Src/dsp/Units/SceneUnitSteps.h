#pragma once
// The clock of the scene units' commands (dsp/Commands/FLCommands.h): the engine's game time in
// whole milliseconds, which the dispatcher installs while it runs; and how a scene unit's item
// follows the ground on a trajectory.
// Rules: the clock on any thread (the logic thread stamps new commands with it); the ground
// following on the main thread.
#include <cstdint>

namespace dsp {

class TrajectoryBase;

// The engine's game time (GetTimeSeconds(false)) x 1000, truncated; the int32 range's ends beyond
// it.
int32_t SceneUnitClockMs();

// How a scene unit's item follows the ground on the trajectory: the unit prototype's first
// state's way when the path moves on the terrain, else as placed (2); -1 (leave it) for a
// prototype without states.
int32_t SceneUnitLandOrientation(const TrajectoryBase& trajectory, int32_t unitPrototype);

}  // namespace dsp
