/*
 * Passes the wait to the standard library, which may overrun.
 */
#include "platform/System/Sleep.h"

#include <chrono>
#include <thread>

namespace platform {

void SleepMilliseconds(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace platform
