/*
 * Copies the platform clock's local time into the record of 16-bit fields.
 */
#include "app/Process/LocalClock.h"

#include "platform/System/Clock.h"

namespace app {

LocalClockTime LocalTimeNow() {
  // One reading serves every field: separate readings around midnight could pair the old day with
  // the new hour.
  const platform::LocalTime now = platform::GetClock().Now();
  LocalClockTime t;
  t.year = static_cast<uint16_t>(now.year);
  t.month = static_cast<uint16_t>(now.month);
  t.dayOfWeek = static_cast<uint16_t>(now.dayOfWeek);
  t.day = static_cast<uint16_t>(now.day);
  t.hour = static_cast<uint16_t>(now.hour);
  t.minute = static_cast<uint16_t>(now.minute);
  t.second = static_cast<uint16_t>(now.second);
  t.milliseconds = static_cast<uint16_t>(now.milliseconds);
  return t;
}

}  // namespace app
