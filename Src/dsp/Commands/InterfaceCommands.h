#pragma once
// The display commands through which mission scripts drive the battle interface: minimap marker
// removal, map arrows, flash frames and highlights, selection, interface switches and the
// survival clock. The interface commands run on the interface's faces (app/Process), looked up at
// each step (dsp/Commands/FlashCommands.cpp, TutorialCommands.cpp); the map arrows and the
// control point's highlight on the dispatcher's scene entity and control points
// (dsp/Commands/MapArrowCommands.cpp).
// Rules: created and filled on the logic thread, pushed under the queue's lock, run on the main
// thread (dsp/Commands/CmdBase.h).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dsp/Commands/MOBCmdBase.h"
#include "dsp/Commands/MissionCommands.h"
#include "dsp/Commands/SelectionCommands.h"
#include "zorez/Text/kvString.h"

namespace dsp {
class BaseController;
}

namespace dsp::cmd {

// Removes the script's minimap marker scriptID from the combatant's minimap; done in every case.
class GUI_RemoveMinimapMarker : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::GUI_RemoveMinimapMarker";
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<CmdBase>(*this)", "combatantID", "scriptID".
  void Serialize(kv::Archive& ar) override;
  int32_t combatantID = 0;
  int32_t scriptID = 0;
};

// An arrow drawn on the map along its points: tip and tail sizes in map units, colour as 0xAARRGGBB,
// shown for time seconds on the scene's clock.
struct MapArrowDescription {
  std::vector<MapPoint> m_points;
  float m_tipWidth = 0.0f;
  float m_tipDepth = 0.0f;
  float m_tailStartWidth = 0.0f;
  float m_tailEndWidth = 0.0f;
  int32_t m_color = 0;
  float m_time = 0.0f;
  bool m_bAppTime = false;  // the scene ran on application time when the arrow was made
};

// Once its delay is over: the graphics back end's strategic arrow of the description, kept by the
// scene entity under the arrow id (an id in use is logged and the new arrow released).
class AddMapArrow : public MOBCmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::AddMapArrow";
  bool Execute(CmdDispatcherBase* dispatcher) override;
  // "BaseClass" (the scene part), then unnamed: colour, time, tail end width, tail start width,
  // tip depth, tip width, the points, the real-time flag, the arrow id. Loading makes a fresh
  // description.
  void Serialize(kv::Archive& ar) override;
  int32_t m_arrowId = 0;
  std::unique_ptr<MapArrowDescription> m_arrow;  // owned; gone once the arrow was made
};

// Once its delay is over: takes the arrow of the id from the scene entity and fades its alpha
// out over 1.5 s of real time, then releases it; a skip's Close releases it at once. An unknown
// id ends at once.
class RemoveMapArrow : public MOBCmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::RemoveMapArrow";
  RemoveMapArrow() = default;
  RemoveMapArrow(const RemoveMapArrow&) = delete;
  RemoveMapArrow& operator=(const RemoveMapArrow&) = delete;
  // An arrow still held is released.
  ~RemoveMapArrow() override;
  bool Execute(CmdDispatcherBase* dispatcher) override;
  void Close(CmdDispatcherBase* dispatcher) override;
  // "BaseClass" (the scene part), then the arrow id unnamed.
  void Serialize(kv::Archive& ar) override;
  int32_t m_arrowId = 0;
  BaseController* GetArrow() const { return m_arrow; }

 private:
  void Release();
  CmdDispatcherBase* m_dsp = nullptr;  // the dispatcher whose graphics back end releases the arrow
  BaseController* m_arrow = nullptr;   // owned once taken; not saved
  float m_lastTime = 0.0f;            // real time of the previous fade step
};

// Frames a control of the combatant's human HUD (flashEffectName from the effect table); the
// script's Lua event fires when it is used. A control not there yet is tried again each frame for
// 30 s of game time, then the command gives up with an error record.
class GUI_FlashControl : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::GUI_FlashControl";
  static constexpr float kRetrySeconds = 30.0f;
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<CmdBase>(*this)", "combatantID", "luaEventName", "flashEffectName",
  // "attachControlName", "m_removedTime".
  void Serialize(kv::Archive& ar) override;
  int32_t combatantID = 0;
  kv::kvString luaEventName;
  kv::kvString flashEffectName;
  kv::kvString attachControlName;
  float m_removedTime = 0.0f;  // game time of giving up; 0: not set yet
};

// Takes the combatant's flash frame away; done in every case.
class GUI_RemoveFlashControl : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::GUI_RemoveFlashControl";
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<CmdBase>(*this)", "combatantID".
  void Serialize(kv::Archive& ar) override;
  int32_t combatantID = 0;
};

// The three controllers below run one per class: the class keeps its active command, and a later
// command of the class changes or stops it and ends. A controller loaded from a saved game finds
// its tutorial HUD again at its first step (without one it ends) and becomes the active one when
// none is.

// Pulses a control point's highlight between 0 and 1 once a second (app time), or lights it
// steadily; enable false switches it off and stops the active pulse.
class FlashControlPoint : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FlashControlPoint";
  FlashControlPoint() = default;
  FlashControlPoint(const FlashControlPoint&) = delete;
  FlashControlPoint& operator=(const FlashControlPoint&) = delete;
  ~FlashControlPoint() override;
  bool Process(CmdDispatcherBase* dispatcher) override;
  // Unnamed: the base part, enable, flash, first step, point id, last time, falling.
  void Serialize(kv::Archive& ar) override;
  static FlashControlPoint* Active() { return s_active; }

  int32_t m_pointID = -1;
  bool m_first = true;   // enable
  bool m_second = true;  // flash: pulse, else steady
  bool m_firstStep = true;
  bool m_falling = false;
  float m_lastTime = 0.0f;  // app time of the previous step

 private:
  static FlashControlPoint* s_active;
  bool m_loaded = false;  // read from a saved game, not stepped since
};

