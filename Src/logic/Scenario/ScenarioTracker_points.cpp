// Reinforcement points: creating them, the nearest one by path length, and the bookkeeping of
// the purchases they serve (pending purchases, the last purchase's time, paratroops in the air).
#include <cstdint>

#include "logic/Combat/CombatState.h"
#include "engine/Math/FloatMath.h"
#include "logic/Movement/PathPlanner.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "zorez/Log/kvLog.h"

namespace logic {

namespace {

// No path is this long: sqrt(200000000) as a float.
constexpr float kNoPointLength = 14142.136f;
// Lengths this close to kNoPointLength count as no point at all.
constexpr float kNoPointBand = 0.025f;

int32_t CurrentGameTime() {
  const CombatState* state = GetCurrentCombatState();
  return state != nullptr ? state->GetTime() : 0;
}

}  // namespace

const std::vector<ReinforcementPoint>* ScenarioTracker::pointsOf(int32_t combatantId) const {
  int32_t side = -1;
  if (!sideKeyOf(combatantId, side)) return nullptr;
  const auto it = m_reinfPoints.find(side);
  return it == m_reinfPoints.end() ? nullptr : &it->second;
}

ReinforcementPoint* ScenarioTracker::findPoint(int32_t combatantId, int32_t pointId) {
  return const_cast<ReinforcementPoint*>(getReinforcementPoint(combatantId, pointId));
}

void ScenarioTracker::CreateReinforcementPoint(int32_t combatantId, int32_t pointId, common::PointT<float> position) {
  int32_t side = -1;
  if (!sideKeyOf(combatantId, side)) {
    kv::kvLog::Error(u"ScenarioTracker::CreateReinforcementPoint: Invalid combatant or team ID.");
    return;
  }
  ReinforcementPoint point;
  point.id = pointId;
  point.point = position;
  m_reinfPoints[side].push_back(point);
}

const common::PointT<float>* ScenarioTracker::findNearestReinforcementPoint(int32_t combatantId,
                                                                            const common::PointT<float>* from,
                                                                            int32_t* pointId, int32_t layer) const {
  if (pointId != nullptr) *pointId = -1;
  const std::vector<ReinforcementPoint>* points = pointsOf(combatantId);
  CombatState* state = GetCombatState();
  if (points == nullptr || points->empty() || from == nullptr || state == nullptr) return from;
  float best = kNoPointLength;
  const ReinforcementPoint* chosen = &points->front();
  for (const ReinforcementPoint& point : *points) {
    if (!point.isEnable) continue;
    const float length = PathPlanner::pathLength(*state, *from, point.point, layer);
    if (length < best) {
      best = length;
      chosen = &point;
      if (pointId != nullptr) *pointId = point.id;
    }
  }
  // Nothing came closer than the band: the caller stays where it is. The id of a last
  // improvement inside the band is kept, as the interface has always read it.
  if (FloatAbs(best - kNoPointLength) < kNoPointBand) return from;
  return &chosen->point;
}

void ScenarioTracker::addPendingPurchase(int32_t combatantId, int32_t pointId) {
  CombatantInfo* combatant = findCombatant(combatantId);
  if (combatant != nullptr && combatant->companyLimit != -1) ++combatant->countBuyingCmd;
  if (ReinforcementPoint* point = findPoint(combatantId, pointId)) ++point->cmdCount;
}

void ScenarioTracker::removePendingPurchase(int32_t combatantId, int32_t pointId) {
  CombatantInfo* combatant = findCombatant(combatantId);
  if (combatant != nullptr && combatant->companyLimit != -1) --combatant->countBuyingCmd;
  if (ReinforcementPoint* point = findPoint(combatantId, pointId)) --point->cmdCount;
}

int32_t ScenarioTracker::getPointLastBuyTime(int32_t combatantId, int32_t pointId) const {
  const ReinforcementPoint* point = getReinforcementPoint(combatantId, pointId);
  return point != nullptr ? point->lastBuyTime : CurrentGameTime() - kPointReuseInterval - 1;
}

void ScenarioTracker::setPointLastBuyTime(int32_t combatantId, int32_t pointId) {
  if (ReinforcementPoint* point = findPoint(combatantId, pointId)) point->lastBuyTime = CurrentGameTime();
}

void ScenarioTracker::paratroopsDropped(int32_t combatantId, int32_t companyId) {
  CombatantInfo* combatant = findCombatant(combatantId);
  if (combatant != nullptr && combatant->companyLimit != -1) combatant->paratroopsInFlight.insert(companyId);
}

void ScenarioTracker::paratroopsLanded(int32_t combatantId, int32_t companyId) {
  CombatantInfo* combatant = findCombatant(combatantId);
  if (combatant != nullptr && combatant->companyLimit != -1) combatant->paratroopsInFlight.erase(companyId);
}

}  // namespace logic
