/*
 * Hides and shows control points and ties them to objectives, keeping owners' money and shop
 * entries in step.
 */
#include <cstdint>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/MissionCommands.h"
#include "logic/Scenario/ScenarioTracker.h"

namespace logic {

// The early return matters because the updates below add up: showing a visible point again would
// credit its remainder and raise enableCounter a second time.
void ScenarioTracker::showControlPoint(int32_t pointId, bool show) {
  ControlPoint* point = getControlPoint(pointId);
  if (point == nullptr || point->isHide == !show) return;
  point->isHide = !show;
  if (show) {
    point->capturedInfo.percent = 0.0f;
    point->capturedInfo.destCombat = point->owner;
    point->capturedInfo.direction = 0;
  }
  if (CombatantInfo* owner = findCombatant(point->owner)) {
    const float remaining = point->GetRemainingResources();
    owner->allMoney += show ? remaining : -remaining;
    for (BuyingInfo* entry : enabledEntriesOf(*point)) entry->teamCounters[owner->teamId].enableCounter += show ? 1 : -1;
  }
  dsp::CmdQueue::getInstance()->PushLocked(new dsp::cmd::ShowControlPoint(point->owner, point->GetId(), point->isHide));
}

// Only records the link; the point itself is marked when ChangeObjectiveState next opens the
// objective.
void ScenarioTracker::attachObjectiveControlPoint(int32_t objectiveId, int32_t pointId) {
  const auto objective = m_mobs.find(objectiveId);
  if (objective != m_mobs.end()) objective->second.controlPoints.insert(pointId);
}

void ScenarioTracker::detachObjectiveControlPoint(int32_t objectiveId, int32_t pointId) {
  const auto objective = m_mobs.find(objectiveId);
  if (objective != m_mobs.end()) objective->second.controlPoints.erase(pointId);
  ControlPoint* point = getControlPoint(pointId);
  // Another objective may have claimed the point since, and its mark must stay.
  if (point != nullptr && point->objectiveID == objectiveId) {
    point->objectiveID = -1;
    point->isObjective = false;
  }
}

}  // namespace logic
