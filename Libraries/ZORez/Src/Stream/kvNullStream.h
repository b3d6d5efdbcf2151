#pragma once
// kv::kvNullStream: a stream that discards what it is given and counts it (measuring what an
// archive would write). Reads deliver nothing.
#include <cstdint>

#include "zorez/Stream/kvStream.h"

namespace kv {

class kvNullStream : public kvStream {
 public:
  bool Read(void*, uint32_t, uint32_t* done = nullptr) override {
    if (done) *done = 0;
    return true;
  }
  bool Write(const void*, uint32_t count, uint32_t* done = nullptr) override {
    m_size += count;
    if (done) *done = count;
    return true;
  }
  bool Flush() override { return true; }
  bool Tell(uint32_t& position) override {
    position = m_size;
    return true;
  }
  bool Seek(int32_t, int32_t, uint32_t* = nullptr) override { return false; }
  bool GetSize(uint32_t& size) override {
    size = m_size;
    return true;
  }

 private:
  uint32_t m_size = 0;
};

}  // namespace kv
