#pragma once
// The mission HUDs of the combatant entries as the logic sees them: the human player's HUD, the
// observer's HUD and the tutorial HUD. The interface above the logic implements them
// (UICombatantHuman, UICombatantObserver, UICombatantTutorial); the screen factory
// (app/Process/ScreenFactory.h) makes each one as a window adopted by the battle's
// app::CombatScreen, which owns it from then on. The logic finds their children by name, listens
// to their events and hands each its viewer record (the human HUD) or colour profile; the tutorial
// display commands find the tutorial HUD by the window id its side publishes here and drive its
// panel.
// Rules: created on the logic thread, then run on the main thread; the colour profile is not
// changed after it is handed over.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zorez/Text/kvString.h"
#include "zorez/XWin/XWin.h"
#include "zorez/XWin/XWinLua.h"

namespace logic {
class CombatProfile;
}

namespace app {

// The human player's mission HUD. Its child "objectiveContainer" raises "ShowObjectiveInfo" and
// the HUD itself "PressFlashBotton", both with a wide-text payload naming a script function.
// The HUD is a window of the interface's own kind (a screen), so the interface only shares the
// eventer with it and hands out the window (GetHudWindow).
class HumanHud : public virtual kv::kvEventer {
 public:
  // The HUD's window (the same object).
  virtual kv::XWin& GetHudWindow() = 0;
  virtual int32_t GetCombatantId() const = 0;
  // Takes the viewer record (this combatant and its enemies) over, freeing the one held before;
  // the combatant's entry sets it once after making the HUD.
  virtual void SetViewerRecord(std::shared_ptr<logic::CombatProfile> record) = 0;
  virtual const logic::CombatProfile* GetViewerRecord() const = 0;
  virtual int32_t GetPressFlashBottonEventId() const = 0;
  // The id of "ShowObjectiveInfo" of the objective container, -1 without one.
  virtual int32_t GetShowObjectiveInfoEventId() const = 0;

  // The effect of a flash frame: its name follows this table's reference.
  static constexpr const char16_t* kFlashEffects = u"data/GUI/Game/UIEffect.lua:";
  // Frames the HUD's control of that name with a flashing "flashBorder" of the effect, which
  // raises the Lua event when used; false when the HUD has no such control (yet).
  virtual bool AddFlashControl(const kv::kvString& effectName, const kv::kvString& luaEvent,
                               const kv::kvString& controlName) = 0;
  // Takes the HUD's "flashBorder" frame away; nothing without one.
  virtual void RemoveFlashControl() = 0;
};

// The observer's HUD, a window built from its Lua screen; its child "btnEndGame" raises
// "OnClick". The HUD is a window of the interface's own kind (a screen), handed out as the window.
class ObserverHud {
 public:
  virtual ~ObserverHud() = default;
  // The HUD's window (the same object).
  virtual kv::XWin& GetHudWindow() = 0;
  virtual int32_t GetCombatantId() const = 0;
  virtual void SetViewerRecord(std::shared_ptr<logic::CombatProfile> record) = 0;
  virtual const logic::CombatProfile* GetViewerRecord() const = 0;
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

  // The task panel and the locks, as the tutorial display commands drive them (main thread);
  // the commands wait while the panel does not exist.
  virtual bool HasTaskPanel() const = 0;
  virtual void ShowTaskPanel(bool visible) = 0;
  // The task text, shown as given (the commands localise it), and the task icon (a sprite
  // description).
  virtual void SetTaskText(const kv::kvString& text) = 0;
  virtual void SetTaskIcon(const kv::kvString& sprite) = 0;
  // Counted with the back button's lock: false disables the next button, the back button when
  // nothing locks it yet, and adds a lock; true enables the next button, takes a lock away and
  // enables the back button when that was the last.
  virtual void EnableTaskButtons(bool enable) = 0;
  // The back button alone, on the same count: enabled only when every false was matched by a
  // true; a true with no lock to take away is ignored, so the count never goes below 0.
  virtual void EnableRollbackButton(bool enable) = 0;
  // The cinematic-camera button takes input and its lock sprite hides (true), or the reverse.
  virtual void EnableFancyCameraButton(bool enable) = 0;
  // The minimap's cover hides and lets clicks through (true), or covers it and takes them.
  virtual void EnableMinimap(bool enable) = 0;
  // The key (DirectInput code) whose press posts "TutorialKeyDown" with the text; the next key
  // press ends the wait, whatever key it is.
  virtual void SetScanKey(int32_t keyCode, const std::string& text) = 0;
  // Selects the company alone (no toggling), as a click on its button does without its voice.
  virtual void SelectCompany(int32_t companyId) = 0;

  // The floating unit markers: the layer with its companion window, shown or hidden together;
  // their "on" state; the check box "switchMarkers" that lets the player switch them.
  virtual bool GetFloatingMarkersVisible() const = 0;
  virtual void ShowFloatingMarkers(bool show) = 0;
  virtual void SetFloatingMarkersOn(bool on) = 0;
  virtual void EnableMarkersSwitch(bool enable) = 0;
  // The fire-range window and its check box "switchFireRanges".
  virtual bool GetFireRangesVisible() const = 0;
  virtual void ShowFireRangesWindow(bool show) = 0;
  virtual void EnableFireRangesSwitch(bool enable) = 0;

  // What the panel shows now.
  virtual bool IsTaskPanelVisible() const = 0;
  virtual const kv::kvString& GetTaskText() const = 0;
  virtual const kv::kvString& GetTaskIcon() const = 0;
  virtual bool IsNextButtonEnabled() const = 0;
  virtual bool IsRollbackButtonEnabled() const = 0;

  // The companies selected in the HUD, in selection order (main thread, or while it is parked).
  virtual std::vector<int32_t> GetSelectionList() const = 0;
  virtual void SetSelectionList(std::vector<int32_t> ids) = 0;

  // The window id of the running tutorial's HUD, which the tutorial side publishes when it made
  // its HUD and withdraws when it ends: -1 without a tutorial or before its HUD exists. Any
  // thread; the window itself belongs to the main thread.
  static void PublishWindowId(int32_t id);
  static int32_t PublishedWindowId();
  // The published HUD, looked up by its id through the window manager (main thread): null when
  // the window is not there (yet) or is no tutorial HUD. noTutorial: the id is -1.
  static TutorialHud* FindPublished(bool& noTutorial);
};

}  // namespace app
