#pragma once
// crv::FileBytes: a bounded little-endian view of a whole file read into memory, for the readers
// of the renderer's binary files (vertices files, animation track files). Every read names an
// offset; `fits` answers whether a field of that length lies wholly inside the bytes, and the
// readers ask it before each read. Offsets and lengths are 64-bit so that sums of 32-bit counts
// from a file cannot wrap.
// Rules: a view only (the caller owns the bytes); any thread.
#include <bit>
#include <cstdint>
#include <cstring>

namespace crv {

class FileBytes {
 public:
  // Null bytes or a size below 0 give an empty view.
  FileBytes(const uint8_t* data, int64_t size) : m_data(data), m_size(data != nullptr && size > 0 ? size : 0) {}

  int64_t size() const { return m_size; }
  // Whether [offset, offset + length) lies inside the bytes.
  bool fits(int64_t offset, int64_t length) const {
    return offset >= 0 && length >= 0 && offset <= m_size && length <= m_size - offset;
  }
  // The readers below take an offset that `fits` has accepted for the field's length.
  uint8_t u8(int64_t offset) const { return m_data[offset]; }
  uint16_t u16(int64_t offset) const { return static_cast<uint16_t>(m_data[offset] | (m_data[offset + 1] << 8)); }
  uint32_t u32(int64_t offset) const {
    return static_cast<uint32_t>(m_data[offset]) | (static_cast<uint32_t>(m_data[offset + 1]) << 8) |
           (static_cast<uint32_t>(m_data[offset + 2]) << 16) | (static_cast<uint32_t>(m_data[offset + 3]) << 24);
  }
  int32_t i32(int64_t offset) const { return static_cast<int32_t>(u32(offset)); }
  float f32(int64_t offset) const { return std::bit_cast<float>(u32(offset)); }
  // Whether the bytes at offset are exactly `text`'s `length` characters (false when they do not fit).
  bool matches(int64_t offset, const char* text, int64_t length) const {
    return fits(offset, length) && std::memcmp(m_data + offset, text, static_cast<size_t>(length)) == 0;
  }
  const uint8_t* at(int64_t offset) const { return m_data + offset; }

 private:
  const uint8_t* m_data;
  int64_t m_size;
};

}  // namespace crv
