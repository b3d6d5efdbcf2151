/*
 * Turns integers and strings into the little-endian bytes that RegistryKey stores, and back. Every
 * call opens its own key and so loads the file again, which lets it see what earlier calls saved.
 * Reads check the stored type before the bytes, so a value of another type gives the default.
 */
#include "zorez/Settings/kvProfile.h"

#include <cstring>

namespace kv {

std::string kvProfile::FilePath() const { return m_filePath.empty() ? RegistryFile::DefaultPath() : m_filePath; }

// Reads come through here too, so reading from a missing section creates it and writes the file.
RegistryKey kvProfile::OpenSection(const kvString& section) const { return RegistryKey(FilePath(), section); }

int32_t kvProfile::ReadInt(const kvString& section, const kvString& name, int32_t defaultValue) const {
  const RegistryKey key = OpenSection(section);
  uint32_t type = 0;
  if (!key.GetType(name, type) || type != kRegistryTypeDword) return defaultValue;
  unsigned char bytes[4] = {};
  uint32_t size = sizeof bytes;
  // A value marked REG_DWORD may still hold fewer than 4 bytes, which Read accepts; the size test
  // turns it down.
  if (!key.Read(name, bytes, size) || size != 4) return defaultValue;
  // Bytes 2C 01 00 00 give 300. The top byte is widened first because shifting a promoted int by
  // 24 could reach its sign bit.
  const uint32_t value = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (uint32_t{bytes[3]} << 24);
  return static_cast<int32_t>(value);
}

bool kvProfile::WriteInt(const kvString& section, const kvString& name, int32_t value) const {
  RegistryKey key = OpenSection(section);
  const uint32_t bits = static_cast<uint32_t>(value);
  const unsigned char bytes[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                                  static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
  return key.Write(name, kRegistryTypeDword, bytes, sizeof bytes);
}

kvString kvProfile::ReadString(const kvString& section, const kvString& name, const kvString& defaultText) const {
  const RegistryKey key = OpenSection(section);
  uint32_t type = 0;
  if (!key.GetType(name, type) || type != kRegistryTypeString) return defaultText;
  // Room for 511 units and the terminator.
  unsigned char bytes[kMaxStringBytes];
  uint32_t size = sizeof bytes;
  if (!key.Read(name, bytes, size)) return defaultText;
  kvString text;
  // An odd last byte is ignored: 5 bytes give two units.
  for (uint32_t i = 0; i + 1 < size; i += 2) {
    const char16_t unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    if (unit == 0) break;
    text += unit;
  }
  return text;
}

bool kvProfile::WriteString(const kvString& section, const kvString& name, const kvString& text) const {
  RegistryKey key = OpenSection(section);
  std::string bytes;
  bytes.reserve((text.size() + 1) * 2);
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xff);
    bytes += static_cast<char>(unit >> 8);
  }
  // The terminator makes even an empty text 2 bytes long; "ab" takes 6.
  bytes.append(2, '\0');
  if (bytes.size() > UINT32_MAX) return false;
  return key.Write(name, kRegistryTypeString, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

}  // namespace kv
