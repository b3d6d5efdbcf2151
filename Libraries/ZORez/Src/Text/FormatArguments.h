#pragma once
// Compile-time check of printf-style arguments: only scalars (numbers, characters, enums and
// pointers) may travel through "...". A string object passed for %s would otherwise compile and
// print garbage; pass its CStr() / c_str() instead.
#include <type_traits>

namespace kv {

template <class... Args>
inline constexpr bool kAreFormatArguments = (std::is_scalar_v<std::decay_t<Args>> && ...);

}  // namespace kv
