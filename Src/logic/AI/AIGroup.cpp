/*
 * Resolves a list of company ids to the companies of a given battle and archives that list.
 */
#include "logic/AI/AIGroup.h"

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "zorez/Archive/Archive.h"

namespace logic {

std::unique_ptr<AIGroup> AIGroup::Clone() const { return std::make_unique<AIGroup>(*this); }

std::vector<Company*> AIGroup::GetCompanies(const CombatState& battle) const {
  std::vector<Company*> companies;
  companies.reserve(size());
  for (int32_t id : *this) {
    Company* company = battle.GetCompany(id);
    if (company == nullptr) continue;
    // Both bits must be set: state 0x2 alone keeps the company itself, 0x10002 swaps in its
    // transport. That second lookup can fail, hence the null test below.
    if ((company->m_companyState & kRidingBits) == kRidingBits) company = battle.GetCompany(company->m_transportCompany);
    if (company != nullptr) companies.push_back(company);
  }
  return companies;
}

void AIGroup::Serialize(kv::Archive& ar) { ar.Member("ids", static_cast<std::vector<int32_t>&>(*this)); }

}  // namespace logic
