#include "zorez/Memory/ControllerLock.h"

#include "platform/Memory/AddressWait.h"

namespace kv {
namespace {

// How long a sleeper waits before it looks at the lock again by itself: only a wake-up missed in
// the race described in the header lasts this long.
constexpr uint32_t kSleepMicroseconds = 500;

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

}  // namespace

void ControllerLock::LockContended() {
  // Spin while the lock is held, with a growing pause, for about a microsecond; only a free lock
  // is tried, so spinners do not pull the line away from the holder.
  for (uint32_t round = 0, pauses = 1; round < 10; ++round, pauses *= 2) {
    for (uint32_t i = 0; i < pauses; ++i) CpuRelax();
    if (m_state.load(std::memory_order_relaxed) == kFree) {
      uint32_t expected = kFree;
      if (m_state.compare_exchange_weak(expected, kLocked, std::memory_order_acquire, std::memory_order_relaxed)) return;
    }
  }
  // Sleep until woken (or the timeout passes) and try again.
  m_sleepers.fetch_add(1, std::memory_order_seq_cst);
  for (;;) {
    uint32_t expected = kFree;
    if (m_state.compare_exchange_strong(expected, kLocked, std::memory_order_acquire, std::memory_order_relaxed)) break;
    platform::WaitOnAddress(m_state, kLocked, kSleepMicroseconds);
    m_wakePending.store(0, std::memory_order_relaxed);
  }
  m_sleepers.fetch_sub(1, std::memory_order_relaxed);
}

void ControllerLock::WakeSleeper() {
  if (m_wakePending.exchange(1, std::memory_order_relaxed) == 0) platform::WakeOneOnAddress(m_state);
}

}  // namespace kv
