// Dates, times and numbers for the interface, in the user's locale.
#include <algorithm>

#include "app/Localization/Localization.h"
#include "platform/System/LocaleText.h"
#include "platform/System/Clock.h"

namespace app {

kv::kvString& FormatDate(kv::kvString& out, const platform::LocalTime& time, uint32_t flags) {
  out = kv::kvString::FromUtf8(platform::FormatUserDate(time, (flags & kDateLong) != 0));
  return out;
}

kv::kvString& FormatTime(kv::kvString& out, const platform::LocalTime& time, uint32_t flags) {
  // kTimeNoSeconds has the same value as kDateLong, 0x2, so a flag means something only to its own
  // function. The test is inverted here: 0 asks for seconds.
  out = kv::kvString::FromUtf8(platform::FormatUserTime(time, (flags & kTimeNoSeconds) == 0));
  return out;
}

kv::kvString& FormatDateTime(kv::kvString& out, const platform::LocalTime& time, int32_t kind,
                             const kv::kvString& separator) {
  kv::kvString date, clock;
  switch (kind) {
    case 0: return FormatDate(out, time, kDateShort);
    case 1: return FormatDate(out, time, kDateLong);
    case 2: return FormatTime(out, time, kTimeNoSeconds);
    case 3:
    case 4:
      FormatDate(date, time, kDateShort);
      FormatTime(clock, time, kTimeNoSeconds);
      if (date.empty() || clock.empty()) {
        // At least one part is empty, so the sum is just the other one and the order of kind 4
        // needs no separate case.
        out = date + clock;
      } else {
        out = kind == 3 ? date + separator + clock : clock + separator + date;
      }
      return out;
    default:
      out.clear();
      return out;
  }
}

NumberFormat UserNumberFormat() {
  NumberFormat format;
  platform::LocaleNumberFormat locale;
  // A locale without a thousands separator is ignored as a whole: its negative order is not taken
  // either, and both defaults stay.
  if (platform::UserNumberFormat(&locale) && !locale.thousandsSeparator.empty()) {
    format.thousandsSeparator = kv::kvString::FromUtf8(locale.thousandsSeparator).substr(0, 3);
    format.negativeOrder = locale.negativeOrder;
  }
  return format;
}

kv::kvString& FormatNumber(kv::kvString& out, const kv::kvString& number, const NumberFormat& format) {
  const bool negative = !number.empty() && number[0] == u'-';
  const std::u16string_view digits = std::u16string_view(number).substr(negative ? 1 : 0);
  // An empty text and a lone "-" have no digits and end as "~".
  bool valid = !digits.empty();
  for (char16_t c : digits) valid = valid && c >= u'0' && c <= u'9';
  if (!valid) {
    out = u"~";
    return out;
  }
  // No leading zeros: "007" is 7, and "0" stays.
  const size_t first = std::min(digits.find_first_not_of(u'0'), digits.size() - 1);
  // For "000" the search finds nothing and the minimum picks the last index, 2, so one zero
  // remains.
  const std::u16string_view significant = digits.substr(first);
  // Built apart from out, because significant still points into number; this lets a caller pass
  // the same string for both.
  kv::kvString grouped;
  for (size_t i = 0; i < significant.size(); ++i) {
    // A separator goes in where a multiple of three digits remains: "1234567" gets one at i = 1
    // and i = 4. Without i > 0, "123456" would begin with one.
    if (i > 0 && (significant.size() - i) % 3 == 0) grouped += format.thousandsSeparator.substr(0, 3);
    grouped += significant[i];
  }
  if (!negative) {
    out = grouped;
    return out;
  }
  switch (format.negativeOrder) {
    case 0: out = u"(" + grouped + u")"; break;
    case 2: out = u"- " + grouped; break;
    case 3: out = grouped + u"-"; break;
    case 4: out = grouped + u" -"; break;
    default: out = u"-" + grouped; break;
  }
  return out;
}

kv::kvString& FormatNumber(kv::kvString& out, const kv::kvString& number) {
  return FormatNumber(out, number, UserNumberFormat());
}

kv::kvString& FormatInt(kv::kvString& out, int32_t value) {
  // The sign is handled as text, so the lowest value, -2147483648, is never negated and cannot
  // overflow.
  return FormatNumber(out, kv::kvString::Format(u"%d", value));
}

kv::kvString& FormatUInt(kv::kvString& out, uint32_t value) {
  return FormatNumber(out, kv::kvString::Format(u"%u", value));
}

}  // namespace app
