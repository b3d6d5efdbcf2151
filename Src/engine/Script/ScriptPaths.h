#pragma once
// The bounded text conversions of the script engine and its package: a path or name crosses
// between wide and narrow text only when it fits the buffer the engine gives it, since a cut path
// names another file. A text that does not fit is logged once (with the caller's
// "Class::Method") and the caller runs nothing.
#include <cstddef>
#include <optional>
#include <string>

namespace crv {

// The limits: narrow chunk, global and type names; wide file paths; wide animation paths.
inline constexpr size_t kNarrowPathBytes = 255;
inline constexpr size_t kWidePathChars = 259;
inline constexpr size_t kLongWidePathChars = 511;

// The text in the process-wide code page, or nothing when it is longer than `limit` bytes (or null).
std::optional<std::string> BoundedNarrow(const char16_t* text, size_t limit, const char* caller);
// The text as wide text, or nothing when it is longer than `limit` characters (or null).
std::optional<std::u16string> BoundedWide(const char* text, size_t limit, const char* caller);

}  // namespace crv
