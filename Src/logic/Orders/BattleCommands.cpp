/*
 * Carries out the battle's control commands. A command's Serialize archives its base part and then
 * its members without names, so the sequence of the Unnamed calls is the record's format and must
 * stay the same for saving and loading. Its Apply resolves the stored ids through the CombatState
 * it is given and changes companies and units directly, or passes the values on to the scenario
 * tracker. The commands share nothing but that state.
 */
#include "logic/Orders/BattleCommands.h"

#include "logic/Combat/Company.h"
#include "logic/Scenario/ScEvent.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Units/Modifiers.h"
#include "logic/Units/Unit.h"

namespace logic::cmd::control {

namespace {

// Calls change for every listed company that is in use, in list order.
template <class F>
void ForEachCompany(CombatState& state, const std::vector<int32_t>& companyIDs, F&& change) {
  // An id listed twice has its company changed twice, so change must tolerate repetition.
  for (int32_t id : companyIDs)
    if (Company* company = state.GetCompany(id)) change(*company);
}

// The ids of the company's units, taken before anything happens to them.
std::vector<int32_t> UnitsOf(const Company& company) { return {company.m_units.begin(), company.m_units.end()}; }

}  // namespace

void ChatMessage::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Unnamed(m_text).Unnamed(m_combatantID);
}

void ChatMessage::Apply(CombatState& state) {
  state.m_scenarioTracker->postEvent(new ScEvent<14>(m_text, m_combatantID));
}

void ConsoleCommand::Serialize(kv::Archive& ar) { ar.BaseClass<ControlBase>(*this).Unnamed(m_command); }

void ConsoleCommand::Apply(CombatState& /*state*/) {}

void DestroyCompanies::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Unnamed(m_companies).Unnamed(m_disappear);
}

bool DestroyCompanies::IsAdmittedFrom(const ControlSender& sender) const {
  // The host passes without the ownership test.
  return sender.host || sender.CommandsCompanies(m_companies);
}

void DestroyCompanies::Apply(CombatState& state) {
  if (m_disappear) {
    // Marks the units of all listed companies before the first one is killed. Since one death can
    // take units of another listed company along, marking inside the killing loop would come too
    // late for those.
    ForEachCompany(state, m_companies, [&](Company& company) {
      for (int32_t id : company.m_units)
        if (Unit* unit = state.GetUnit(id)) unit->setFlags(Unit::kDisappearsOnDeath);
    });
  }
  ForEachCompany(state, m_companies, [&](Company& company) {
    // A death may take carriers and passengers along; the ids are looked up again each time.
    for (int32_t id : UnitsOf(company)) {
      Unit* unit = state.GetUnit(id);
      if (unit == nullptr) continue;
      // The flag goes before the damage is dealt and is not set again afterwards.
      unit->clearFlags(Unit::kTakesNoDamage);
      // One point more than the unit has left: 100 HP gives 101. At INT32_MAX the addition would
      // overflow, so the value stays there.
      const int32_t lethal = unit->m_HP < INT32_MAX ? unit->m_HP + 1 : INT32_MAX;
      unit->ApplyDamage(lethal, nullptr, true);
    }
  });
}

void Immortality::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Unnamed(m_companies).Unnamed(m_immortal);
}

void Immortality::Apply(CombatState& state) {
  // ChangeState takes the bits to set first and the bits to clear second.
  ForEachCompany(state, m_companies, [this](Company& company) {
    if (m_immortal)
      company.ChangeState(Company::kStateImmortal, 0);
    else
      company.ChangeState(0, Company::kStateImmortal);
  });
}

void TakeControl::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Unnamed(m_companies).Unnamed(m_takeControl);
}

void TakeControl::Apply(CombatState& state) {
  // The state bit means the opposite of the command's flag: taking control clears kStateWithdrawn,
  // giving it up sets it.
  ForEachCompany(state, m_companies, [this](Company& company) {
    if (m_takeControl)
      company.ChangeState(0, Company::kStateWithdrawn);
    else
      company.ChangeState(Company::kStateWithdrawn, 0);
  });
}

void ChangeCombatant::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Unnamed(m_companies).Unnamed(m_combatantID);
}

void ChangeCombatant::Apply(CombatState& state) { state.AddGroupOfCompanies(m_companies, m_combatantID); }

void ChangeCPCombatant::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Unnamed(m_controlPointID).Unnamed(m_combatantID);
}

void ChangeCPCombatant::Apply(CombatState& state) {
  state.m_scenarioTracker->changeControlPointOwner(m_controlPointID, m_combatantID);
}

void ApplyModifier::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Unnamed(m_companyID).Unnamed(m_apply).Unnamed(m_modifierName);
}

void ApplyModifier::Apply(CombatState& state) {
  const Company* company = state.GetCompany(m_companyID);
  if (company == nullptr) return;
  // The loop runs over a copy of the ids, so the company is not touched again once modifiers start
  // to change its units.
  for (int32_t id : UnitsOf(*company)) {
    if (m_apply)
      modifier::ApplyModifierByName(m_modifierName.c_str(), state, id, modifier::MT_UNIT, 1);
    else
      modifier::RevertModifierByName(m_modifierName.c_str(), state, id, modifier::MT_UNIT);
  }
}

void Upgrade::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Unnamed(m_combatantID).Unnamed(m_applyAll).Unnamed(m_upgradeName);
}

void Upgrade::Apply(CombatState& state) {
  // With m_applyAll set, the combatant and the upgrade name are ignored and nothing is added to a
  // list.
  if (m_applyAll)
    state.ApplyAllUpgrades();
  else
    state.m_scenarioTracker->addUpgrade(m_combatantID, m_upgradeName);
}

void Modifier::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Unnamed(m_combatantID).Unnamed(m_modifierName);
}

void Modifier::Apply(CombatState& state) { state.m_scenarioTracker->addModifier(m_combatantID, m_modifierName); }

}  // namespace logic::cmd::control
