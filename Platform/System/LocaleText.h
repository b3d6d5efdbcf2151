#pragma once
// Dates, times and number grouping in the user's locale (the environment's LC_TIME and
// LC_NUMERIC, as the C library reads them), for the texts the interface shows.
// Rules: any thread; nothing changes the process's global locale.
#include <string>

#include "platform/System/Clock.h"

namespace platform {

// What the user's locale says about grouping the digits of an integer.
struct LocaleNumberFormat {
  // Thousands separator (UTF-8); empty when the locale groups no digits.
  std::string thousandsSeparator;
  // Where the sign goes: 1 = "-1" (the only order the C library can name for integers).
  int negativeOrder = 1;
};

// The user's number format; false when the locale cannot be read.
bool UserNumberFormat(LocaleNumberFormat* format);

// The date in the user's locale, short (numeric) or long (with the month's name), UTF-8; empty when
// the locale cannot format it.
std::string FormatUserDate(const LocalTime& time, bool longForm);
// The time of day in the user's locale, with or without seconds, UTF-8; empty on failure.
std::string FormatUserTime(const LocalTime& time, bool withSeconds);

}  // namespace platform
