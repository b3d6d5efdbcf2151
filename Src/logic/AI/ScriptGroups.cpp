/*
 * Turns a group's ids into company pointers anew on each call, from the battle passed in; Clone
 * copies the derived type, so a copy held through an AIGroup pointer still resolves its ids by the
 * same rule.
 */
#include "logic/AI/ScriptGroups.h"

#include <algorithm>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Units/WeaponPrototype.h"

namespace logic {

std::unique_ptr<AIGroup> LogicGroup::Clone() const { return std::make_unique<LogicGroup>(*this); }

std::vector<Company*> LogicGroup::GetCompanies(const CombatState& battle) const {
  std::vector<Company*> companies;
  companies.reserve(size() * 2);
  for (int32_t id : *this) {
    Company* company = battle.GetCompany(id);
    if (company == nullptr) continue;
    companies.push_back(company);
    // With m_transportCompany -1 and m_nLastTransportCompany 12, company 12 is added. If 12 is
    // itself an id of the group, it is listed twice.
    const int32_t link =
        company->m_transportCompany != -1 ? company->m_transportCompany : company->m_nLastTransportCompany;
    if (link == -1) continue;
    if (Company* transport = battle.GetCompany(link)) companies.push_back(transport);
  }
  return companies;
}

std::unique_ptr<AIGroup> AttackGroup::Clone() const { return std::make_unique<AttackGroup>(*this); }

std::vector<Company*> AttackGroup::GetCompanies(const CombatState& battle) const {
  std::vector<Company*> companies = AIGroup::GetCompanies(battle);
  std::erase_if(companies, [](const Company* company) { return !CanAttack(*company); });
  return companies;
}

bool AttackGroup::CanAttack(const Company& company) {
  const UnitWeaponInfo* weapon = company.GetDefaultWeaponPrototype();
  if (weapon == nullptr) return false;
  // One positive entry in either table is enough: direct damage of 0, 0, 5 passes, zeros in both
  // do not.
  const auto dealsDamage = [](int32_t value) { return value > 0; };
  return std::any_of(std::begin(weapon->direct_damage), std::end(weapon->direct_damage), dealsDamage) ||
         std::any_of(std::begin(weapon->splash_damage), std::end(weapon->splash_damage), dealsDamage);
}

}  // namespace logic
