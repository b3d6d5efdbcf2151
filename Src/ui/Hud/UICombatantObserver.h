#pragma once
// The observer's mission HUD of the combatant entries (app/Process/CombatantHuds.h), a window
// adopted by the battle's HUD window; still a stand-in with the children and event ids that the
// logic uses.
// Rules: created on the logic thread, then run on the main thread; the colour profile is not
// changed after it is handed over.
#include <cstdint>
#include <memory>

#include "app/Process/CombatantHuds.h"
#include "ui/Screens/UICommon.h"
#include "zorez/XWin/XWin.h"

namespace app {
class CombatScreen;
}

// The observer's HUD, built from "data/GUI/Game/UICombatantObserver.lua" (its "gui_backplane"
// and the "btnEndGame" the observer's side listens to): once bound (its backplane found) the
// cinematic camera flies from then on (as soon as the battle's root made it), and C without
// modifiers switches it off and on. The key is fixed, whatever the key table binds to the
// cinematic camera. The backplane hides while "hide_combat_ui" is on. A screen like every HUD:
// the events queued to it and its jobs run with it.
class UICombatantObserver : public UICommon, public app::ObserverHud {
 public:
  static constexpr int32_t kKeyC = 46;
  static constexpr const char16_t* kScript = u"data/GUI/Game/UICombatantObserver.lua";
  UICombatantObserver(app::CombatScreen* parent, int32_t combatantId, int32_t flags);
  // As the human HUD's.
  ~UICombatantObserver() override;
  // Binds "gui_backplane" (logged and tried again at the next draw while missing) and switches
  // the cinematic camera on.
  void onGUICreate() override;
  kv::kvString GetClassName() const override;
  // The viewer record made current while shown, then as a screen.
  bool Run() override;
  void onDraw() override;
  int32_t onKeyDown(int32_t key, int32_t modifiers) override;
  bool IsCameraStarted() const { return m_cameraStarted; }
  kv::XWin* GetBackplane() const { return kv::XWin::FindById(m_backplane); }

  kv::XWin& GetHudWindow() override { return *this; }
  int32_t GetCombatantId() const override { return m_combatantId; }
  void SetViewerRecord(std::shared_ptr<logic::CombatProfile> record) override;
  const logic::CombatProfile* GetViewerRecord() const override { return m_profile.get(); }
  int32_t GetEndGameClickEventId() const override { return m_endGameClick; }

 private:
  int32_t m_combatantId;
  std::shared_ptr<logic::CombatProfile> m_profile;
  int32_t m_endGameClick = -1;
  int32_t m_backplane = -1;
  bool m_cameraStarted = false;
};
