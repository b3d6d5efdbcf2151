/*
 * Implements an event as a flag under a mutex with a condition variable. Each successful wait
 * clears the flag, so one Set releases one waiter, and several Sets before a wait count as one.
 */
#include "platform/System/AutoResetEvent.h"

#include <chrono>
#include <utility>

namespace platform {

void AutoResetEvent::Set() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bSet = true;
  }
  m_cv.notify_one();
}

void AutoResetEvent::Reset() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_bSet = false;
}

bool AutoResetEvent::TryWait() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return std::exchange(m_bSet, false);
}

void AutoResetEvent::Wait() {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_cv.wait(lock, [this] { return m_bSet; });
  m_bSet = false;
}

WaitResult AutoResetEvent::Wait(uint32_t timeoutMs) {
  std::unique_lock<std::mutex> lock(m_mutex);
  // The predicate ignores spurious wake-ups and returns at once if the flag is already set.
  if (!m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_bSet; })) return WaitResult::TimedOut;
  m_bSet = false;
  return WaitResult::Signalled;
}

}  // namespace platform
