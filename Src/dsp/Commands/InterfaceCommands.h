#pragma once
// The display commands through which mission scripts drive the battle interface: minimap marker
// removal, map arrows, flashing controls, selection, interface switches and the survival clock.
// The tutorial's selection, locks and scan key (dsp/Commands/TutorialCommands.cpp) and the
// survival clock run on the interface's faces, looked up at each step; the others are data
// classes until the in-game interface runs them: each finishes at once.
// Rules: created and filled on the logic thread, pushed under the queue's lock, run on the main
// thread (dsp/Commands/CmdBase.h).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dsp/Commands/MOBCmdBase.h"
#include "dsp/Commands/MissionCommands.h"
#include "zorez/Text/kvString.h"

namespace dsp::cmd {

// Removes the script's minimap marker scriptID from the combatant's minimap.
class GUI_RemoveMinimapMarker : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::GUI_RemoveMinimapMarker";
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

class AddMapArrow : public MOBCmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::AddMapArrow";
  int32_t m_arrowId = 0;
  std::unique_ptr<MapArrowDescription> m_arrow;  // owned
};

class RemoveMapArrow : public MOBCmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::RemoveMapArrow";
  int32_t m_arrowId = 0;
};

// Flashes a control of the combatant's interface; the script's Lua event fires when it is used.
class GUI_FlashControl : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::GUI_FlashControl";
  int32_t combatantID = 0;
  kv::kvString luaEventName;
  kv::kvString flashEffectName;
  kv::kvString attachControlName;
  int32_t m_removedTime = 0;
};

class GUI_RemoveFlashControl : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::GUI_RemoveFlashControl";
  int32_t combatantID = 0;
};

class FlashControlPoint : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FlashControlPoint";
  int32_t m_pointID = -1;  // -1: every point
  bool m_first = true;
  bool m_second = true;
};

class FlashMinimarkerCtrl : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FlashMinimarkerCtrl";
  bool m_on = false;
};

class ShowMinimarkerCtrl : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::ShowMinimarkerCtrl";
  bool m_show = false;
};

class FlashFireRangesCtrl : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FlashFireRangesCtrl";
  bool m_first = true;
  bool m_second = true;
  int32_t m_companyID = -1;  // -1: every company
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
