#pragma once
// UIScreenHider: a full-screen black (or, with no cover, invisible) window of the main window that
// fades in over its fade time, stays for its hold time, fades out over the fade time and removes
// itself, counted on the wall clock (at most one second a frame), so the battle's pause does not
// hold it. While it fades in it holds back screen switches (the blocking bit), and while it
// exists it takes the mouse; hiding it (its visible bit) removes it at the next frame.
// Rules: main thread. The main window owns it; it destroys itself in its Run.
#include <cstdint>

#include "ui/Screens/UICommon.h"

class UIScreenHider : public UICommon {
 public:
  // A frame counts at most this much.
  static constexpr float kMaxFrameSeconds = 1.0f;

  // Under the parent (the main window), from now on: hold seconds of black between two fades of
  // fade seconds. With schedule it is shown through the main window's switching (a cross-fade),
  // else at once as a topmost child; with noCover it only takes the mouse.
  UIScreenHider(kv::XWin* parent, float hold, float fade, bool schedule, bool noCover);

  // One frame's count: false once the hider has removed itself (the window is gone then). Its
  // children and the screen's work are not run.
  bool Run() override;
  // Draws as a Lua window.
  void onDraw() override;

  float GetHoldLeft() const { return m_fHoldLeft; }
  float GetTotalLeft() const { return m_fTotalLeft; }
  // The fade-out has begun (the hold is over).
  bool IsFadingOut() const { return m_bFadingOut; }
  bool IsScheduled() const { return m_bSchedule; }
  bool HasCover() const { return !m_bNoCover; }

 private:
  float m_fHoldLeft;
  float m_fTotalLeft;
  float m_fLastTime;
  bool m_bSchedule;
  bool m_bNoCover;
  bool m_bFadingOut = false;
};
