// Control points at run time: the change of owner, the income of every tick and the capture
// display. Money is float and moves in one fixed order (combatants, then their points, in
// ascending id order), so every client computes the same sums.
#include <cstdint>
#include <vector>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/ControlPointCommands.h"
#include "dsp/Commands/GameTweakables.h"
#include "logic/Combat/CombatState.h"
#include "engine/Math/FloatMath.h"
#include "logic/Scenario/GameStatistics.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Units/Prototypes.h"

namespace logic {

namespace {

// The race prototype that stands for no owner.
constexpr const char16_t* kNeutralRace = u"neutral";

template <int32_t Kind>
void PostCombatantEvent(ScenarioTracker& tracker, int32_t combatantId) {
  auto* event = new ScEvent<Kind>();
  event->combatantId = combatantId;
  tracker.postEvent(event);
}

}  // namespace

std::vector<CombatantInfo*> ScenarioTracker::sideOf(const CombatantInfo& combatant) const {
  std::vector<CombatantInfo*> side;
  if (!isTeamGame()) {
    side.push_back(findCombatant(combatant.id));
    return side;
  }
  for (const auto& [id, member] : m_combatants)
    if (member && member->teamId == combatant.teamId) side.push_back(member.get());
  return side;
}

std::vector<BuyingInfo*> ScenarioTracker::enabledEntriesOf(const ControlPoint& point) const {
  std::vector<BuyingInfo*> entries;
  if (!point.info) return entries;
  for (const kv::kvString& name : point.info->reinforcement) {
    const auto entry = m_buyingInfos.find(name);
    if (entry != m_buyingInfos.end() && entry->second) entries.push_back(entry->second.get());
  }
  return entries;
}

kv::kvString ScenarioTracker::flagTextureOf(int32_t combatantId) const {
  const CombatantInfo* combatant = combatantId == -1 ? nullptr : findCombatant(combatantId);
  const RacePrototype* race = combatant != nullptr ? GetRacePrototypeByID(static_cast<uint32_t>(combatant->raceID))
                                                   : GetRacePrototype(kv::kvString(kNeutralRace));
  return race != nullptr ? race->flag_texture : kv::kvString();
}

bool ScenarioTracker::changeControlPointOwner(int32_t pointId, int32_t newOwner) {
  ControlPoint* point = getControlPoint(pointId);
  if (point == nullptr) return false;
  const int32_t oldOwner = point->owner;
  if (newOwner == oldOwner) return true;
  CombatantInfo* losing = oldOwner == -1 ? nullptr : findCombatant(oldOwner);
  CombatantInfo* gaining = newOwner == -1 ? nullptr : findCombatant(newOwner);

  if (losing != nullptr) {
    if (m_statistics != nullptr) m_statistics->addControlPointsLost(oldOwner, 1);
    for (CombatantInfo* member : sideOf(*losing)) {
      member->controlPointSet.erase(pointId);
      member->moneyPerSecond -= point->moneyPerSecond;
      if (losing->controlPointSet.empty()) {
        // A side without points keeps whole money only; the fraction is the point's again.
        const float whole = FloatFloor(losing->currentMoney);
        point->usedResources -= losing->currentMoney - whole;
        losing->currentMoney = whole;
      }
      member->allMoney -= point->GetRemainingResources();
    }
  }
  if (gaining != nullptr) {
    if (m_statistics != nullptr) m_statistics->addControlPointsCaptured(newOwner, 1);
    for (CombatantInfo* member : sideOf(*gaining)) {
      if (point->capturedCnt == 0 && point->info) member->currentMoney += static_cast<float>(point->info->primaryBonus);
      member->controlPointSet.insert(pointId);
      member->moneyPerSecond += point->moneyPerSecond;
      member->allMoney += point->GetRemainingResources();
    }
    point->capturedCnt += 1;
  }
  for (BuyingInfo* entry : enabledEntriesOf(*point)) {
    if (losing != nullptr && --entry->teamCounters[losing->teamId].enableCounter <= 0)
      PostCombatantEvent<6>(*this, oldOwner);
    // Kind 5 when the new side's count comes to exactly 0 (it stood at -1: the point was hidden
    // when it left that side before).
    if (gaining != nullptr && ++entry->teamCounters[gaining->teamId].enableCounter == 0)
      PostCombatantEvent<5>(*this, newOwner);
  }

  auto* change = new dsp::cmd::ChangePlayerControlPoint();
  change->m_pointID = pointId;
  change->m_oldCombatantID = oldOwner;
  change->m_newCombatantID = newOwner;
  dsp::CmdQueue::getInstance()->PushLocked(change);
  point->owner = newOwner;
  return true;
}

void ScenarioTracker::updateControlPointIncome(CombatState& state) {
  const float elapsed = static_cast<float>(state.GetTime() - m_lastUpdateTime);
  for (const auto& [combatantId, combatant] : m_combatants) {
    if (!combatant) continue;
    float sum = 0.0f;
    for (int32_t pointId : combatant->controlPointSet) {
      ControlPoint* point = getControlPoint(pointId);
      if (point == nullptr || point->maxResource <= point->usedResources || point->isHide) continue;
      float gain = elapsed * (point->moneyPerSecond * 0.001f);
      if (point->usedResources + gain < point->maxResource) {
        point->usedResources += gain;
      } else {
        gain = point->maxResource - point->usedResources;
        point->usedResources = point->maxResource;
        auto* dry = new ScEvent<3>();
        dry->controlPointId = point->GetId();
        if (point->info) {
          dry->x = point->info->point.x;
          dry->y = point->info->point.y;
        }
        dry->combatantId = combatantId;
        postEvent(dry);
      }
      sum += gain;
    }
    // In a team game every member holds every team point, so each member's pass drains the team's
    // points again and credits every member: k members draw k times.
    for (CombatantInfo* member : sideOf(*combatant)) {
      member->currentMoney += sum;
      member->allMoney -= sum;
    }
    // Console and scripts add money without bound: the checked conversion keeps it defined.
    if (m_statistics != nullptr)
      m_statistics->setMoney(combatantId, TruncToInt32(combatant->currentMoney + combatant->spendMoney),
                             TruncToInt32(combatant->spendMoney));
  }
}

void ScenarioTracker::sendCaptureProgress(ControlPoint& point, int32_t direction) {
  if (direction == point.capturedInfo.direction) return;
  point.capturedInfo.direction = direction;
  auto* progress = new dsp::cmd::ProcessControlPoint();
  progress->m_isMinus = direction <= 0;
  progress->m_bFirstRun = true;
  progress->m_captureTime = static_cast<float>(dsp::GameTweakables::cp_capture_time) * 0.001f;
  progress->m_pointID = point.GetId();
  progress->m_oldCombatantID = point.owner;
  progress->m_newCombatantID = point.capturedInfo.destCombat;
  progress->m_newFlagTexture = flagTextureOf(point.capturedInfo.destCombat);
  progress->m_oldFlagTexture = flagTextureOf(point.owner);
  dsp::CmdQueue::getInstance()->PushLocked(progress);
}

}  // namespace logic
