#pragma once
// CRC-32 (reflected, all ones in, complemented out) worked out bit by bit, independently of the
// framework's table, to check the ids archives store.
#include <cstdint>
#include <string_view>

namespace test {

inline uint32_t ReferenceCrc32(std::string_view text) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : text) {
    crc ^= c;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

}  // namespace test
