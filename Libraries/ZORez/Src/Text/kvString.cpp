#include "zorez/Text/kvString.h"

#include <clocale>
#include <cwctype>
#include <locale.h>
#include <ostream>
#include <stdexcept>

#include "platform/System/Utf.h"
#include "zorez/Text/CodePage.h"
#include "zorez/Text/Format.h"
#include "zorez/Text/NumberText.h"
#include "zorez/Text/TextErrors.h"

namespace kv {
namespace {

void ReportFormatFailure(FormatStatus status) {
  if (status == FormatStatus::TooLong) {
    ReportTextError(kvString::Format(u"kv::kvString::FormatV: formatted text longer than %u units",
                                     static_cast<unsigned>(kMaxFormattedLength)));
  } else if (status == FormatStatus::BadFormat) {
    ReportTextError(u"kv::kvString::FormatV: invalid format");
  }
}

// The C.UTF-8 locale's case tables cover all of Unicode whatever the user's locale.
locale_t UnicodeLocale() {
  static const locale_t locale = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return l ? l : newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
  }();
  return locale;
}

template <class Convert>
void ConvertCase(std::u16string& text, Convert convert) {
  const locale_t locale = UnicodeLocale();
  for (char16_t& c : text) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;  // surrogate halves have no case
    if (c < 0x80) {
      c = static_cast<char16_t>(convert(static_cast<wint_t>(c), locale));
      continue;
    }
    if (!locale) continue;
    const wint_t converted = convert(static_cast<wint_t>(c), locale);
    if (converted <= 0xFFFF) c = static_cast<char16_t>(converted);
  }
}

bool IsUpperHexDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'); }

}  // namespace

kvString::kvString(const char* narrow) {
  if (narrow && *narrow) assign(NarrowToWide(narrow));
}

kvString kvString::FormatUnchecked(const char16_t* format, ...) {
  kvString out;
  va_list args;
  va_start(args, format);
  out.FormatV(format, args);
  va_end(args);
  return out;
}

void kvString::FormatIntoUnchecked(kvString& out, const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  out.FormatV(format, args);
  va_end(args);
}

kvString kvString::FormatAUnchecked(const char* format, ...) {
  kvString out;
  va_list args;
  va_start(args, format);
  out.FormatAV(format, args);
  va_end(args);
  return out;
}

bool kvString::FormatV(const char16_t* format, va_list args) {
  const FormatStatus status = FormatWideV(*this, format, args);
  ReportFormatFailure(status);
  return status == FormatStatus::Ok;
}

bool kvString::FormatAV(const char* format, va_list args) {
  std::string narrow;
  const FormatStatus status = FormatNarrowV(narrow, format, args);
  ReportFormatFailure(status);
  assign(NarrowToWide(narrow));
  return status == FormatStatus::Ok;
}

std::string kvString::ToNarrow() const { return WideToNarrow(*this); }
std::string kvString::ToUtf8() const { return platform::ToUtf8(*this); }
kvString kvString::FromUtf8(std::string_view utf8) { return kvString(platform::FromUtf8(utf8)); }

kvString& kvString::MakeLower() {
  ConvertCase(*this, [](wint_t c, locale_t l) { return l ? towlower_l(c, l) : std::towlower(c); });
  return *this;
}

kvString& kvString::MakeUpper() {
  ConvertCase(*this, [](wint_t c, locale_t l) { return l ? towupper_l(c, l) : std::towupper(c); });
  return *this;
}

kvString& kvString::Trim(std::u16string_view set) {
  const size_t first = find_first_not_of(set);
  if (first == npos) {
    clear();
    return *this;
  }
  const size_t last = find_last_not_of(set);
  assign(substr(first, last - first + 1));
  return *this;
}

// Runs of separators are skipped, so an empty token is never returned before the end; the
// position moves behind the character that ended the token.
void kvString::Tokenize(kvString& token, std::u16string_view set, size_t& position, bool invert) const {
  while (position < size()) {
    const size_t stop = invert ? find_first_not_of(set, position) : find_first_of(set, position);
    if (stop == position) {
      ++position;
      continue;
    }
    if (stop == npos) {
      token.assign(substr(position));
      position = size();
    } else {
      token.assign(substr(position, stop - position));
      position = stop + 1;
    }
    return;
  }
  token.clear();
}

kvString& kvString::Insert(size_t position, const char16_t* text) {
  if (position > size()) throw std::out_of_range("basic_string");
  insert(position, text ? text : u"");
  return *this;
}

kvString kvString::HexEncode(std::u16string_view text) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  kvString out;
  out.reserve(text.size());
  for (char16_t c : text) {
    if (c == u'=' || c == u'\n' || c == u'\r' || c == u'%') {
      out.push_back(u'%');
      out.push_back(kDigits[(c >> 4) & 0xF]);
      out.push_back(kDigits[c & 0xF]);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

kvString kvString::HexDecode(std::u16string_view text) {
  kvString out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == u'%' && text.size() - i >= 3) {
      if (!IsUpperHexDigit(text[i + 1]) || !IsUpperHexDigit(text[i + 2])) {
        out.append(text.substr(i));  // decoding stops here
        return out;
      }
      out.push_back(static_cast<char16_t>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2])));
      i += 3;
      continue;
    }
    out.push_back(text[i++]);
  }
  return out;
}

std::string ExtractClassName(std::string_view name) {
  const size_t first = name.find("::");
  if (first != std::string_view::npos && first <= 3) name.remove_prefix(first + 2);
  const size_t last = name.rfind("::");
  if (last != std::string_view::npos) name = name.substr(0, last);
  return std::string(name);
}

void PrintTo(const kvString& text, std::ostream* os) { *os << '"' << text.ToUtf8() << '"'; }

}  // namespace kv
