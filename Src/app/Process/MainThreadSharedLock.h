#pragma once
// app::MainThreadSharedLock: a recursive lock that the main thread's frames take as well as other
// threads (the logic's current-game and game-client locks). A thread that waits for the main
// thread while it holds such a lock would freeze the program for good as soon as a frame takes
// the lock: the frame waits for the lock, the lock's holder for the frame. So every wait for the
// main thread (FixedFrameTurns::MainThreadAwaited, app::RunOnMainThread) lets go, through a
// MainThreadWaitRelease, of every level of every such lock the waiting thread holds, and of the
// data lock, and takes them back once the wait is over: the shared locks in the order the thread
// first took them, the data lock last.
// Rules: any thread; lock, unlock and try_lock as a std::recursive_mutex (std::lock_guard and
// std::unique_lock take it). The locks and the data lock are taken in one order: the current-game
// lock, the game-client lock, then the data lock. A thread waits for the main thread while holding
// one only at a point where what the lock guards is whole: other threads take the lock and read
// it meanwhile; the waiting thread itself changes nothing until it has the lock again.
#include <cstdint>
#include <mutex>
#include <vector>

namespace app {

class MainThreadSharedLock {
 public:
  MainThreadSharedLock() = default;
  MainThreadSharedLock(const MainThreadSharedLock&) = delete;
  MainThreadSharedLock& operator=(const MainThreadSharedLock&) = delete;

  void lock();
  void unlock();
  bool try_lock();
  // The levels the calling thread holds (0: none).
  int32_t HeldLevels() const;

 private:
  friend class MainThreadWaitRelease;
  // The calling thread's list of held locks, right after it took m_mutex and right before it
  // lets go of it.
  void NoteTaken();
  void NoteReleased();

  std::recursive_mutex m_mutex;
  // Its holder's levels and its place in the holder's list of held locks (in the order first
  // taken): read and written only by the thread that holds m_mutex, and left at 0 and null by
  // every thread that lets go of it.
  int32_t m_levels = 0;
  MainThreadSharedLock* m_heldPrevious = nullptr;
  MainThreadSharedLock* m_heldNext = nullptr;
};

// For its lifetime the calling thread holds no MainThreadSharedLock and not the data lock: made
// right before a wait for the main thread, ended right after it. However many such locks the
// thread holds, it lets go of all of them. Nested inside another it finds nothing to let go.
class MainThreadWaitRelease {
 public:
  MainThreadWaitRelease();
  ~MainThreadWaitRelease();
  MainThreadWaitRelease(const MainThreadWaitRelease&) = delete;
  MainThreadWaitRelease& operator=(const MainThreadWaitRelease&) = delete;

 private:
  struct Released {
    MainThreadSharedLock* lock;
    int32_t levels;
  };
  // In the order the thread first took them.
  std::vector<Released> m_released;
  int32_t m_dataLevels = 0;
};

}  // namespace app
