#include "app/Process/FixedFrameTurns.h"

#include <chrono>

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

void FixedFrameTurns::AwaitTurn(const std::function<bool()>& giveUp) {
  if (!Enabled()) return;
  std::unique_lock<std::mutex> hold(m_lock);
  WaitUntil(
      hold,
      [this] {
        return !m_enabled.load(std::memory_order_relaxed) || m_framesAnswered >= m_framesDone || m_mainAwaited > 0;
      },
      giveUp);
}

void FixedFrameTurns::FrameDone() {
  if (!Enabled()) return;
  std::lock_guard<std::mutex> hold(m_lock);
  ++m_framesDone;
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

FixedFrameTurns::MainThreadAwaited::MainThreadAwaited() {
  FixedFrameTurns& turns = Instance();
  std::lock_guard<std::mutex> hold(turns.m_lock);
  ++turns.m_mainAwaited;
  turns.m_changed.notify_all();
}

FixedFrameTurns::MainThreadAwaited::~MainThreadAwaited() {
  FixedFrameTurns& turns = Instance();
  std::lock_guard<std::mutex> hold(turns.m_lock);
  --turns.m_mainAwaited;
}

}  // namespace app
