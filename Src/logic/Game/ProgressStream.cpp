/*
 * Forwards stream calls to an inner stream while counting the requested bytes, and logs progress
 * about every twentieth of the total.
 */
#include "logic/Game/ProgressStream.h"

#include "zorez/Log/kvLog.h"

namespace logic {

ProgressStream::ProgressStream(kv::kvStream& inner, uint32_t total) : m_inner(inner), m_total(total) {
  if (m_total == 0 && !m_inner.GetSize(m_total)) m_total = 0;
}

bool ProgressStream::Read(void* buffer, uint32_t count, uint32_t* done) {
  Step(static_cast<int32_t>(count));
  return m_inner.Read(buffer, count, done);
}

bool ProgressStream::Write(const void* buffer, uint32_t count, uint32_t* done) {
  Step(static_cast<int32_t>(count));
  return m_inner.Write(buffer, count, done);
}

// Read and Write step before the transfer, and the counter starts at -1. With a total of 1000 the
// limit is 50: two reads of 30 bring it to 29, then 59, which logs the position before the second
// read.
void ProgressStream::Step(int32_t n) {
  m_counter = static_cast<int32_t>(static_cast<uint32_t>(m_counter) + static_cast<uint32_t>(n));
  if (static_cast<uint32_t>(m_counter) <= m_total / 20) return;
  uint32_t position = 0;
  if (m_inner.Tell(position)) m_counter = static_cast<int32_t>(position);
  kv::kvLog::MessageOn(kv::kLogChannelStatus, u"%d / %d processed", m_counter, static_cast<int32_t>(m_total));
  m_counter = 0;
  // The interface redraws here without the 3D scene once the display layer offers that.
}

void ProgressStream::Finish() {
  kv::kvLog::MessageOn(kv::kLogChannelStatus, u"Message:");
  Step(-1);
}

}  // namespace logic
