#pragma once
// Synchronisation objects in the shapes the framework was designed around.
// Critical sections that the design re-enters are recursive mutexes; a manual-reset event stays
// signalled until reset and releases every waiter.
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {

using CriticalSection = std::recursive_mutex;
using CriticalSectionLock = std::lock_guard<std::recursive_mutex>;

// Wait result for a timed wait: the event was signalled or the time ran out.
enum class WaitResult { Signalled, TimedOut };

// A manual-reset event: Set releases all waiters until Reset. Thread-safe.
class ManualResetEvent {
 public:
  explicit ManualResetEvent(bool initiallySet = false) : m_bSet(initiallySet) {}
  ManualResetEvent(const ManualResetEvent&) = delete;
  ManualResetEvent& operator=(const ManualResetEvent&) = delete;

  void Set();
  void Reset();
  bool IsSet() const;
  // Blocks until the event is set.
  void Wait();
  // Blocks until the event is set or the time has passed.
  WaitResult Wait(uint32_t timeoutMs);

 private:
  mutable std::mutex m_mutex;
  std::condition_variable m_cv;
  bool m_bSet;
};

}  // namespace platform
