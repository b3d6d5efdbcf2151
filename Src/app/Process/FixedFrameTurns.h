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
// main thread (MainThreadAwaited, around the wait for an event the main thread sets): the main
// thread does not wait for a turn that waits for it, until the frame that sets the event; from
// the next frame on it waits for the turn again. The frames that run during such a wait are then
// the same on every run, however long the logic takes to wake (a free frame for each moment the
// logic was slow to wake would shift the battle's clock against the frames by a frame).
// Rules: Enable, AwaitTurn and FrameDone on the main thread; AwaitFrame, TurnDone and
// MainThreadAwaited on the logic thread. Any thread may read Enabled.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "app/Process/MainThreadSharedLock.h"

namespace platform {
class ManualResetEvent;
}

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
  // `giveUp` is polled while waiting (the main thread is asked to park); false when it said so,
  // and the caller parks before it waits again: a frame run instead would be one frame more for
  // the turn than on a run whose logic asked a moment later. True at once when off.
  bool AwaitTurn(const std::function<bool()>& giveUp);
  // Main thread, once the frame's input is posted: the logic may take its turn.
  void FrameDone();

  // Logic thread, before a turn: waits until a frame is done that no turn has answered yet. False
  // when `giveUp` said so (the thread is asked to stop or park) and the turn should not run; true
  // at once when off, and after kWaitLimitMs without a frame.
  bool AwaitFrame(const std::function<bool()>& giveUp);
  // Logic thread, after the turn. True when the turns are taken (the turn needs no pause of its
  // own then: the next frame paces it).
  bool TurnDone();

  // Logic thread: around a wait for `answer`, an event the main thread sets (a posted command's
  // end, a screen shown, a message box answered), during which the main thread's frames do not
  // wait for the turn until the event is set. Made after the command it waits for is posted: the
  // first free frame then runs that command. Its end waits for the frame that set the event to
  // end, so that the logic goes on at the same point of the frames on every run: end it before
  // taking anything that frame may take (the data lock). For its lifetime the thread holds none
  // of the locks the main thread takes (MainThreadWaitRelease): it lets go of them after the
  // command is posted and takes them back once the answering frame has ended.
  class MainThreadAwaited {
   public:
    explicit MainThreadAwaited(const platform::ManualResetEvent& answer);
    ~MainThreadAwaited();
    MainThreadAwaited(const MainThreadAwaited&) = delete;
    MainThreadAwaited& operator=(const MainThreadAwaited&) = delete;

   private:
    friend class FixedFrameTurns;
    // Made first and ended last: the locks are taken back after the frame's end is awaited.
    MainThreadWaitRelease m_released;
    const platform::ManualResetEvent& m_answer;
    MainThreadAwaited* m_next = nullptr;  // the waits in progress (guarded by m_lock)
  };
  // Logic thread: waits for `answer` inside a MainThreadAwaited, once the command that sets it is
  // posted; returns when the frame that set it has ended.
  static void AwaitMainThread(platform::ManualResetEvent& answer);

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
  // Whether the main thread is inside a frame, from its turn awaited to FrameDone (m_lock).
  bool m_frameRunning = false;
  // Whether a logic-thread wait for the main thread is still unanswered (m_lock held).
  bool MainThreadAwaitedNow() const;

  // Logic-thread waits for the main thread in progress, the newest first (guarded by m_lock).
  MainThreadAwaited* m_mainAwaited = nullptr;
};

}  // namespace app
