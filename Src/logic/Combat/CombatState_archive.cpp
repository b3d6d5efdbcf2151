// The combat state's archive form: the format of the battle in saved games and state dumps.
#include <cstdint>

#include "app/Random/Random.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Fortification/LFortificationManager.h"
#include "logic/Movement/Grid.h"
#include "logic/Movement/MovementReviewer.h"
#include "logic/Movement/PathPlanner.h"
#include "logic/Movement/RoadsMap.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Orders/Group.h"
#include "logic/Scenario/GameStatistics.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Tactics/StateController.h"
#include "logic/Tactics/Tactics.h"
#include "logic/Tactics/TargetingTable.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitsIntersections.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Archive/kvMapVectorArchive.h"

namespace logic {

namespace {

// The modifier data in key order: the uint32 count, then per entry the key and the value as a cross
// reference. Loading empties the map first.
struct ModifierDataItem : kv::Detail::ItemWrapper {
  std::map<uint32_t, void*>& map;
  void Serialize(kv::Archive& ar) const {
    uint32_t count = static_cast<uint32_t>(map.size());
    if (ar.IsSaving()) {
      ar.Write(count);
      for (auto& [key, value] : map) {
        if (ar.Failed()) return;
        uint32_t k = key;
        ar.Write(k);
        kv::Detail::SerializeCross(ar, value);
      }
      return;
    }
    map.clear();
    ar.Read(count);
    const uint32_t minEach = ar.MinItemBytes(kv::Chunk::TypeInteger, 4) + ar.MinItemBytes(kv::Chunk::TypeCrossPointer, 0);
    if (ar.Failed() || !ar.CheckCount(count, minEach, "CombatState::m_ModifierDataMap")) return;
    for (uint32_t i = 0; i < count && !ar.Failed(); ++i) {
      uint32_t key = 0;
      ar.Read(key);
      if (ar.Failed()) return;
      // The value waits in the map's own node, which never moves.
      kv::Detail::SerializeCross(ar, map[key]);
    }
  }
};

// Whether every slot of the table holds a record stored under its own id.
template <class T, class IdOf>
bool IdsMatch(const kv::kvMapVector<T*>& table, IdOf idOf) {
  for (auto it = table.begin(); it != table.end(); ++it)
    if (it.value() == nullptr || idOf(*it.value()) != it.id()) return false;
  return true;
}

// What a loaded state must hold before the battle may use it, null when it does.
const char* FindInconsistency(const CombatState& cs) {
  if (!IdsMatch(cs.m_units, [](const Unit& u) { return u.m_unitID; }) ||
      !IdsMatch(cs.m_companies, [](const Company& c) { return c.m_companyID; }) ||
      !IdsMatch(cs.m_groups, [](const Group& g) { return g.m_groupID; }) ||
      !IdsMatch(cs.m_combatants, [](const Combatant& c) { return c.m_combatantID; }))
    return "a table slot is empty or its record names another id";
  // The company and group queries follow these links without checking them.
  for (auto it = cs.m_companies.begin(); it != cs.m_companies.end(); ++it) {
    const Company& company = *it.value();
    for (int32_t unitID : company.m_units) {
      Unit* const* unit = cs.m_units.Find(unitID);
      if (unit == nullptr || (*unit)->m_companyID != company.m_companyID) return "a company lists a unit that is not its own";
    }
    if (company.m_combatantID != -1 && !cs.m_combatants.IsPresent(company.m_combatantID))
      return "a company names a missing owner";
    if (company.m_groupID != -1 && !cs.m_groups.IsPresent(company.m_groupID)) return "a company names a missing group";
  }
  for (auto it = cs.m_groups.begin(); it != cs.m_groups.end(); ++it) {
    const Group& group = *it.value();
    for (int32_t companyID : group.m_companies) {
      Company* const* company = cs.m_companies.Find(companyID);
      if (company == nullptr || (*company)->m_groupID != group.m_groupID) return "a group lists a company that is not in it";
    }
  }
  // New units and companies must never land on a used slot.
  const int32_t lastUnit = cs.m_units.Capacity() - 1;
  for (int32_t id = lastUnit; id >= 0; --id) {
    if (!cs.m_units.IsPresent(id)) continue;
    if (cs.m_nextUnitID <= id) return "the next unit id is already used";
    break;
  }
  if (cs.m_nextUnitID < 0 || cs.m_nextCompanyID < 0 || cs.m_nextMapEntityID < 0) return "a negative id counter";
  if (cs.m_companies.IsPresent(cs.m_nextCompanyID)) return "the next company id is already used";
  return nullptr;
}

}  // namespace

void CombatState::Serialize(kv::Archive& ar) {
  ModifierDataItem modifierData{{}, m_ModifierDataMap};
  ar.Member("ContainerMethod(m_ModifierDataMap, CrossVoidMethod())", modifierData)
      .Member("Cross(*m_tactics)", kv::CrossTarget(*m_tactics))
      .Member("Cross(*m_trafficCtrlr)", kv::CrossTarget(*m_trafficCtrlr))
      .Member("Cross(*m_MovementReviewer)", kv::CrossTarget(*m_MovementReviewer))
      .Member("Cross(*m_scenarioTracker)", kv::CrossTarget(*m_scenarioTracker))
      .Member("Cross(*m_stateController)", kv::CrossTarget(*m_stateController))
      .Member("Cross(*m_poFortificationManager)", kv::CrossTarget(*m_poFortificationManager))
      .Member("Cross(*m_UnitsIntersections)", kv::CrossTarget(*m_UnitsIntersections))
      .Member("Cross(*m_GameStatistics)", kv::CrossTarget(*m_GameStatistics));
  // A unit of a class this build does not know would load as a plain unit and misread the rest
  // of its record: such a battle is refused rather than restored wrongly.
  ar.RequireRegisteredClasses(true);
  ar.Member("m_units", m_units);
  ar.RequireRegisteredClasses(false);
  ar.Member("m_companies", m_companies)
      .Member("m_groups", m_groups)
      .Member("m_combatants", m_combatants)
      .Member("m_damages", m_damages)
      .Member("m_grid.m_p", m_grid)
      .Member("m_roadsMap.m_p", m_roadsMap)
      .Member("m_random.m_p", m_random)
      .Member("Cross(*m_evaluationQueue)", kv::CrossTarget(*m_evaluationQueue))
      .Member("m_nextUnitID", m_nextUnitID)
      .Member("m_nextCompanyID", m_nextCompanyID)
      .Member("m_nextMapEntityID", m_nextMapEntityID)
      .Member("m_isEndGame", m_isEndGame);
  if (!ar.IsLoading()) return;
  if (!ar.Failed())
    if (const char* fault = FindInconsistency(*this)) ar.MarkFailed("CombatState::Serialize", fault);
  // A state that loaded only in part keeps owned objects the pass replaced with null; put back
  // what the rest of the battle relies on.
  if (!m_grid) m_grid = std::make_unique<Grid>();
  m_pSegmentCells = &m_grid->GetSegmentCells();
  if (!m_roadsMap) m_roadsMap = std::make_unique<RoadsMap>();
  if (!m_random) m_random = std::make_unique<app::RandomCongruent>(kRandomSeed);
  // The planner is not saved; it is made again over the structures just read.
  m_pPathPlanner = std::make_unique<PathPlanner>(m_pMap, m_pLayerGraphs, m_grid.get(), m_roadsMap.get());
  // Nor is the targeting table, which a start reads from the preferences: without it every
  // weapon of a loaded battle would choose and hit its targets by the defaults.
  if (!ar.Failed()) m_pTargetingTable->Load();
}

}  // namespace logic
