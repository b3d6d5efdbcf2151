#pragma once
// The lock of a memory controller: held for a few dozen instructions per block, by every thread
// that shares the controller. It spins briefly before sleeping, because under contention the
// holder is almost always about to let go, and a sleep and wake-up costs far more than the work
// it guards. Sleeping uses the system's futex (std::atomic wait), so a preempted holder costs
// the waiters no processor time. Not recursive.
#include <atomic>
#include <cstdint>

namespace kv {

class ControllerLock {
 public:
  void lock() {
    uint32_t expected = kFree;
    if (m_state.compare_exchange_strong(expected, kLocked, std::memory_order_acquire, std::memory_order_relaxed)) return;
    LockContended();
  }
  void unlock() {
    if (m_state.exchange(kFree, std::memory_order_release) == kLockedWithWaiters) m_state.notify_one();
  }

 private:
  static constexpr uint32_t kFree = 0;
  static constexpr uint32_t kLocked = 1;
  static constexpr uint32_t kLockedWithWaiters = 2;

  void LockContended();

  std::atomic<uint32_t> m_state{kFree};
};

}  // namespace kv
