/*
 * Watches the weapon switches that key points set on a delivery plane and, once one is active,
 * passes the news to the group's first-stage order.
 */
#include "logic/Tactics/ParashuteDeliveryMover.h"

#include <algorithm>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/ParatroopOrders.h"
#include "logic/Units/Unit.h"
#include "zorez/Archive/ArchiveItems.h"

namespace logic::squad {

void ParashuteDeliveryMover::Serialize(kv::Archive& ar) { ar.BaseClass<AircraftMover>(*this); }

void ParashuteDeliveryMover::UpdateAircraft(Unit& unit) {
  const StSquadUnitInfo& info = ApplyPassedKeyPoints(unit.m_unitID);
  const bool weaponOn =
      std::ranges::any_of(info.weapons, [](const auto& entry) { return entry.second.isActive == 1; });
  if (!weaponOn) return;
  CombatState* state = GetCombatState();
  const Company* company = state != nullptr ? state->GetCompany(unit.m_companyID) : nullptr;
  Group* group = company != nullptr ? state->GetGroup(company->m_groupID) : nullptr;
  if (group == nullptr) return;
  auto* firstStage = dynamic_cast<order::ParashuteDeliveryFirstStage*>(group->currentOrder());
  // If a weapon is still on at the next update, or another plane of the group switches one on, the
  // flag is already set and the group's update time is not reset again.
  if (firstStage == nullptr || firstStage->m_bPassedNeedPoint) return;
  firstStage->m_bPassedNeedPoint = true;
  group->resetUpdateTime();
}

}  // namespace logic::squad
