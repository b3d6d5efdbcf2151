#include "logic/Scenario/ScenarioTracker.h"

#include <utility>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/EvaluationQueue.h"
#include "zorez/Data/kvDataManager.h"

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

bool ScenarioNodeExists(int32_t nodeId) {
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (data == nullptr) return false;
  kv::kvDataManager::DataLockGuard hold(*data);
  return data->GetNodeById(nodeId) != nullptr;
}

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

bool ScenarioTracker::Initialize(int32_t scenarioNodeId, CombatState& state) {
  reset();
  if (!ScenarioNodeExists(scenarioNodeId)) return false;
  m_eventRing.resize(kEventRingSize);
  // No start time of its own: due at the queue's next moment (time 0 at the battle's start,
  // else one millisecond on), then every period.
  auto repeater = std::make_unique<eval::Repeater<ScenarioTracker>>(this);
  repeater->Init(-1, 0, -1);
  state.m_evaluationQueue->Add(std::move(repeater));
  m_lastUpdateTime = state.GetTime();
  return true;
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

// The capture step (presence in the circles, capture progress, owner change) comes with the
// control-point statistics; until then points keep their owners.
void ScenarioTracker::updateControlPoints(CombatState& /*state*/) {}

void ScenarioTracker::endGame() {
  if (m_isEndGame) return;
  m_isEndGame = true;
  // Storing the campaign's medals in the user settings comes with the campaign rules.
}

void ScenarioTracker::giveMedal(const kv::kvString& medal) {
  m_lastGivenMedalList.push_back(medal);
  m_playerMedalSet.insert(medal);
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
