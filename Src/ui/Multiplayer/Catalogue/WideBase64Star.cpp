/*
 * Splits UTF-16 units into bytes for the Base64 codec and joins them again on decoding.
 */
#include "ui/Multiplayer/Catalogue/WideBase64Star.h"

#include <cstdint>
#include <vector>

#include "app/Transport/Base64Star.h"

void EncodeWideBase64Star(kv::kvString& out, const kv::kvString& text) {
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() * 2);
  for (const char16_t unit : text) {
    // Low byte first on any machine: the unit 0x0416 becomes 16, 04.
    bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  EncodeBase64Star(bytes.data(), bytes.size(), out);
}

void DecodeWideBase64Star(kv::kvString& out, const kv::kvString& encoded) {
  out.clear();
  // Checked before decoding because the stack buffer has exactly this size.
  if (Base64StarDecodedBound(encoded.size()) > kWideBase64StarMaxBytes) return;
  uint8_t buffer[kWideBase64StarMaxBytes];
  const size_t count = DecodeBase64Star(encoded.c_str(), encoded.size(), buffer, sizeof buffer);
  std::u16string text;
  text.reserve(count / 2);
  // An odd last byte is dropped: 5 bytes give 2 units.
  for (size_t i = 0; i + 1 < count; i += 2)
    text.push_back(static_cast<char16_t>(buffer[i] | (static_cast<char16_t>(buffer[i + 1]) << 8)));
  out = kv::kvString(text);
}
