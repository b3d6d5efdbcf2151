#include "logic/Scenario/ScenarioTracker.h"

#include <utility>

#include "logic/Combat/CombatState.h"

namespace logic {

ScenarioTracker* g_scenarioTracker = nullptr;

namespace {

// Caption keys of the per-combatant statistic counters by index; the others are "Untitled".
constexpr std::pair<size_t, const char16_t*> kCaptions[] = {
    {0, u"OBJECTIVES_ENEMY_INFANTRY_KILLED"}, {1, u"OBJECTIVES_ENEMY_ARTILLERY_KILLED"},
    {2, u"OBJECTIVES_ENEMY_TANKS_KILLED"},    {3, u"OBJECTIVES_ENEMY_AIRPLANES_KILLED"},
    {8, u"OBJECTIVES_OUR_INFANTRY_LOST"},     {9, u"OBJECTIVES_OUR_ARTILLERY_LOST"},
    {10, u"OBJECTIVES_OUR_TANKS_LOST"},       {11, u"OBJECTIVES_OUR_AIRPLANES_LOST"},
};

}  // namespace

ScenarioTracker::ScenarioTracker() {
  g_scenarioTracker = this;
  // The ring has its slots from the start, so that an event posted before the set-up has a place.
  m_eventRing.resize(kEventRingSize);
  m_statisticCaptions.assign(CombatantInfo::kStatisticCount, kv::kvString(u"Untitled"));
  for (const auto& [index, key] : kCaptions) m_statisticCaptions[index] = key;
}

ScenarioTracker::~ScenarioTracker() {
  if (g_scenarioTracker == this) g_scenarioTracker = nullptr;
  reset();
}

void ScenarioTracker::reset() {
  m_controlPointIDs.clear();
  m_controlPoints.clear();
  m_combatants.clear();
  m_buyingInfos.clear();
  for (auto& slot : m_eventRing) slot.reset();
  m_eventRingPos = 0;
  m_reinfPoints.clear();
  m_mobs.clear();
}

void ScenarioTracker::tick(CombatState& state) {
  if (m_isEndGame) return;
  updateControlPoints(state);
  updateControlPointIncome(state);
  updateSupportReadiness(state);
  updateTimers(state);
  // Last, so that every step above measured the same interval.
  m_lastUpdateTime = state.GetTime();
}

ScEventBasic* ScenarioTracker::postEvent(ScEventBasic* event) {
  if (event == nullptr) return nullptr;
  m_eventRing[static_cast<size_t>(m_eventRingPos)].reset(event);
  m_eventRingPos = m_eventRingPos + 1 < kEventRingSize ? m_eventRingPos + 1 : 0;
  return event;
}

const ScEventBasic* ScenarioTracker::GetRingEvent(int32_t slot) const {
  if (slot < 0 || static_cast<size_t>(slot) >= m_eventRing.size()) return nullptr;
  return m_eventRing[static_cast<size_t>(slot)].get();
}

}  // namespace logic
