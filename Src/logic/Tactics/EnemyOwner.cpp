/*
 * Appends company ids to the enemy list, first recursing into the house an infantry company
 * occupies so that the house's own company comes ahead of it.
 */
#include "logic/Tactics/EnemyOwner.h"

#include <algorithm>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Fortification/LFortificationManager.h"
#include "logic/Tactics/TaskForce.h"
#include "logic/Units/UnitPrototype.h"
#include "zorez/Archive/Archive.h"

namespace logic::taskforce {

namespace {
constexpr int32_t kLayerClassInfantry = 1;
constexpr int32_t kMaxHouseDepth = 4;
}

void EnemyOwner::Serialize(kv::Archive& ar) { ar.Member("m_EnemyCompanies", m_EnemyCompanies); }

void EnemyOwner::AddEnemyCompany(int32_t companyID) { add(companyID, 0); }

void EnemyOwner::add(int32_t companyID, int32_t depth) {
  if (std::ranges::find(m_EnemyCompanies, companyID) != m_EnemyCompanies.end()) return;
  // A cross-cast to the TaskForce side of the same object; an owner that is no TaskForce gives
  // null, which skips the house lookup.
  const auto* holder = dynamic_cast<const TaskForce*>(this);
  CombatState* state = holder ? holder->GetCombatState() : nullptr;
  const Company* company = state ? state->GetCompany(companyID) : nullptr;
  if (company != nullptr && state->m_poFortificationManager != nullptr &&
      company->getUnitPrototype()->m_layerClass == kLayerClassInfantry) {
    const LFortificationHouse* house = state->m_poFortificationManager->getCompanyFortification(companyID);
    // Houses inside houses are not expected; the depth bound only keeps a broken chain finite.
    if (house != nullptr && house->m_nFirepointCompanyID != -1 && depth < kMaxHouseDepth)
      add(house->m_nFirepointCompanyID, depth + 1);
  }
  // Also reached without a battle or for an unknown company, so such an id is still listed.
  // Company 7 in a house of company 12 adds 12, then 7.
  m_EnemyCompanies.push_back(companyID);
}

}  // namespace logic::taskforce
