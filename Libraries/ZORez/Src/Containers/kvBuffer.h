#pragma once
// kv::kvBuffer: an owned, contiguous block of bytes with its size (payloads of events and
// packets). Copying copies the bytes; moving hands them over and leaves the source empty.
// A size is 32-bit because sizes travel in 32-bit fields of events and packets.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace kv {

class kvBuffer {
 public:
  kvBuffer() = default;
  // A buffer of size zeroed bytes.
  explicit kvBuffer(uint32_t size);
  // A copy of size bytes from data (null data with a non-zero size gives zeroed bytes).
  kvBuffer(const void* data, uint32_t size);
  kvBuffer(const kvBuffer& other);
  kvBuffer& operator=(const kvBuffer& other);
  kvBuffer(kvBuffer&& other) noexcept;
  kvBuffer& operator=(kvBuffer&& other) noexcept;
  ~kvBuffer() = default;

  uint8_t* Data() { return m_data.get(); }
  const uint8_t* Data() const { return m_data.get(); }
  uint32_t Size() const { return m_size; }
  bool IsEmpty() const { return m_size == 0; }

  // Changes the size, keeping the first min(old, new) bytes; new bytes are zero.
  void Resize(uint32_t size);
  // Frees the bytes; the size becomes 0.
  void Clear();

 private:
  std::unique_ptr<uint8_t[]> m_data;
  uint32_t m_size = 0;
};

}  // namespace kv
