// The combat state's services for map entities.
#include "logic/Combat/CombatState.h"

namespace logic {

void CombatState::DamageMapEntity(int32_t entityId, int32_t percent, bool) {
  if (percent < 1 || percent > 100) return;
  m_mapEntityDamageRequests.emplace_back(entityId, percent);
}

}  // namespace logic
