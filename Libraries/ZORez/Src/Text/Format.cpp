/*
 * Expands printf-style formats with one template for both character widths. Run copies literal
 * text and hands each other % sequence to Conversion, which reads flags, width, precision and size
 * into a Spec and then calls the routine that takes the value from the argument list. Numbers are
 * printed by snprintf from a rebuilt format, while text, characters and pointers are padded by
 * Pad. Output passes through length-checked helpers, and the first failure is kept in a status
 * that ends the loop and empties the result.
 */
#include "zorez/Text/Format.h"

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <vector>

#include "zorez/Text/CodePage.h"

namespace kv {
namespace {

// One field serves integers and text alike: h is stored as Short and l as Int32, and the text
// routines read those two as narrow and wide.
enum class Size { Default, Char, Short, Int32, Int64, Pointer, Narrow, Wide };

// A width or precision of -1 means that none was given, which differs from 0: "%.f" has precision
// 0, "%f" has none.
struct Spec {
  bool left = false, plus = false, space = false, alternate = false, zero = false;
  int width = -1;
  int precision = -1;
  Size size = Size::Default;
};

template <class Ch>
class Formatter {
 public:
  using String = std::basic_string<Ch>;
  using View = std::basic_string_view<Ch>;
  using Other = std::conditional_t<std::is_same_v<Ch, char>, char16_t, char>;

  // Works on its own copy of the list, so the caller's args is not advanced and the caller still
  // has to end it. The destructor ends the copy.
  Formatter(String& out, va_list args) : m_out(out) { va_copy(m_args, args); }
  ~Formatter() { va_end(m_args); }
  Formatter(const Formatter&) = delete;
  Formatter& operator=(const Formatter&) = delete;

  FormatStatus Run(const Ch* format) {
    // Cleared before the format is read, so neither the format nor a text argument may point into
    // the output string.
    m_out.clear();
    if (!format) return FormatStatus::Ok;
    const Ch* p = format;
    while (*p && m_status == FormatStatus::Ok) {
      if (*p != Ch('%')) {
        const Ch* start = p;
        while (*p && *p != Ch('%')) ++p;
        Append(View(start, static_cast<size_t>(p - start)));
        continue;
      }
      ++p;
      // Only a percent sign directly after the first is literal; "%5%" goes to Conversion and
      // fails there as unknown.
      if (*p == Ch('%')) {
        Append(View(p, 1));
        ++p;
        continue;
      }
      p = Conversion(p);
    }
    if (m_status != FormatStatus::Ok) m_out.clear();
    return m_status;
  }

 private:
  // Keeps the first failure; later ones do not replace it.
  void Fail(FormatStatus status) {
    if (m_status == FormatStatus::Ok) m_status = status;
  }

  void Append(View text) {
    if (m_status != FormatStatus::Ok) return;
    // A result of exactly kMaxFormattedLength units still passes.
    if (m_out.size() + text.size() > kMaxFormattedLength) return Fail(FormatStatus::TooLong);
    m_out.append(text);
  }
  void AppendRepeated(Ch c, size_t count) {
    if (m_status != FormatStatus::Ok) return;
    if (m_out.size() + count > kMaxFormattedLength) return Fail(FormatStatus::TooLong);
    m_out.append(count, c);
  }
  void AppendAscii(std::string_view ascii) {
    if constexpr (std::is_same_v<Ch, char>) {
      Append(ascii);
    } else {
      if (m_out.size() + ascii.size() > kMaxFormattedLength) return Fail(FormatStatus::TooLong);
      for (char c : ascii) m_out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    }
  }

