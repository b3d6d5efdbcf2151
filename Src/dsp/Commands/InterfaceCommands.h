#pragma once
// The display commands through which mission scripts drive the battle interface: minimap marker
// removal, map arrows, flashing controls, selection, interface switches and the survival clock.
// Data classes until the in-game interface runs them: each finishes at once.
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

// Selects these companies (ascending, without duplicates).
class SetSelection : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::SetSelection";
  std::vector<int32_t> idList;
};

class EnableFancyCameraButton : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::EnableFancyCameraButton";
  bool isEnable = false;
};

class EnableMinimap : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::EnableMinimap";
  bool isEnable = false;
};

class EnableRollbackButton : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::EnableRollbackButton";
  bool isEnabled = false;
};

// The key that raises the script's Lua event (its name as narrow text).
class SetScanKey : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::SetScanKey";
  int32_t m_keyCode = 0;
  std::string luaEvent;
};

class GUI_ShowSurvivalClock : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::GUI_ShowSurvivalClock";
  bool m_show = false;
};

}  // namespace dsp::cmd
