#include <cstdint>
#include <map>
#include <memory>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/MissionCommands.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Units/Prototypes.h"
#include "zorez/Log/kvLog.h"

namespace logic {

namespace {

// The support kind an entry is of: aviation (air strikes and paratroopers) or artillery; null for
// companies and technical entries.
BuyingAviationInfo* SupportEntry(BuyingInfo* entry, bool aviation) {
  auto* support = dynamic_cast<BuyingAviationInfo*>(entry);
  if (support == nullptr) return nullptr;
  const bool artillery = dynamic_cast<BuyingArtilleryInfo*>(entry) != nullptr;
  return artillery == !aviation ? support : nullptr;
}

BuyingAviationInfo* AnySupportEntry(BuyingInfo* entry) { return dynamic_cast<BuyingAviationInfo*>(entry); }

void SetOffMap(ScenarioTracker::OffMapReinfInfo& settings, bool aviation, int32_t degrees, int32_t ms) {
  if (aviation) {
    settings.aviationDirection = degrees;
    settings.aviationReloadTime = ms;
  } else {
    settings.artilleryDirection = degrees;
    settings.artilleryReloadTime = ms;
  }
}

}  // namespace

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
    if (point->info) {
      for (const kv::kvString& name : point->info->reinforcement) {
        const auto entry = m_buyingInfos.find(name);
        if (entry == m_buyingInfos.end() || !entry->second) continue;
        entry->second->teamCounters[owner->teamId].enableCounter += show ? 1 : -1;
      }
    }
  }
  dsp::CmdQueue::getInstance()->PushLocked(new dsp::cmd::ShowControlPoint(point->owner, point->GetId(), point->isHide));
}

void ScenarioTracker::attachObjectiveControlPoint(int32_t objectiveId, int32_t pointId) {
  const auto objective = m_mobs.find(objectiveId);
  if (objective != m_mobs.end()) objective->second.controlPoints.insert(pointId);
}

void ScenarioTracker::detachObjectiveControlPoint(int32_t objectiveId, int32_t pointId) {
  const auto objective = m_mobs.find(objectiveId);
  if (objective != m_mobs.end()) objective->second.controlPoints.erase(pointId);
  ControlPoint* point = getControlPoint(pointId);
  if (point != nullptr && point->objectiveID == objectiveId) {
    point->objectiveID = -1;
    point->isObjective = false;
  }
}

void ScenarioTracker::CreateReinforcementPoint(int32_t combatantId, int32_t pointId, common::PointT<float> position) {
  int32_t side = -1;
  if (!sideKeyOf(combatantId, side)) {
    kv::kvLog::Error(u"ScenarioTracker::CreateReinforcementPoint: Invalid combatant or team ID.");
    return;
  }
  ReinforcementPoint point;
  point.id = pointId;
  point.isEnable = true;
  point.point = position;
  insertReinforcementPoint(side, point);
}

namespace {

using Catalogue = std::map<kv::kvString, std::unique_ptr<BuyingInfo>>;
using Combatants = std::map<int32_t, std::unique_ptr<CombatantInfo>>;

// The record of the combatant in the support entry: the direction and the reload time.
void SetRecord(BuyingAviationInfo& entry, int32_t combatantId, int32_t degrees, int32_t ms) {
  BuyingAviationInfo::CombatantAviationInfo& record = entry.combatantInfos[combatantId];
  record.direction = degrees;
  record.reloadTime = ms;
}

// Every entry of the kind, in name order, for a known combatant; its off-map settings always.
void SetCombatantSupport(Catalogue& catalogue, ScenarioTracker::OffMapReinfInfo& offMap, int32_t combatantId,
                         bool known, bool aviation, int32_t degrees, int32_t ms) {
  if (known) {
    for (auto& [name, entry] : catalogue)
      if (BuyingAviationInfo* support = SupportEntry(entry.get(), aviation))
        SetRecord(*support, combatantId, degrees, ms);
  }
  SetOffMap(offMap, aviation, degrees, ms);
}

// Every entry of the kind and the race, in name order, for every combatant of the race in id order.
void SetRaceSupport(Catalogue& catalogue, const Combatants& combatants, int32_t raceId, bool aviation, int32_t degrees,
                    int32_t ms) {
  for (auto& [name, entry] : catalogue) {
    BuyingAviationInfo* support = SupportEntry(entry.get(), aviation);
    if (support == nullptr || support->raceID != raceId) continue;
    for (const auto& [id, combatant] : combatants)
      if (combatant && combatant->raceID == raceId) SetRecord(*support, id, degrees, ms);
  }
}

// The race's id in the prototype store, or -1 (logged with the name) when none has the name.
int32_t RaceIdOf(const kv::kvString& race, const char16_t* method) {
  const RacePrototype* prototype = GetRacePrototype(race);
  if (prototype == nullptr || prototype == GetDummyRacePrototype() || prototype->prototypeID < 0) {
    kv::kvLog::Error(u"%s: unknown race \"%s\".", method, race.c_str());
    return -1;
  }
  return prototype->prototypeID;
}

}  // namespace

