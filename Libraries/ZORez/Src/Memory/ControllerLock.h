#pragma once
// The lock of a memory controller: held for a few dozen instructions per block, by every thread
// that shares the controller. Taking a free lock is one exchange; letting go is a plain
// store-release and a look at the sleeper count, so a thread that has the controller to itself
// pays for one atomic operation per block. A thread that finds the lock taken spins politely for
// about a microsecond (the holder is almost always about to let go), then sleeps on the lock word.
// Not recursive.
//
// The unlocking store and the sleeper count are not ordered against each other (that would cost
// the fence the plain store saves), so a thread that goes to sleep just as the lock is let go may
// miss its wake-up; it sleeps with a short timeout and tries again, and any later unlock wakes it
// sooner. A sleeping thread costs no processor time. One wake-up is under way at a time, so a
// busy lock does not make a system call on every unlock.
#include <atomic>
#include <cstdint>

namespace kv {

class ControllerLock {
 public:
  void lock() {
    // The word is only ever free or locked, so an exchange takes a free lock and leaves a held one
    // as it was; it is a little cheaper than a compare-exchange.
    if (m_state.exchange(kLocked, std::memory_order_acquire) == kFree) return;
    LockContended();
  }
  void unlock() {
    m_state.store(kFree, std::memory_order_release);
    if (m_sleepers.load(std::memory_order_relaxed) != 0) [[unlikely]] WakeSleeper();
  }

 private:
  static constexpr uint32_t kFree = 0;
  static constexpr uint32_t kLocked = 1;

  void LockContended();
  void WakeSleeper();

  std::atomic<uint32_t> m_state{kFree};
  std::atomic<uint32_t> m_sleepers{0};
  std::atomic<uint32_t> m_wakePending{0};  // a sleeper was woken and has not looked yet
};

}  // namespace kv
