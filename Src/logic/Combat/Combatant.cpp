/*
 * Maintains one side's race, enemies and companies. Ownership is recorded twice, in the side's
 * list and in the company's m_combatantID, and adding or removing a company updates both through
 * the current combat state. Without a current state, nothing can be added, while removal still
 * shortens the list.
 */
#include "logic/Combat/Combatant.h"

#include <algorithm>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"

namespace logic {

void Combatant::SetRace(const RacePrototype* race) {
  if (race != nullptr) m_pRace = race;
}

void Combatant::AddEnemy(int32_t combatantID) {
  if (combatantID >= 0) m_Enemies.insert(combatantID);
}

void Combatant::AddCompany(int32_t companyID) {
  CombatState* state = GetCurrentCombatState();
  Company* company = state ? state->GetCompany(companyID) : nullptr;
  // A company that has an owner must first be removed from it, which keeps it out of two sides'
  // lists.
  if (company == nullptr || company->m_combatantID != -1) return;
  company->m_combatantID = m_combatantID;
  m_companies.push_back(companyID);
}

void Combatant::RemoveCompany(int32_t companyID) {
  if (companyID == m_PrimaryCompanyID) return;
  auto it = std::find(m_companies.begin(), m_companies.end(), companyID);
  if (it == m_companies.end()) return;
  CombatState* state = GetCurrentCombatState();
  if (Company* company = state ? state->GetCompany(companyID) : nullptr) company->m_combatantID = -1;
  m_companies.erase(it);
}

void Combatant::Serialize(kv::Archive& ar) {
  ar.Member("m_combatantID", m_combatantID)
      .Member("m_combatantState", m_combatantState)
      .Member("m_PrimaryCompanyID", m_PrimaryCompanyID)
      .Member("m_companies", m_companies)
      .Member("m_Enemies", m_Enemies)
      .Member("Cross(m_pRace)", kv::Cross(m_pRace))
      .Member("m_eDifficulty", m_eDifficulty);
}

}  // namespace logic
