#pragma once
// The engine timer lives for the whole process, and what a test leaves on it reaches every later
// test: a fixed frame rate never turned off makes the next frames' real time 1/rate a frame while
// the framework clock runs on, so the real total drifts from the clock by any amount (seconds
// below 0 after frames of a clock since process start). A test that reads the timer starts it as
// the program does: a new timer (real and game clocks at 0, no fixed rate, no frame limit, its
// embedded clock restarted) on framework times at 0. Main thread.
#include "engine/Core/Timer.h"
#include "engine/Core/Timer_DX9.h"
#include "platform/D3D9/FrameworkTimes.h"

namespace test {

inline void StartFreshEngineTimer() {
  platform::SetFrameworkTimes({});
  static_cast<crv::Timer_DX9&>(*crv::getEngineTimer()) = crv::Timer_DX9();
}

}  // namespace test
