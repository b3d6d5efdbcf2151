#pragma once
// Time for the whole program comes through one injectable clock, so that tests can drive it.
// Rules: the clock in force is process-wide; SetClock is for tests and start-up only.
#include <cstdint>

#include "platform/System/Sleep.h"

namespace platform {

struct LocalTime {
  int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, milliseconds = 0;
  int32_t dayOfWeek = 0;  // 0 = Sunday
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic milliseconds since an arbitrary start; never goes back.
  virtual uint64_t Milliseconds() = 0;
  // Monotonic microseconds since the same start.
  virtual uint64_t Microseconds() = 0;
  // Wall-clock time in the user's local time zone.
  virtual LocalTime Now() = 0;
  // Seconds since 1970-01-01 UTC.
  virtual int64_t UnixTime() = 0;
};

// The clock in force (the system clock unless a test replaced it).
Clock& GetClock();
// Replaces the clock in force; null restores the system clock. Not thread-safe against readers.
void SetClock(Clock* clock);

// Shorthands for the clock in force.
inline uint64_t Milliseconds() { return GetClock().Milliseconds(); }
inline uint64_t Microseconds() { return GetClock().Microseconds(); }

}  // namespace platform
