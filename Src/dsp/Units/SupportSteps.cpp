// The countdown of a called-in strike's marker over its target point, on the dispatcher's store
// of support markers (which takes its own lock: the logic thread adds records to it).
#include "dsp/Commands/SupportCommands.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Units/UnitStepSupport.h"

namespace dsp {

int32_t CmdDispatcher::AddSupportMarker(float seconds, int32_t combatant, int32_t prototype, float x, float y) {
  SupportMarkersEntity::MarkerInfo marker;
  marker.time = seconds;
  marker.combatantId = combatant;
  marker.companyPrototypeId = prototype;
  marker.center = {x, y};
  return m_SupportMarkerEntity.AddMarker(marker);
}

void CmdDispatcher::RemoveSupportMarker(int32_t id) { m_SupportMarkerEntity.RemoveMarker(id); }

bool CmdDispatcher::Step(cmd::SupportMarker& command) {
  const std::optional<float> left = m_SupportMarkerEntity.CountDown(command.markerEntityId, steps::FrameTime());
  if (!left) return true;
  if (!(*left < 0.0f)) return false;
  // The store dropped the record with the count that took it below 0.
  command.markerEntityId = -1;
  return true;
}

}  // namespace dsp
