#include "logic/Scenario/ScenarioTracker.h"

#include <algorithm>
#include <cmath>

#include "logic/Combat/CombatState.h"

namespace logic {

void ScenarioTracker::StoreMedals() {
  if (m_storeCount != 0) return;
  // The campaign settings the medals go to come with the scenario subsystem.
  m_storeCount = 1;
}

namespace {

const std::vector<kv::kvString>& NamesOf(const std::map<int32_t, std::vector<kv::kvString>>& lists, int32_t id) {
  static const std::vector<kv::kvString> none;
  const auto it = lists.find(id);
  return it == lists.end() ? none : it->second;
}

}  // namespace

const std::vector<kv::kvString>& ScenarioTracker::getCombatantUpgrades(int32_t combatantID) const {
  return NamesOf(m_upgrades, combatantID);
}

const std::vector<kv::kvString>& ScenarioTracker::getCombatantModifiers(int32_t combatantID) const {
  return NamesOf(m_modifiers, combatantID);
}

namespace {

// Whether the current battle holds the combatant.
bool InBattle(int32_t combatantID) {
  const CombatState* state = GetCurrentCombatState();
  return state != nullptr && state->GetCombatant(combatantID) != nullptr;
}

}  // namespace

void ScenarioTracker::AddUpgrade(int32_t combatantID, const kv::kvString& name) {
  if (!InBattle(combatantID)) return;
  if (name == u"UserProfile") return;  // the campaign's stored upgrades: see the declaration
  addCombatantUpgrade(combatantID, name);
}

void ScenarioTracker::AddModifier(int32_t combatantID, const kv::kvString& name) {
  if (InBattle(combatantID)) addCombatantModifier(combatantID, name);
}

void ScenarioTracker::ChangeControlPointCombatant(int32_t /*controlPointID*/, int32_t /*combatantID*/) {}

void ScenarioTracker::postEvent(ScEventBasic* event) {
  if (event == nullptr) return;
  m_events[m_nextEvent].reset(event);
  m_nextEvent = (m_nextEvent + 1) % kKeptEvents;
}

std::vector<const ScEventBasic*> ScenarioTracker::GetRecentEvents() const {
  std::vector<const ScEventBasic*> events;
  for (size_t i = 0; i < kKeptEvents; ++i)
    if (const auto& event = m_events[(m_nextEvent + i) % kKeptEvents]) events.push_back(event.get());
  return events;
}

int32_t ScenarioTracker::GetReinforcementPrice(const kv::kvString& dataName) const {
  const auto it = m_reinforcementPrices.find(dataName);
  return it != m_reinforcementPrices.end() ? it->second : -1;
}

void ScenarioTracker::ScaleReinforcementPrice(const kv::kvString& dataName, float factor) {
  const auto it = m_reinforcementPrices.find(dataName);
  if (it == m_reinforcementPrices.end()) return;
  const double scaled = std::floor(static_cast<double>(it->second) * static_cast<double>(factor));
  // A factor from the data may be out of all proportion (or not a number): the price stays in range.
  it->second = std::isnan(scaled) ? 0 : static_cast<int32_t>(std::clamp(scaled, -2147483648.0, 2147483647.0));
}

}  // namespace logic