  // Reads a number or "*" at p; returns the position behind it. `value` stays -1 when absent.
  const Ch* ReadCount(const Ch* p, int& value, bool& negativeStar) {
    negativeStar = false;
    if (*p == Ch('*')) {
      value = va_arg(m_args, int);
      if (value < 0) {
        negativeStar = true;
        // INT32_MIN has no positive counterpart in an int, so it becomes INT32_MAX; as a width
        // that is then refused as too long.
        value = value == INT32_MIN ? INT32_MAX : -value;
      }
      return p + 1;
    }
    if (*p < Ch('0') || *p > Ch('9')) return p;
    int64_t n = 0;
    while (*p >= Ch('0') && *p <= Ch('9')) {
      n = n * 10 + (*p - Ch('0'));
      // Clamping to one above the cap keeps the sum from overflowing however many digits follow,
      // while the value still fails the length check in Conversion.
      if (n > static_cast<int64_t>(kMaxFormattedLength)) n = kMaxFormattedLength + 1;
      ++p;
    }
    value = static_cast<int>(n);
    return p;
  }

  // Takes p just behind the percent sign and returns the position behind the conversion. Arguments
  // are consumed in the order width star, precision star, value, and this order must stay because
  // a va_list can only be read forward.
  const Ch* Conversion(const Ch* p) {
    Spec spec;
    // Zeros are taken here as flags, so in "%08d" the 0 sets zero padding and the width read
    // afterwards is 8.
    for (;; ++p) {
      if (*p == Ch('-')) spec.left = true;
      else if (*p == Ch('+')) spec.plus = true;
      else if (*p == Ch(' ')) spec.space = true;
      else if (*p == Ch('#')) spec.alternate = true;
      else if (*p == Ch('0')) spec.zero = true;
      else break;
    }
    bool negative = false;
    p = ReadCount(p, spec.width, negative);
    // A negative width from "*" means left alignment: -6 acts like "%-6".
    if (negative) spec.left = true;
    if (*p == Ch('.')) {
      // A point with no digits behind it means precision 0, so the default has to be replaced
      // before ReadCount runs.
      spec.precision = 0;
      p = ReadCount(p + 1, spec.precision, negative);
      if (negative) spec.precision = -1;  // a negative precision counts as none
    }
    if (spec.width > static_cast<int>(kMaxFormattedLength) ||
        spec.precision > static_cast<int>(kMaxFormattedLength)) {
      Fail(FormatStatus::TooLong);
      return p;
    }
    p = ReadSize(p, spec);
    if (m_status != FormatStatus::Ok) return p;
    const Ch conversion = *p;
    if (!conversion) {
      Fail(FormatStatus::BadFormat);
      // Stays on the terminator; stepping past it as the normal return does would leave the format
      // string.
      return p;
    }
    switch (conversion) {
      case Ch('d'): case Ch('i'): Integer(spec, 'd'); break;
      case Ch('u'): Integer(spec, 'u'); break;
      case Ch('o'): Integer(spec, 'o'); break;
      case Ch('x'): Integer(spec, 'x'); break;
      case Ch('X'): Integer(spec, 'X'); break;
      case Ch('f'): case Ch('F'): case Ch('e'): case Ch('E'):
      case Ch('g'): case Ch('G'): case Ch('a'): case Ch('A'):
        Floating(spec, static_cast<char>(conversion));
        break;
      case Ch('p'): Pointer(spec); break;
      case Ch('s'): Text(spec, spec.size == Size::Default ? SameWidth() : spec.size); break;
      case Ch('S'): Text(spec, spec.size == Size::Default ? OtherWidth() : spec.size); break;
      case Ch('c'): Character(spec, spec.size == Size::Default ? SameWidth() : spec.size); break;
      case Ch('C'): Character(spec, spec.size == Size::Default ? OtherWidth() : spec.size); break;
      default: Fail(FormatStatus::BadFormat); break;  // %n and unknown conversions
    }
    return p + 1;
  }

  static Size SameWidth() { return std::is_same_v<Ch, char> ? Size::Narrow : Size::Wide; }
  static Size OtherWidth() { return std::is_same_v<Ch, char> ? Size::Wide : Size::Narrow; }

