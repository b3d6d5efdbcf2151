/*
 * Reads and writes little-endian values one after another, whatever the alignment or the host's
 * byte order. The reader moves a position through bytes it does not own, and its first short read
 * sets a flag that makes later reads yield zero or an empty span, so a parser can read a whole
 * header and check Failed once. The Put functions append to a vector the caller owns.
 */
#pragma once
// Little-endian reading and writing of the picture files' headers, bounded by the bytes at hand.
#include <cstdint>
#include <span>
#include <vector>

namespace platform::d3d9::image_bytes {

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}
  // m_at never passes the size, so the subtraction cannot wrap, whereas m_at + count could for a
  // huge count.
  bool Has(size_t count) const { return !m_failed && count <= m_bytes.size() - m_at; }
  uint8_t U8() { return Has(1) ? m_bytes[m_at++] : Fail(); }
  uint16_t U16() {
    if (!Has(2)) return Fail();
    // Low byte first: 0x34 0x12 reads as 0x1234.
    const uint16_t v = static_cast<uint16_t>(m_bytes[m_at] | m_bytes[m_at + 1] << 8);
    m_at += 2;
    return v;
  }
  uint32_t U32() {
    if (!Has(4)) return Fail();
    const uint32_t v = static_cast<uint32_t>(m_bytes[m_at]) | static_cast<uint32_t>(m_bytes[m_at + 1]) << 8 |
                       static_cast<uint32_t>(m_bytes[m_at + 2]) << 16 | static_cast<uint32_t>(m_bytes[m_at + 3]) << 24;
    m_at += 4;
    return v;
  }
  void Skip(size_t count) {
    if (Has(count)) m_at += count; else Fail();
  }
  // The next `count` bytes, or an empty span (and failed) when the file is shorter.
  std::span<const uint8_t> Take(size_t count) {
    if (!Has(count)) {
      Fail();
      return {};
    }
    const auto piece = m_bytes.subspan(m_at, count);
    m_at += count;
    return piece;
  }
  size_t Position() const { return m_at; }
  size_t Remaining() const { return m_failed ? 0 : m_bytes.size() - m_at; }
  bool Failed() const { return m_failed; }

 private:
  uint8_t Fail() {
    m_failed = true;
    return 0;
  }
  std::span<const uint8_t> m_bytes;
  size_t m_at = 0;
  bool m_failed = false;
};

inline void PutU8(std::vector<uint8_t>& out, uint32_t v) { out.push_back(static_cast<uint8_t>(v)); }
inline void PutU16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

}  // namespace platform::d3d9::image_bytes
