#pragma once
// kv::kvCRCStream: a write-only stream that sums the CRC-32 of every write. The checksum depends
// on how the data is cut into writes: each Write adds the CRC-32 of its own bytes (32-bit wrap).
// The battle checksum serialises the state through an archive into this stream.
#include <cstdint>

#include "zorez/Stream/kvStream.h"

namespace kv {

class kvCRCStream : public kvStream {
 public:
  // The sum so far; callers read it after writing.
  uint32_t checksum = 0;
  // The running value: 0 when fresh, else the wrapping sum of the CRC-32 of each write.
  uint32_t GetCRC() const { return checksum; }

  bool Read(void*, uint32_t, uint32_t* done = nullptr) override {
    if (done) *done = 0;
    return false;
  }
  bool Write(const void* buffer, uint32_t count, uint32_t* done = nullptr) override;
  bool Flush() override { return true; }
  // Positions mean nothing here: these succeed without writing their outputs.
  bool Tell(uint32_t&) override { return true; }
  bool Seek(int32_t, int32_t, uint32_t* = nullptr) override { return true; }
  bool GetSize(uint32_t&) override { return true; }
};

}  // namespace kv
