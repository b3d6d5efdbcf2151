#pragma once
// logic::ServerClock: the game server's two clocks and its sleep behind one interface, so that
// tests drive time by hand and never wait. The real clock counts wall-clock seconds (the wait for
// clients); the step clock counts the seconds the battle's steps are measured in.
// Rules: logic thread only. The clock in force is process-wide; SetServerClock is for tests.
#include <cstdint>

namespace logic {

class ServerClock {
 public:
  virtual ~ServerClock() = default;
  // Wall-clock seconds since an arbitrary start.
  virtual double RealSeconds() = 0;
  // Step-clock seconds since an arbitrary start.
  virtual double StepSeconds() = 0;
  // Suspends the calling thread for the milliseconds.
  virtual void Sleep(uint32_t milliseconds) = 0;
};

// The clock in force: a test's replacement, else the process's own: the real clock on the
// monotonic clock, the step clock on the installed step source (SetStepClockSource), else on the
// monotonic clock too.
ServerClock& GetServerClock();
// Replaces the clock; null restores the process's own.
void SetServerClock(ServerClock* clock);
// The seconds the process's own step clock reads (the program gives the engine's game time, as
// its frames publish it, so that the battle stops with the engine timer and a scene's skip
// steps with its frames); null goes back to the monotonic clock. Set before the logic thread
// starts.
using StepClockSource = double (*)();
void SetStepClockSource(StepClockSource source);

}  // namespace logic
