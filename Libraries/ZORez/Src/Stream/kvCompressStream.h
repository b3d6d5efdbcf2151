#pragma once
// kv::kvCompressStream: a zlib filter over another stream. Writing compresses into the inner
// stream (each Write ends with a sync-flush marker, so all its bytes are in the inner stream when
// it returns); reading decompresses from it. One direction per object.
// Rules: the inner stream is not owned and must outlive this stream; a writer destroys the
// compress stream (which finishes the zlib data) before it closes the inner stream. Tell, Seek and
// GetSize are false; Flush does nothing. zlib errors and inner failures are a false result.
#include <cstdint>
#include <memory>

#include "zorez/Stream/kvStream.h"

namespace kv {

class kvCompressStream : public kvStream {
 public:
  // Deflates with the level in force (see SetDefaultLevel).
  explicit kvCompressStream(kvStream* inner);
  ~kvCompressStream() override;
  kvCompressStream(const kvCompressStream&) = delete;
  kvCompressStream& operator=(const kvCompressStream&) = delete;

  // True when the whole count was produced; false when the data ended first or is damaged.
  bool Read(void* buffer, uint32_t count, uint32_t* done = nullptr) override;
  bool Write(const void* buffer, uint32_t count, uint32_t* done = nullptr) override;
  bool Flush() override { return true; }
  bool Tell(uint32_t&) override { return false; }
  bool Seek(int32_t, int32_t, uint32_t* = nullptr) override { return false; }
  bool GetSize(uint32_t&) override { return false; }

  // Compressed bytes written to the inner stream so far.
  uint32_t CompressedSize() const;

  // The deflate level new streams use: the setting "zip_compression_level" (default 1), which the
  // settings store hands over here. Values outside 0..9 fall back to 1.
  static void SetDefaultLevel(int32_t level);
  static int32_t DefaultLevel();

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace kv
