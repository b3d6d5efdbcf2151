/*
 * Copies the marker command field by field and gives it its saved form; a field added to the class
 * must go into both methods, or copies and saved games lose it.
 */
#include "dsp/Commands/MinimapMarkerCommands.h"

namespace dsp::cmd {

CmdBase* GUI_CreateMinimapMarker::Clone() const {
  auto* copy = new GUI_CreateMinimapMarker();
  copy->combatantID = combatantID;
  copy->companyID = companyID;
  copy->scriptID = scriptID;
  copy->point = point;
  copy->timer = timer;
  copy->markerName = markerName;
  return copy;
}

void GUI_CreateMinimapMarker::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this)
      .Member("combatantID", combatantID)
      .Member("companyID", companyID)
      .Member("scriptID", scriptID)
      .Member("point", point)
      .Member("timer", timer)
      .Member("markerName", markerName);
}

}  // namespace dsp::cmd
