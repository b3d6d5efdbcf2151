#pragma once
// app::FixedFrameTurns: at a fixed frame rate (every frame moves the clocks by the same time,
// however long it takes to draw) the main thread and the logic thread take turns: the logic's turn
// runs once a frame's input is posted, and the next frame begins once that turn has ended. The
// battle then meets each frame's clock and input at the same point of its turns on every machine
// and under any load, so that a recorded or scripted run plays the same battle every time. At a
// free frame rate both threads run side by side as before and nothing here waits.
//
// A waiting thread gives up after kWaitLimitMs (the run goes on unpaced rather than hanging; the
// limit is far above a frame's or a turn's time even for a sanitizer build drawing in software on
// a loaded machine, where a frame took over two seconds and a shorter limit let a turn run
// without its frame's input) and
// at once when its own thread is asked to stop or park. The logic thread marks its waits for the
// main thread (MainThreadAwaited): the main thread does not wait for a turn that waits for it.
// Rules: Enable, AwaitTurn and FrameDone on the main thread; AwaitFrame, TurnDone and
// MainThreadAwaited on the logic thread. Any thread may read Enabled.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace app {

class FixedFrameTurns {
 public:
  static constexpr uint32_t kWaitLimitMs = 10000;

  static FixedFrameTurns& Instance();

  // Turns the turn-taking on (a fixed frame rate with a running logic thread) or off; off releases
  // a waiting logic thread.
  void Enable(bool on);
  bool Enabled() const { return m_enabled.load(std::memory_order_acquire); }

  // Main thread, as a frame begins: waits until the logic's turn for the last frame has ended.
  // `giveUp` is polled while waiting (the main thread is asked to park). Nothing when off.
  void AwaitTurn(const std::function<bool()>& giveUp);
  // Main thread, once the frame's input is posted: the logic may take its turn.
  void FrameDone();

  // Logic thread, before a turn: waits until a frame is done that no turn has answered yet. False
  // when `giveUp` said so (the thread is asked to stop or park) and the turn should not run; true
  // at once when off, and after kWaitLimitMs without a frame.
  bool AwaitFrame(const std::function<bool()>& giveUp);
  // Logic thread, after the turn. True when the turns are taken (the turn needs no pause of its
  // own then: the next frame paces it).
  bool TurnDone();

  // Logic thread: around a wait for the main thread (a posted command it waits for, an event the
  // main thread sets), during which the main thread's frames do not wait for the turn.
  class MainThreadAwaited {
   public:
    MainThreadAwaited();
    ~MainThreadAwaited();
    MainThreadAwaited(const MainThreadAwaited&) = delete;
    MainThreadAwaited& operator=(const MainThreadAwaited&) = delete;
  };

 private:
  // Waits on m_changed until `done` holds, `giveUp` says so or the limit passes; polls `giveUp`
  // in short slices since nothing here is told of a park or stop request. False on giving up.
  bool WaitUntil(std::unique_lock<std::mutex>& hold, const std::function<bool()>& done,
                 const std::function<bool()>& giveUp);

  std::atomic<bool> m_enabled{false};
  std::mutex m_lock;
  std::condition_variable m_changed;
  // Frames done and the last of them a turn has answered (guarded by m_lock).
  uint64_t m_framesDone = 0;
  uint64_t m_framesAnswered = 0;
  // The frame the running turn answers (logic thread).
  uint64_t m_answering = 0;
  // Logic-thread waits for the main thread in progress (guarded by m_lock).
  int32_t m_mainAwaited = 0;
};

}  // namespace app
