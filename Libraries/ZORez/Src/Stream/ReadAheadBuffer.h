#pragma once
// kv::ReadAheadBuffer: the 4096-byte read-ahead of the buffered file streams, so that archives
// can read field by field without a call to the source for each. The stream keeps its source
// positioned at the end of what the buffer holds: the caller's position is the source's position
// less Unread(), and before the source is moved or written the stream takes Drop() and steps the
// source back over that many bytes.
// Rules: one thread at a time; holds no resource of its own.
#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kv {

class ReadAheadBuffer {
 public:
  static constexpr uint32_t kBytes = 4096;

  // Copies up to count bytes to out, refilling the buffer through fill(data, capacity, &got),
  // which returns false when the source fails and sets got to 0 at its end. done (when not null)
  // gets the bytes copied. False only when fill failed; the end of the source is not a failure.
  template <class Fill>
  bool Read(void* out, uint32_t count, uint32_t* done, Fill&& fill);

  // Bytes read ahead but not yet taken.
  uint32_t Unread() const { return m_filled - m_consumed; }
  // Empties the buffer; returns the bytes that were read ahead but not taken.
  uint32_t Drop() {
    const uint32_t unread = Unread();
    m_filled = m_consumed = 0;
    return unread;
  }

 private:
  uint8_t m_data[kBytes];
  uint32_t m_filled = 0;
  uint32_t m_consumed = 0;
};

template <class Fill>
bool ReadAheadBuffer::Read(void* out, uint32_t count, uint32_t* done, Fill&& fill) {
  auto* bytes = static_cast<uint8_t*>(out);
  uint32_t copied = 0;
  bool ok = true;
  while (copied < count) {
    if (m_consumed == m_filled) {
      m_filled = m_consumed = 0;
      uint32_t got = 0;
      if (!fill(m_data, kBytes, &got)) {
        ok = false;
        break;
      }
      if (got == 0) break;
      m_filled = std::min(got, kBytes);
    }
    const uint32_t n = std::min(count - copied, m_filled - m_consumed);
    std::memcpy(bytes + copied, m_data + m_consumed, n);
    m_consumed += n;
    copied += n;
  }
  if (done != nullptr) *done = copied;
  return ok;
}

}  // namespace kv
