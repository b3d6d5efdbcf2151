/*
 * Turns bytes into text and back in groups of 24 bits: three bytes, or four characters of six bits
 * each. Both directions keep the first byte in the top bits of the group. The decoder collects
 * characters until a group is full or padding ends it, then hands the bits to one helper that
 * enforces the capacity.
 */
#include "app/Transport/Base64Star.h"

namespace {

constexpr char16_t kAlphabet[] =
    u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789*-";
constexpr char16_t kPadding = u'[';

uint32_t SixBits(char16_t c) {
  if (c >= u'A' && c <= u'Z') return c - u'A';
  if (c >= u'a' && c <= u'z') return c - u'a' + 26;
  if (c >= u'0' && c <= u'9') return c - u'0' + 52;
  if (c == u'*') return 62;
  if (c == u'-') return 63;
  return 0;
}

// Writes the first `bytes` bytes of the 24-bit group, most significant first, within capacity.
void WriteGroup(uint32_t group, size_t bytes, uint8_t* buffer, size_t capacity, size_t& written) {
  for (size_t i = 0; i < bytes && written < capacity; ++i) {
    buffer[written++] = static_cast<uint8_t>(group >> (16 - 8 * i));
  }
}

}  // namespace

void EncodeBase64Star(const uint8_t* bytes, size_t count, kv::kvString& out) {
  std::u16string text;
  if (bytes != nullptr) {
    text.reserve((count + 2) / 3 * 4);
    for (size_t i = 0; i < count; i += 3) {
      // The last group may have one or two bytes; the absent ones stay zero bits, and characters
      // made only of those become padding. The single byte 0x41 gives "QQ[[".
      const size_t have = count - i < 3 ? count - i : 3;
      uint32_t group = static_cast<uint32_t>(bytes[i]) << 16;
      if (have > 1) group |= static_cast<uint32_t>(bytes[i + 1]) << 8;
      if (have > 2) group |= bytes[i + 2];
      text.push_back(kAlphabet[(group >> 18) & 63]);
      text.push_back(kAlphabet[(group >> 12) & 63]);
      text.push_back(have > 1 ? kAlphabet[(group >> 6) & 63] : kPadding);
      text.push_back(have > 2 ? kAlphabet[group & 63] : kPadding);
    }
  }
  out = kv::kvString(text.c_str());
}

size_t DecodeBase64Star(const char16_t* text, size_t count, uint8_t* buffer, size_t capacity) {
  if (text == nullptr || buffer == nullptr) return 0;
  size_t written = 0;
  uint32_t group = 0;
  size_t inGroup = 0;
  for (size_t i = 0; i < count && written < capacity; ++i) {
    const char16_t c = text[i];
    if (c == kPadding) {
      // Moves the characters read so far to the top of the 24 bits, where WriteGroup takes its
      // first byte. For "QQ[[" the group is 1040 after two characters, and 1040 << 12 is 0x410000,
      // which writes 0x41.
      WriteGroup(group << (6 * (4 - inGroup)), inGroup == 3 ? 2 : 1, buffer, capacity, written);
      return written;
    }
    group = (group << 6) | SixBits(c);
    if (++inGroup == 4) {
      WriteGroup(group, 3, buffer, capacity, written);
      group = 0;
      inGroup = 0;
    }
  }
  return written;
}
