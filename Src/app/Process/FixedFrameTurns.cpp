#include "app/Process/FixedFrameTurns.h"

#include <chrono>

#include "platform/System/Sync.h"

#include "zorez/Log/kvLog.h"

namespace app {
namespace {

// How often a wait looks at its thread's park and stop requests.
constexpr std::chrono::milliseconds kPollSlice{2};

}  // namespace

FixedFrameTurns& FixedFrameTurns::Instance() {
  static FixedFrameTurns turns;
  return turns;
}

void FixedFrameTurns::Enable(bool on) {
  std::lock_guard<std::mutex> hold(m_lock);
  if (m_enabled.load(std::memory_order_relaxed) == on) return;
  // Every frame so far counts as answered: a new run of turns starts level.
  m_framesAnswered = m_framesDone;
  m_frameRunning = false;
  m_enabled.store(on, std::memory_order_release);
  m_changed.notify_all();
}

bool FixedFrameTurns::WaitUntil(std::unique_lock<std::mutex>& hold, const std::function<bool()>& done,
                                const std::function<bool()>& giveUp) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitLimitMs);
  while (!done()) {
    if (giveUp && giveUp()) return false;
    if (std::chrono::steady_clock::now() >= limit) {
      // A run that goes on unpaced may no longer play the same battle as before: say so.
      kv::kvLog::Warning(u"app::FixedFrameTurns: the other thread did not answer within %u ms; this turn runs unpaced",
                         kWaitLimitMs);
      return true;
    }
    m_changed.wait_for(hold, kPollSlice);
  }
  return true;
}

bool FixedFrameTurns::AwaitTurn(const std::function<bool()>& giveUp) {
  if (!Enabled()) return true;
  std::unique_lock<std::mutex> hold(m_lock);
  const bool go = WaitUntil(
      hold,
      [this] {
        return !m_enabled.load(std::memory_order_relaxed) || m_framesAnswered >= m_framesDone || MainThreadAwaitedNow();
      },
      giveUp);
  m_frameRunning = go && m_enabled.load(std::memory_order_relaxed);
  return go;
}

void FixedFrameTurns::FrameDone() {
  if (!Enabled()) return;
  std::lock_guard<std::mutex> hold(m_lock);
  ++m_framesDone;
  m_frameRunning = false;
  m_changed.notify_all();
}

bool FixedFrameTurns::AwaitFrame(const std::function<bool()>& giveUp) {
  if (!Enabled()) return true;
  std::unique_lock<std::mutex> hold(m_lock);
  const bool go = WaitUntil(
      hold, [this] { return !m_enabled.load(std::memory_order_relaxed) || m_framesDone > m_framesAnswered; }, giveUp);
  m_answering = m_framesDone;
  return go;
}

bool FixedFrameTurns::TurnDone() {
  if (!Enabled()) return false;
  std::lock_guard<std::mutex> hold(m_lock);
  if (m_answering > m_framesAnswered) m_framesAnswered = m_answering;
  m_changed.notify_all();
  return true;
}

bool FixedFrameTurns::MainThreadAwaitedNow() const {
  for (const MainThreadAwaited* wait = m_mainAwaited; wait != nullptr; wait = wait->m_next) {
    if (!wait->m_answer.IsSet()) return true;
  }
  return false;
}

void FixedFrameTurns::AwaitMainThread(platform::ManualResetEvent& answer) {
  const MainThreadAwaited awaited(answer);
  answer.Wait();
}

FixedFrameTurns::MainThreadAwaited::MainThreadAwaited(const platform::ManualResetEvent& answer) : m_answer(answer) {
  FixedFrameTurns& turns = Instance();
  std::lock_guard<std::mutex> hold(turns.m_lock);
  m_next = turns.m_mainAwaited;
  turns.m_mainAwaited = this;
  turns.m_changed.notify_all();
}

FixedFrameTurns::MainThreadAwaited::~MainThreadAwaited() {
  FixedFrameTurns& turns = Instance();
  std::unique_lock<std::mutex> hold(turns.m_lock);
  for (MainThreadAwaited** link = &turns.m_mainAwaited; *link != nullptr; link = &(*link)->m_next) {
    if (*link == this) {
      *link = m_next;
      break;
    }
  }
  // The frame that answered may still be running its steps (the interface's, the display's):
  // the logic goes on once it has ended, as after any frame, so that what the logic does next is
  // never seen by the rest of that frame on one run and only by the next frame on another.
  if (m_answer.IsSet()) {
    turns.WaitUntil(
        hold, [&turns] { return !turns.m_enabled.load(std::memory_order_relaxed) || !turns.m_frameRunning; }, {});
  }
}

}  // namespace app
