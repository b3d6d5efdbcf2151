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
  // Deflates with the level in force when it is made (see DefaultLevel).
  explicit kvCompressStream(kvStream* inner);
  ~kvCompressStream() override;
  kvCompressStream(const kvCompressStream&) = delete;
  kvCompressStream& operator=(const kvCompressStream&) = delete;

  // True when the whole count was produced; false when the data ended first or is damaged.
  bool Read(void* buffer, uint32_t count, uint32_t* done = nullptr) override;
  bool Write(const void* buffer, uint32_t count, uint32_t* done = nullptr) override;
  // Reading: decompresses whatever is left and answers whether the compressed data then ends
  // where its writer ended it, with a matching checksum. A reader that stopped once it had all it
  // needed calls this to learn that no byte it never looked at was damaged or cut off.
  bool ReachedIntactEnd();
  bool Flush() override { return true; }
  bool Tell(uint32_t&) override { return false; }
  bool Seek(int32_t, int32_t, uint32_t* = nullptr) override { return false; }
  bool GetSize(uint32_t&) override { return false; }

  // Compressed bytes written to the inner stream so far.
  uint32_t CompressedSize() const;

  // The deflate level a stream made now uses: the setting "zip_compression_level" of the settings
  // store (default 1), read each time a stream is made. Values outside 0..9 fall back to 1.
  static int32_t DefaultLevel();

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace kv
