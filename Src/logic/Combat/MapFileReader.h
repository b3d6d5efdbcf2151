#pragma once
// MapFileReader: the bounded little-endian cursor the map file's readers (Map, MapLayer,
// LayerGraph) take their fields from. Every read checks the bytes left first; a read past the end
// fails and leaves the cursor where it was. Counts from the file are checked with Fits before
// anything is allocated for them.
// Rules: reads only; the bytes must outlive the reader.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

class MapFileReader {
 public:
  explicit MapFileReader(std::string_view bytes) : m_bytes(bytes) {}

  // Bytes not read yet.
  uint64_t Left() const { return m_bytes.size() - m_offset; }
  // Whether count records of recordBytes each are still in the file (computed in 64 bits, so a
  // stored count cannot wrap the product).
  bool Fits(uint64_t count, uint64_t recordBytes) const {
    return recordBytes == 0 || count <= Left() / recordBytes;
  }

  bool ReadU32(uint32_t& value) {
    unsigned char b[4];
    if (!ReadRaw(b, 4)) return false;
    value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
  }
  bool ReadI32(int32_t& value) {
    uint32_t raw = 0;
    if (!ReadU32(raw)) return false;
    value = static_cast<int32_t>(raw);
    return true;
  }
  bool ReadI16(int16_t& value) {
    unsigned char b[2];
    if (!ReadRaw(b, 2)) return false;
    value = static_cast<int16_t>(uint16_t(b[0]) | uint16_t(b[1]) << 8);
    return true;
  }
  bool ReadI8(int8_t& value) {
    unsigned char b = 0;
    if (!ReadRaw(&b, 1)) return false;
    value = static_cast<int8_t>(b);
    return true;
  }
  bool ReadF32(float& value) {
    uint32_t raw = 0;
    if (!ReadU32(raw)) return false;
    value = std::bit_cast<float>(raw);
    return true;
  }
  // Copies count bytes out.
  bool ReadRaw(void* out, size_t count) {
    if (count > Left()) return false;
    std::memcpy(out, m_bytes.data() + m_offset, count);
    m_offset += count;
    return true;
  }

 private:
  std::string_view m_bytes;
  size_t m_offset = 0;
};