// Flashes the tutorial HUD's floating unit markers every 0.5 s of game time; false stops the
// active flasher, which puts back the markers' earlier visibility.
class FlashMinimarkerCtrl : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FlashMinimarkerCtrl";
  FlashMinimarkerCtrl() = default;
  FlashMinimarkerCtrl(const FlashMinimarkerCtrl&) = delete;
  FlashMinimarkerCtrl& operator=(const FlashMinimarkerCtrl&) = delete;
  ~FlashMinimarkerCtrl() override;
  bool Process(CmdDispatcherBase* dispatcher) override;
  // Unnamed: the base part, flash, first step, next toggle, stop, saved visibility, then the
  // class's active command as a reference.
  void Serialize(kv::Archive& ar) override;
  static FlashMinimarkerCtrl* Active() { return s_active; }

  bool m_on = true;  // flash
  bool m_firstStep = true;
  float m_nextToggle = 0.0f;
  bool m_stop = false;
  bool m_savedVisibility = true;

 private:
  static FlashMinimarkerCtrl* s_active;
  int32_t m_hudId = 0;    // the tutorial HUD's window; not saved
  bool m_loaded = false;
};

// Shows or hides the tutorial HUD's floating unit markers; done in every case.
class ShowMinimarkerCtrl : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::ShowMinimarkerCtrl";
  bool Process(CmdDispatcherBase* dispatcher) override;
  // Unnamed: the base part, show.
  void Serialize(kv::Archive& ar) override;
  bool m_show = false;
};

// Flashes a company's fire-range rings every 0.5 s of game time (or shows them steadily) while the
// tutorial HUD's fire-range switch is locked; enable false stops the active controller, which
// switches the rings off, unlocks the switch and puts the fire-range window back as it was. An
// active controller told to show another company takes that company over.
class FlashFireRangesCtrl : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FlashFireRangesCtrl";
  FlashFireRangesCtrl() = default;
  FlashFireRangesCtrl(const FlashFireRangesCtrl&) = delete;
  FlashFireRangesCtrl& operator=(const FlashFireRangesCtrl&) = delete;
  ~FlashFireRangesCtrl() override;
  bool Process(CmdDispatcherBase* dispatcher) override;
  // Unnamed: the base part, flash, company id, stop, first step, next toggle.
  void Serialize(kv::Archive& ar) override;
  static FlashFireRangesCtrl* Active() { return s_active; }
  const ToggleSelection& GetSelection() const { return m_selection; }

  bool m_first = true;   // enable
  bool m_second = true;  // flash
  int32_t m_companyID = -1;
  bool m_stop = false;
  bool m_firstStep = true;
  bool m_savedSwitchState = true;
  float m_nextToggle = 0.0f;

 private:
  static FlashFireRangesCtrl* s_active;
  ToggleSelection m_selection;
  int32_t m_hudId = 0;  // not saved
  bool m_loaded = false;
};

// Selects these companies in the tutorial HUD, one after the other (the last one stays
// selected). Ends without effect when the HUD's window is not there; waits for its task panel.
class SetSelection : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::SetSelection";
  bool Process(CmdDispatcherBase* dispatcher) override;
  CmdBase* Clone() const override { return new SetSelection(); }
  // "BaseClass<dsp::CmdBase>(*this)", "idList".
  void Serialize(kv::Archive& ar) override;
  std::vector<int32_t> idList;  // ascending, without duplicates
};

// The tutorial's locks on its HUD (app::TutorialHud): each waits for the task panel and ends
// without effect when no tutorial runs.
class EnableFancyCameraButton : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::EnableFancyCameraButton";
  bool Process(CmdDispatcherBase* dispatcher) override;
  CmdBase* Clone() const override { return new EnableFancyCameraButton(); }
  // "isEnable" only, no base part.
  void Serialize(kv::Archive& ar) override;
  bool isEnable = false;
};

class EnableMinimap : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::EnableMinimap";
  bool Process(CmdDispatcherBase* dispatcher) override;
  CmdBase* Clone() const override { return new EnableMinimap(); }
  // "isEnable" only, no base part.
  void Serialize(kv::Archive& ar) override;
  bool isEnable = false;
};

// Counted: see app::TutorialHud::EnableRollbackButton.
class EnableRollbackButton : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::EnableRollbackButton";
  bool Process(CmdDispatcherBase* dispatcher) override;
  CmdBase* Clone() const override { return new EnableRollbackButton(); }
  // "isEnabled" only, no base part.
  void Serialize(kv::Archive& ar) override;
  bool isEnabled = false;
};

// The key (DirectInput code) whose press in the tutorial HUD raises the script's Lua event (its
// name as narrow text); waits like the locks.
class SetScanKey : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::SetScanKey";
  bool Process(CmdDispatcherBase* dispatcher) override;
  CmdBase* Clone() const override { return new SetScanKey(); }
  // "key", "luaEvent" (no base part).
  void Serialize(kv::Archive& ar) override;
  int32_t m_keyCode = 0;
  std::string luaEvent;
};

// Shows or hides the "survivalClock" of combatant 0's HUD (the one survival clock); done in every
// case.
class GUI_ShowSurvivalClock : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::GUI_ShowSurvivalClock";
  bool Process(CmdDispatcherBase* dispatcher) override;
  CmdBase* Clone() const override { return new GUI_ShowSurvivalClock(); }
  // The base part, then the flag, without field names.
  void Serialize(kv::Archive& ar) override;
  bool m_show = false;
};

}  // namespace dsp::cmd
