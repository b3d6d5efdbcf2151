#pragma once
// The texts the statistics controls show: a statistics date as the user's short date, and a
// localised pattern with one "%s" filled (the pattern is never used as a format).
// Rules: main thread (the localisation tables are any thread's, the callers are windows).
#include "online/Statistics/gsStatData.h"
#include "zorez/Text/kvString.h"

// The date in the user's locale, short form; empty for a date the locale cannot format.
kv::kvString StatShortDate(const gs::StatData::CalendarDate& date);
// The localised text of the key with its first "%s" replaced by the value.
kv::kvString LocalizedWith(const char16_t* key, const kv::kvString& value);
