/*
 * Converts text between wide and narrow and hands back nothing for null or for a result over the
 * limit; only the second case is logged.
 */
#include "engine/Script/ScriptPaths.h"

#include <cstdint>

#include "engine/Core/LogOutput.h"
#include "zorez/Text/CodePage.h"

namespace crv {

std::optional<std::string> BoundedNarrow(const char16_t* text, size_t limit, const char* caller) {
  if (text == nullptr) return std::nullopt;
  std::string narrow = kv::WideToNarrow(std::u16string_view(text));
  // Tested on the converted text, since one wide character may become several bytes; exactly limit
  // bytes still pass.
  if (narrow.size() > limit) {
    crvLogOutputF(u"%S: \"%s\" is longer than %d bytes; nothing runs", caller, text, static_cast<int32_t>(limit));
    return std::nullopt;
  }
  return narrow;
}

std::optional<std::u16string> BoundedWide(const char* text, size_t limit, const char* caller) {
  if (text == nullptr) return std::nullopt;
  std::u16string wide = kv::NarrowToWide(std::string_view(text));
  if (wide.size() > limit) {
    crvLogOutputF(u"%S: \"%S\" is longer than %d characters; nothing runs", caller, text, static_cast<int32_t>(limit));
    return std::nullopt;
  }
  return wide;
}

}  // namespace crv
