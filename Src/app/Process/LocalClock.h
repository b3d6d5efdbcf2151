#pragma once
// app::LocalTimeNow: the wall-clock time in the user's time zone, in the layout of the Windows
// local-time record that saved games store (eight 16-bit fields), read from the program's one
// injectable clock. For layers that may not reach the clock itself (the logic): it is no battle
// state. Any thread.
#include <cstdint>

namespace app {

struct LocalClockTime {
  uint16_t year = 0;
  uint16_t month = 0;  // 1 to 12
  uint16_t dayOfWeek = 0;  // 0 = Sunday
  uint16_t day = 0;
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  uint16_t milliseconds = 0;
};

LocalClockTime LocalTimeNow();

}  // namespace app
