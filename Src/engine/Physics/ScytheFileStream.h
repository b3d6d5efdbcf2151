#pragma once
// The Scythe scene reader's input: the whole file in memory and a read position. A read copies
// its bytes and advances only when they are all there; otherwise it leaves the target untouched
// and answers false. Main thread.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace crv {

class ScytheFileStream {
 public:
  // Paths longer than this read as missing files.
  static constexpr size_t kMaxPathLength = 255;

  // Loads the file (a narrow resource path) through the engine file system; false when it
  // cannot be read.
  bool open(const char* path);
  // Reads from a copy of bytes in memory.
  void openBytes(const uint8_t* data, size_t size);
  void close();

  bool read(void* target, size_t n) {
    if (n > remaining()) return false;
    if (n != 0) std::memcpy(target, m_bytes.data() + m_position, n);
    m_position += n;
    return true;
  }
  // Moves on by n bytes (at most to the end).
  void skip(size_t n) { m_position += n < remaining() ? n : remaining(); }
  size_t remaining() const { return m_bytes.size() - m_position; }

 private:
  std::vector<uint8_t> m_bytes;
  size_t m_position = 0;
};

}  // namespace crv
