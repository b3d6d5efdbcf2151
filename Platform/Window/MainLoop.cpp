#include "platform/Window/MainLoop.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <deque>
#include <mutex>

#include "platform/System/Clock.h"

namespace platform {
namespace {

std::mutex g_queueLock;
std::deque<WindowMessage> g_queue;
// Set by the signal handler, which may not lock; the loop turns it into a Close.
std::atomic<bool> g_signalled{false};

// The frame pace of the main loop running on this thread (the main thread); null outside one.
struct FramePace {
  uint64_t frameMicros = 0;  // 0: unpaced
  uint64_t nextFrame = 0;
};
thread_local FramePace* g_pace = nullptr;

std::atomic<void (*)()> g_terminationNotice{nullptr};

extern "C" void OnTerminationSignal(int) {
  g_signalled.store(true, std::memory_order_relaxed);
  if (void (*notice)() = g_terminationNotice.load(std::memory_order_relaxed)) notice();
}

// Installs the termination handlers for the loop's lifetime and restores the previous ones.
class SignalScope {
 public:
  SignalScope() {
    m_int = std::signal(SIGINT, OnTerminationSignal);
    m_term = std::signal(SIGTERM, OnTerminationSignal);
    m_hangUp = std::signal(SIGHUP, OnTerminationSignal);
  }
  ~SignalScope() {
    std::signal(SIGINT, m_int == SIG_ERR ? SIG_DFL : m_int);
    std::signal(SIGTERM, m_term == SIG_ERR ? SIG_DFL : m_term);
    std::signal(SIGHUP, m_hangUp == SIG_ERR ? SIG_DFL : m_hangUp);
  }
  SignalScope(const SignalScope&) = delete;
  SignalScope& operator=(const SignalScope&) = delete;

 private:
  void (*m_int)(int);
  void (*m_term)(int);
  void (*m_hangUp)(int);
};

}  // namespace

void InstallTerminationHandlers() {
  std::signal(SIGINT, OnTerminationSignal);
  std::signal(SIGTERM, OnTerminationSignal);
  // A closed terminal hangs the program up: it shuts down as on SIGTERM instead of dying.
  std::signal(SIGHUP, OnTerminationSignal);
}

void SetTerminationNotice(void (*notice)()) { g_terminationNotice.store(notice); }

void PostWindowMessage(WindowMessage message) {
  if (message == WindowMessage::None) return;
  std::lock_guard<std::mutex> lock(g_queueLock);
  g_queue.push_back(message);
}

WindowMessage PeekWindowMessage(bool remove) {
  if (g_signalled.exchange(false, std::memory_order_relaxed)) PostWindowMessage(WindowMessage::Close);
  std::lock_guard<std::mutex> lock(g_queueLock);
  if (g_queue.empty()) return WindowMessage::None;
  const WindowMessage message = g_queue.front();
  if (remove) g_queue.pop_front();
  return message;
}

void DispatchWindowMessage(WindowMessage message) {
  if (message == WindowMessage::Close) PostWindowMessage(WindowMessage::Quit);
}

void ClearWindowMessages() {
  std::lock_guard<std::mutex> lock(g_queueLock);
  g_queue.clear();
}

void WaitForNextFrame() {
  FramePace* pace = g_pace;
  if (pace == nullptr || pace->frameMicros == 0) return;
  const uint64_t now = Microseconds();
  if (now < pace->nextFrame) SleepMilliseconds(static_cast<uint32_t>((pace->nextFrame - now + 999) / 1000));
  pace->nextFrame = std::max(pace->nextFrame + pace->frameMicros, now);
}

int RunMainLoop(const FrameStep& frame, uint32_t maxFramesPerSecond) {
  SignalScope signals;
  FramePace pace{maxFramesPerSecond ? 1000000u / maxFramesPerSecond : 0, Microseconds()};
  FramePace* outer = g_pace;
  g_pace = &pace;
  struct Restore {
    FramePace* outer;
    ~Restore() { g_pace = outer; }
  } restore{outer};
  for (;;) {
    const WindowMessage message = PeekWindowMessage(true);
    if (message == WindowMessage::Quit) return 0;
    if (message != WindowMessage::None) {
      DispatchWindowMessage(message);
      continue;
    }
    WaitForNextFrame();
    if (frame) frame();
  }
}

}  // namespace platform
