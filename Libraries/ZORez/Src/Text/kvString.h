#pragma once
// kv::kvString: the system's text, UTF-16 code units with value semantics. It is a
// std::u16string (all of its construction, comparison, search and substring operations apply)
// with the framework's formatting, code-page conversion and small text utilities on top.
// Rules: narrow text is always converted with the process-wide code page (Text/CodePage.h);
// formats follow Text/Format.h; never delete a kvString through a std::u16string pointer.
// Objects are not shared between threads without the owner's lock.
#include <cstdarg>
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

#include "zorez/Text/FormatArguments.h"

namespace kv {

class kvString : public std::u16string {
 public:
  using std::u16string::basic_string;
  kvString() = default;
  // Zero-terminated wide text; null gives the empty string.
  kvString(const char16_t* text) : std::u16string(text ? text : u"") {}
  // Zero-terminated narrow text in the process-wide code page; null gives the empty string.
  explicit kvString(const char* narrow);
  kvString(const std::u16string& text) : std::u16string(text) {}
  kvString(std::u16string&& text) noexcept : std::u16string(std::move(text)) {}

  // A new string from a wide format (Text/Format.h), checked against the arguments during
  // compilation (Text/FormatArguments.h). On failure "" and an error record.
  template <class... Args>
  static kvString Format(WideFormat<Args...> format, Args... args) {
    return FormatUnchecked(format.Text(), args...);
  }
  // Formats into `out`, replacing its text.
  template <class... Args>
  static void FormatInto(kvString& out, WideFormat<Args...> format, Args... args) {
    FormatIntoUnchecked(out, format.Text(), args...);
  }
  // Formats narrow text with the narrow rules, then converts it with the process-wide code page.
  template <class... Args>
  static kvString FormatA(NarrowFormat<Args...> format, Args... args) {
    return FormatAUnchecked(format.Text(), args...);
  }
  // The same without any check (for forwarding the "..." of other printf-style functions).
  static kvString FormatUnchecked(const char16_t* format, ...);
  static void FormatIntoUnchecked(kvString& out, const char16_t* format, ...);
  static kvString FormatAUnchecked(const char* format, ...);
  // Replaces this text by the formatted one; false (text "" and an error record) on failure:
  // a result longer than kMaxFormattedLength units, or a format the formatter refuses.
  bool FormatV(const char16_t* format, va_list args);
  bool FormatAV(const char* format, va_list args);

  // Terminated characters; valid until the string changes.
  const char16_t* CStr() const { return c_str(); }
  // Narrow copy in the process-wide code page.
  std::string ToNarrow() const;
  // Zero-terminated narrow text (process-wide code page) to wide; null gives "".
  static kvString FromNarrow(const char* narrow) { return kvString(narrow); }
  // UTF-8 <-> kvString, for paths and other text at the operating system's boundary.
  std::string ToUtf8() const;
  static kvString FromUtf8(std::string_view utf8);

  // Case conversion of the whole text, in place, by the Unicode case tables.
  kvString& MakeLower();
  kvString& MakeUpper();
  // Removes leading and trailing characters that are in `set`.
  kvString& Trim(std::u16string_view set);
  // The next token from `position` (see the .cpp for the rules); "" when there is none left.
  // With invert false `set` holds separators, with invert true the token's own characters.
  void Tokenize(kvString& token, std::u16string_view set, size_t& position, bool invert = false) const;
  // Inserts zero-terminated text; a position beyond the end throws std::out_of_range.
  kvString& Insert(size_t position, const char16_t* text);

  // "=", line feed, carriage return and "%" become "%" and two upper-case hex digits.
  static kvString HexEncode(std::u16string_view text);
  // Undoes HexEncode; stops decoding at the first "%" not followed by two upper-case hex digits.
  static kvString HexDecode(std::u16string_view text);
};

// The class part of a qualified method name: "app::MainProcess::Initialize" gives "MainProcess",
// "logic::Combat::Start" gives "logic::Combat" (a namespace of up to three letters is dropped).
std::string ExtractClassName(std::string_view qualifiedName);

// Lets test frameworks and diagnostics print the text (as UTF-8).
void PrintTo(const kvString& text, std::ostream* os);

}  // namespace kv

template <>
struct std::hash<kv::kvString> : std::hash<std::u16string> {};
