#pragma once
// UIFader: the cross-fade between two windows of the main window (or the fade-in or fade-out of
// one), made by UIAppMain::FadeBetween. At most one runs; while it runs the main window switches
// no screen. It is an unnamed child at the front of the main window and draws nothing of its own:
// it counts drawn frames and, at the fourth (the first without an incoming window), gives the
// outgoing window a 0.3 s fade-out and the incoming one a 0.25 s fade-in. It ends when the
// outgoing window's effect (else the incoming one's) has finished, when both windows are gone,
// or after 4 s of the wall clock (at most one second a frame); ending leaves both windows without
// an effect and the outgoing one hidden, or destroyed with kDestroyFrom. While it runs the
// outgoing window is disabled (the mouse goes to the windows under it); the end gives its flag
// back. The limit runs on while the battle is paused: an effect advances only while its window
// draws, and a fade whose windows went (the in-game menu's pages, closed by a save) must still end,
// or the screen it holds back (the saving screen the logic waits for) would never come.
// Rules: main thread only. The main window owns it; it destroys itself in its Run.
#include <cstdint>

#include "zorez/XWin/XWin.h"

class UIFader : public kv::XWin {
 public:
  // The flag that destroys the outgoing window at the end (otherwise it is hidden).
  static constexpr int32_t kDestroyFrom = 0x100;
  // A fade whose effect never finishes ends after this much of the wall clock.
  static constexpr float kMaxSeconds = 4.0f;
  // A frame counts at most this much.
  static constexpr float kMaxFrameSeconds = 1.0f;

  // At the front of the main window's children; from and to may each be null.
  UIFader(kv::XWin* main, int32_t flags, kv::XWin* from, kv::XWin* to);
  // Ends the fade (see above) and stops being the running fader.
  ~UIFader() override;

  // The running fader, or null.
  static UIFader* GetRunning();

  bool Run() override;
  void onDraw() override;

  int32_t GetFrames() const { return m_nFrames; }
  float GetElapsed() const { return m_fElapsed; }

 private:
  kv::XWin* Find(int32_t id) const;

  kv::XWin* m_main;
  int32_t m_nFlags;
  int32_t m_zFrom;
  int32_t m_zTo;
  float m_fElapsed = 0.0f;
  float m_fLastTime;  // the wall clock at the last count
  int32_t m_nFrames = 0;
  bool m_bFromEnabled = false;  // the outgoing window took the mouse before the fade
};
