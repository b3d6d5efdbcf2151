#pragma once
// The localisation tables: every text the user sees is looked up by key in one process-wide table,
// filled on first use from the text files under "Data/Local" (through the resource manager). The
// files also name the code page of the game's narrow texts ("APP_CODEPAGE") and the interface
// language ("APP_LANG"), which turns resource paths of the base language "ru" into those of the
// installed one. The same group formats dates, times and numbers in the user's locale.
//
// Rules:
// - Any thread: every table operation and path translation holds the one localisation lock.
// - A returned text is a reference into the table, valid for the rest of the run: entries are only
//   added after loading, never changed or removed.
// - File format: lines "KEY<tab>text"; key trimmed of blanks and "=", text of blanks; lines
//   without a tab, and keys that are empty or begin with "#" or ";", are skipped; "\n" and "\t"
//   (backslash sequences) in a text become a line break and a tab; a later key replaces an earlier.
// - The files may declare their code page once: the first declaration that differs from the
//   current code page becomes current and the loading starts again; a later, conflicting
//   declaration is logged and ignored, so loading always ends.
#include <cstdint>
#include <string>

#include "zorez/Text/kvString.h"

namespace platform {
struct LocalTime;
}

namespace app {

// The folder whose "*.txt" files (sub-folders included) hold the tables.
inline constexpr const char16_t* kLocalizationFolder = u"Data/Local";

// The text of a key. A missing key is entered with itself as text (so it is reported once) and,
// with `logMissing`, reported as "Unknown resource: '<key>'".
const kv::kvString& Localize(const kv::kvString& key, bool logMissing = true);
// Localize of a narrow key (converted with the current code page), reporting a missing key.
const kv::kvString& LocalizeNarrow(const char* key);
// A text beginning with "$" is a key: its text. Any other text is returned as it is.
kv::kvString LocalizeIfKey(const kv::kvString& text);

// Reads every localisation file once (later calls do nothing).
void LoadLocalizationTables();
// Enters the lines of one file; a file that cannot be opened is skipped.
void LoadLocalizationFile(const kv::kvString& name);
// Enters the lines of a file's text (already widened).
void ParseLocalizationText(const std::u16string& text);

// Turns a resource path of the base language into the installed language's: when "APP_LANG" is
// not "ru", the path is lower-cased and "\ru\", "/ru/" and "_ru." become the language's forms.
// Returns `path`, changed in place.
kv::kvString& LocalizePath(kv::kvString& path);

// Forgets the table, the loaded flag and the language paths (tests; a new language).
void ResetLocalization();

// Date and time formatting in the user's locale.
inline constexpr uint32_t kDateShort = 0x1;
inline constexpr uint32_t kDateLong = 0x2;
inline constexpr uint32_t kTimeNoSeconds = 0x2;

// The date (kDateShort or kDateLong) or time (0 or kTimeNoSeconds) of `time`; empty on failure.
kv::kvString& FormatDate(kv::kvString& out, const platform::LocalTime& time, uint32_t flags);
kv::kvString& FormatTime(kv::kvString& out, const platform::LocalTime& time, uint32_t flags);
// kind 0 short date, 1 long date, 2 time without seconds, 3 "date<separator>time",
// 4 "time<separator>date"; the separator is left out when a part is empty; other kinds give "".
kv::kvString& FormatDateTime(kv::kvString& out, const platform::LocalTime& time, int32_t kind,
                             const kv::kvString& separator);

// How FormatNumber groups digits: the thousands separator (at most 3 characters) and the order of
// the minus sign (0 "(1)", 1 "-1", 2 "- 1", 3 "1-", 4 "1 -").
struct NumberFormat {
  kv::kvString thousandsSeparator = u" ";
  int32_t negativeOrder = 1;
};
// The user's locale's number format (a space and order 1 where it names none).
NumberFormat UserNumberFormat();
// A decimal integer text ("-1234567") grouped by threes: "-1 234 567". "~" when the text is not a
// decimal integer.
kv::kvString& FormatNumber(kv::kvString& out, const kv::kvString& number, const NumberFormat& format);
kv::kvString& FormatNumber(kv::kvString& out, const kv::kvString& number);
kv::kvString& FormatInt(kv::kvString& out, int32_t value);
kv::kvString& FormatUInt(kv::kvString& out, uint32_t value);

}  // namespace app
