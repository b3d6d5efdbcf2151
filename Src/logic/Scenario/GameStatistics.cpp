/*
 * Keeps the score of a battle: events come in with unit, company or combatant ids, are resolved
 * through the battle state, and raise counters in the record of the combatant concerned.
 * Initialize has to create the records first, because the update methods look a combatant up and
 * drop the event when there is none. Each counted unit goes into an entry for its prototype and,
 * unless its class is SUC_NONE, into its class entry and the totals. Queries read these entries
 * without creating new ones.
 */
#include "logic/Scenario/GameStatistics.h"

#include "dsp/Commands/GameTweakables.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "engine/Math/FloatMath.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/Unit.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Text/NumberText.h"

namespace logic {

namespace {

// The attribute as a decimal integer; a missing one reads as 0.
int32_t IntAttribute(kv::kvDMNode& node, const char16_t* name) {
  const kv::kvString* text = node.GetAttribute(name);
  return text != nullptr ? kv::ParseLeadingInt32(*text) : 0;
}

// Points as the queries give them: the float sum divided by the scale, truncated toward zero.
int32_t ScaledPoints(float points) {
  // Truncation works toward zero on both sides: with a scale of 10, say, 25 gives 2 and -25 gives
  // -2.
  return TruncToInt32(points / static_cast<float>(dsp::GameTweakables::statistics_scale));
}

// Raises the class entry and the totals' entry alike.
template <class Update>
void ForClassAndTotal(std::map<int32_t, UnitClassStats>& classes, int32_t statClass, Update update) {
  // operator[] creates a missing entry with zeroed counters. A tank (class 2) raises entries 2 and
  // 8. Callers must filter out SUC_NONE first, or class 0 would get an entry and count in the
  // totals.
  update(classes[statClass]);
  update(classes[SUC_TOTAL]);
}

}  // namespace

// ---- CombatantStatistics ----------------------------------------------------------------------

const UnitClassStats* CombatantStatistics::classEntry(int32_t statClass) const {
  const auto it = m_groupStats.find(statClass);
  return it == m_groupStats.end() ? nullptr : &it->second;
}

const UnitStats* CombatantStatistics::unitEntry(const kv::kvString& prototypeName) const {
  const auto it = m_unitStats.find(prototypeName);
  return it == m_unitStats.end() ? nullptr : &it->second;
}

UnitStats& CombatantStatistics::unitEntry(const kv::kvString& prototypeName, int32_t statClass) {
  auto [it, added] = m_unitStats.try_emplace(prototypeName);
  // The class is set only when the entry is new; later calls with another class leave it alone.
  if (added) it->second.unitClass = statClass;
  return it->second;
}

int32_t CombatantStatistics::getKills(int32_t statClass) const {
  const UnitClassStats* entry = classEntry(statClass);
  return entry != nullptr ? entry->kill : 0;
}

int32_t CombatantStatistics::getDeploys(int32_t statClass) const {
  const UnitClassStats* entry = classEntry(statClass);
  return entry != nullptr ? entry->deploy : 0;
}

int32_t CombatantStatistics::getLosses(int32_t statClass) const {
  const UnitClassStats* entry = classEntry(statClass);
  return entry != nullptr ? entry->lost : 0;
}

int32_t CombatantStatistics::getKillPoints(int32_t statClass) const {
  const UnitClassStats* entry = classEntry(statClass);
  // Scales the sum, not each kill, so fractions add up: with a scale of 10, two kills worth 6 give
  // 1, where scaling each would give 0.
  return entry != nullptr ? ScaledPoints(entry->totalKillPoints) : 0;
}

int32_t CombatantStatistics::getLossPoints(int32_t statClass) const {
  const UnitClassStats* entry = classEntry(statClass);
  return entry != nullptr ? ScaledPoints(entry->totalLostPoints) : 0;
}

int32_t CombatantStatistics::getUnitKillsByName(const kv::kvString& prototypeName) const {
  const UnitStats* entry = unitEntry(prototypeName);
  return entry != nullptr ? entry->kill : 0;
}

int32_t CombatantStatistics::getUnitDeploysByName(const kv::kvString& prototypeName) const {
  const UnitStats* entry = unitEntry(prototypeName);
  return entry != nullptr ? entry->deploy : 0;
}

int32_t CombatantStatistics::getUnitLossesByName(const kv::kvString& prototypeName) const {
  const UnitStats* entry = unitEntry(prototypeName);
  return entry != nullptr ? entry->lost : 0;
}

// ---- GameStatistics ---------------------------------------------------------------------------

void GameStatistics::Initialize(int32_t scenarioNodeId) {
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (data == nullptr) return;
  // Held to the end of the function, since the nodes found below are read until then.
  kv::kvDataManager::DataLockGuard hold(*data);
  kv::kvDMNode* scenario = data->GetNodeById(scenarioNodeId);
  if (scenario == nullptr) return;
  kv::kvDMNodeCollection combatants;
  scenario->FindNodes(u"combat/combatants/item", combatants);
  // A node without an id reads as 0 and so makes a record for combatant 0.
  for (kv::kvDMNode* node : combatants) insertCombatant(IntAttribute(*node, u"id"));
  kv::kvDMNodeCollection ratings;
  scenario->FindNodes(kRatingTablePath, ratings);
  for (kv::kvDMNode* node : ratings)
    m_missionRatingPointsMap.try_emplace(IntAttribute(*node, u"id"), IntAttribute(*node, u"points"));
}

CombatantStatistics& GameStatistics::insertCombatant(int32_t combatantID) {
  // An existing record keeps its counters; only its id and owner pointer are written again. Map
  // nodes do not move, so the returned reference stays valid when further combatants are added.
  CombatantStatistics& record = m_combatantStats[combatantID];
  record.m_combatantID = combatantID;
  record.m_pStats = this;
  return record;
}

const CombatState* GameStatistics::battle() const {
  return m_battle != nullptr ? m_battle : GetCurrentCombatState();
}

CombatantStatistics* GameStatistics::findCombatant(int32_t combatantID) {
  const auto it = m_combatantStats.find(combatantID);
  return it == m_combatantStats.end() ? nullptr : &it->second;
}

const CombatantStatistics* GameStatistics::getCombatantStatistics(int32_t combatantID) const {
  const auto it = m_combatantStats.find(combatantID);
  return it == m_combatantStats.end() ? nullptr : &it->second;
}

// Must be called while the battle can still find the unit, because the owner, prototype and worth
// are all read from it.
void GameStatistics::onUnitKilled(int32_t unitID, int32_t attackerCombatantID) {
  const CombatState* state = battle();
  const Unit* unit = state != nullptr ? state->GetUnit(unitID) : nullptr;
  if (unit == nullptr) return;
  const int32_t victimID = unit->getCombatantId();
  CombatantStatistics* victim = findCombatant(victimID);
  // Without a victim record the attacker gets no kill either, so this check has to precede the
  // crediting below.
  if (victim == nullptr) return;
  const UnitPrototype& prototype = *unit->getPrototype();
  const int32_t statClass = prototype.statistic_class;
  const float worth = prototype.value;
  // The victim's loss counts, per prototype and per class, whoever the attacker was.
  victim->unitEntry(prototype.name, statClass).lost += 1;
  if (statClass != SUC_NONE) {
    ForClassAndTotal(victim->m_groupStats, statClass, [worth](UnitClassStats& entry) {
      entry.lost += 1;
      // Losses are subtracted, so this total runs at or below zero for units of non-negative
      // value.
      entry.totalLostPoints -= worth;
    });
  }
  CombatantStatistics* attacker = findCombatant(attackerCombatantID);
  // The loss is already booked here, so a death with no known attacker still counts for the
  // victim.
  if (attacker == nullptr) return;
  // The key is the victim's prototype, in the attacker's record. One entry can therefore hold both
  // the attacker's own deploys and losses of that prototype and its kills of it.
  UnitStats& killed = attacker->unitEntry(prototype.name, statClass);
  killed.kill += 1;
  killed.killWithCombatant[victimID] += 1;
  if (statClass == SUC_NONE) return;
  // Killing a class 2 unit worth 30 owned by combatant 5 adds one kill and 30 points to the
  // attacker's entries 2 and 8, and one to the counts under key 5 in both.
  ForClassAndTotal(attacker->m_groupStats, statClass, [victimID, worth](UnitClassStats& entry) {
    entry.killWithCombatant[victimID] += 1;
    entry.killWithCombatantPoints[victimID] += 1;
    entry.kill += 1;
    entry.totalKillPoints += worth;
  });
}

// Shared by the company and single-unit paths, so both count a deploy the same way.
void GameStatistics::countDeploy(CombatantStatistics& record, const kv::kvString& prototypeName, int32_t statClass) {
  record.unitEntry(prototypeName, statClass).deploy += 1;
  if (statClass != SUC_NONE) ForClassAndTotal(record.m_groupStats, statClass, [](UnitClassStats& entry) { entry.deploy += 1; });
}

void GameStatistics::onCompanyDeployed(int32_t companyID, int32_t combatantID) {
  const CombatState* state = battle();
  const Company* company = state != nullptr ? state->GetCompany(companyID) : nullptr;
  CombatantStatistics* record = findCombatant(combatantID);
  if (company == nullptr || record == nullptr) return;
  for (int32_t unitID : company->m_units) {
    // state is not null here, since a company was found through it. Ids that no longer resolve to
    // a unit are skipped and the rest still count.
    const Unit* unit = state->GetUnit(unitID);
    if (unit == nullptr) continue;
    const UnitPrototype& prototype = *unit->getPrototype();
    countDeploy(*record, prototype.name, prototype.statistic_class);
  }
}

void GameStatistics::onCompanyCreated(int32_t companyID) {
  const CombatState* state = battle();
  const Company* company = state != nullptr ? state->GetCompany(companyID) : nullptr;
  // The company is looked up here just for its combatant; the call then resolves it again by id.
  if (company != nullptr) onCompanyDeployed(companyID, company->m_combatantID);
}

void GameStatistics::onUnitDeployed(const kv::kvString& unitPrototypeName, int32_t combatantID) {
  CombatantStatistics* record = findCombatant(combatantID);
  if (record == nullptr) return;
  const UnitPrototype* prototype = GetUnitPrototype(unitPrototypeName, false);
  // Takes name and class from the prototype found, as the company path does, so both paths reach
  // the same entry.
  if (prototype != nullptr) countDeploy(*record, prototype->name, prototype->statistic_class);
}

void GameStatistics::addControlPointsLost(int32_t combatantID, int32_t count) {
  if (CombatantStatistics* record = findCombatant(combatantID)) record->m_cpLostCount += count;
}

void GameStatistics::addControlPointsCaptured(int32_t combatantID, int32_t count) {
  // Adds to the running count, unlike setMoney and setStatFlags below, which overwrite.
  if (CombatantStatistics* record = findCombatant(combatantID)) record->m_cpCapturedCount += count;
}

void GameStatistics::setMoney(int32_t combatantID, int32_t raised, int32_t spent) {
  if (CombatantStatistics* record = findCombatant(combatantID)) {
    // Both values are running totals that replace the previous ones, so the caller passes full
    // amounts, not increments.
    record->m_raiseMoney = raised;
    record->m_spendMoney = spent;
  }
}

void GameStatistics::setStatFlags(int32_t combatantID, int32_t flags) {
  // Flags that belong together must come in one call: kVictory | kFinished stores 10, while
  // setting 2 and then 8 leaves just 8.
  if (CombatantStatistics* record = findCombatant(combatantID)) record->m_statFlags = flags;
}

int32_t GameStatistics::getMissionRatingPoints() const {
  // The table is consulted at query time, so the rating may be set before or after the table is
  // loaded.
  const auto it = m_missionRatingPointsMap.find(m_missionRating);
  return it == m_missionRatingPointsMap.end() ? 0 : it->second;
}

}  // namespace logic