  const Ch* ReadSize(const Ch* p, Spec& spec) {
    auto at = [&](const char* text) {
      for (size_t i = 0; text[i]; ++i) {
        if (p[i] != Ch(text[i])) return false;
      }
      return true;
    };
    if (at("I64")) { spec.size = Size::Int64; return p + 3; }
    if (at("I32")) { spec.size = Size::Int32; return p + 3; }
    if (at("hh")) { spec.size = Size::Char; return p + 2; }
    if (at("ll")) { spec.size = Size::Int64; return p + 2; }
    switch (*p) {
      case Ch('I'): case Ch('z'): case Ch('t'): case Ch('j'): spec.size = Size::Pointer; return p + 1;
      case Ch('h'): spec.size = Size::Short; return p + 1;
      case Ch('l'): spec.size = Size::Int32; return p + 1;
      case Ch('w'): spec.size = Size::Wide; return p + 1;
      case Ch('L'): spec.size = Size::Int64; return p + 1;
      default: return p;
    }
  }

  // Rebuilds the part of the format before the size and letter: zero flag, width 8 and precision 2
  // give "%08.2". Stars are already resolved to numbers, so snprintf needs no argument but the
  // value.
  std::string FlagText(const Spec& spec, bool numeric) const {
    std::string f = "%";
    if (spec.left) f += '-';
    if (numeric && spec.plus) f += '+';
    if (numeric && spec.space) f += ' ';
    if (spec.alternate) f += '#';
    if (spec.zero) f += '0';
    if (spec.width >= 0) f += std::to_string(spec.width);
    if (spec.precision >= 0) f += '.' + std::to_string(spec.precision);
    return f;
  }

  // Runs snprintf with a format built here from checked parts, growing its buffer as needed.
  template <class T>
  void Snprintf(const std::string& format, T value) {
    char small[128];
    const int n = std::snprintf(small, sizeof small, format.c_str(), value);
    if (n < 0) return Fail(FormatStatus::BadFormat);
    if (static_cast<size_t>(n) > kMaxFormattedLength) return Fail(FormatStatus::TooLong);
    std::string text;
    // snprintf returns the length without the terminator, so 127 characters fit the small buffer
    // and 128 need the second pass, with one extra byte for the terminator that is cut off
    // afterwards.
    if (static_cast<size_t>(n) < sizeof small) {
      text.assign(small, static_cast<size_t>(n));
    } else {
      text.resize(static_cast<size_t>(n) + 1);
      std::snprintf(text.data(), text.size(), format.c_str(), value);
      text.resize(static_cast<size_t>(n));
    }
    if constexpr (std::is_floating_point_v<T>) {
      // The C library prints the user's decimal point; the system always uses ".".
      const char* point = std::localeconv()->decimal_point;
      if (point && std::strcmp(point, ".") != 0 && *point) {
        // Replaces the whole separator, which may be several bytes long; in a locale with a comma
        // "3,14" becomes "3.14". Results without one, such as "inf", stay as they are.
        const size_t at = text.find(point);
        if (at != std::string::npos) text.replace(at, std::strlen(point), ".");
      }
    }
    AppendAscii(text);
  }

  // Every size is widened to 64 bits and printed with ll, so the width of the read decides the
  // result: -1 under %x is read as unsigned int and prints ffffffff, not sixteen digits. Plus and
  // space are passed on only for signed output.
  void Integer(const Spec& spec, char conversion) {
    const bool isSigned = conversion == 'd';
    std::string format = FlagText(spec, isSigned) + "ll" + conversion;
    int64_t s = 0;
    uint64_t u = 0;
    switch (spec.size) {
      case Size::Int64:
      case Size::Pointer:
        if (isSigned) s = va_arg(m_args, long long);
        else u = va_arg(m_args, unsigned long long);
        break;
      case Size::Short:
        // Variadic calls promote small integers to int, so an int is read and then narrowed: 70000
        // under %hd prints 4464.
        if (isSigned) s = static_cast<short>(va_arg(m_args, int));
        else u = static_cast<unsigned short>(va_arg(m_args, unsigned int));
        break;
      case Size::Char:
        if (isSigned) s = static_cast<signed char>(va_arg(m_args, int));
        else u = static_cast<unsigned char>(va_arg(m_args, unsigned int));
        break;
      default:
        if (isSigned) s = va_arg(m_args, int);
        else u = va_arg(m_args, unsigned int);
        break;
    }
    if (isSigned) Snprintf(format, static_cast<long long>(s));
    else Snprintf(format, static_cast<unsigned long long>(u));
  }

