#pragma once
// crv::tChunkStream: the byte store the particle state is written to and read from: a chain of
// equal-size chunks with a cursor. Writes and reads name their absolute position and report the
// bytes they moved; callers advance the cursor themselves. A write past the end grows the chain
// (a gap before the position reads as zeros); a read never hands out bytes that were not written:
// it stops at the written length and reports what it copied.
// Rules: one thread at a time.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace crv {

class tChunkStream {
 public:
  // The chunk sizes the root's save and load use.
  static constexpr size_t kSaveChunk = 0x100000;
  static constexpr size_t kLoadChunk = 0x10000;

  // A chunk size of 0 is taken as 1.
  explicit tChunkStream(size_t chunkSize);
  tChunkStream(const tChunkStream&) = delete;
  tChunkStream& operator=(const tChunkStream&) = delete;

  // Copies n bytes to the position; n.
  size_t Write(const void* data, size_t n, size_t position);
  // Copies up to n bytes from the position; the count copied (less than n at the written end).
  size_t Read(void* out, size_t n, size_t position) const;
  // The bytes written: the sum of the chunks' used counts.
  size_t Length() const { return m_length; }
  size_t ChunkSize() const { return m_chunkSize; }
  size_t ChunkCount() const { return m_chunks.size(); }
  // Every written byte in order.
  std::vector<uint8_t> Bytes() const;
  // A stream holding the bytes (chunk size kLoadChunk), cursor at 0.
  static std::unique_ptr<tChunkStream> FromBytes(const uint8_t* data, size_t size);

  // Where the next read or write of the stream's user goes.
  int64_t cursor = 0;

 private:
  struct Chunk {
    std::unique_ptr<uint8_t[]> bytes;
    size_t used = 0;
  };

  size_t m_chunkSize;
  std::vector<Chunk> m_chunks;
  size_t m_length = 0;
};

}  // namespace crv
