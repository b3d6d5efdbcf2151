/*
 * Stores bytes in a list of chunks and walks them with a cursor of three fields: chunk index,
 * offset in that chunk, and position of the chunk's first byte. The three must change together,
 * because Tell and the size check in Write add the last two. Read, ReadInPlace and Write move to
 * the next chunk only when they need a byte beyond the current one. Write fills a chunk to its
 * capacity before it goes on, so all chunks but the last are full.
 */
#include "zorez/Stream/kvMemStream.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace kv {

namespace {
constexpr uint32_t kMinChunk = 4096;
constexpr uint64_t kMaxSize = std::numeric_limits<uint32_t>::max();
}  // namespace

kvMemStream::kvMemStream() { AppendChunk(kMinChunk); }

kvMemStream::kvMemStream(void* data, uint32_t size, bool copy) {
  Chunk c;
  c.capacity = size;
  // The bytes count as data at once: reads see them and the first write overwrites from position
  // 0. Growth beyond them goes to a new owned chunk, so a caller's buffer is not written past its
  // size.
  c.used = size;
  if (copy || data == nullptr) {
    c.data = new uint8_t[size == 0 ? 1 : size];
    if (data != nullptr && size != 0) std::memcpy(c.data, data, size);
    c.owned = true;
  } else {
    c.data = static_cast<uint8_t*>(data);
  }
  m_chunks.push_back(c);
}

kvMemStream::~kvMemStream() {
  // A Chunk has no destructor of its own, so owned memory is freed by hand here and in Clear.
  for (Chunk& c : m_chunks)
    if (c.owned) delete[] c.data;
}

void kvMemStream::AppendChunk(uint32_t capacity) {
  Chunk c;
  c.data = new uint8_t[capacity];
  c.capacity = capacity;
  c.owned = true;
  m_chunks.push_back(c);
}

uint64_t kvMemStream::TotalSize() const {
  uint64_t total = 0;
  for (const Chunk& c : m_chunks) total += c.used;
  return total;
}

bool kvMemStream::Read(void* buffer, uint32_t count, uint32_t* done) {
  auto* out = static_cast<uint8_t*>(buffer);
  uint32_t copied = 0;
  while (copied < count) {
    Chunk& c = m_chunks[m_current];
    if (m_offset >= c.used) {
      // The cursor stays at the end of the last chunk, so a later Write continues there. The short
      // count in done is the only sign of the end, as the result is true.
      if (m_current + 1 >= m_chunks.size()) break;
      m_currentStart += c.used;
      ++m_current;
      m_offset = 0;
      continue;
    }
    const uint32_t n = std::min(count - copied, c.used - m_offset);
    std::memcpy(out + copied, c.data + m_offset, n);
    m_offset += n;
    copied += n;
  }
  if (done) *done = copied;
  return true;
}

bool kvMemStream::ReadInPlace(const uint8_t*& data, uint32_t count, uint32_t& done) {
  done = 0;
  for (;;) {
    Chunk& c = m_chunks[m_current];
    if (m_offset < c.used) {
      // One call stays within one chunk. With chunks holding 4096 and 904 bytes, requests for 5000
      // from the start give 4096, then 904, then 0.
      done = std::min(count, c.used - m_offset);
      data = c.data + m_offset;
      m_offset += done;
      return true;
    }
    if (m_current + 1 >= m_chunks.size()) return true;  // the end of the data
    m_currentStart += c.used;
    ++m_current;
    m_offset = 0;
  }
}

bool kvMemStream::Write(const void* buffer, uint32_t count, uint32_t* done) {
  if (done) *done = 0;
  // The sum is made in 64 bits, so it can't wrap. The check comes before any copying: a refused
  // write changes nothing.
  if (m_currentStart + m_offset + count > kMaxSize) return false;
  const auto* in = static_cast<const uint8_t*>(buffer);
  uint32_t written = 0;
  while (written < count) {
    // Fetched again on each pass, since AppendChunk can reallocate the vector and leave an older
    // pointer dangling.
    Chunk* c = &m_chunks[m_current];
    if (m_offset >= c->capacity) {
      // Writing 5000 bytes to a new stream puts 4096 in the first chunk. The remaining 904 get a
      // chunk of 4096, and the cursor ends at chunk start 4096, offset 904.
      if (m_current + 1 >= m_chunks.size()) AppendChunk(std::max(count - written, kMinChunk));
      m_currentStart += m_chunks[m_current].used;
      ++m_current;
      m_offset = 0;
      continue;
    }
    const uint32_t n = std::min(count - written, c->capacity - m_offset);
    std::memcpy(c->data + m_offset, in + written, n);
    m_offset += n;
    // Overwriting earlier data leaves the used count alone; it grows only when the write passes
    // the old end.
    c->used = std::max(c->used, m_offset);
    written += n;
  }
  if (done) *done = count;
  return true;
}

bool kvMemStream::Tell(uint32_t& position) {
  position = static_cast<uint32_t>(m_currentStart + m_offset);
  return true;
}

bool kvMemStream::GetSize(uint32_t& size) {
  size = static_cast<uint32_t>(TotalSize());
  return true;
}

bool kvMemStream::Seek(int32_t offset, int32_t origin, uint32_t* newPosition) {
  const int64_t total = static_cast<int64_t>(TotalSize());
  int64_t base;
  switch (origin) {
    case kvSeekBegin: base = 0; break;
    case kvSeekCurrent: base = static_cast<int64_t>(m_currentStart + m_offset); break;
    case kvSeekEnd: base = total; break;
    default: return false;
  }
  // With 5000 bytes of data, moving 200 on from 4900 stops at 5000, and a target before the start
  // becomes 0.
  const int64_t target = std::clamp<int64_t>(base + offset, 0, total);
  // Find the chunk that holds the target; a target at a chunk's end lands at the next chunk's
  // start, except at the very end of the data.
  uint64_t start = 0;
  // With chunks of 4096 and 904 bytes, target 4096 is not below the first end and becomes offset 0
  // of the second chunk. Target 5000 is taken by the last chunk at offset 904.
  for (size_t i = 0; i < m_chunks.size(); ++i) {
    const uint64_t end = start + m_chunks[i].used;
    if (static_cast<uint64_t>(target) < end || i + 1 == m_chunks.size()) {
      m_current = i;
      m_currentStart = start;
      m_offset = static_cast<uint32_t>(target - static_cast<int64_t>(start));
      break;
    }
    start = end;
  }
  if (newPosition) *newPosition = static_cast<uint32_t>(m_currentStart + m_offset);
  return true;
}

void kvMemStream::Clear() {
  for (size_t i = 1; i < m_chunks.size(); ++i)
    if (m_chunks[i].owned) delete[] m_chunks[i].data;
  // The first chunk keeps its memory, capacity and ownership, so a stream over a caller's buffer
  // goes on using that buffer.
  m_chunks.resize(1);
  m_chunks[0].used = 0;
  m_current = 0;
  m_offset = 0;
  m_currentStart = 0;
}

std::vector<uint8_t> kvMemStream::ToBytes() const {
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(TotalSize()));
  for (const Chunk& c : m_chunks) bytes.insert(bytes.end(), c.data, c.data + c.used);
  return bytes;
}

}  // namespace kv
