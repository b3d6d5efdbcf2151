#include "zorez/Memory/ControllerLock.h"

#include <thread>

#include "platform/Memory/AddressWait.h"
#include "platform/Memory/ProcessBarrier.h"

namespace kv {
namespace {

// How long a sleeper waits before it looks at the lock again by itself: only a wake-up missed in
// the race described in the header lasts this long.
constexpr uint32_t kSleepMicroseconds = 500;
// The longest run the lock asks for before it favours again (a withdrawal then costs next to
// nothing per block).
constexpr uint32_t kMaxRunNeeded = 1u << 24;

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

}  // namespace

constinit thread_local char ControllerLock::t_mark = 0;

void ControllerLock::LockWord(const void* self) {
  if (m_state.exchange(kLocked, std::memory_order_acquire) != kFree) LockContended();
  const void* favoured = m_favouredNow.load(std::memory_order_relaxed);
  if (favoured != nullptr && favoured != self) WithdrawFavour();
  NoteHolder(self);
}

void ControllerLock::WithdrawFavour() {
  m_favouredNow.store(nullptr, std::memory_order_relaxed);
  // The favour is granted only once the barrier is enabled, and then the barrier works. After it,
  // the favoured thread either is inside (its flag is visible here) or will see the favour gone.
  platform::ProcessWideBarrier();
  for (uint32_t spins = 0; m_favouredInside.load(std::memory_order_acquire) != 0; ++spins) {
    if (spins < 128) CpuRelax(); else std::this_thread::yield();  // it may have been descheduled inside
  }
  if (m_runNeeded < kMaxRunNeeded) m_runNeeded *= 4;
  m_runLength = 0;
}

void ControllerLock::NoteHolder(const void* self) {
  if (self != m_runHolder) {
    m_runHolder = self;
    m_runLength = 1;
    return;
  }
  if (++m_runLength < m_runNeeded) return;
  m_runLength = 0;
  const void* favoured = m_favoured.load(std::memory_order_relaxed);
  if (favoured != nullptr && favoured != self) return;  // the favour belongs to another thread
  if (!platform::EnableProcessWideBarrier()) {
    m_runNeeded = ~0u;
    return;
  }
  // Our own stores: the favoured thread reads them itself, every other thread under the word.
  m_favoured.store(self, std::memory_order_relaxed);
  m_favouredNow.store(self, std::memory_order_relaxed);
}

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
