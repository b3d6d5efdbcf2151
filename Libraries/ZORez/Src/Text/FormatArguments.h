#pragma once
// Compile-time checks of the framework's printf-style calls (rules of Text/Format.h).
//  - Only scalars travel through "...": a string object passed for %s would compile and print
//    garbage; pass its CStr() / c_str().
//  - A literal format is parsed during compilation and every conversion checked against its
//    argument: %s/%S text of the right width (the trap of this dialect: %s is wide in a wide
//    format), 32-bit integers for plain, h and l sizes, 64-bit ones for ll, I64, I, z, t, j,
//    floating point for f e g a, any pointer for p, int for "*", and the argument count. %n and
//    unknown conversions do not compile. A mismatch fails with a call to one of the
//    format_error_* functions below, which names the fault.
//  - A format that is not a literal must be wrapped, kv::RuntimeFormat(text), and is not checked.
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace kv {

template <class... Args>
inline constexpr bool kAreFormatArguments = (std::is_scalar_v<std::decay_t<Args>> && ...);

// A format known only at run time (not checked).
template <class Ch>
struct RuntimeFormatText {
  const Ch* text;
};
inline RuntimeFormatText<char16_t> RuntimeFormat(const char16_t* text) { return {text}; }
inline RuntimeFormatText<char> RuntimeFormat(const char* text) { return {text}; }

namespace format_check {

// Never defined: reaching one during compilation is the error message.
void format_error_argument_does_not_match_conversion();
void format_error_text_argument_has_the_wrong_width();
void format_error_integer_argument_has_the_wrong_size();
void format_error_too_few_arguments();
void format_error_too_many_arguments();
void format_error_unknown_or_refused_conversion();

enum class Error : uint8_t { None, Mismatch, TextWidth, IntegerSize, TooFew, TooMany, Conversion };

enum class Arg : uint8_t { Int32, Int64, Floating, Narrow, Wide, Pointer, Null, Other };

template <class T>
constexpr Arg Classify() {
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_same_v<U, std::nullptr_t>) {
    return Arg::Null;
  } else if constexpr (std::is_pointer_v<U>) {
    using P = std::remove_cv_t<std::remove_pointer_t<U>>;
    if constexpr (std::is_same_v<P, char>) return Arg::Narrow;
    else if constexpr (std::is_same_v<P, char16_t>) return Arg::Wide;
    else return Arg::Pointer;
  } else if constexpr (std::is_floating_point_v<U>) {
    return Arg::Floating;
  } else if constexpr (std::is_integral_v<U> || std::is_enum_v<U>) {
    return sizeof(U) <= 4 ? Arg::Int32 : Arg::Int64;
  } else {
    return Arg::Other;
  }
}

// The first fault of the format against the argument types, or Error::None.
template <class Ch, class... Args>
constexpr Error Validate(const Ch* f) {
  constexpr Arg kArgs[] = {Classify<std::decay_t<Args>>()..., Arg::Other};
  constexpr size_t kCount = sizeof...(Args);
  constexpr bool kWideFormat = std::is_same_v<Ch, char16_t>;
  size_t next = 0;
  Error error = Error::None;
  auto fail = [&](Error e) {
    if (error == Error::None) error = e;
  };
  auto take = [&](auto accept) {
    if (next >= kCount) return fail(Error::TooFew);
    fail(accept(kArgs[next++]));
  };
  auto takeInt32 = [&] {
    take([](Arg a) {
      return a == Arg::Int64 ? Error::IntegerSize : a != Arg::Int32 ? Error::Mismatch : Error::None;
    });
  };
  for (size_t i = 0; f[i] && error == Error::None;) {
    if (f[i] != Ch('%')) { ++i; continue; }
    ++i;
    if (f[i] == Ch('%')) { ++i; continue; }
    while (f[i] == Ch('-') || f[i] == Ch('+') || f[i] == Ch(' ') || f[i] == Ch('#') || f[i] == Ch('0')) ++i;
    if (f[i] == Ch('*')) { takeInt32(); ++i; }
    while (f[i] >= Ch('0') && f[i] <= Ch('9')) ++i;
    if (f[i] == Ch('.')) {
      ++i;
      if (f[i] == Ch('*')) { takeInt32(); ++i; }
      while (f[i] >= Ch('0') && f[i] <= Ch('9')) ++i;
    }
    // Sizes: 0 default, 1 narrow (h, hh), 2 wide-or-32 (l, w, I32), 3 64-bit.
    int size = 0;
    bool wideText = false, narrowText = false;
    if (f[i] == Ch('I') && f[i + 1] == Ch('6') && f[i + 2] == Ch('4')) { size = 3; i += 3; }
    else if (f[i] == Ch('I') && f[i + 1] == Ch('3') && f[i + 2] == Ch('2')) { size = 2; i += 3; }
    else if (f[i] == Ch('h') && f[i + 1] == Ch('h')) { size = 1; i += 2; }
    else if (f[i] == Ch('l') && f[i + 1] == Ch('l')) { size = 3; i += 2; }
    else if (f[i] == Ch('I') || f[i] == Ch('z') || f[i] == Ch('t') || f[i] == Ch('j') || f[i] == Ch('L')) { size = 3; ++i; }
    else if (f[i] == Ch('h')) { size = 1; narrowText = true; ++i; }
    else if (f[i] == Ch('l') || f[i] == Ch('w')) { size = 2; wideText = true; ++i; }
    const Ch c = f[i];
    if (!c) return Error::Conversion;
    ++i;
    switch (c) {
      case Ch('d'): case Ch('i'): case Ch('u'): case Ch('o'): case Ch('x'): case Ch('X'):
        if (size == 3) {
          take([](Arg a) {
            return a == Arg::Int32 ? Error::IntegerSize : a != Arg::Int64 ? Error::Mismatch : Error::None;
          });
        } else {
          takeInt32();
        }
        break;
      case Ch('f'): case Ch('F'): case Ch('e'): case Ch('E'):
      case Ch('g'): case Ch('G'): case Ch('a'): case Ch('A'):
        take([](Arg a) { return a == Arg::Floating ? Error::None : Error::Mismatch; });
        break;
      case Ch('p'):
        take([](Arg a) {
          const bool pointer = a == Arg::Pointer || a == Arg::Narrow || a == Arg::Wide || a == Arg::Null;
          return pointer ? Error::None : Error::Mismatch;
        });
        break;
      case Ch('c'): case Ch('C'):
        takeInt32();
        break;
      case Ch('s'): case Ch('S'): {
        bool wide = (c == Ch('s')) == kWideFormat;
        if (narrowText) wide = false;
        if (wideText) wide = true;
        take([wide](Arg a) {
          if (a == Arg::Null) return Error::None;
          if (a != Arg::Narrow && a != Arg::Wide) return Error::Mismatch;
          return (a == Arg::Wide) == wide ? Error::None : Error::TextWidth;
        });
        break;
      }
      default:
        return Error::Conversion;  // %n and anything unknown
    }
  }
  if (error == Error::None && next != kCount) error = Error::TooMany;
  return error;
}

// Turns a fault into a compile error that names it.
consteval void Check(Error error) {
  switch (error) {
    case Error::None: return;
    case Error::Mismatch: format_error_argument_does_not_match_conversion(); return;
    case Error::TextWidth: format_error_text_argument_has_the_wrong_width(); return;
    case Error::IntegerSize: format_error_integer_argument_has_the_wrong_size(); return;
    case Error::TooFew: format_error_too_few_arguments(); return;
    case Error::TooMany: format_error_too_many_arguments(); return;
    case Error::Conversion: format_error_unknown_or_refused_conversion(); return;
  }
}


}  // namespace format_check

// A format string checked against the argument types Args during compilation.
template <class Ch, class... Args>
class BasicCheckedFormat {
 public:
  template <size_t N>
  consteval BasicCheckedFormat(const Ch (&literal)[N]) : m_text(literal) {
    static_assert(kAreFormatArguments<Args...>, "format arguments must be scalars: pass text as CStr()");
    format_check::Check(format_check::Validate<Ch, Args...>(literal));
  }
  BasicCheckedFormat(RuntimeFormatText<Ch> runtime) : m_text(runtime.text) {
    static_assert(kAreFormatArguments<Args...>, "format arguments must be scalars: pass text as CStr()");
  }
  const Ch* Text() const { return m_text; }

 private:
  const Ch* m_text;
};

template <class... Args>
using WideFormat = BasicCheckedFormat<char16_t, std::type_identity_t<Args>...>;
template <class... Args>
using NarrowFormat = BasicCheckedFormat<char, std::type_identity_t<Args>...>;

}  // namespace kv
