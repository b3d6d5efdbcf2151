#include "zorez/Text/StringId.h"

#include <array>

namespace {

constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) table[i] = string_id_detail::TableEntry(i);
  return table;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

}  // namespace

uint32_t Crc32(const void* bytes, size_t length) {
  if (!bytes || length == 0) return 0;
  const auto* p = static_cast<const unsigned char*>(bytes);
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < length; ++i) crc = (crc >> 8) ^ kTable[(crc ^ p[i]) & 0xFFu];
  return crc ^ 0xFFFFFFFFu;
}

uint32_t StringId::FromName(const char* name) {
  value = name ? Crc32(name, std::char_traits<char>::length(name)) : 0;
  return value;
}
