#pragma once
// The mission HUDs of the combatant entries, as the logic sees them: the human player's HUD, the
// observer's HUD and the tutorial HUD. Each is a window under the battle's UICombat, holds the
// combatant's colour profile and raises the events its entry listens to. Until the interface
// builds the real windows, these stand-ins have the children, event ids and panel state that the
// logic uses, and tests raise their events.
// Rules: created on the logic thread, then run on the main thread; the colour profile is not
// changed after it is handed over.
#include <cstdint>
#include <memory>

#include "zorez/XWin/XWin.h"

class UICombat;

namespace logic {
class CombatProfile;
}

// The human player's mission HUD. Its child "objectiveContainer" raises "ShowObjectiveInfo" and
// the HUD itself "PressFlashBotton", both with a wide-text payload naming a script function.
class UICombatantHuman : public kv::XWin {
 public:
  // Whether new HUDs get their "objectiveContainer" child: the layout stand-in (tests switch it).
  static bool s_withObjectiveContainer;

  // A HUD of the combatant adopted by the battle window (which may be null).
  UICombatantHuman(UICombat* parent, int32_t combatantId, int32_t flags);

  int32_t GetCombatantId() const { return m_combatantId; }
  // Takes the profile over (the caller keeps no other owner), freeing the one held before.
  void SetCombatProfile(std::shared_ptr<logic::CombatProfile> profile);
  const logic::CombatProfile* GetCombatProfile() const { return m_profile.get(); }
  int32_t GetPressFlashBottonEventId() const { return m_pressFlashBotton; }
  // The id of "ShowObjectiveInfo" of the objective container, -1 without one.
  int32_t GetShowObjectiveInfoEventId() const { return m_showObjectiveInfo; }

 private:
  int32_t m_combatantId;
  std::shared_ptr<logic::CombatProfile> m_profile;
  int32_t m_pressFlashBotton = -1;
  int32_t m_showObjectiveInfo = -1;
};

// The observer's HUD; its child "btnEndGame" raises "OnClick".
class UICombatantObserver : public kv::XWin {
 public:
  UICombatantObserver(UICombat* parent, int32_t combatantId, int32_t flags);

  int32_t GetCombatantId() const { return m_combatantId; }
  void SetCombatProfile(std::shared_ptr<logic::CombatProfile> profile);
  const logic::CombatProfile* GetCombatProfile() const { return m_profile.get(); }
  int32_t GetEndGameClickEventId() const { return m_endGameClick; }

 private:
  int32_t m_combatantId;
  std::shared_ptr<logic::CombatProfile> m_profile;
  int32_t m_endGameClick = -1;
};

// The tutorial HUD: a human HUD with the tutorial's events and its panel.
class UICombatantTutorial : public UICombatantHuman {
 public:
  UICombatantTutorial(UICombat* parent, int32_t combatantId, int32_t flags);

  int32_t GetNextTutorialStepEventId() const { return m_next; }
  int32_t GetRollbackTutorialStepEventId() const { return m_rollback; }
  // Narrow-text payloads.
  int32_t GetTutorialKeyDownEventId() const { return m_keyDown; }
  int32_t GetTutorialControlCmdEventId() const { return m_controlCmd; }

  // The panel, as the tutorial display commands drive it (main thread).
  bool IsReady() const { return m_ready; }
  void SetReady(bool ready) { m_ready = ready; }
  void EnablePanelButton(bool enabled) { m_buttonEnabled = enabled; }
  void SetPanelIcon(const kv::kvString& icon) { m_icon = icon; }
  void SetPanelText(const kv::kvString& text) { m_text = text; }
  void ShowPanel(bool visible) { m_panelVisible = visible; }
  bool IsPanelButtonEnabled() const { return m_buttonEnabled; }
  const kv::kvString& GetPanelIcon() const { return m_icon; }
  const kv::kvString& GetPanelText() const { return m_text; }
  bool IsPanelVisible() const { return m_panelVisible; }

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
};
