#pragma once
// logic::ProgressStream: a stream over another that counts the bytes passing through and, about
// every twentieth of its total, writes "%d / %d processed" on the status channel so that the
// loading and saving screen advances its gauge, and lets the interface redraw once.
// Rules: the thread doing the file work; the inner stream is not owned and outlives this one.
#include <cstdint>

#include "zorez/Stream/kvStream.h"

namespace logic {

class ProgressStream : public kv::kvStream {
 public:
  // total 0 takes the inner stream's size (0 when it cannot tell).
  ProgressStream(kv::kvStream& inner, uint32_t total);

  bool Read(void* buffer, uint32_t count, uint32_t* done = nullptr) override;
  bool Write(const void* buffer, uint32_t count, uint32_t* done = nullptr) override;
  bool Flush() override { return m_inner.Flush(); }
  bool Tell(uint32_t& position) override { return m_inner.Tell(position); }
  bool Seek(int32_t offset, int32_t origin, uint32_t* newPosition = nullptr) override {
    return m_inner.Seek(offset, origin, newPosition);
  }
  bool GetSize(uint32_t& size) override { return m_inner.GetSize(size); }

  // Adds n (wrapping) to the counter; past total / 20 (unsigned) writes the progress record with
  // the inner position (when it can tell) and starts counting again.
  void Step(int32_t n);
  // "Message:" (fills the gauge) and a last progress record.
  void Finish();

  uint32_t GetTotal() const { return m_total; }

 private:
  kv::kvStream& m_inner;
  uint32_t m_total = 0;
  int32_t m_counter = -1;
};

}  // namespace logic
