#pragma once
// Elapsed real time only: the monotonic part of the injectable clock (platform/System/Clock.h),
// for code that may measure intervals but must not read the date or time of day (the logic).
// Rules: the clock in force is process-wide; SetMonotonicClock is for tests only.
#include <cstdint>

namespace platform {

class MonotonicClock {
 public:
  virtual ~MonotonicClock() = default;
  // Monotonic milliseconds since an arbitrary start; never goes back.
  virtual uint64_t Milliseconds() = 0;
  // Monotonic microseconds since the same start.
  virtual uint64_t Microseconds() = 0;
};

// The monotonic clock in force: a test's replacement, else the clock in force.
MonotonicClock& GetMonotonicClock();
// Replaces the monotonic time alone (a test that may not see the wall clock); null removes the
// replacement. Not thread-safe against readers.
void SetMonotonicClock(MonotonicClock* clock);

// Shorthands for the monotonic clock in force.
inline uint64_t Milliseconds() { return GetMonotonicClock().Milliseconds(); }
inline uint64_t Microseconds() { return GetMonotonicClock().Microseconds(); }

}  // namespace platform
