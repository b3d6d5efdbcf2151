/*
 * Turns a statistics calendar date into a platform local time, field by field, and has it
 * formatted; separately, puts one value into a localised pattern.
 */
#include "ui/Multiplayer/StatTexts.h"

#include "app/Localization/Localization.h"
#include "platform/System/Clock.h"
#include "zorez/Text/Placeholder.h"

kv::kvString StatShortDate(const gs::StatData::CalendarDate& date) {
  platform::LocalTime time;
  time.year = date.year;
  time.month = date.month;
  time.day = date.day;
  time.dayOfWeek = date.dayOfWeek;
  time.hour = date.hour;
  time.minute = date.minute;
  time.second = date.second;
  time.milliseconds = date.milliseconds;
  kv::kvString text;
  app::FormatDateTime(text, time, 0, kv::kvString(u" / "));
  return text;
}

kv::kvString LocalizedWith(const char16_t* key, const kv::kvString& value) {
  // Localising comes first, so the placeholder is sought in the translated pattern.
  return kv::FillFirstPlaceholder(app::Localize(kv::kvString(key)), value);
}
