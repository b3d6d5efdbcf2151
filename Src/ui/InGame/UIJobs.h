#pragma once
// UIJobBase: one step of interface work that a screen runs (UICommon::AddJob), for as many frames
// as it needs; the screen deletes it once it is finished. The jobs every screen may use: show or
// hide a window, destroy one, fade one in, and lock or unlock the whole screen against the mouse.
// Rules: main thread only. A job belongs to the screen it was given to; the windows it names are
// not owned and are looked up by id when it runs, so a window gone meanwhile is skipped.
#include <cstdint>

namespace kv {
class XWin;
}

class UIJobBase {
 public:
  virtual ~UIJobBase() = default;
  // True when the job is finished; false to be called again in the next frame.
  virtual bool Execute() = 0;
};

// Sets or clears the window's visible bit; finished at once.
class UIJob_ChangeVisibility : public UIJobBase {
 public:
  UIJob_ChangeVisibility(kv::XWin* window, bool visible);
  bool Execute() override;

 private:
  int32_t m_windowId;
  bool m_visible;
};

// Destroys the window; finished at once.
class UIJob_RemoveUI : public UIJobBase {
 public:
  explicit UIJob_RemoveUI(kv::XWin* window);
  bool Execute() override;

 private:
  int32_t m_windowId;
};

// Fades the window in through the main window (UIAppMain::FadeBetween); finished at once.
class UIJob_AppearUI : public UIJobBase {
 public:
  explicit UIJob_AppearUI(kv::XWin* window);
  bool Execute() override;

 private:
  int32_t m_windowId;
};

// Lock: lays a window named kWindowName over the whole screen under the main window, with the
// busy cursor (1), so that no click reaches the screens; it takes two frames, so the lock window
// is drawn once before the job behind it runs. Unlock: destroys that window; one frame.
class UIJob_LockScreen : public UIJobBase {
 public:
  static constexpr const char16_t* kWindowName = u"UIJob_LockScreen_wnd";

  explicit UIJob_LockScreen(bool lock) : m_lock(lock) {}
  bool Execute() override;

 private:
  bool m_lock;
  int32_t m_runs = 0;
};
