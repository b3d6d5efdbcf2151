#pragma once
// UIScreenHider: a full-screen cover under the interface root that fades in over its fade time,
// stays for its hold time, fades out over the fade time and removes itself, counted on
// application time (at most one second a frame). Until the interface draws it, this stand-in
// keeps the count and draws nothing; hiding it (its visible bit) removes it at the next frame.
// Rules: main thread. The root window owns it; it destroys itself in its Run.
#include <cstdint>

#include "zorez/XWin/XWin.h"

class UIScreenHider : public kv::XWin {
 public:
  // A frame counts at most this much.
  static constexpr float kMaxFrameSeconds = 1.0f;

  // Under the parent (the interface root), from now on: hold seconds of black between two fades
  // of fade seconds; schedule and noCover as the screen factory passes them.
  UIScreenHider(kv::XWin* parent, float hold, float fade, bool schedule, bool noCover);

  // One frame's count: false once the hider has removed itself (the window is gone then).
  bool Run() override;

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
