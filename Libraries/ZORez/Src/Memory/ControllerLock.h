#pragma once
// The lock of a memory controller: held for a few dozen instructions per block, by every thread
// that shares the controller. Not recursive.
//
// Most of a controller's blocks are taken and released by one thread at a time, so the lock
// favours one thread: once a thread has taken it many times in a row with no other thread in
// between, the lock lets that thread in and out with plain loads and stores, no atomic
// read-modify-write and no fence. Any other thread takes the lock word as usual and then withdraws
// the favour: it runs a barrier on every processor of the process (a few microseconds, through the
// system) and waits for the favoured thread to leave. Each withdrawal makes the run needed before
// the lock favours again four times longer, so a lock that threads share closely pays for a
// handful of withdrawals. Only the first thread the lock favoured is ever favoured again, so a thread that was favoured once and is
// slow to notice the favour gone never meets another favoured thread. Where the system offers no
// process-wide barrier the lock favours no thread.
//
// Taking the free word is one exchange; letting go is a plain store-release and a look at the
// sleeper count. A thread that finds the word taken spins politely for about a microsecond (the
// holder is almost always about to let go), then sleeps on the word. The unlocking store and the
// sleeper count are not ordered against each other (that would cost the fence the plain store
// saves), so a thread that goes to sleep just as the lock is let go may miss its wake-up; it sleeps
// with a short timeout and tries again, and any later unlock wakes it sooner. One wake-up is under
// way at a time, so a busy lock does not make a system call on every unlock.
#include <atomic>
#include <cstdint>

namespace kv {

class ControllerLock {
 public:
  // Takes of the word in a row by one thread after which the lock favours it (tests use small
  // values); 0 never favours.
  static constexpr uint32_t kDefaultFavourAfter = 1024;
  explicit ControllerLock(uint32_t favourAfter = kDefaultFavourAfter) : m_runNeeded(favourAfter ? favourAfter : ~0u) {}
  ControllerLock(const ControllerLock&) = delete;
  ControllerLock& operator=(const ControllerLock&) = delete;

  void lock() {
    if (!TryLockFavoured()) [[unlikely]] LockWord(ThreadMark());
  }
  void unlock() {
    // Only the favoured thread sets the flag, and it clears it before it takes the word, so the
    // flag and the thread together tell how this holder came in.
    if (m_favouredInside.load(std::memory_order_relaxed) != 0 && m_favoured.load(std::memory_order_relaxed) == ThreadMark()) [[likely]] {
      UnlockFavoured();
      return;
    }
    m_state.store(kFree, std::memory_order_release);
    if (m_sleepers.load(std::memory_order_relaxed) != 0) [[unlikely]] WakeSleeper();
  }

  // The favoured thread's way in, for callers that keep their common path free of calls: true
  // when the calling thread is favoured and now holds the lock (let go with UnlockFavoured, or
  // unlock); false, holding nothing, for any other thread (which then calls lock).
  bool TryLockFavoured() {
    const void* self = ThreadMark();
    if (m_favouredNow.load(std::memory_order_relaxed) != self) return false;
    // Announce, then look again: a withdrawing thread's process-wide barrier sits between our
    // store and our load, so either it sees us inside or we see the favour gone.
    m_favouredInside.store(1, std::memory_order_relaxed);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (m_favouredNow.load(std::memory_order_acquire) == self) [[likely]] return true;
    m_favouredInside.store(0, std::memory_order_release);
    return false;
  }
  // Lets go of a lock that TryLockFavoured took.
  void UnlockFavoured() { m_favouredInside.store(0, std::memory_order_release); }

  // True when the calling thread is let in without the lock word just now.
  bool FavoursCallingThread() const { return m_favouredNow.load(std::memory_order_relaxed) == ThreadMark(); }

 private:
  static constexpr uint32_t kFree = 0;
  static constexpr uint32_t kLocked = 1;

  // A distinct address for each live thread.
  static const void* ThreadMark() { return &t_mark; }
  static constinit thread_local char t_mark;

  // Takes the word, withdraws another thread's favour, and counts the run that may earn our own.
  void LockWord(const void* self);
  void LockContended();
  void WakeSleeper();
  void WithdrawFavour();
  void NoteHolder(const void* self);

  // The favoured thread's side: read and written on every block it takes.
  std::atomic<const void*> m_favouredNow{nullptr};  // let in without the word; null: none
  std::atomic<const void*> m_favoured{nullptr};  // the one thread ever favoured (set once)
  std::atomic<uint32_t> m_favouredInside{0};     // written by the favoured thread only

  // The word's side, and what holders of the word count (written under the word only).
  std::atomic<uint32_t> m_state{kFree};
  std::atomic<uint32_t> m_sleepers{0};
  std::atomic<uint32_t> m_wakePending{0};  // a sleeper was woken and has not looked yet
  const void* m_runHolder = nullptr;
  uint32_t m_runLength = 0;
  uint32_t m_runNeeded;
};

}  // namespace kv
