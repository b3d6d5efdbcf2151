/*
 * Answers questions about control points, money, company limits, objectives and reinforcement
 * points, and makes the small changes that go with them. Lookups by id go through the tracker's
 * maps and turn a missing record into a neutral answer such as null, zero or -1, in some cases
 * with a logged error. The purchase check joins the money and limit queries: companies counted in
 * the combat state and purchases still pending are added up and held against the limit.
 * Reinforcement points are kept per side, so a combatant id is first turned into its side key by
 * sideKeyOf.
 */
#include <cstdlib>
#include <utility>

#include "logic/Combat/Combatant.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "engine/Math/FloatMath.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "zorez/Log/kvLog.h"

namespace logic {

namespace {

// The unit kind of aircraft in the low four bits of a unit class.
constexpr int32_t kAircraftKind = 4;
// Company state bits of the limit rule.
constexpr uint32_t kAlwaysCounts = 0x800;
// Takes a company out of the limit, but only while kAlwaysCounts is clear, since that bit is
// tested first.
constexpr uint32_t kNotCounted = 0x200;
constexpr uint32_t kDestroyedState = 0x4;
// How far from a control point's centre a position still names it.
constexpr float kControlPointReach = 10.0f;

// Handed out by reference for an unknown combatant, so it has to outlive the call; a local set
// would leave the caller with a dangling reference.
const std::set<kv::kvString> kNoNames;

}  // namespace

const ControlPoint* ScenarioTracker::getControlPoint(int32_t id) const {
  const auto it = m_controlPoints.find(id);
  return it == m_controlPoints.end() ? nullptr : it->second.get();
}

// Reuses the const lookup so that both overloads agree. The cast is allowed because the map holds
// its points as mutable objects.
ControlPoint* ScenarioTracker::getControlPoint(int32_t id) {
  return const_cast<ControlPoint*>(std::as_const(*this).getControlPoint(id));
}

// Returns the first match in the map's order, not the nearest: where the reach of two points
// overlaps, the one met first wins. A distance of exactly 10 still matches, and -1 means that no
// visible point is near.
int32_t ScenarioTracker::findControlPointAt(float x, float y) const {
  for (const auto& [id, point] : m_controlPoints) {
    if (point->isHide || !point->info) continue;
    if (FloatLength(point->info->point.x - x, point->info->point.y - y) <= kControlPointReach) return id;
  }
  return -1;
}

bool ScenarioTracker::isVisibleControlPoint(int32_t id) const {
  const ControlPoint* point = getControlPoint(id);
  return point != nullptr && !point->isHide;
}

void ScenarioTracker::setMoneyPerSecond(int32_t id, float rate) {
  const auto it = m_controlPoints.find(id);
  if (it == m_controlPoints.end()) {
    kv::kvLog::ErrorA("ScenarioTracker::setMoneyPerSecond: Invalid control point ID.");
    return;
  }
  it->second->moneyPerSecond = rate;
}

float ScenarioTracker::getMoneyPerSecond(int32_t id) const {
  const ControlPoint* point = getControlPoint(id);
  if (point == nullptr) {
    kv::kvLog::ErrorA("ScenarioTracker::getMoneyPerSecond: Invalid control point ID.");
    return 0.0f;
  }
  return point->moneyPerSecond;
}

// The cap never falls below what the point has already used: with 300 used, a cap of 200 is stored
// as 300.
void ScenarioTracker::setMaxMoneyForCP(int32_t id, float cap) {
  const auto it = m_controlPoints.find(id);
  if (it == m_controlPoints.end()) {
    kv::kvLog::ErrorA("ScenarioTracker::setMaxMoneyForCP: Invalid control point ID.");
    return;
  }
  ControlPoint& point = *it->second;
  CombatantInfo* owner = point.isHide ? nullptr : findCombatant(point.owner);
  // The owner's allMoney includes what its visible points still hold, so the old remainder is
  // taken out before the cap changes and the new one is added afterwards. With both steps on the
  // same side of the change they would cancel out and the total would be stale. A hidden point is
  // not in the total, hence no owner for it.
  if (owner != nullptr) owner->allMoney -= point.GetRemainingResources();
  point.maxResource = cap > point.usedResources ? cap : point.usedResources;
  if (owner != nullptr) owner->allMoney += point.GetRemainingResources();
}

int32_t ScenarioTracker::getMoneyWithCP(int32_t id) const {
  const ControlPoint* point = getControlPoint(id);
  if (point == nullptr) {
    kv::kvLog::ErrorA("ScenarioTracker::getMoneyWithCP: Invalid control point ID.");
    return 0;
  }
  return TruncToInt32(point->GetRemainingResources());
}

int32_t ScenarioTracker::getUsedMoneyWithCP(int32_t id) const {
  const ControlPoint* point = getControlPoint(id);
  if (point == nullptr) {
    kv::kvLog::ErrorA("ScenarioTracker::getUsedMoneyWithCP: Invalid control point ID.");
    return 0;
  }
  return TruncToInt32(point->usedResources);
}

int32_t ScenarioTracker::getCurrentMoney(int32_t combatantId) const {
  return TruncToInt32(getCurrentMoneyFloat(combatantId));
}

// An unknown combatant reads as 0, just like one that has spent everything; getCombatantInfo tells
// the two apart.
float ScenarioTracker::getCurrentMoneyFloat(int32_t combatantId) const {
  const CombatantInfo* combatant = findCombatant(combatantId);
  return combatant != nullptr ? combatant->currentMoney : 0.0f;
}

float ScenarioTracker::getAllMoneyFloat(int32_t combatantId) const {
  const CombatantInfo* combatant = findCombatant(combatantId);
  return combatant != nullptr ? combatant->allMoney : 0.0f;
}

// With ALL_COMBATANT each record gets the full amount, not a share: 500 for three combatants adds
// 1500 in total. An unknown id is ignored and gets no record, unlike in SetMoney.
void ScenarioTracker::giveMoney(int32_t combatantId, int32_t amount) {
  const float money = static_cast<float>(amount);
  if (combatantId == ALL_COMBATANT) {
    for (auto& [id, combatant] : m_combatants) combatant->currentMoney += money;
    return;
  }
  if (CombatantInfo* combatant = findCombatant(combatantId)) combatant->currentMoney += money;
}

// Acts on the global tracker, not on this object, and does nothing while the shop is off or no
// tracker exists.
void ScenarioTracker::consoleGiveMoney(int32_t combatantId, int32_t amount) {
  if (!shopIsOff() && g_scenarioTracker != nullptr) g_scenarioTracker->giveMoney(combatantId, amount);
}

int32_t ScenarioTracker::getTeamId(int32_t combatantId) const {
  const CombatantInfo* combatant = findCombatant(combatantId);
  return combatant != nullptr ? combatant->teamId : -1;
}

// The purchase checks read -1 as "no limit". An unknown combatant gives -1 too, so a caller that
// must tell them apart looks up the record first.
int32_t ScenarioTracker::getCompanyLimit(int32_t combatantId) const {
  const CombatantInfo* combatant = findCombatant(combatantId);
  return combatant != nullptr ? combatant->companyLimit : -1;
}

// These purchases are not yet among the companies that countLimitedCompanies sees, so the limit
// check adds both numbers.
int32_t ScenarioTracker::getPendingCompanyCount(int32_t combatantId) const {
  const CombatantInfo* combatant = findCombatant(combatantId);
  if (combatant == nullptr) return 0;
  return static_cast<int32_t>(combatant->paratroopsInFlight.size()) + combatant->countBuyingCmd;
}

int32_t ScenarioTracker::countLimitedCompanies(int32_t combatantId) const {
  const CombatState* state = GetCombatState();
  const Combatant* combatant = state != nullptr ? state->GetCombatant(combatantId) : nullptr;
  if (combatant == nullptr) return 0;
  int32_t count = 0;
  for (int32_t companyId : combatant->m_companies)
    if (countsTowardCompanyLimit(companyId)) ++count;
  return count;
}

// The order of the tests matters: kAlwaysCounts beats every exemption below it, even the destroyed
// state. A state of 0xA00 (0x800 and 0x200) therefore counts, while 0x200 alone does not. An id
// without a company never counts.
bool ScenarioTracker::countsTowardCompanyLimit(int32_t companyId) const {
  const CombatState* state = GetCombatState();
  const Company* company = state != nullptr ? state->GetCompany(companyId) : nullptr;
  if (company == nullptr) return false;
  if ((company->m_companyState & kAlwaysCounts) != 0) return true;
  const CompanyPrototype* prototype = company->GetPrototype();
  if (prototype->reinf_type == RCT_TECNICAL) return false;
  // The first unit decides for the whole company. If there is none, or it can't be found, the
  // prototype's primary unit is used instead.
  const Unit* first = company->m_units.empty() ? nullptr : state->GetUnit(company->m_units.front());
  const UnitPrototype* unitPrototype = first != nullptr ? first->getPrototype() : prototype->GetPrimaryUnitPrototype();
  // Only the low four bits are compared: a unit class of 0x34 is an aircraft, 0x43 is not.
  if (unitPrototype != nullptr && (unitPrototype->unit_class & 0xF) == kAircraftKind) return false;
  const Combatant* owner = state->GetCombatant(company->m_combatantID);
  if (owner != nullptr && (owner->m_combatantState & Combatant::kStateNeutral) != 0) return false;
  if ((company->m_companyState & kNotCounted) != 0) return false;
  return (company->m_companyState & kDestroyedState) == 0;
}

const std::set<kv::kvString>& ScenarioTracker::getUpgrades(int32_t combatantId) const {
  const CombatantInfo* combatant = findCombatant(combatantId);
  return combatant != nullptr ? combatant->upgrades : kNoNames;
}

const std::set<kv::kvString>& ScenarioTracker::getModifiers(int32_t combatantId) const {
  const CombatantInfo* combatant = findCombatant(combatantId);
  return combatant != nullptr ? combatant->modifiers : kNoNames;
}

// Only RCT_COMPANY and RCT_PARATROOPERS are held to the company limit. Other types, and all types
// when the limit is -1, pass once the earlier checks are done. An entry without a prototype is
// handled as type 0.
bool ScenarioTracker::isPurchasePossible(int32_t combatantId, const BuyingInfo& entry) const {
  const CombatantInfo* combatant = findCombatant(combatantId);
  if (combatant == nullptr) return false;
  const int32_t type = entry.companyPrototype != nullptr ? entry.companyPrototype->reinf_type : 0;
  const bool support = type == RCT_ARTILLERY || type == RCT_AVIATION || type == RCT_PARATROOPERS;
  const auto* aviation = dynamic_cast<const BuyingAviationInfo*>(&entry);
  // Support must be fully ready: at a readiness of 0.99 it is refused. The count test comes first
  // so that a combatant without a record in the entry is not held back here.
  if (support && aviation != nullptr && aviation->combatantInfos.count(combatantId) != 0 &&
      aviation->getReadiness(combatantId) < 1.0f)
    return false;
  if (static_cast<float>(entry.price) > combatant->currentMoney && entry.isEnabled(combatant->teamId)) return false;
  if (combatant->companyLimit == -1 || (type != RCT_COMPANY && type != RCT_PARATROOPERS)) return true;
  const int32_t limited = countLimitedCompanies(combatantId);
  // The new company needs a free place of its own, hence "<=": with a limit of 10, 7 counted and 2
  // pending pass, but 7 and 3 are refused.
  if (combatant->companyLimit <= getPendingCompanyCount(combatantId) + limited) return false;
  // Unlike the first readiness test, this one also applies when the entry has no record for the
  // combatant.
  if (type == RCT_PARATROOPERS && aviation != nullptr && aviation->getReadiness(combatantId) < 1.0f) return false;
  return true;
}

int32_t ScenarioTracker::getObjectiveState(int32_t objectiveId) const {
  const MissionObjectiveInfo* objective = getObjective(objectiveId);
  return objective != nullptr ? objective->state : 0;
}

// Setting the state an objective already has does nothing, so events are posted on real changes
// only. States other than opened, completed and failed are stored without an event and leave the
// control points alone.
void ScenarioTracker::ChangeObjectiveState(int32_t objectiveId, int32_t state) {
  const auto it = m_mobs.find(objectiveId);
  if (it == m_mobs.end() || it->second.state == state) return;
  MissionObjectiveInfo& objective = it->second;
  objective.state = state;
  if (state == MOB_STATE_OPENED) postEvent(new ScEvent<8>(objectiveId));
  else if (state == MOB_STATE_COMPLETED) postEvent(new ScEvent<9>(objectiveId));
  else if (state == MOB_STATE_FAIL) postEvent(new ScEvent<10>(objectiveId));
  const bool done = state == MOB_STATE_COMPLETED || state == MOB_STATE_FAIL;
  if (!done && state != MOB_STATE_OPENED) return;
  for (int32_t pointId : objective.controlPoints) {
    const auto point = m_controlPoints.find(pointId);
    if (point == m_controlPoints.end()) continue;
    point->second->objectiveID = done ? -1 : objectiveId;
    point->second->isObjective = !done;
  }
}

// In a team game the members share one list, so a change asked for by one combatant holds for its
// whole team. The loops don't stop at the first match, because insertReinforcementPoint accepts
// repeated ids.
void ScenarioTracker::EnableReinforcementPoint(int32_t combatantId, int32_t pointId, bool enable) {
  if (combatantId == ALL_COMBATANT) {
    for (auto& [side, points] : m_reinfPoints)
      for (ReinforcementPoint& point : points)
        if (point.id == pointId) point.isEnable = enable;
    return;
  }
  int32_t side = -1;
  // The condition runs first and fills in side, which the lookup then uses as its key.
  const auto it = sideKeyOf(combatantId, side) ? m_reinfPoints.find(side) : m_reinfPoints.end();
  if (it == m_reinfPoints.end()) {
    kv::kvLog::Error(u"ScenarioTracker::EnableReinforcementPoint: Invalid combatant or team ID.");
    return;
  }
  for (ReinforcementPoint& point : it->second)
    if (point.id == pointId) point.isEnable = enable;
}

// Disabled points are returned too. The pointer leads into a vector, so a later
// insertReinforcementPoint for the same side can invalidate it.
const ReinforcementPoint* ScenarioTracker::getReinforcementPoint(int32_t combatantId, int32_t pointId) const {
  if (pointId == -1) return nullptr;
  int32_t side = -1;
  if (!sideKeyOf(combatantId, side)) return nullptr;
  const auto it = m_reinfPoints.find(side);
  if (it == m_reinfPoints.end()) return nullptr;
  for (const ReinforcementPoint& point : it->second)
    if (point.id == pointId) return &point;
  return nullptr;
}

const std::vector<ReinforcementPoint>* ScenarioTracker::getTeamInfo(int32_t combatantId) const {
  int32_t side = -1;
  sideKeyOf(combatantId, side);  // an unknown combatant of a team game has side -1
  const auto it = m_reinfPoints.find(side);
  return it == m_reinfPoints.end() ? nullptr : &it->second;
}

// Steps through the points of all other sides, one per call: start with index 0 and repeat until
// it returns false. Each call counts from the beginning again, so index 2 yields the third such
// point and becomes 3. At the end point is null and index is back at 0, ready for a new round.
// Adding points between calls can shift the positions.
bool ScenarioTracker::nextOtherReinforcementPoint(int32_t combatantId, int32_t& index,
                                                  const ReinforcementPoint*& point) const {
  int32_t own = -1;
  sideKeyOf(combatantId, own);
  int32_t position = 0;
  for (const auto& [side, points] : m_reinfPoints) {
    if (side == own) continue;
    for (const ReinforcementPoint& candidate : points) {
      if (position++ != index) continue;
      point = &candidate;
      ++index;
      return true;
    }
  }
  point = nullptr;
  index = 0;
  return false;
}

}  // namespace logic
