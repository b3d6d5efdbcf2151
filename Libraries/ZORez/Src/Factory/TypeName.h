#pragma once
// Fixed type names and class versions of serialisable types.
// Names that reach files (factory records, archive type ids) are fixed texts spelled as the
// original compiler spelled them ("class kv::kvString", "unsigned short", "__int64"); they are
// never derived from typeid at run time. A class declares its own:
//   static constexpr const char* kTypeName = "class app::RandomCongruent";
//   static constexpr int32_t kArchiveVersion = 2;   // optional, 1 when absent
#include <cstdint>
#include <string>
#include <type_traits>

namespace kv {

// Fixed names of types that cannot declare their own (library containers): specialise with
//   template <> struct FixedTypeName<std::map<kvString, kvString>> {
//     static constexpr const char* value = "class std::map<...>"; };
template <class T>
struct FixedTypeName {};

template <class T>
concept HasFixedTypeName = requires { { T::kTypeName } -> std::convertible_to<const char*>; };

// The fixed name of T, or null when T has none (then it cannot be registered by type name and its
// debug text records say "Unknown chunk type.").
template <class T>
constexpr const char* TypeNameOf() {
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_same_v<U, bool>) return "bool";
  else if constexpr (std::is_same_v<U, char>) return "char";
  else if constexpr (std::is_same_v<U, signed char>) return "signed char";
  else if constexpr (std::is_same_v<U, unsigned char>) return "unsigned char";
  else if constexpr (std::is_same_v<U, char16_t>) return "wchar_t";
  else if constexpr (std::is_same_v<U, int16_t>) return "short";
  else if constexpr (std::is_same_v<U, uint16_t>) return "unsigned short";
  else if constexpr (std::is_same_v<U, int32_t>) return "int";
  else if constexpr (std::is_same_v<U, uint32_t>) return "unsigned int";
  else if constexpr (std::is_same_v<U, int64_t>) return "__int64";
  else if constexpr (std::is_same_v<U, uint64_t>) return "unsigned __int64";
  else if constexpr (std::is_same_v<U, float>) return "float";
  else if constexpr (std::is_same_v<U, double>) return "double";
  else if constexpr (std::is_same_v<U, std::string>)
    return "class std::basic_string<char,struct std::char_traits<char>,class std::allocator<char> >";
  else if constexpr (std::is_base_of_v<std::u16string, U> && !HasFixedTypeName<U>) return "class kv::kvString";
  else if constexpr (requires { { FixedTypeName<U>::value } -> std::convertible_to<const char*>; })
    return FixedTypeName<U>::value;
  else if constexpr (HasFixedTypeName<U>) return U::kTypeName;
  else return nullptr;
}

template <class T>
concept HasArchiveVersion = requires { { T::kArchiveVersion } -> std::convertible_to<int32_t>; };

// The archive version of T: T::kArchiveVersion, or 1.
template <class T>
constexpr int32_t ClassVersionOf() {
  if constexpr (HasArchiveVersion<T>) return static_cast<int32_t>(T::kArchiveVersion);
  else return 1;
}

}  // namespace kv
