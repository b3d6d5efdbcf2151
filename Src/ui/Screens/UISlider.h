#pragma once
// UISlider: the handle of a sliding panel: a child of the panel with an open and a close button
// ("btnSliderOpen", "btnSliderClose", either may be missing). Pressing them slides the whole panel
// (the slider's parent) out of view by the slider's width or height, or back; the open state is
// kept between runs in the profile, section "UISlider", named after the panel. Lua keys:
// "slider_side" ("left", "right", "top", "bottom"; the side the panel opens towards) and
// "slider_vel" (pixels per second). The slide runs on the engine's unscaled real time, so it goes
// on while the battle is paused.
// UIPopuper: a quarter-second pop-up of a sprite window: the window grows out of its centre with a
// slight overshoot while its children wait in the popuper, then they come back and the popuper
// removes itself.
// Rules: main thread only.
#include <cstdint>

#include "zorez/XWin/XWinLua.h"

class UISlider : public kv::XWinLua {
 public:
  static constexpr const char16_t* kProfileSection = u"UISlider";
  enum Side : int32_t { kLeft = 0, kRight = 1, kTop = 2, kBottom = 3 };

  explicit UISlider(kv::XWin* parent = nullptr, const kv::kvString& name = kv::kvString());

  kv::kvString GetClassName() const override;
  // Creates the window, binds the buttons once, reads the stored state (default open) and writes
  // it back; a closed panel is closed at once.
  void onGUICreate() override;
  // One step of a running slide, then the base.
  bool Run() override;
  // Keeps a closed panel closed after a new layout.
  void Refresh() override;
  void InitValue(const char* key, const kv::variant& value) override;

  // Show the other button, store the state and start the slide towards (Open) or away from
  // (Close) the side; instant ends it in the same call. False when a slide was already running.
  bool Open(bool instant);
  bool Close(bool instant);
  // The window's own Close (it leaves the tree) stays callable beside the slide's.
  using kv::XWinLua::Close;

  bool IsOpen() const { return m_bOpen; }
  bool IsMoving() const { return m_bMoving; }
  int32_t GetSide() const { return m_side; }
  float GetVelocity() const { return m_velocity; }

 private:
  void OnOpenClick() { Open(false); }
  void OnCloseClick() { Close(false); }
  void FindButtons();
  void ShowButtons(bool open);
  void Store(bool open);
  bool StartMove(int32_t code, bool instant);
  void Step();

  int32_t m_openId = -1;
  int32_t m_closeId = -1;
  bool m_buttonsFound = false;
  bool m_bOpen = true;
  bool m_bMoving = false;
  int32_t m_side = kLeft;
  int32_t m_move = 0;  // 0 towards -x, 1 towards +x, 2 towards -y, 3 towards +y
  float m_velocity = 0.0f;
  float m_lastStep = 0.0f;
  float m_sign = -1.0f;
  float m_start = 0.0f;
  float m_travelled = 0.0f;
  float m_distance = 0.0f;
};

class UIPopuper : public kv::XWin {
 public:
  // The pop-up lasts this long.
  static constexpr float kSeconds = 0.25f;

  // Starts at once on the parent, which must be a sprite window (anything else gets no popuper
  // drawing and is handed back at the end as it was).
  explicit UIPopuper(kv::XWin* parent);

  // Once the time is over: the children go back, the parent's colour is opaque again and the
  // popuper destroys itself (false then).
  bool Run() override;
  // The parent's sprite scaled about its centre.
  void onDraw() override;

  // The scale at that many seconds after the start.
  static float ScaleAt(float seconds);

 private:
  kv::XWin* m_target;
  float m_start = -1.0f;
};
