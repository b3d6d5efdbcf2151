/*
 * Builds the event from a flag, a mutex that guards it and a condition variable on which waiters
 * sleep.
 */
#include "platform/System/Sync.h"

#include <chrono>

namespace platform {

void ManualResetEvent::Set() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bSet = true;
  }
  m_cv.notify_all();
}

void ManualResetEvent::Reset() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_bSet = false;
}

bool ManualResetEvent::IsSet() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_bSet;
}

void ManualResetEvent::Wait() {
  std::unique_lock<std::mutex> lock(m_mutex);
  // The flag is tested before sleeping and after each wake, so an earlier Set is not missed and a
  // spurious wake returns nothing.
  m_cv.wait(lock, [this] { return m_bSet; });
}

WaitResult ManualResetEvent::Wait(uint32_t timeoutMs) {
  std::unique_lock<std::mutex> lock(m_mutex);
  const bool set = m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_bSet; });
  return set ? WaitResult::Signalled : WaitResult::TimedOut;
}

}  // namespace platform
