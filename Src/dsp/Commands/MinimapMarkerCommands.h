#pragma once
// dsp::cmd::GUI_CreateMinimapMarker: a marker on the minimap of one combatant's interface, at a
// map point or over a company, for a time or until the script removes it. It hands the marker to
// the HUD's minimap (app::MinimapWindow, dsp/Commands/FlashCommands.cpp) and is done in every case.
// The mission script helper keeps a copy of every live marker and queues the copy again after a
// saved game was loaded, so the command has a saved form ("GUI_CreateMinimapMarker") and a Clone.
// Rules: created and filled on the logic thread, pushed under the queue's lock, run on the main
// thread (dsp/Commands/CmdBase.h).
#include <cstdint>

#include "dsp/Commands/CmdBase.h"
#include "dsp/Commands/MissionCommands.h"
#include "zorez/Text/kvString.h"

namespace dsp::cmd {

class GUI_CreateMinimapMarker : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::GUI_CreateMinimapMarker";

  bool Process(CmdDispatcherBase* dispatcher) override;
  CmdBase* Clone() const override;
  // "BaseClass<CmdBase>(*this)", "combatantID", "companyID", "scriptID", "point", "timer",
  // "markerName".
  void Serialize(kv::Archive& ar) override;

  int32_t combatantID = 0;
  int32_t companyID = -1;  // the company the marker follows; -1: it stands at point
  int32_t scriptID = 0;    // the script's marker id; 0: a timed marker the script cannot remove
  MapPoint point;
  float timer = 0.0f;      // seconds shown; 0: until removed
  kv::kvString markerName;  // sprite name of the marker table
};

}  // namespace dsp::cmd