void ScenarioTracker::setCombatantAviationDirectionAndReloadTime(int32_t combatantId, int32_t degrees, int32_t ms) {
  SetCombatantSupport(m_buyingInfos, m_offMapReinfByCombatant[combatantId], combatantId,
                      findCombatant(combatantId) != nullptr, true, degrees, ms);
}

void ScenarioTracker::setCombatantArtilleryDirectionAndReloadTime(int32_t combatantId, int32_t degrees, int32_t ms) {
  SetCombatantSupport(m_buyingInfos, m_offMapReinfByCombatant[combatantId], combatantId,
                      findCombatant(combatantId) != nullptr, false, degrees, ms);
}

void ScenarioTracker::setRaceAviationDirectionAndReloadTime(const kv::kvString& race, int32_t degrees, int32_t ms) {
  const int32_t raceId = RaceIdOf(race, u"ScenarioTracker::setRaceAviationDirectionAndReloadTime");
  if (raceId < 0) return;
  SetRaceSupport(m_buyingInfos, m_combatants, raceId, true, degrees, ms);
  SetOffMap(m_offMapReinfByRace[raceId], true, degrees, ms);
}

void ScenarioTracker::setRaceArtilleryDirectionAndReloadTime(const kv::kvString& race, int32_t degrees, int32_t ms) {
  const int32_t raceId = RaceIdOf(race, u"ScenarioTracker::setRaceArtilleryDirectionAndReloadTime");
  if (raceId < 0) return;
  SetRaceSupport(m_buyingInfos, m_combatants, raceId, false, degrees, ms);
  SetOffMap(m_offMapReinfByRace[raceId], false, degrees, ms);
}

void ScenarioTracker::setReinforcementDirection(int32_t combatantId, const kv::kvString& companyName, int32_t degrees) {
  const auto entry = m_buyingInfos.find(companyName);
  if (entry == m_buyingInfos.end()) return;
  if (BuyingAviationInfo* support = AnySupportEntry(entry->second.get()))
    support->combatantInfos[combatantId].direction = degrees;
}

void ScenarioTracker::setReinforcementReloadTime(int32_t combatantId, const kv::kvString& companyName, int32_t ms) {
  const auto entry = m_buyingInfos.find(companyName);
  if (entry == m_buyingInfos.end()) return;
  if (BuyingAviationInfo* support = AnySupportEntry(entry->second.get()))
    support->combatantInfos[combatantId].reloadTime = ms;
}

namespace {

// The entry's counters of the combatant's team, made when missing; null when the entry or the
// combatant is missing.
BuyingInfo::TeamCounters* TeamCountersOf(Catalogue& catalogue, const CombatantInfo* combatant,
                                         const kv::kvString& companyName) {
  const auto entry = catalogue.find(companyName);
  if (entry == catalogue.end() || !entry->second || combatant == nullptr) return nullptr;
  return &entry->second->teamCounters[combatant->teamId];
}

}  // namespace

void ScenarioTracker::addFreeReinforcement(int32_t combatantId, const kv::kvString& companyName, int32_t count) {
  if (BuyingInfo::TeamCounters* counters = TeamCountersOf(m_buyingInfos, findCombatant(combatantId), companyName))
    counters->saleCounter = count;
}

void ScenarioTracker::removeFreeReinforcement(int32_t combatantId, const kv::kvString& companyName) {
  if (BuyingInfo::TeamCounters* counters = TeamCountersOf(m_buyingInfos, findCombatant(combatantId), companyName))
    counters->saleCounter = 0;
}

void ScenarioTracker::setManualReinfState(int32_t combatantId, const kv::kvString& companyName, int32_t state) {
  if (BuyingInfo::TeamCounters* counters = TeamCountersOf(m_buyingInfos, findCombatant(combatantId), companyName))
    counters->manualState = state;
}

}  // namespace logic
