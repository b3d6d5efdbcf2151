#pragma once
// String ids: the 32-bit number that stands for a narrow name wherever the system names things by
// number (message names, factory class names, archived type names). The id is the CRC-32 of the
// name's bytes (zlib's CRC-32), so it is fixed forever: ids are stored in saved games and sent.
// Rules: pure functions, any thread.
#include <cstddef>
#include <cstdint>
#include <string_view>

// The standard reflected CRC-32 (polynomial 0xEDB88320) of a byte buffer; 0 for no bytes.
uint32_t Crc32(const void* bytes, size_t length);

struct StringId {
  uint32_t value = 0;

  // Sets this id to the id of the name (0 for null or "") and returns it.
  uint32_t FromName(const char* name);
  // The id of a name, as a constant where the name is one.
  static constexpr uint32_t Of(std::string_view name);

  friend constexpr bool operator==(StringId a, StringId b) { return a.value == b.value; }
  friend constexpr auto operator<=>(StringId a, StringId b) { return a.value <=> b.value; }
};

namespace string_id_detail {
constexpr uint32_t TableEntry(uint32_t index) {
  uint32_t c = index;
  for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  return c;
}
}  // namespace string_id_detail

constexpr uint32_t StringId::Of(std::string_view name) {
  uint32_t crc = 0xFFFFFFFFu;
  for (char ch : name) {
    crc = (crc >> 8) ^ string_id_detail::TableEntry((crc ^ static_cast<unsigned char>(ch)) & 0xFFu);
  }
  return crc ^ 0xFFFFFFFFu;
}
