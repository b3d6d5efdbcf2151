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

bool CmdDispatcher::Step(cmd::ToggleSelection& command) {
  // Scene-only units keep their bits.
  auto apply = [this, &command](const std::vector<int32_t>& companies, bool set) {
    for (int32_t company : companies) {
      for (const auto entry : m_UnitEntities) {
        UnitEntity* unit = entry.second;
        if (unit == nullptr || unit->m_companyID != company) continue;
        if (set)
          unit->ApplyStateFlags(command.m_Attachments, 0);
        else
          unit->ApplyStateFlags(0, command.m_Attachments);
      }
    }
  };
  apply(command.m_CompaniesToUnselect, false);
  apply(command.m_CompaniesToSelect, true);
  return true;
}

}  // namespace dsp
