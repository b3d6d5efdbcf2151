#pragma once
// The mission HUDs of the combatant entries as the logic sees them: the human player's HUD, the
// observer's HUD and the tutorial HUD. The interface above the logic implements them
// (UICombatantHuman, UICombatantObserver, UICombatantTutorial); the screen factory
// (app/Process/ScreenFactory.h) makes each one as a window adopted by the battle's
// app::CombatScreen, which owns it from then on. The logic finds their children by name, listens
// to their events and hands each its viewer's colour profile; the tutorial display commands find
// the tutorial HUD by window id and drive its panel.
// Rules: created on the logic thread, then run on the main thread; the colour profile is not
// changed after it is handed over.
#include <cstdint>
#include <memory>
#include <vector>

#include "zorez/Text/kvString.h"
#include "zorez/XWin/XWin.h"

namespace logic {
class CombatProfile;
}

namespace app {

// The human player's mission HUD. Its child "objectiveContainer" raises "ShowObjectiveInfo" and
// the HUD itself "PressFlashBotton", both with a wide-text payload naming a script function.
class HumanHud : public kv::XWin {
 public:
  virtual int32_t GetCombatantId() const = 0;
  // Takes the profile over (the caller keeps no other owner), freeing the one held before.
  virtual void SetCombatProfile(std::shared_ptr<logic::CombatProfile> profile) = 0;
  virtual const logic::CombatProfile* GetCombatProfile() const = 0;
  virtual int32_t GetPressFlashBottonEventId() const = 0;
  // The id of "ShowObjectiveInfo" of the objective container, -1 without one.
  virtual int32_t GetShowObjectiveInfoEventId() const = 0;
};

// The observer's HUD; its child "btnEndGame" raises "OnClick".
class ObserverHud : public kv::XWin {
 public:
  virtual int32_t GetCombatantId() const = 0;
  virtual void SetCombatProfile(std::shared_ptr<logic::CombatProfile> profile) = 0;
  virtual const logic::CombatProfile* GetCombatProfile() const = 0;
  virtual int32_t GetEndGameClickEventId() const = 0;
};

// The tutorial HUD: a human HUD with the tutorial's events and its panel. The human HUD is a
// virtual base, so that an implementation can build on its own human HUD and still be one window.
class TutorialHud : public virtual HumanHud {
 public:
  virtual int32_t GetNextTutorialStepEventId() const = 0;
  virtual int32_t GetRollbackTutorialStepEventId() const = 0;
  // Narrow-text payloads.
  virtual int32_t GetTutorialKeyDownEventId() const = 0;
  virtual int32_t GetTutorialControlCmdEventId() const = 0;

  // The panel, as the tutorial display commands drive it (main thread); the commands wait while
  // it is not ready.
  virtual bool IsReady() const = 0;
  virtual void SetReady(bool ready) = 0;
  virtual void EnablePanelButton(bool enabled) = 0;
  virtual void SetPanelIcon(const kv::kvString& icon) = 0;
  virtual void SetPanelText(const kv::kvString& text) = 0;
  virtual void ShowPanel(bool visible) = 0;
  virtual bool IsPanelButtonEnabled() const = 0;
  virtual const kv::kvString& GetPanelIcon() const = 0;
  virtual const kv::kvString& GetPanelText() const = 0;
  virtual bool IsPanelVisible() const = 0;

  // The companies selected in the HUD, in selection order (main thread, or while it is parked).
  virtual std::vector<int32_t> GetSelectionList() const = 0;
  virtual void SetSelectionList(std::vector<int32_t> ids) = 0;
};

}  // namespace app
