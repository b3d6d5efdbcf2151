#pragma once
// The player HUD's panels and controls that later work fills in: each is a window of its class
// name with the operations the HUD already calls, which do nothing yet (or answer "not handled",
// "none"). The screen file creates some of them by type name through the HUD's control factory;
// the HUD itself makes the others at its creation.
// Rules: main thread.
#include <cstdint>

#include "zorez/Text/kvString.h"
#include "zorez/XWin/XWin.h"
#include "zorez/XWin/XWinLua.h"

// A control of the HUD: a Lua window under its class name.
template <const char16_t* ClassName>
class UIHudControl : public kv::XWinLua {
 public:
  using kv::XWinLua::XWinLua;
  kv::kvString GetClassName() const override { return kv::kvString(ClassName); }
};

namespace hud_names {
inline constexpr char16_t kReinforcement[] = u"UIReinforcement";
inline constexpr char16_t kCountdownButton[] = u"UICountdownButton";
inline constexpr char16_t kAnimatedActionOwner[] = u"UIAnimatedActionOwner";
inline constexpr char16_t kUnitsHotTrack[] = u"UIUnitsHotTrackCtrl";
inline constexpr char16_t kReinforcementPath[] = u"UIReinforcementPath";
}  // namespace hud_names

using UICountdownButton = UIHudControl<hud_names::kCountdownButton>;
using UIAnimatedActionOwner = UIHudControl<hud_names::kAnimatedActionOwner>;
using UIReinforcementPath = UIHudControl<hud_names::kReinforcementPath>;

// The reinforcement panel ("reinforcement_instance"): disabled while a called reinforcement is on
// its way; it keeps the wall-clock time of the call.
class UIReinforcement : public UIHudControl<hud_names::kReinforcement> {
 public:
  using UIHudControl::UIHudControl;
  void SetCallTime(float seconds) { m_callTime = seconds; }
  float GetCallTime() const { return m_callTime; }

 private:
  float m_callTime = -1.0f;
};

// The markers of the units under the mouse; a hidden HUD clears them.
class UIUnitsHotTrackCtrl : public UIHudControl<hud_names::kUnitsHotTrack> {
 public:
  using UIHudControl::UIHudControl;
  void Clear() {}
};

// The floating markers over the units: their mode flag (markers of every company, or only of the
// selected ones).
class UIFloatingMarkersCtrl : public kv::XWinLua {
 public:
  using kv::XWinLua::XWinLua;
  kv::kvString GetClassName() const override { return kv::kvString(u"UIFloatingMarkersCtrl"); }
  void SetMode(bool mode) { m_mode = mode; }
  bool GetMode() const { return m_mode; }
  // The company whose marker lies under the mouse, -1 for none (no marker is drawn yet).
  int32_t GetCompanyUnderCursor() const { return -1; }

 private:
  bool m_mode = false;
};

// The fire-range display: shown or hidden by the player; its update draws nothing yet.
class UIFireRangesCtrl : public kv::XWinLua {
 public:
  using kv::XWinLua::XWinLua;
  kv::kvString GetClassName() const override { return kv::kvString(u"UIFireRangesCtrl"); }
  void Update() {}
};

