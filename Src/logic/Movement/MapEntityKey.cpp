/*
 * Lower-cases Latin-1 and Cyrillic capitals by fixed ranges, whatever the locale.
 */
#include "logic/Movement/MapEntityKey.h"

namespace logic {

kv::kvString LowerCaseKey(std::u16string_view text) {
  kv::kvString key{std::u16string(text)};
  for (char16_t& c : key) {
    // 0x00D7 is the multiplication sign, not a letter.
    if ((c >= u'A' && c <= u'Z') || (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7) || (c >= 0x0410 && c <= 0x042F)) {
      c = static_cast<char16_t>(c + 0x20);
    } else if (c >= 0x0400 && c <= 0x040F) {
      // For example 0x0401 becomes 0x0451.
      c = static_cast<char16_t>(c + 0x50);
    }
  }
  return key;
}

}  // namespace logic
