#include "platform/System/LocaleText.h"

#include <langinfo.h>
#include <locale.h>
#include <time.h>

#include <string>

namespace platform {
namespace {

// The user's locale for one query, freed at the end of it.
class UserLocale {
 public:
  UserLocale() : m_locale(newlocale(LC_TIME_MASK | LC_NUMERIC_MASK, "", static_cast<locale_t>(0))) {
    // An environment naming a locale that is not installed: fall back to the C locale.
    if (!m_locale) m_locale = newlocale(LC_TIME_MASK | LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
  }
  ~UserLocale() {
    if (m_locale) freelocale(m_locale);
  }
  UserLocale(const UserLocale&) = delete;
  UserLocale& operator=(const UserLocale&) = delete;
  locale_t get() const { return m_locale; }

 private:
  locale_t m_locale;
};

std::string Format(const LocalTime& time, const char* format, locale_t locale) {
  struct tm parts {};
  parts.tm_year = time.year - 1900;
  parts.tm_mon = time.month - 1;
  parts.tm_mday = time.day;
  parts.tm_hour = time.hour;
  parts.tm_min = time.minute;
  parts.tm_sec = time.second;
  parts.tm_wday = time.dayOfWeek;
  parts.tm_isdst = -1;
  char buffer[256];
  const size_t length = strftime_l(buffer, sizeof buffer, format, &parts, locale);
  return std::string(buffer, length);
}

}  // namespace

bool UserNumberFormat(LocaleNumberFormat* format) {
  UserLocale locale;
  if (!locale.get() || !format) return false;
  const char* separator = nl_langinfo_l(THOUSEP, locale.get());
  format->thousandsSeparator = separator ? separator : "";
  format->negativeOrder = 1;
  return true;
}

std::string FormatUserDate(const LocalTime& time, bool longForm) {
  UserLocale locale;
  if (!locale.get()) return {};
  // The C library names no long date form: the day, the month's name and the year.
  return Format(time, longForm ? "%A, %e %B %Y" : nl_langinfo_l(D_FMT, locale.get()), locale.get());
}

std::string FormatUserTime(const LocalTime& time, bool withSeconds) {
  UserLocale locale;
  if (!locale.get()) return {};
  return Format(time, withSeconds ? nl_langinfo_l(T_FMT, locale.get()) : "%H:%M", locale.get());
}

}  // namespace platform
