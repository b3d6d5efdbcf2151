// The dispatcher's share of the interface's highlights: the control points' highlight and the
// logic units' attachment bits chosen by company.
#include <algorithm>

#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/InterfaceCommands.h"
#include "dsp/Display/DisplayServices.h"

namespace dsp {

bool CmdDispatcher::GetControlPointHighlight(int32_t id, float& intensity) {
  const ControlPointEntity* entity = GetControlPointEntity(id);
  if (entity == nullptr || entity->itemCtrl == nullptr) return false;
  intensity = entity->shProgress;
  return true;
}

void CmdDispatcher::SetControlPointHighlight(int32_t id, float intensity) {
  ControlPointEntity* entity = GetControlPointEntity(id);
  if (entity == nullptr || entity->itemCtrl == nullptr) return;
  entity->shProgress = intensity;
  entity->itemCtrl->SetCircleParam(intensity);
}

}  // namespace dsp
