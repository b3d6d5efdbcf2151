#include "app/Process/MainThreadCall.h"

#include <memory>
#include <optional>

#include "app/Process/FixedFrameTurns.h"
#include "app/Process/hrxApplication.h"
#include "app/Process/MainThreadSharedLock.h"
#include "app/Process/hrxInterprocessCmd.h"
#include "platform/System/Sync.h"
#include "platform/System/Thread.h"

namespace app {
namespace {

// The posted work. Deleted unrun (the main process closed its queue at the end of its loop), it
// still releases the waiting thread.
class InterprocessCmd_MainThreadCall : public hrxInterprocessCmd {
 public:
  InterprocessCmd_MainThreadCall(std::function<void()> work, platform::ManualResetEvent& done, bool& ran)
      : m_work(std::move(work)), m_done(done), m_ran(ran) {}
  ~InterprocessCmd_MainThreadCall() override {
    if (!m_signalled) m_done.Set();
  }
  void Run(hrxProcess& /*target*/) override {
    m_work();
    m_ran = true;
    m_signalled = true;
    // The waiting thread owns the event and the flag: nothing of them is touched after this.
    m_done.Set();
  }

 private:
  std::function<void()> m_work;
  platform::ManualResetEvent& m_done;
  bool& m_ran;
  bool m_signalled = false;
};

}  // namespace

bool RunOnMainThread(std::function<void()> work) {
  hrxApplication* application = hrxApplication::GetInstance();
  const uint64_t mainThread = application != nullptr ? application->GetThreadId() : 0;
  if (mainThread == 0 || mainThread == platform::CurrentThreadId()) {
    work();
    return true;
  }
  // The logic parks the main process around some of its ticks (catching up, a restart): it is let
  // go for the work and parked again, instead of waiting for a frame that cannot come.
  const bool parked = (application->GetState() & hrxProcess::kSuspendRequested) != 0;
  if (parked) application->Resume();
  // The battle runs under the data lock, and the logic holds its current-game and game-client
  // locks at some of its waits: the main thread's frames take them all.
  std::optional<MainThreadWaitRelease> released(std::in_place);
  platform::ManualResetEvent done;
  bool ran = false;
  application->PostCommand(std::make_unique<InterprocessCmd_MainThreadCall>(std::move(work), done, ran));
  // Returns once the answering frame, which may take those locks, has ended.
  FixedFrameTurns::AwaitMainThread(done);
  // Parked again before anything is taken back: a frame begun meanwhile that waited for a lock
  // taken back first would never reach its park. A main process whose loop ended never parks
  // again, and one that waits for this thread parks only once that wait ends.
  if (parked && ran) application->ParkMainThread("app::RunOnMainThread");
  released.reset();
  return ran;
}

}  // namespace app
