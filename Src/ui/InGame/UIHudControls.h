#pragma once
// The player HUD's panels and controls that later work fills in: each is a window of its class
// name with the operations the HUD already calls, which do nothing yet (or answer "not handled",
// "none"). The screen file creates some of them by type name through the HUD's control factory;
// the HUD itself makes the others at its creation. The company markers and the fire-range and
// hot-track controls are the mission layer's (ui/Mission), brought in here for the HUD.
// Rules: main thread.
#include <cstdint>

#include "ui/InGame/UIAnimatedActionOwner.h"
#include "ui/InGame/UICountdownButton.h"
#include "ui/Mission/UICompanyMarkers.h"
#include "ui/Mission/UIHotTrackControls.h"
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

