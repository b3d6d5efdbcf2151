#pragma once
// kv::kvMemStream: a growable in-memory stream made of chunks. Written data never moves: the
// stream grows by appending chunks of at least 4096 bytes. Reads stop at the end of the data;
// writes past the end append. Single-threaded.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "zorez/Stream/kvStream.h"

namespace kv {

class kvMemStream : public kvStream {
 public:
  // One owned, empty chunk of 4096 bytes.
  kvMemStream();
  // One chunk of the given size, filled. With copy the stream owns a copy of the bytes; without
  // it the stream reads and writes the caller's buffer in place and never frees it (the caller
  // keeps it alive as long as the stream).
  kvMemStream(void* data, uint32_t size, bool copy);
  ~kvMemStream() override;
  kvMemStream(const kvMemStream&) = delete;
  kvMemStream& operator=(const kvMemStream&) = delete;

  bool Read(void* buffer, uint32_t count, uint32_t* done = nullptr) override;
  // The rest of the current chunk, at most count bytes. A derived stream that changes what Read
  // delivers must change this too.
  bool ReadInPlace(const uint8_t*& data, uint32_t count, uint32_t& done) override;
  // Always true unless the data would exceed 4 GB.
  bool Write(const void* buffer, uint32_t count, uint32_t* done = nullptr) override;
  bool Flush() override { return true; }
  bool Tell(uint32_t& position) override;
  // Lands exactly offset bytes away from the origin unless it stops at the start or the end.
  bool Seek(int32_t offset, int32_t origin, uint32_t* newPosition = nullptr) override;
  bool GetSize(uint32_t& size) override;
  // Frees every chunk but the first and leaves the first one empty, at position 0.
  virtual void Clear();

  // The whole content as one contiguous copy (tests, checksums, sending).
  std::vector<uint8_t> ToBytes() const;

 private:
  struct Chunk {
    uint8_t* data = nullptr;
    uint32_t capacity = 0;
    uint32_t used = 0;
    bool owned = false;
  };
  void AppendChunk(uint32_t capacity);
  uint64_t TotalSize() const;

  std::vector<Chunk> m_chunks;  // never empty
  size_t m_current = 0;         // index of the current chunk
  uint32_t m_offset = 0;        // offset within the current chunk
  uint64_t m_currentStart = 0;  // position of the current chunk's first byte
};

}  // namespace kv
