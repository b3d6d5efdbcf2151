#pragma once
// Sleeping: what a thread's loop needs to pace itself, without reading any clock.
#include <cstdint>

namespace platform {

// Blocks the calling thread for at least the given time (real time, never the injected clock).
void SleepMilliseconds(uint32_t ms);

}  // namespace platform
