#pragma once
// The mission HUDs of the combatant entries (app/Process/CombatantHuds.h): the human player's HUD,
// the observer's HUD and the tutorial HUD, each a window adopted by the battle's HUD window. Until
// the interface builds the real windows, these stand-ins have the children, event ids and panel
// state that the logic uses, and tests raise their events.
// Rules: created on the logic thread, then run on the main thread; the colour profile is not
// changed after it is handed over.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "app/Process/CombatantHuds.h"

namespace app {
class CombatScreen;
}

// The human player's mission HUD. The interface is a virtual base: the tutorial HUD builds on this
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

// The tutorial HUD: the human HUD with the tutorial's events and its panel.
class UICombatantTutorial : public UICombatantHuman, public app::TutorialHud {
 public:
  UICombatantTutorial(app::CombatScreen* parent, int32_t combatantId, int32_t flags);

  int32_t GetNextTutorialStepEventId() const override { return m_next; }
  int32_t GetRollbackTutorialStepEventId() const override { return m_rollback; }
  int32_t GetTutorialKeyDownEventId() const override { return m_keyDown; }
  int32_t GetTutorialControlCmdEventId() const override { return m_controlCmd; }

  bool IsReady() const override { return m_ready; }
  void SetReady(bool ready) override { m_ready = ready; }
  void EnablePanelButton(bool enabled) override { m_buttonEnabled = enabled; }
  void SetPanelIcon(const kv::kvString& icon) override { m_icon = icon; }
  void SetPanelText(const kv::kvString& text) override { m_text = text; }
  void ShowPanel(bool visible) override { m_panelVisible = visible; }
  bool IsPanelButtonEnabled() const override { return m_buttonEnabled; }
  const kv::kvString& GetPanelIcon() const override { return m_icon; }
  const kv::kvString& GetPanelText() const override { return m_text; }
  bool IsPanelVisible() const override { return m_panelVisible; }
  std::vector<int32_t> GetSelectionList() const override { return m_selection; }
  void SetSelectionList(std::vector<int32_t> ids) override { m_selection = std::move(ids); }

 private:
  int32_t m_next = -1;
  int32_t m_rollback = -1;
  int32_t m_keyDown = -1;
  int32_t m_controlCmd = -1;
  bool m_ready = true;
  bool m_buttonEnabled = true;
  bool m_panelVisible = true;
  kv::kvString m_icon;
  kv::kvString m_text;
  std::vector<int32_t> m_selection;
};
