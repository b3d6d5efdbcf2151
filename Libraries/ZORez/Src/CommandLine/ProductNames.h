#pragma once
// The maker and product texts of the program, kept in this one place: the path variables
// %COMPANY% and %APPLICATION% hold them, the single-instance lock is named after them, the main
// window is titled with the product text and the HTTP user agent names it.
namespace kv {

inline constexpr const char16_t* kMakerText = u"Kelvane.Net";
inline constexpr const char16_t* kProductText = u"IRONVALE";

}  // namespace kv
