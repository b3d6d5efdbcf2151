#include <cstdint>
#include <utility>

#include "logic/Combat/CombatState.h"
#include "engine/Math/FloatMath.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Scenario/Script/LuaState.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "zorez/Log/kvLog.h"

namespace logic {

const MissionObjectiveInfo* ScenarioTracker::timerObjective(int32_t objectiveId) const {
  const MissionObjectiveInfo* objective = getObjective(objectiveId);
  // The one text of all four timer operations.
  if (objective == nullptr) kv::kvLog::Error(u"ScenarioTracker::setTimer: Invalid objective ID.");
  return objective;
}

MissionObjectiveInfo* ScenarioTracker::timerObjective(int32_t objectiveId) {
  return const_cast<MissionObjectiveInfo*>(std::as_const(*this).timerObjective(objectiveId));
}

void ScenarioTracker::setTimer(int32_t objectiveId, float seconds, const kv::kvString* functionName) {
  MissionObjectiveInfo* objective = timerObjective(objectiveId);
  if (objective == nullptr) return;
  objective->timer = TruncToInt32(seconds * 1000.0f);
  objective->isTimerPause = false;
  // The name arrives from a peer's command or a saved game: only a plain identifier is ever
  // called (by name, never as text to run); empty means nothing is called.
  if (functionName == nullptr || (!functionName->empty() && !LuaState::IsIdentifier(functionName->ToUtf8()))) {
    kv::kvLog::Error(u"ScenarioTracker::setTimer: Invalid timerLuaFunction name.");
    return;
  }
  objective->timerLuaFunction = *functionName;
}

void ScenarioTracker::updateTimers(CombatState& state) {
  const int32_t elapsed = state.GetTime() - m_lastUpdateTime;
  for (auto& [id, objective] : m_mobs) {
    if (!objective.isTimerPause && objective.timer != MissionObjectiveInfo::kNoTimer) {
      // In 64 bits: a saved game may bring any timer value.
      const int64_t left = static_cast<int64_t>(objective.timer) - elapsed;
      objective.timer = left > INT32_MAX ? INT32_MAX : static_cast<int32_t>(left < 0 ? 0 : left);
      if (objective.timer < 1) {
        // Stopped before the call, so that the function runs once per start.
        objective.timer = MissionObjectiveInfo::kNoTimer;
        if (!objective.timerLuaFunction.empty()) callTimerFunction(objective.timerLuaFunction);
      }
    }
    if (objective.state != MOB_STATE_OPENED) continue;
    for (int32_t pointId : objective.controlPoints) {
      const auto point = m_controlPoints.find(pointId);
      if (point == m_controlPoints.end() || !point->second->info) continue;
      point->second->isObjective = true;
      point->second->objectiveID = id;
    }
  }
}

void ScenarioTracker::callTimerFunction(const kv::kvString& name) {
  LuaState* lua = m_timerLuaState;
  if (lua == nullptr) {
    GameClient* client = GetCurrentGameClient();
    if (client != nullptr) lua = &client->GetLuaState();
  }
  if (lua == nullptr) return;
  // The state refuses a name that is no identifier (one a saved game brought) and calls nothing;
  // an error inside the function switches the battle's scripts off.
  lua->CallByName(name.ToUtf8(), false);
}

float ScenarioTracker::getTimer(int32_t objectiveId) const {
  const MissionObjectiveInfo* objective = timerObjective(objectiveId);
  if (objective == nullptr) return 0.0f;
  return static_cast<float>(objective->timer) * 0.001f;
}

void ScenarioTracker::StopTimer(int32_t objectiveId) {
  MissionObjectiveInfo* objective = timerObjective(objectiveId);
  if (objective == nullptr) return;
  objective->timer = MissionObjectiveInfo::kNoTimer;
  objective->timerLuaFunction.clear();
}

void ScenarioTracker::PauseTimer(int32_t objectiveId, bool pause) {
  MissionObjectiveInfo* objective = timerObjective(objectiveId);
  if (objective != nullptr) objective->isTimerPause = pause;
}

}  // namespace logic
