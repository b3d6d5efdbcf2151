#include "logic/Scenario/ScenarioTracker.h"

#include <algorithm>
#include <cmath>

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

MapPoint ScenarioTracker::findNearestReinforcementPoint(int32_t combatantID, MapPoint point, int32_t& pointIndex,
                                                       bool /*flag*/) const {
  pointIndex = -1;
  const auto it = m_reinforcementPoints.find(combatantID);
  if (it == m_reinforcementPoints.end()) return point;
  MapPoint nearest = point;
  float best = 0.0f;
  for (size_t i = 0; i < it->second.size(); ++i) {
    const MapPoint& candidate = it->second[i];
    const float dx = candidate.x - point.x, dy = candidate.y - point.y;
    const float squared = dx * dx + dy * dy;
    if (pointIndex < 0 || squared < best) {
      best = squared;
      nearest = candidate;
      pointIndex = static_cast<int32_t>(i);
    }
  }
  return nearest;
}

}  // namespace logic
