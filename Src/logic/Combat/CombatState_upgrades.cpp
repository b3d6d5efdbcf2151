// The combat state's upgrades and modifiers: applying a combatant's recorded upgrades and
// modifiers to new units and companies or to the whole battle, and the per-target records the
// modifiers keep.
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Units/Modifiers.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UpgradeManager.h"

namespace logic {

namespace {

// The owner's upgrades (those limited to other prototypes left out), then its modifiers, applied
// to one target.
void ApplyOwnerUpgrades(CombatState& state, int32_t ownerID, const UnitPrototype& prototype, int32_t targetID,
                        int32_t targetKind, int32_t parameter) {
  // Ownerless targets (a negative id) and a state without a tracker get nothing, which lets the
  // loops below use the tracker unchecked.
  if (ownerID < 0 || !state.m_scenarioTracker) return;
  const UpgradeManager& upgrades = UpgradeManager::Instance();
  for (const kv::kvString& name : state.m_scenarioTracker->getUpgrades(ownerID)) {
    const UpgradeInfo* upgrade = upgrades.getUpgrade(name.c_str());
    // A recorded name that the upgrade manager does not know is passed over and the rest of the
    // list still applies.
    if (upgrade == nullptr) continue;
    // An empty name set means the upgrade is unrestricted. With two names in the set, it reaches
    // the target only when prototype.name is one of the two.
    if (!upgrade->m_prototypeNames.empty() && upgrade->m_prototypeNames.count(prototype.name) == 0) continue;
    modifier::ApplyModifierByIndex(upgrade->m_modifier, state, targetID, targetKind, parameter);
  }
  for (const kv::kvString& name : state.m_scenarioTracker->getModifiers(ownerID)) {
    const int32_t index = modifier::GetModifierIndexByName(name);
    // The index -1 stands for an unknown modifier name. Unlike upgrades, modifiers pass no
    // prototype filter here.
    if (index != -1) modifier::ApplyModifierByIndex(index, state, targetID, targetKind, parameter);
  }
}

}  // namespace

void* CombatState::GetModifierData(int32_t modifierIndex, int32_t targetID) const {
  // Uses find, because operator[] would insert an entry for each pair merely asked about.
  const auto it = m_ModifierDataMap.find(ModifierDataKey(modifierIndex, targetID));
  return it == m_ModifierDataMap.end() ? nullptr : it->second;
}

void CombatState::ForgetModifierData(int32_t modifierIndex, int32_t targetID) {
  // The map holds raw pointers, so this drops the entry without deleting the record behind it. An
  // absent key changes nothing.
  m_ModifierDataMap.erase(ModifierDataKey(modifierIndex, targetID));
}

void CombatState::ApplyUpgradesToUnit(const Unit& unit, int32_t parameter) {
  ApplyOwnerUpgrades(*this, unit.getCombatantId(), *unit.getPrototype(), unit.m_unitID, modifier::MT_UNIT,
                     parameter);
}

void CombatState::ApplyUpgradesToCompany(const Company& company, bool withUnits, int32_t parameter) {
  // A company is matched by its first unit's prototype, or by its primary unit prototype when it
  // has no units.
  ApplyOwnerUpgrades(*this, company.m_combatantID, *company.getUnitPrototype(), company.m_companyID,
                     modifier::MT_COMPANY, parameter);
  if (!withUnits) return;
  // Each unit is filtered again by its own prototype, so in a mixed company a limited upgrade can
  // reach some units and not others.
  for (int32_t unitID : company.m_units)
    if (const Unit* unit = GetUnit(unitID)) ApplyUpgradesToUnit(*unit, parameter);
}

void CombatState::ApplyAllUpgrades() {
  if (m_scenarioTracker) m_scenarioTracker->applyUpgradesToCatalogue(*this);
  for (const auto& [id, company] : m_companies)
    if (company != nullptr) ApplyUpgradesToCompany(*company, true, 1);
  if (!m_scenarioTracker) return;
  const UpgradeManager& upgrades = UpgradeManager::Instance();
  for (const auto& [id, combatant] : m_combatants) {
    if (combatant == nullptr) continue;
    for (const kv::kvString& name : m_scenarioTracker->getUpgrades(id)) {
      const UpgradeInfo* upgrade = upgrades.getUpgrade(name.c_str());
      if (upgrade == nullptr) continue;
      // Price modifiers target a prototype id instead of a unit or company. Only upgrades that
      // name prototypes get here, since an empty set gives no iterations. An upgrade with three
      // known names makes three calls for each combatant that has it.
      for (const kv::kvString& prototypeName : upgrade->m_prototypeNames)
        if (const CompanyPrototype* prototype = GetCompanyPrototype(prototypeName, false))
          modifier::ApplyModifierByIndex(upgrade->m_modifier, *this, prototype->prototypeID, modifier::MT_PRICE, 1);
    }
  }
}

}  // namespace logic
