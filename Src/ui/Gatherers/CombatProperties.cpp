/*
 * Copies a running battle's combatant and scenario state into plain records, so that the interface
 * can read it without touching the logic objects. Gather does the writing in one pass under the
 * lock: game time and enemy matrix first, then, if there is a scenario tracker, combatants,
 * control points, objectives, events and prices. The lookup functions read only those copies and
 * take no lock themselves, so a caller holds it around the call and for as long as it uses a
 * returned pointer.
 */
#include "ui/Gatherers/CombatProperties.h"

#include <mutex>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Scenario/BuyingInfo.h"
#include "logic/Scenario/CombatantInfo.h"
#include "logic/Scenario/ControlPoint.h"
#include "logic/Scenario/ScenarioRecords.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Prototypes.h"

namespace gatherer {

namespace {

// The reinforcement kinds whose purchase waits for a reload: artillery, aviation, paratroopers.
bool HasReload(int32_t reinforcementType) {
  return reinforcementType == 1 || reinforcementType == 2 || reinforcementType == 4;
}

// Appends one option per buying entry of the combatant's race. The list is not cleared here, so
// the caller empties it first or options would pile up run after run. A null record adds nothing.
void FillOptions(const logic::ScenarioTracker& tracker, const logic::CombatantInfo* record, int32_t combatantID,
                 int32_t team, CombatantData& data) {
  if (record == nullptr) return;
  for (const auto& [name, entry] : tracker.getBuyingInfos()) {
    if (entry == nullptr || entry->raceID != record->raceID) continue;
    PurchaseOption option;
    option.count = entry->getSaleCounter(team);
    option.available = entry->isEnabled(team);
    option.companyPrototypeIndex = entry->companyPrototype != nullptr ? entry->companyPrototype->prototypeID : -1;
    const auto* support = dynamic_cast<const logic::BuyingAviationInfo*>(entry.get());
    // Entries that fail this test keep the default ratio of 1 and no remaining time, so they read
    // as ready. For the others the remaining time is the missing share of the reload: a ratio of
    // 0.25 with a reload time of 60000 leaves 0.75 x 60000 = 45000 ms.
    if (support != nullptr && HasReload(entry->getReinforcementType()) && support->combatantInfos.count(combatantID) != 0) {
      option.reloadRatio = support->getReadiness(combatantID);
      if (option.reloadRatio < 1.0f)
        option.reloadRemaining =
            static_cast<int32_t>((1.0f - option.reloadRatio) * static_cast<float>(support->getReloadTime(combatantID)));
    }
    option.canBuy = tracker.isPurchasePossible(combatantID, *entry);
    data.purchaseOptions.push_back(option);
  }
}

// Splits a point into a fixed part, copied only when whole is set, and a changing part, copied on
// every run.
void FillControlPoint(const logic::ControlPoint& point, bool whole, ControlPointData& data) {
  if (whole && point.info != nullptr) {
    data.name = point.info->name;
    data.description = point.info->description;
    data.controlPointID = point.info->id;
    data.x = point.info->point.x;
    data.y = point.info->point.y;
    // A whole copy can hit a record that is already filled, so the list is emptied to avoid
    // doubled entries. Names without a company prototype are left out.
    data.reinforcementPrototypes.clear();
    for (const kv::kvString& name : point.info->reinforcement)
      if (const logic::CompanyPrototype* prototype = logic::GetCompanyPrototype(name, false))
        data.reinforcementPrototypes.push_back(prototype->prototypeID);
  }
  data.hidden = point.isHide;
  data.owner = point.owner;
  data.captureFlag = point.capturedInfo.direction != 0;
  data.capturedInfo = point.capturedInfo.destCombat;
  data.isObjective = point.isObjective;
  data.objectiveID = point.objectiveID;
  data.remainingResources = static_cast<int32_t>(point.maxResource - point.usedResources);
}

}  // namespace

void CombatProperties::Gather(logic::CombatState& state) {
  std::lock_guard<std::recursive_mutex> guard(GetLock());
  // Stored before the early return below, so the time advances even without a scenario tracker.
  m_gameTime.store(state.GetTime(), std::memory_order_release);

  m_size = state.m_combatants.Capacity();
  // Cells start at -1, meaning that one of the two ids has no live combatant, and live pairs then
  // get 1 or 0. Row a, column b holds b's view of a, so each direction has its own cell. With a
  // size of 4, row 1 and column 2 land in cell 1 x 4 + 2 = 6.
  m_enemies.assign(static_cast<size_t>(m_size) * static_cast<size_t>(m_size), -1);
  for (const auto a : state.m_combatants) {
    if (a.second == nullptr) continue;
    for (const auto b : state.m_combatants) {
      if (b.second == nullptr) continue;
      m_enemies[static_cast<size_t>(a.first) * static_cast<size_t>(m_size) + static_cast<size_t>(b.first)] =
          b.second->IsEnemy(a.first) ? 1 : 0;
    }
  }

  const logic::ScenarioTracker* tracker = state.m_scenarioTracker.get();
  // Without a tracker the records below keep what the previous run left in them.
  if (tracker == nullptr) return;
  for (const auto entry : state.m_combatants) {
    if (entry.second == nullptr) continue;
    const int32_t id = entry.second->m_combatantID;
    const int32_t team = tracker->getTeamId(id);
    CombatantData& data = m_combatants[id];
    data.currentMoney = tracker->getCurrentMoneyFloat(id);
    data.allMoney = tracker->getAllMoneyFloat(id);
    data.combatantID = id;
    const logic::CombatantInfo* info = tracker->getCombatantInfo(id);
    data.raceID = info != nullptr ? info->raceID : -1;
    data.purchaseOptions.clear();
    data.companyLimit = tracker->getCompanyLimit(id);
    data.companiesInPurchase = tracker->getPendingCompanyCount(id);
    data.companiesOnField = tracker->countLimitedCompanies(id);
    data.teamControlPoints.clear();
    // A null list leaves the set empty, and disabled points are skipped, so the set holds just the
    // enabled ones.
    if (const std::vector<logic::ReinforcementPoint>* points = tracker->getTeamInfo(id))
      for (const logic::ReinforcementPoint& point : *points)
        if (point.isEnable) data.teamControlPoints.insert(point.id);
    FillOptions(*tracker, tracker->getCombatantInfo(id), id, team, data);
  }

  // Decided before the loop, because indexing m_controlPoints inserts missing records and would
  // change the size being compared. On the first run 0 differs from the tracker's count, so the
  // fixed parts are copied; once the sizes match, only the changing parts are.
  const bool whole = m_controlPoints.size() != tracker->getControlPointIds().size();
  for (int32_t id : tracker->getControlPointIds())
    if (const logic::ControlPoint* point = tracker->getControlPoint(id)) FillControlPoint(*point, whole, m_controlPoints[id]);

  m_objectives.clear();
  for (const auto& [id, objective] : tracker->getObjectives())
    m_objectives[id] = ObjectiveData{objective.type, objective.state, objective.timer, id, objective.description};

  // Events nobody took since the last run are dropped here. The cursor then hands out the new ones
  // until it returns null.
  m_events.clear();
  while (std::unique_ptr<logic::ScEventBasic> event = m_eventCursor.next(*tracker)) m_events.push_back(std::move(event));

  // The prices by prototype name, which the reinforcement buttons show.
  tracker->copyCatalogue(m_namedCounters);
}

// The bounds test comes first because the matrix is one flat array, where a column beyond the size
// would land in another row. Comparing with 1 makes the -1 cells read as not an enemy.
bool CombatProperties::IsEnemy(int32_t row, int32_t column) const {
  if (row < 0 || column < 0 || row >= m_size || column >= m_size) return false;
  return m_enemies[static_cast<size_t>(row) * static_cast<size_t>(m_size) + static_cast<size_t>(column)] == 1;
}

const CombatantData* CombatProperties::FindCombatant(int32_t combatantID) const {
  auto it = m_combatants.find(combatantID);
  return it != m_combatants.end() ? &it->second : nullptr;
}

const ControlPointData* CombatProperties::FindControlPoint(int32_t controlPointID) const {
  auto it = m_controlPoints.find(controlPointID);
  return it != m_controlPoints.end() ? &it->second : nullptr;
}

// An unknown combatant gives 0, the same as one without money; use FindCombatant to tell them
// apart.
float CombatProperties::GetCurrentMoney(int32_t combatantID) const {
  const CombatantData* data = FindCombatant(combatantID);
  return data != nullptr ? data->currentMoney : 0.0f;
}

float CombatProperties::GetAllMoney(int32_t combatantID) const {
  const CombatantData* data = FindCombatant(combatantID);
  return data != nullptr ? data->allMoney : 0.0f;
}

int32_t CombatProperties::GetNamedCounter(const kv::kvString& name) const {
  auto it = m_namedCounters.find(name);
  return it != m_namedCounters.end() ? it->second : 0;
}

}  // namespace gatherer
