#pragma once
// Builds height-map files in memory: two little-endian 16-bit sizes, then the heights.
#include <bit>
#include <cstdint>
#include <vector>

namespace test {

inline std::vector<uint8_t> HeightMapFile(uint16_t columns, uint16_t rows, const std::vector<float>& heights) {
  std::vector<uint8_t> bytes{static_cast<uint8_t>(columns), static_cast<uint8_t>(columns >> 8),
                             static_cast<uint8_t>(rows), static_cast<uint8_t>(rows >> 8)};
  for (float height : heights) {
    const uint32_t bits = std::bit_cast<uint32_t>(height);
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(bits >> shift));
  }
  return bytes;
}

}  // namespace test
