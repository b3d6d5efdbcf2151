#include "logic/Units/Unit.h"

#include <algorithm>
#include <cstdint>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/LogicClassRegistrations.h"
#include "logic/Game/Angles.h"
#include "logic/Game/FloatMath.h"
#include "logic/Movement/TrafficController.h"

namespace logic {

void Unit::Serialize(kv::Archive& ar) {
  (void)LogicClassesRegistered();
  ar.Member("m_unitID", m_unitID)
      .Member("m_companyID", m_companyID)
      .Member("m_HP", m_HP)
      .Member("m_abilitiesMask", m_abilitiesMask)
      .Member("m_position", m_position)
      .Member("m_directMoveData", m_directMoveData)
      .Member("m_StateID", m_StateID)
      .Member("kv::Array(m_RestrictsExpirationTimes, EXPIRATION_TIMES_ARRAY_SIZE)",
              kv::Array(m_RestrictsExpirationTimes, kRestrictionCount))
      .Member("m_transportID", m_transportID);
}

bool Unit::isAtTrafficDestination() const {
  const CombatState* state = GetCurrentCombatState();
  if (state == nullptr) return false;
  const Position& dest = state->m_trafficCtrlr->getUnitData(m_unitID).finalDest;
  return FloatAbs(dest.x - m_position.x) + FloatAbs(dest.y - m_position.y) < 0.025f &&
         AnglesEqual(dest.heading, m_position.heading);
}

void Unit::ApplyDamage(int32_t damage, const DamageData& data) {
  // Kept within int32 for any hit points and damage, so a kill of a unit with huge hit points cannot wrap.
  m_HP = static_cast<int32_t>(std::clamp<int64_t>(int64_t(m_HP) - damage, INT32_MIN, INT32_MAX));
  if (CombatState* state = GetCurrentCombatState())
    state->onDamageCompany(m_companyID, damage, data.m_attackerCompanyID, data.m_damageID);
}

int32_t Unit::getCombatantId() const {
  const CombatState* state = GetCurrentCombatState();
  const Company* company = state ? state->GetCompany(m_companyID) : nullptr;
  return company ? company->m_combatantID : -1;
}

}  // namespace logic
