#pragma once
// UIJobBase: one step of interface work that a screen runs (UICommon::AddJob), for as many frames
// as it needs; the screen deletes it once it is finished. The jobs every screen may use: show or
// hide a window, destroy one, fade one in, lock or unlock the whole screen against the mouse,
// slide a window up to its place, wait, and fade windows in and out together.
// Rules: main thread only. A job belongs to the screen it was given to; the windows it names are
// not owned and are looked up by id when it runs, so a window gone meanwhile is skipped. A job
// starts at its first Execute (its times and effects are taken then), so one queued behind others
// starts when its turn comes. Times are the toolkit's wall clock (XWinServices::GetTimeSeconds).
#include <cstdint>
#include <vector>

namespace kv {
class XWin;
class kvEffect;
}  // namespace kv

class UIJobBase {
 public:
  virtual ~UIJobBase() = default;
  // True when the job is finished; false to be called again in the next frame. The base job has
  // nothing to do.
  virtual bool Execute() { return true; }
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

// Raises the window to the target top (pixels, the window tree's coordinates) within the
// duration, fast at first and slowing down: the curve aims 5 pixels beyond the target, so the
// window arrives a little before the time is up. The curve's two coefficients are shared by all
// movers: the one that starts last sets them for every mover still running. A target below the
// window's top, or a duration not above 0, puts the window at the target at once. Finished at
// once without a window, or once its window has left the tree.
class UIJob_Mover : public UIJobBase {
 public:
  UIJob_Mover(kv::XWin* window, float duration, int32_t targetTop);
  bool Execute() override;

 private:
  // The shared curve: deceleration and start speed (pixels per second squared and per second).
  static inline float s_deceleration = 0.0f;
  static inline float s_startSpeed = 0.0f;

  int32_t m_windowId;
  float m_duration;
  float m_startTime = 0.0f;
  int32_t m_startTop = 0;
  int32_t m_targetTop;
  bool m_started = false;
};

// Waits the duration from its first call; finished in the first frame after the end (a pause of
// 0 s ends in the next frame).
class UIJob_Pause : public UIJobBase {
 public:
  explicit UIJob_Pause(float duration) : m_duration(duration) {}
  bool Execute() override;

 private:
  float m_endTime = 0.0f;
  float m_duration;
  bool m_started = false;
};

// Fades windows in and others out at once, over the duration. At construction the windows to
// show are made fully transparent, visible and disabled; at the first real call (after one
// frame's wait when asked) every window gets its fade and is made visible and disabled. A faded-in
// window is enabled when its fade has ended (it cannot be clicked half transparent); a faded-out
// one is hidden and stays disabled. Finished when every fade has ended; windows gone meanwhile are
// skipped.
class UIJob_ChangeVisibilityWithEffect : public UIJobBase {
 public:
  UIJob_ChangeVisibilityWithEffect(std::vector<int32_t> show, std::vector<int32_t> hide, float duration,
                                   bool waitOneFrame);
  bool Execute() override;

 private:
  struct Running {
    kv::kvEffect* effect;  // the window's own effect; compared, used only while it is still the window's
    int32_t windowId;
  };
  // Removes the fades that have ended, running `done` on each one's window (when still there).
  static void Sweep(std::vector<Running>& running, void (*done)(kv::XWin&));

  std::vector<int32_t> m_show;
  std::vector<int32_t> m_hide;
  float m_duration;
  bool m_waitOneFrame;
  bool m_started = false;
  std::vector<Running> m_fadeIns;
  std::vector<Running> m_fadeOuts;
};