  // A float argument arrives promoted to double. The size prefix is not consulted, so %Lf reads a
  // double as well.
  void Floating(const Spec& spec, char conversion) {
    const double value = va_arg(m_args, double);
    Snprintf(FlagText(spec, true) + conversion, value);
  }

  void Pointer(const Spec& spec) {
    const auto value = reinterpret_cast<uintptr_t>(va_arg(m_args, void*));
    // A new Spec carries over only alignment and width, so a 0 flag has no effect here: a width of
    // 20 puts four spaces before the 16 digits.
    Spec s;
    s.left = spec.left;
    s.width = spec.width;
    char digits[32];
    std::snprintf(digits, sizeof digits, "%016llX", static_cast<unsigned long long>(value));
    Pad(s, View(), digits);
  }

  // Appends `text` and then `ascii` (one of them is empty), padded to the width.
  void Pad(const Spec& spec, View text, std::string_view ascii = {}) {
    const size_t length = text.size() + ascii.size();
    const size_t width = spec.width > 0 ? static_cast<size_t>(spec.width) : 0;
    const size_t fill = width > length ? width - length : 0;
    // Zeros are used only on the left; with the minus flag the fill goes behind the text and is
    // made of spaces.
    if (!spec.left) AppendRepeated(spec.zero ? Ch('0') : Ch(' '), fill);
    Append(text);
    AppendAscii(ascii);
    if (spec.left) AppendRepeated(Ch(' '), fill);
  }

  template <class Src>
  static std::basic_string_view<Src> Cut(const Src* text, int precision) {
    size_t n = 0;
    while ((precision < 0 || n < static_cast<size_t>(precision)) && text[n]) ++n;
    return {text, n};
  }

  // Precision counts units of the source text, before conversion, whereas Pad measures the width
  // against the converted text.
  void Text(const Spec& spec, Size width) {
    String converted;
    if (width == Size::Narrow || width == Size::Short) {
      const char* text = va_arg(m_args, const char*);
      // Precision also shortens the placeholder: "%.3s" with a null pointer gives "(nu".
      if (!text) return Pad(spec, {}, std::string_view("(null)").substr(0, Limit(spec, 6)));
      converted = Convert(Cut(text, spec.precision));
    } else {
      const char16_t* text = va_arg(m_args, const char16_t*);
      if (!text) return Pad(spec, {}, std::string_view("(null)").substr(0, Limit(spec, 6)));
      converted = Convert(Cut(text, spec.precision));
    }
    Pad(spec, converted);
  }

  static size_t Limit(const Spec& spec, size_t n) {
    return spec.precision >= 0 && static_cast<size_t>(spec.precision) < n ? spec.precision : n;
  }

  void Character(const Spec& spec, Size width) {
    String converted;
    if (width == Size::Narrow || width == Size::Short) {
      const char c = static_cast<char>(va_arg(m_args, int));
      // A view of length one keeps a zero character, which a terminated string would lose.
      converted = Convert(std::string_view(&c, 1));
    } else {
      const char16_t c = static_cast<char16_t>(va_arg(m_args, int));
      converted = Convert(std::u16string_view(&c, 1));
    }
    Spec s = spec;
    s.precision = -1;
    Pad(s, converted);
  }

  static String Convert(std::string_view text) {
    if constexpr (std::is_same_v<Ch, char>) return String(text);
    else return NarrowToWide(text);
  }
  static String Convert(std::u16string_view text) {
    if constexpr (std::is_same_v<Ch, char16_t>) return String(text);
    else return WideToNarrow(text);
  }

  String& m_out;
  va_list m_args;
  // Once this is not Ok, Run stops before the next conversion, so no further arguments are read
  // for it.
  FormatStatus m_status = FormatStatus::Ok;
};

}  // namespace

FormatStatus FormatWideV(std::u16string& out, const char16_t* format, va_list args) {
  return Formatter<char16_t>(out, args).Run(format);
}

FormatStatus FormatNarrowV(std::string& out, const char* format, va_list args) {
  return Formatter<char>(out, args).Run(format);
}

}  // namespace kv
