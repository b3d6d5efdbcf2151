#pragma once
// UIFullscreenHelp: the battle's quick-help page ("UIFullscreenHelp"), opened by the player HUD
// over the whole screen. While it is open the battle is paused through the game server (pause
// kind 1 when it opens, 2 when it goes). A click or a released key other than F1 closes it, and
// so does the HUD that opened it going away. The page is laid out and drawn at the interface's
// scale (UIAppMain::InterfaceScale), the one the HUD is drawn at: its plates, placed as the HUD
// places the parts they name, then lie over those parts at every screen size.
// Rules: main thread only.
#include <cstdint>

#include "ui/Screens/UICommon.h"

class UIFullscreenHelp : public UICommon {
 public:
  static constexpr const char16_t* kScript = u"Data/GUI/Game/UICombatantHuman.lua:CreateCombatQuickHelp";
  static constexpr uint32_t kPauseOpen = 1;
  static constexpr uint32_t kPauseClose = 2;
  static constexpr int32_t kKeyF1 = 59;

  // A child of the main window, shown by it, with the focus; the page's pause is asked for.
  explicit UIFullscreenHelp(int32_t hudId);
  // The pause is released.
  ~UIFullscreenHelp() override;
  kv::kvString GetClassName() const override { return kv::kvString(u"XWinLua"); }

  // Goes when its HUD is gone; runs nothing else.
  bool Run() override;
  int32_t onLeftButtonUp(kv::XPoint point) override;
  int32_t onKeyUp(int32_t key, int32_t modifiers) override;

 private:
  // Hands the screen back to the battle and goes.
  void Leave();

  int32_t m_hudId;
};
