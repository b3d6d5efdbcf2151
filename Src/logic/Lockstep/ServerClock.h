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

// The clock in force: a test's replacement, else the process's own (both clocks on the monotonic
// clock until the engine timer reaches the logic).
ServerClock& GetServerClock();
// Replaces the clock; null restores the process's own.
void SetServerClock(ServerClock* clock);

}  // namespace logic
