#include "logic/Movement/TrafficController.h"

#include "zorez/Log/kvLog.h"

namespace logic {

const TrafficController::UnitData& TrafficController::getUnitData(int32_t unitID) const {
  static const UnitData kDefault;
  auto it = m_units.find(unitID);
  if (it != m_units.end()) return it->second;
  kv::kvLog::ErrorA("TrafficController::getUnitData unit ID=%d is not registered yet", unitID);
  return kDefault;
}

}  // namespace logic
