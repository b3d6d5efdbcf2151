#pragma once
// An auto-reset event, the companion of ManualResetEvent (platform/System/Sync.h): Set releases
// one waiter (or the next one to come) and the event resets as that wait returns.
// Rules: thread-safe; what one thread wrote before Set is visible to the thread whose wait consumed
// the signal (both sides pass the event's lock).
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/System/Sync.h"

namespace platform {

class AutoResetEvent {
 public:
  explicit AutoResetEvent(bool initiallySet = false) : m_bSet(initiallySet) {}
  AutoResetEvent(const AutoResetEvent&) = delete;
  AutoResetEvent& operator=(const AutoResetEvent&) = delete;

  void Set();
  void Reset();
  // Consumes the signal without waiting: true when the event was set (it is reset now).
  bool TryWait();
  // Blocks until the event is set, then consumes the signal.
  void Wait();
  // Blocks until the event is set (the signal is consumed) or the time has passed.
  WaitResult Wait(uint32_t timeoutMs);

 private:
  std::mutex m_mutex;
  std::condition_variable m_cv;
  bool m_bSet;
};

}  // namespace platform
