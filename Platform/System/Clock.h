#pragma once
// Time for the whole program comes through one injectable clock, so that tests can drive it: its
// monotonic part (platform/System/MonotonicClock.h) and the wall clock on top of it.
// Rules: the clock in force is process-wide; SetClock is for tests and start-up only.
#include <cstdint>

#include "platform/System/MonotonicClock.h"
#include "platform/System/Sleep.h"

namespace platform {

struct LocalTime {
  int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, milliseconds = 0;
  int32_t dayOfWeek = 0;  // 0 = Sunday
};

class Clock : public MonotonicClock {
 public:
  // Wall-clock time in the user's local time zone.
  virtual LocalTime Now() = 0;
  // Seconds since 1970-01-01 UTC.
  virtual int64_t UnixTime() = 0;
};

// The clock in force (the system clock unless a test replaced it).
Clock& GetClock();
// Replaces the clock in force; null restores the system clock. Not thread-safe against readers.
void SetClock(Clock* clock);

}  // namespace platform
