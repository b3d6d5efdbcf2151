#pragma once
// What the sample framework's two shapes (Direct3D 9: SampleFramework.h; Direct3D 10:
// platform/D3D10/SampleFramework10.h) share: initialisation with or without its own lock, the hot
// keys, the cursor settings, the window it makes or adopts (headless: a record; Platform/Window
// carries its close requests), pausing time and rendering, the clock, and the pause an
// application deactivation brings.
// Rules: main thread; with thread-safe state (Init's flag) the getters take the framework's lock.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "platform/D3D9/D3D9Types.h"

namespace platform::d3d9 {

struct FrameworkWindow {
  uintptr_t handle = 0;
  std::u16string title;
  uint32_t style = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  bool adopted = false;  // given by the program, not made by the framework
};

// The window messages the framework passes to its message callback before its own handling.
namespace WindowMessageCode {
constexpr uint32_t Activate = 0x0006;     // wParam: one of ActivateState
constexpr uint32_t ActivateApp = 0x001C;  // wParam: non-zero when the application is activated
constexpr uint32_t SetCursor = 0x0020;
}  // namespace WindowMessageCode
namespace ActivateState {
constexpr uintptr_t Inactive = 0, Active = 1, ClickActive = 2;
}

enum class HotKey : uint8_t { AltEnter, Escape, Pause };

class FrameworkShell {
 public:
  FrameworkShell(const FrameworkShell&) = delete;
  FrameworkShell& operator=(const FrameworkShell&) = delete;

  void SetHotKeyHandling(bool altEnterTogglesFullScreen, bool escapeQuits, bool pauseToggles);
  // Handles a key the framework's hot keys cover; false when the key is not one it handles now.
  bool HandleHotKey(HotKey key);
  void SetCursorSettings(bool showInFullScreen, bool clipInFullScreen);
  bool CursorShownInFullScreen() const { return m_showCursor; }
  bool CursorClippedInFullScreen() const { return m_clipCursor; }

  Result CreateWindow(const std::u16string& title, uint32_t width, uint32_t height, uint32_t style);
  Result SetWindow(uintptr_t window);
  const FrameworkWindow& GetWindow() const { return m_window; }

  void Pause(bool pauseTime, bool pauseRendering);
  bool IsTimePaused() const;
  bool IsRenderingPaused() const;
  double GetTime() const;

  // Between window and full screen; each shape keeps its own device.
  virtual Result ToggleFullScreen() = 0;

 protected:
  FrameworkShell() = default;
  virtual ~FrameworkShell() = default;
  virtual bool HasDevice() const = 0;

  using Guard = std::unique_lock<std::recursive_mutex>;
  Guard Lock() const;
  // Init's part: the lock's choice, then the shape's own checks, then MarkInitialised.
  void SetThreadSafe(bool threadSafe) { m_threadSafe = threadSafe; }
  void MarkInitialised() { m_initialised = true; }
  bool Initialised() const { return m_initialised; }
  // Whether a device may be made: the framework is initialised and has a window (one log record
  // naming `where` otherwise).
  bool ReadyForDevice(const char* where) const;
  // A window message: the program's callback first; unless it handled the message, the
  // framework's own reaction (an application deactivation pauses time and rendering until the
  // next activation). Answers the callback's result, else 0.
  using MessageCallback = std::function<intptr_t(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled)>;
  intptr_t DispatchWindowMessage(const MessageCallback& callback, uint32_t message, uintptr_t wParam, intptr_t lParam);
  // One frame's clock: `elapsed` seconds pass unless time is paused; answers the step taken.
  float AdvanceTime(float elapsed);
  // A window the framework's device follows (its size in a window).
  FrameworkWindow& MutableWindow() { return m_window; }

 private:
  bool m_initialised = false;
  bool m_threadSafe = false;
  bool m_altEnter = true;
  bool m_escape = true;
  bool m_pause = true;
  bool m_showCursor = true;
  bool m_clipCursor = true;
  int m_timePaused = 0;
  int m_renderingPaused = 0;
  double m_time = 0.0;
  bool m_pausedByDeactivation = false;
  FrameworkWindow m_window;
  mutable std::recursive_mutex m_mutex;
};

}  // namespace platform::d3d9
