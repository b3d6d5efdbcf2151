#pragma once
// The display's own random source, for effects that only show things (explosion turns, debris
// directions, the push of a destroyed thing). It never touches the battle's generator, so what it
// draws cannot change the simulation.
// Rules: main thread and the logic thread's command building may both draw; guarded by a lock.
#include <cstdint>

namespace dsp {

// A number in [0, 1).
float DisplayRandomUnit();
// A whole number from 0 to 32767.
int32_t DisplayRandom15();
// Starts the source again from the seed (tests that need a known sequence).
void SeedDisplayRandom(uint32_t seed);
// The source's whole state, and the source put back to one (a saved game's display goes on
// drawing what it would have drawn).
uint32_t DisplayRandomState();
void RestoreDisplayRandom(uint32_t state);

}  // namespace dsp
