#pragma once
// The framework's printf. Formats follow the original platform's rules, not glibc's:
//  - in a wide format %s and %c take wide text (const char16_t*, char16_t), %S and %C narrow
//    (const char*, char); in a narrow format it is the other way round; the prefixes h (narrow)
//    and l or w (wide) name the width explicitly. Text of the other width is converted with the
//    process-wide code page. A null text prints "(null)".
//  - integer sizes: none, h, hh: int; l, I32: 32 bits (long was 32 bits there); ll, I64, L: 64
//    bits; I, z, t, j: 64 bits (pointer size).
//  - floating point: %f %F %e %E %g %G %a %A take a double and print in the C locale.
//  - %p prints the pointer as 16 upper-case hexadecimal digits; flags - + space # 0, width and
//    precision (numbers or *) as usual; a 0 flag pads text with zeros too.
//  - %n is refused, as is any unknown conversion: the whole call fails.
// Results are capped at kMaxFormattedLength code units; a longer result fails instead of growing
// without end. Thread-safe; nothing here logs (the callers do, so the log can use it).
#include <cstdarg>
#include <cstddef>
#include <string>

namespace kv {

inline constexpr size_t kMaxFormattedLength = size_t{1} << 20;

enum class FormatStatus { Ok, TooLong, BadFormat };

// Replaces `out` with the formatted text; on failure `out` is empty. A null format gives "".
FormatStatus FormatWideV(std::u16string& out, const char16_t* format, va_list args);
FormatStatus FormatNarrowV(std::string& out, const char* format, va_list args);

}  // namespace kv
