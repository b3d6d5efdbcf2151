#include "zorez/Memory/ControllerLock.h"

namespace kv {
namespace {

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

}  // namespace

void ControllerLock::LockContended() {
  // Spin while the lock is held, with a growing pause, for about a microsecond.
  for (uint32_t round = 0, pauses = 1; round < 10; ++round, pauses *= 2) {
    for (uint32_t i = 0; i < pauses; ++i) CpuRelax();
    if (m_state.load(std::memory_order_relaxed) == kFree) {
      uint32_t expected = kFree;
      if (m_state.compare_exchange_weak(expected, kLocked, std::memory_order_acquire, std::memory_order_relaxed)) return;
    }
  }
  // Sleep until woken; whoever takes the lock from here marks it as having waiters.
  while (m_state.exchange(kLockedWithWaiters, std::memory_order_acquire) != kFree) {
    m_state.wait(kLockedWithWaiters, std::memory_order_relaxed);
  }
}

}  // namespace kv
