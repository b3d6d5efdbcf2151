#pragma once
// The mission HUDs of the combatant entries (app/Process/CombatantHuds.h): the human player's HUD,
// the observer's HUD and the tutorial HUD, each a window adopted by the battle's HUD window. Until
// the interface builds the real windows, these stand-ins have the children, event ids and panel
// state that the logic uses, and tests raise their events.
// Rules: created on the logic thread, then run on the main thread; the colour profile is not
// changed after it is handed over.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Process/CombatAlerts.h"
#include "app/Process/CombatantHuds.h"

namespace app {
class CombatScreen;
}

// The HUD's minimap ("minimap"). Until the minimap is built, this stand-in keeps the marker
// windows it was given with their map points; a marker destroyed by its owner drops out.
class UIMinimap : public app::MinimapWindow {
 public:
  struct Marker {
    int32_t windowId;
    float x;
    float z;
  };
  explicit UIMinimap(kv::XWin* hud) : app::MinimapWindow(hud, kName) {}
  void AddMarkerWindow(kv::XWin* marker, float x, float z) override;
  // The markers that still exist, oldest first.
  std::vector<Marker> GetMarkers() const;

 private:
  std::vector<Marker> m_markers;
};

// The human player's mission HUD, with its minimap and its survival clock ("survivalClock", hidden
// until a survival mission shows it). The interface is a virtual base: the tutorial HUD builds on this
// one and is still one window.
class UICombatantHuman : public virtual app::HumanHud {
 public:

  // Whether new HUDs get their "objectiveContainer" child: the layout stand-in (tests switch it).
  static bool s_withObjectiveContainer;

  // A HUD of the combatant adopted by the battle window (which may be null: then the caller owns it).
  UICombatantHuman(app::CombatScreen* parent, int32_t combatantId, int32_t flags);

  int32_t GetCombatantId() const override { return m_combatantId; }
  void SetCombatProfile(std::shared_ptr<logic::CombatProfile> profile) override;
  const logic::CombatProfile* GetCombatProfile() const override { return m_profile.get(); }
  int32_t GetPressFlashBottonEventId() const override { return m_pressFlashBotton; }
  int32_t GetShowObjectiveInfoEventId() const override { return m_showObjectiveInfo; }

 private:
  int32_t m_combatantId;
  std::shared_ptr<logic::CombatProfile> m_profile;
  int32_t m_pressFlashBotton = -1;
  int32_t m_showObjectiveInfo = -1;
};

// The observer's HUD.
class UICombatantObserver : public app::ObserverHud {
 public:
  UICombatantObserver(app::CombatScreen* parent, int32_t combatantId, int32_t flags);

  int32_t GetCombatantId() const override { return m_combatantId; }
  void SetCombatProfile(std::shared_ptr<logic::CombatProfile> profile) override;
  const logic::CombatProfile* GetCombatProfile() const override { return m_profile.get(); }
  int32_t GetEndGameClickEventId() const override { return m_endGameClick; }

 private:
  int32_t m_combatantId;
  std::shared_ptr<logic::CombatProfile> m_profile;
  int32_t m_endGameClick = -1;
};

// The tutorial HUD: the human HUD with the tutorial's events and its panel. The stand-in keeps the
// panel's and the locks' state (the counted lock of the task and back buttons as the real HUD
// counts it) and the key waited for; the real panel, its screen and the key handling come with
// the tutorial HUD itself.
class UICombatantTutorial : public UICombatantHuman, public app::TutorialHud {
 public:
  UICombatantTutorial(app::CombatScreen* parent, int32_t combatantId, int32_t flags);

  int32_t GetNextTutorialStepEventId() const override { return m_next; }
  int32_t GetRollbackTutorialStepEventId() const override { return m_rollback; }
  int32_t GetTutorialKeyDownEventId() const override { return m_keyDown; }
  int32_t GetTutorialControlCmdEventId() const override { return m_controlCmd; }

  bool HasTaskPanel() const override { return m_hasTaskPanel; }
  void ShowTaskPanel(bool visible) override { m_panelVisible = visible; }
  void SetTaskText(const kv::kvString& text) override { m_text = text; }
  void SetTaskIcon(const kv::kvString& sprite) override { m_icon = sprite; }
  void EnableTaskButtons(bool enable) override;
  void EnableRollbackButton(bool enable) override;
  void EnableFancyCameraButton(bool enable) override { m_fancyCameraEnabled = enable; }
  void EnableMinimap(bool enable) override { m_minimapEnabled = enable; }
  void SetScanKey(int32_t keyCode, const std::string& text) override;
  void SelectCompany(int32_t companyId) override { m_selection.assign(1, companyId); }
  bool IsTaskPanelVisible() const override { return m_panelVisible; }
  const kv::kvString& GetTaskText() const override { return m_text; }
  const kv::kvString& GetTaskIcon() const override { return m_icon; }
  bool IsNextButtonEnabled() const override { return m_nextEnabled; }
  bool IsRollbackButtonEnabled() const override { return m_rollbackEnabled; }
  std::vector<int32_t> GetSelectionList() const override { return m_selection; }
  void SetSelectionList(std::vector<int32_t> ids) override { m_selection = std::move(ids); }

  // The stand-in's panel is there from the start; tests take it away to see the commands wait.
  void SetHasTaskPanel(bool has) { m_hasTaskPanel = has; }
  bool IsFancyCameraButtonEnabled() const { return m_fancyCameraEnabled; }
  bool IsMinimapEnabled() const { return m_minimapEnabled; }
  int32_t GetTaskButtonLocks() const { return m_taskButtonLocks; }
  // The key waited for (0: none) and its text.
  int32_t GetScanKey() const { return m_scanKey; }
  const std::string& GetScanKeyText() const { return m_scanKeyText; }

 private:
  int32_t m_next = -1;
  int32_t m_rollback = -1;
  int32_t m_keyDown = -1;
  int32_t m_controlCmd = -1;
  bool m_hasTaskPanel = true;
  bool m_panelVisible = true;
  bool m_nextEnabled = true;
  bool m_rollbackEnabled = true;
  int32_t m_taskButtonLocks = 0;  // may reach -1: an unlock without a lock
  bool m_fancyCameraEnabled = true;
  bool m_minimapEnabled = true;
  int32_t m_scanKey = 0;
  std::string m_scanKeyText;
  kv::kvString m_icon;
  kv::kvString m_text;
  std::vector<int32_t> m_selection;
};
