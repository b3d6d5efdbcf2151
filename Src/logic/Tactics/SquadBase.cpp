/*
 * Saves a squad's unit ids, prunes those that no longer resolve, fills the list from a company and
 * builds the debug name. Every lookup goes through the bound battle, and without one nothing
 * resolves.
 */
#include "logic/Tactics/SquadBase.h"

#include <string>
#include <string_view>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Units/Unit.h"
#include "zorez/Archive/ArchiveItems.h"

namespace logic::squad {

void SquadBase::Serialize(kv::Archive& ar) {
  ar.Member("m_units", m_units).Member("m_ID", m_ID).Member("m_companyID", m_companyID);
}

void SquadBase::RemoveMissingUnits() {
  const CombatState* state = GetCombatState();
  for (auto it = m_units.begin(); it != m_units.end();) {
    // The successor is taken before the erase, which invalidates the iterator of the erased
    // element. Without a battle every id is dropped.
    const auto next = std::next(it);
    if (state == nullptr || state->GetUnit(*it) == nullptr) m_units.erase(it);
    it = next;
  }
}

kv::kvString SquadBase::GetDebugName() const {
  const auto* record = kv::PatternFactory<SquadBase>::getInstance().GetFactoryInfoOf(this);
  std::string_view name = record ? record->GetTypeName() : kTypeName;
  // The type name "class logic::squad::SquadBase" with m_ID 7 becomes "SquadBase(7)"; a name
  // without "::" is kept whole.
  if (const size_t cut = name.rfind("::"); cut != std::string_view::npos) name.remove_prefix(cut + 2);
  const std::string text = std::string(name) + "(" + std::to_string(m_ID) + ")";
  return kv::kvString(text.begin(), text.end());
}

void SquadBase::setUnitsOfCompany(int32_t companyID) {
  const CombatState* state = GetCombatState();
  const Company* company = state ? state->GetCompany(companyID) : nullptr;
  if (company == nullptr) return;
  // Units already listed stay and duplicates are not filtered, so a second call for the same
  // company lists its units twice.
  m_units.insert(m_units.end(), company->m_units.begin(), company->m_units.end());
  m_companyID = companyID;
}

int32_t SquadBase::getMapLayerIndex() const {
  if (m_units.empty()) return 0;
  const CombatState* state = GetCombatState();
  const Unit* first = state ? state->GetUnit(m_units.front()) : nullptr;
  if (first == nullptr) return 0;
  const uint32_t kind = first->getPassabilityClass();
  return kind == Unit::kInfantry ? 0 : kind == Unit::kLightVehicle ? 2 : 1;
}

}  // namespace logic::squad
