/*
 * Creates and finds the tracker's records, which its maps own while callers get plain pointers or
 * references. Repeated keys are treated differently: combatants and objectives give back the
 * existing record, control points and buying entries are refused with a logged error, and
 * reinforcement points are simply appended. Combatants have to be inserted before the control
 * points they own, because a new point credits and counts only those already present.
 */
#include "logic/Scenario/ScenarioTracker.h"

#include <utility>

#include "logic/Game/LGameBase.h"
#include "zorez/Log/kvLog.h"

namespace logic {

bool ScenarioTracker::gameHasRule(uint32_t rule) {
  CurrentGameLock hold;
  const LGameBase* game = GetCurrentGame();
  return game != nullptr && (game->m_ruleFlags & rule) != 0;
}

bool ScenarioTracker::isTeamGame() { return gameHasRule(kRuleTeamGame); }

// Outside team games the id itself is the key, whether known or not. In a team game it is the
// team: combatant 7 of team 2 gives 7 in the first case and 2 in the second. An unknown combatant
// then gives -1 and false.
bool ScenarioTracker::sideKeyOf(int32_t combatantId, int32_t& side) const {
  side = combatantId;
  if (!isTeamGame()) return true;
  const CombatantInfo* combatant = findCombatant(combatantId);
  side = combatant != nullptr ? combatant->teamId : -1;
  return combatant != nullptr;
}

CombatantInfo* ScenarioTracker::findCombatant(int32_t combatantId) const {
  const auto it = m_combatants.find(combatantId);
  return it == m_combatants.end() ? nullptr : it->second.get();
}

CombatantInfo& ScenarioTracker::insertCombatant(int32_t combatantId) {
  std::unique_ptr<CombatantInfo>& record = m_combatants[combatantId];
  if (!record) {
    record = std::make_unique<CombatantInfo>();
    record->id = combatantId;
    record->statistics.assign(CombatantInfo::kStatisticCount, 0.0f);
  }
  return *record;
}

ControlPoint* ScenarioTracker::insertControlPoint(std::unique_ptr<ControlPointInfo> info) {
  if (!info) return nullptr;
  // Read before the move below, which leaves info null.
  const int32_t id = info->id;
  if (m_controlPoints.count(id) != 0) {
    kv::kvLog::ErrorA("ScenarioTracker::insertControlPoint: control point %d exists already.", id);
    return nullptr;
  }
  auto point = std::make_unique<ControlPoint>(std::move(info));
  if (CombatantInfo* owner = findCombatant(point->owner)) {
    owner->controlPointSet.insert(id);
    const float remaining = point->GetRemainingResources();
    if (isTeamGame()) {
      // Each member of the team, the owner included, is credited with the full remainder, not with
      // a share.
      for (auto& [otherId, other] : m_combatants)
        if (other->teamId == owner->teamId) other->allMoney += remaining;
    } else {
      owner->moneyPerSecond += point->info->moneyPerSecond;
      owner->allMoney += remaining;
    }
  }
  for (const auto& [combatantId, combatant] : m_combatants) point->units[combatantId] = 0;
  // Taken before the move into the map empties the pointer; the object itself stays where it is.
  ControlPoint* made = point.get();
  m_controlPoints.emplace(id, std::move(point));
  m_controlPointIDs.push_back(id);
  return made;
}

MissionObjectiveInfo& ScenarioTracker::insertObjective(int32_t objectiveId) {
  auto [it, added] = m_mobs.try_emplace(objectiveId);
  if (added) {
    it->second.state = MOB_STATE_NOT_OPENED;
    it->second.timer = MissionObjectiveInfo::kNoTimer;
  }
  return it->second;
}

void ScenarioTracker::insertReinforcementPoint(int32_t sideKey, const ReinforcementPoint& point) {
  m_reinfPoints[sideKey].push_back(point);
}

// On a repeated name the first entry stays and the new one is destroyed on return.
BuyingInfo* ScenarioTracker::insertBuyingInfo(const kv::kvString& companyName, std::unique_ptr<BuyingInfo> entry) {
  if (!entry) return nullptr;
  auto [it, added] = m_buyingInfos.try_emplace(companyName, std::move(entry));
  if (!added) {
    kv::kvLog::Error(u"ScenarioTracker::insertBuyingInfo: %s has an entry already.", companyName.c_str());
    return nullptr;
  }
  return it->second.get();
}

const CombatantInfo* ScenarioTracker::getCombatantInfo(int32_t combatantId) const { return findCombatant(combatantId); }

const MissionObjectiveInfo* ScenarioTracker::getObjective(int32_t objectiveId) const {
  const auto it = m_mobs.find(objectiveId);
  return it == m_mobs.end() ? nullptr : &it->second;
}

const BuyingInfo* ScenarioTracker::getBuyingInfo(const kv::kvString& companyName) const {
  const auto it = m_buyingInfos.find(companyName);
  return it == m_buyingInfos.end() ? nullptr : it->second.get();
}

}  // namespace logic
