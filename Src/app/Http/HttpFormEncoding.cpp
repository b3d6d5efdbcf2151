/*
 * Converts the text to UTF-8 first and then decides byte by byte, so a character outside ASCII
 * becomes several escapes.
 */
#include "app/Http/HttpFormEncoding.h"

#include "platform/System/Utf.h"

namespace app {
namespace {

bool StaysAsIs(unsigned char byte) {
  if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')) {
    return true;
  }
  switch (byte) {
    case '~':
    case '!':
    case '*':
    case '(':
    case ')':
    case '\'':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string EncodeFormComponent(std::u16string_view text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  const std::string utf8 = platform::ToUtf8(text);
  std::string encoded;
  encoded.reserve(utf8.size() * 3);
  for (char c : utf8) {
    // A plain char may be signed, and a negative value would index outside kDigits; as unsigned,
    // 0xE9 gives 14 and 9, hence "%e9".
    const auto byte = static_cast<unsigned char>(c);
    if (StaysAsIs(byte)) {
      encoded.push_back(c);
    } else {
      encoded.push_back('%');
      encoded.push_back(kDigits[byte >> 4]);
      encoded.push_back(kDigits[byte & 0xF]);
    }
  }
  return encoded;
}

}  // namespace app
