/*
 * Maps absolute positions onto equal-size chunks: the quotient by the chunk size picks the chunk
 * and the remainder the offset in it. Write appends chunks as needed and recomputes the length,
 * and Read relies on all chunks but the last being full.
 */
#include "engine/Particles/tChunkStream.h"

#include <algorithm>
#include <cstring>

namespace crv {

// The size is a divisor in Write and Read, so it must not be 0.
tChunkStream::tChunkStream(size_t chunkSize) : m_chunkSize(chunkSize > 0 ? chunkSize : 1) {}

size_t tChunkStream::Write(const void* data, size_t n, size_t position) {
  const auto* from = static_cast<const uint8_t*>(data);
  size_t done = 0;
  while (done < n) {
    const size_t at = position + done;
    const size_t index = at / m_chunkSize;
    while (m_chunks.size() <= index) {
      Chunk chunk;
      // Zeroed, so that a gap left by a write past the end reads as zeros.
      chunk.bytes = std::make_unique<uint8_t[]>(m_chunkSize);
      m_chunks.push_back(std::move(chunk));
    }
    Chunk& chunk = m_chunks[index];
    const size_t offset = at % m_chunkSize;
    // With 16-byte chunks, 10 bytes at position 12 split into 4 at the end of chunk 0 and 6 at the
    // start of chunk 1, giving a length of 22.
    const size_t count = std::min(n - done, m_chunkSize - offset);
    std::memcpy(chunk.bytes.get() + offset, from + done, count);
    // Every chunk before the one written to is full.
    for (size_t i = 0; i < index; ++i) m_chunks[i].used = m_chunkSize;
    // Overwriting earlier bytes must not shrink the chunk's used count.
    chunk.used = std::max(chunk.used, offset + count);
    done += count;
  }
  size_t length = 0;
  for (const Chunk& chunk : m_chunks) length += chunk.used;
  m_length = length;
  return n;
}

size_t tChunkStream::Read(void* out, size_t n, size_t position) const {
  auto* to = static_cast<uint8_t*>(out);
  if (position >= m_length) return 0;
  // Cannot wrap below zero, since positions at or past the end returned above.
  const size_t available = std::min(n, m_length - position);
  size_t done = 0;
  while (done < available) {
    const size_t at = position + done;
    const Chunk& chunk = m_chunks[at / m_chunkSize];
    const size_t offset = at % m_chunkSize;
    const size_t count = std::min(available - done, chunk.used - offset);
    std::memcpy(to + done, chunk.bytes.get() + offset, count);
    done += count;
  }
  return done;
}

std::vector<uint8_t> tChunkStream::Bytes() const {
  std::vector<uint8_t> bytes(m_length);
  if (m_length > 0) Read(bytes.data(), m_length, 0);
  return bytes;
}

std::unique_ptr<tChunkStream> tChunkStream::FromBytes(const uint8_t* data, size_t size) {
  auto stream = std::make_unique<tChunkStream>(kLoadChunk);
  if (size > 0) stream->Write(data, size, 0);
  return stream;
}

}  // namespace crv
