/*
 * Keeps the window record, the pause counts and the clock that derived frameworks build on, and
 * turns hot keys and activation messages into changes of them. A derived class supplies the device
 * test and the full-screen switch. Hot keys and deactivation both pause through the same nested
 * counts, so they combine with the program's own pauses. Creating or adopting a window works only
 * after initialisation.
 */
#include "platform/D3D9/FrameworkShell.h"

#include <algorithm>

#include "platform/D3D9/D3D9Log.h"
#include "platform/Window/MainLoop.h"

namespace platform::d3d9 {
namespace {

constexpr uint32_t kDefaultWindowedWidth = 640;
constexpr uint32_t kDefaultWindowedHeight = 480;
constexpr uintptr_t kFirstWindowHandle = 0x10000;

}  // namespace

// Without thread safety the guard is empty and owns no mutex, so callers can hold it the same way
// in both cases.
FrameworkShell::Guard FrameworkShell::Lock() const { return m_threadSafe ? Guard(m_mutex) : Guard(); }

void FrameworkShell::SetHotKeyHandling(bool altEnterTogglesFullScreen, bool escapeQuits, bool pauseToggles) {
  auto guard = Lock();
  m_altEnter = altEnterTogglesFullScreen;
  m_escape = escapeQuits;
  m_pause = pauseToggles;
}

bool FrameworkShell::HandleHotKey(HotKey key) {
  switch (key) {
    case HotKey::AltEnter:
      if (!m_altEnter || !HasDevice()) return false;
      ToggleFullScreen();
      return true;
    case HotKey::Escape:
      if (!m_escape) return false;
      // Only posts the request; the window record is left as it is here.
      PostWindowMessage(WindowMessage::Close);
      return true;
    case HotKey::Pause: {
      if (!m_pause) return false;
      // The time count alone decides the direction for both. With time at 2 the key lowers it to
      // 1, so time stays paused until the next resume.
      const bool paused = IsTimePaused();
      Pause(!paused, !paused);
      return true;
    }
  }
  return false;
}

bool FrameworkShell::ReadyForDevice(const char* where) const {
  if (m_initialised && m_window.handle != 0) return true;
  LogError(where, "the framework has no window yet");
  return false;
}

intptr_t FrameworkShell::DispatchWindowMessage(const MessageCallback& callback, uint32_t message, uintptr_t wParam,
                                               intptr_t lParam) {
  // A callback that leaves this false gets the framework's reaction as well, and its own result is
  // replaced by 0.
  bool handled = false;
  intptr_t result = 0;
  if (callback) result = callback(message, wParam, lParam, handled);
  if (handled) return result;
  if (message != WindowMessageCode::ActivateApp) return 0;
  const bool active = wParam != 0;
  // The flag lets repeated messages count once. If the program has paused once, deactivation takes
  // the count from 1 to 2 and activation back to 1, so the program's pause survives.
  if (!active && !m_pausedByDeactivation) {
    Pause(true, true);
    m_pausedByDeactivation = true;
  } else if (active && m_pausedByDeactivation) {
    Pause(false, false);
    m_pausedByDeactivation = false;
  }
  return 0;
}

void FrameworkShell::SetCursorSettings(bool showInFullScreen, bool clipInFullScreen) {
  auto guard = Lock();
  m_showCursor = showInFullScreen;
  m_clipCursor = clipInFullScreen;
}

Result FrameworkShell::CreateWindow(const std::u16string& title, uint32_t width, uint32_t height, uint32_t style) {
  auto guard = Lock();
  if (!m_initialised) return Result::InvalidCall;
  // Each new window gets a handle different from the one it replaces: 0x10000 first, then 0x10001.
  const uintptr_t handle = m_window.handle != 0 ? m_window.handle + 1 : kFirstWindowHandle;
  m_window = FrameworkWindow{handle, title, style, width == 0 ? kDefaultWindowedWidth : width,
                             height == 0 ? kDefaultWindowedHeight : height, false};
  return Result::Ok;
}

Result FrameworkShell::SetWindow(uintptr_t window) {
  auto guard = Lock();
  if (!m_initialised || window == 0) return Result::InvalidCall;
  const FrameworkWindow previous = m_window;
  // The adopted window inherits the size of the record it replaces, or 640 by 480 if there was
  // none; title and style start empty.
  m_window = FrameworkWindow{window, {}, 0, previous.width ? previous.width : kDefaultWindowedWidth,
                             previous.height ? previous.height : kDefaultWindowedHeight, true};
  return Result::Ok;
}

void FrameworkShell::Pause(bool pauseTime, bool pauseRendering) {
  auto guard = Lock();
  // Pauses nest: every pause needs its resume.
  m_timePaused = std::max(0, m_timePaused + (pauseTime ? 1 : -1));
  m_renderingPaused = std::max(0, m_renderingPaused + (pauseRendering ? 1 : -1));
}

bool FrameworkShell::IsTimePaused() const {
  auto guard = Lock();
  return m_timePaused > 0;
}

bool FrameworkShell::IsRenderingPaused() const {
  auto guard = Lock();
  return m_renderingPaused > 0;
}

double FrameworkShell::GetTime() const {
  auto guard = Lock();
  return m_time;
}

float FrameworkShell::AdvanceTime(float elapsed) {
  // The clock is the sum of the steps taken here, so a paused frame adds nothing and no jump
  // follows the resume.
  if (m_timePaused != 0) return 0.0f;
  m_time += elapsed;
  return elapsed;
}

}  // namespace platform::d3d9
