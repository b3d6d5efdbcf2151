// The stand-in purchase, point and price operations that the purchase commands use until the
// mission catalogue and its purchase rules replace them (see the header).
#include <algorithm>
#include <cmath>
#include <utility>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Units/Prototypes.h"
#include "zorez/Log/kvLog.h"

namespace logic {

namespace {

// Whether the current battle holds the combatant.
bool InBattle(int32_t combatantID) {
  const CombatState* state = GetCurrentCombatState();
  return state != nullptr && state->GetCombatant(combatantID) != nullptr;
}

int32_t ValueOr(const std::map<int32_t, int32_t>& values, int32_t key, int32_t fallback) {
  const auto it = values.find(key);
  return it == values.end() ? fallback : it->second;
}

}  // namespace

// Makes a record only for a combatant that the current battle holds, so a wrong id leaves no empty
// record behind. SetMoney and SetCompanyLimit go straight to insertCombatant and therefore work
// for any id, even before the battle knows it.
CombatantInfo* ScenarioTracker::battleCombatant(int32_t combatantId) {
  if (CombatantInfo* known = findCombatant(combatantId)) return known;
  return InBattle(combatantId) ? &insertCombatant(combatantId) : nullptr;
}

void ScenarioTracker::AddUpgrade(int32_t combatantID, const kv::kvString& name) {
  if (name == u"UserProfile") return;  // the campaign's stored upgrades: see the declaration
  if (CombatantInfo* combatant = battleCombatant(combatantID)) combatant->upgrades.insert(name);
}

void ScenarioTracker::AddModifier(int32_t combatantID, const kv::kvString& name) {
  if (CombatantInfo* combatant = battleCombatant(combatantID)) combatant->modifiers.insert(name);
}

void ScenarioTracker::ChangeControlPointCombatant(int32_t /*controlPointID*/, int32_t /*combatantID*/) {}

void ScenarioTracker::SetMoney(int32_t combatantID, int32_t money) {
  insertCombatant(combatantID).currentMoney = static_cast<float>(money);
}

void ScenarioTracker::SetCompanyLimit(int32_t combatantID, int32_t limit) {
  insertCombatant(combatantID).companyLimit = limit;
}

// A missing price gives -1, and canBuy refuses any negative price, so a name without a price can't
// be bought.
int32_t ScenarioTracker::GetReinforcementPrice(const kv::kvString& dataName) const {
  const auto it = m_reinforcementPrices.find(dataName);
  return it != m_reinforcementPrices.end() ? it->second : -1;
}

// Rounds down, and each call starts from the rounded price: 5 scaled by 0.5 becomes 2, and scaling
// that by 2 gives 4, not 5.
void ScenarioTracker::ScaleReinforcementPrice(const kv::kvString& dataName, float factor) {
  const auto it = m_reinforcementPrices.find(dataName);
  if (it == m_reinforcementPrices.end()) return;
  // A factor from the data may be out of all proportion (or not a number): the price stays in range.
  const double scaled = std::floor(static_cast<double>(it->second) * static_cast<double>(factor));
  // The NaN test has to stand before the clamp, which would pass NaN through to a conversion with
  // undefined behaviour.
  it->second = std::isnan(scaled) ? 0 : static_cast<int32_t>(std::clamp(scaled, -2147483648.0, 2147483647.0));
}

float ScenarioTracker::Reinforcement::GetSupportDirection(int32_t combatantID) const {
  const auto it = supportDirections.find(combatantID);
  return it == supportDirections.end() ? 0.0f : it->second;
}

// The price table decides what is known. SetSupportDirection can create an entry on its own, and
// that entry stays hidden here until SetReinforcementPrice has been called for the name.
const ScenarioTracker::Reinforcement* ScenarioTracker::getReinforcementByName(const kv::kvString& dataName) const {
  if (m_reinforcementPrices.count(dataName) == 0) return nullptr;
  const auto it = m_reinforcements.find(dataName);
  return it == m_reinforcements.end() ? nullptr : &it->second;
}

void ScenarioTracker::SetReinforcementPrice(const kv::kvString& dataName, int32_t price) {
  m_reinforcementPrices[dataName] = price;
  Reinforcement& entry = m_reinforcements[dataName];
  // Looked up once and then kept; if the lookup gave null, the next call tries again.
  if (entry.companyPrototype == nullptr) entry.companyPrototype = GetCompanyPrototype(dataName);
}

void ScenarioTracker::SetSupportDirection(int32_t combatantID, const kv::kvString& dataName, float degrees) {
  Reinforcement& entry = m_reinforcements[dataName];
  if (entry.companyPrototype == nullptr) entry.companyPrototype = GetCompanyPrototype(dataName);
  entry.supportDirections[combatantID] = degrees;
}

// Searches the entries directly, so a direction is found even for a name without a price. The
// count test tells a stored 0 degrees from a missing value, which GetSupportDirection alone would
// also report as 0.
float ScenarioTracker::getSupportDirection(int32_t combatantID, const kv::kvString& dataName) const {
  const auto it = m_reinforcements.find(dataName);
  if (it == m_reinforcements.end() || it->second.supportDirections.count(combatantID) == 0) {
    kv::kvLog::WarningA("Company - %s, not support direction param.", dataName.ToNarrow().c_str());
    return 0.0f;
  }
  return it->second.GetSupportDirection(combatantID);
}

void ScenarioTracker::addCombatantCompany(int32_t combatantID, int32_t companyID) {
  if (InBattle(combatantID)) m_combatantCompanies[combatantID].insert(companyID);
}

// The shared empty set is static because the result is a reference that must stay valid after the
// return.
const std::set<int32_t>& ScenarioTracker::GetCombatantCompanies(int32_t combatantID) const {
  static const std::set<int32_t> none;
  const auto it = m_combatantCompanies.find(combatantID);
  return it == m_combatantCompanies.end() ? none : it->second;
}

int32_t ScenarioTracker::GetFreeReinforcements(int32_t combatantID, const kv::kvString& dataName) const {
  const auto it = m_freeReinforcements.find({combatantID, dataName});
  return it == m_freeReinforcements.end() ? 0 : it->second;
}

int32_t ScenarioTracker::AddReinforcementPoint(int32_t combatantID, common::PointT<float> point) {
  // The index is the position among this combatant's own points, not in the whole list. Counting
  // before the insertion gives the new point's index: with two points present it is 2. FindPoint
  // counts in the same way, and the two must stay in step.
  const auto index = static_cast<int32_t>(std::count_if(m_standInPoints.begin(), m_standInPoints.end(),
                                                        [&](const auto& p) { return p.combatantID == combatantID; }));
  StandInPoint added;
  added.combatantID = combatantID;
  added.point = point;
  // Growing the vector can move its elements, so pointers from FindPoint must not be kept across
  // this call.
  m_standInPoints.push_back(added);
  return index;
}

const ScenarioTracker::StandInPoint* ScenarioTracker::FindPoint(int32_t combatantID, int32_t pointIndex) const {
  if (pointIndex < 0) return nullptr;
  int32_t index = 0;
  for (const StandInPoint& point : m_standInPoints) {
    if (point.combatantID != combatantID) continue;
    if (index++ == pointIndex) return &point;
  }
  return nullptr;
}

ScenarioTracker::StandInPoint* ScenarioTracker::FindPoint(int32_t combatantID, int32_t pointIndex) {
  return const_cast<StandInPoint*>(std::as_const(*this).FindPoint(combatantID, pointIndex));
}

int32_t ScenarioTracker::GetPendingReinforcements(int32_t combatantID) const {
  int32_t pending = ValueOr(m_pendingWithoutPoint, combatantID, 0);
  for (const StandInPoint& point : m_standInPoints)
    if (point.combatantID == combatantID) pending += point.pending;
  return pending;
}

// An index of -1 asks for the purchases without a point. Any other index that matches no point
// gives 0, even though addPendingReinforcement books such purchases under the combatant.
int32_t ScenarioTracker::GetPendingReinforcements(int32_t combatantID, int32_t pointIndex) const {
  if (pointIndex == -1) return ValueOr(m_pendingWithoutPoint, combatantID, 0);
  const StandInPoint* point = FindPoint(combatantID, pointIndex);
  return point != nullptr ? point->pending : 0;
}

// A negative price rules out free purchases as well. A free one needs at least one free
// reinforcement left and ignores money; a paid one passes when the money exactly equals the price.
bool ScenarioTracker::canBuy(int32_t combatantID, const kv::kvString& dataName, bool free) const {
  const int32_t price = GetReinforcementPrice(dataName);
  if (price < 0) return false;
  if (free ? GetFreeReinforcements(combatantID, dataName) < 1 : static_cast<float>(price) > getCurrentMoneyFloat(combatantID))
    return false;
  const int32_t limit = getCompanyLimit(combatantID);
  if (limit == -1) return true;
  const CombatState* state = GetCurrentCombatState();
  const Combatant* combatant = state != nullptr ? state->GetCombatant(combatantID) : nullptr;
  const auto companies = combatant != nullptr ? static_cast<int64_t>(combatant->m_companies.size()) : 0;
  // All the combatant's companies count here, whereas countLimitedCompanies leaves some kinds out.
  // With a limit of 10 and 8 companies, 1 pending passes (9 < 10) and 2 are refused.
  return companies + GetPendingReinforcements(combatantID) < limit;
}

// Relies on canBuy: a free count of at least 1 means that the decrement meets an existing entry
// and can't go below zero. An unknown combatant can pass with a price of 0, hence the null check
// before paying. The pending count is not touched; addPendingReinforcement does that separately.
bool ScenarioTracker::buyReinforcement(int32_t combatantID, const kv::kvString& dataName, bool free) {
  if (!canBuy(combatantID, dataName, free)) return false;
  if (free)
    --m_freeReinforcements[{combatantID, dataName}];
  else if (CombatantInfo* combatant = findCombatant(combatantID))
    combatant->currentMoney -= static_cast<float>(GetReinforcementPrice(dataName));
  return true;
}

// The combatant's old points go together with their pending counts and times, and the indices
// start again at 0. Other combatants' points keep their order and so their indices.
void ScenarioTracker::SetReinforcementPoints(int32_t combatantID, const std::vector<common::PointT<float>>& points) {
  std::erase_if(m_standInPoints, [&](const StandInPoint& p) { return p.combatantID == combatantID; });
  for (const common::PointT<float>& point : points) AddReinforcementPoint(combatantID, point);
}

// Without any point the result is the given position and pointIndex is -1, so callers must check
// the index. Of two equally near points the earlier one wins.
common::PointT<float> ScenarioTracker::findNearestReinforcementPoint(int32_t combatantID, common::PointT<float> point,
                                                                     int32_t& pointIndex, bool /*flag*/) const {
  pointIndex = -1;
  common::PointT<float> nearest = point;
  float best = 0.0f;
  int32_t index = 0;
  for (const StandInPoint& candidate : m_standInPoints) {
    if (candidate.combatantID != combatantID) continue;
    const float dx = candidate.point.x - point.x;
    const float dy = candidate.point.y - point.y;
    // The squared distance gives the same order as the distance itself, so no root is needed.
    const float distance = dx * dx + dy * dy;
    if (pointIndex == -1 || distance < best) {
      pointIndex = index;
      best = distance;
      nearest = candidate.point;
    }
    // Advances only for this combatant's points, so the result fits FindPoint.
    ++index;
  }
  return nearest;
}

void ScenarioTracker::TouchReinforcementPoint(int32_t combatantID, int32_t pointIndex, int32_t now) {
  if (StandInPoint* point = FindPoint(combatantID, pointIndex)) {
    point->touched = true;
    point->time = now;
  }
}

// For an untouched or unknown point the time lies kPointNeverTouched before now, so now minus the
// result gives exactly that constant.
int32_t ScenarioTracker::GetReinforcementPointTime(int32_t combatantID, int32_t pointIndex, int32_t now) const {
  const StandInPoint* point = FindPoint(combatantID, pointIndex);
  return point != nullptr && point->touched ? point->time : now - kPointNeverTouched;
}

// A purchase whose index matches no point, -1 included, is booked under the combatant, so the
// combatant's total still includes it.
void ScenarioTracker::addPendingReinforcement(int32_t combatantID, int32_t pointIndex) {
  if (StandInPoint* point = FindPoint(combatantID, pointIndex))
    ++point->pending;
  else
    ++m_pendingWithoutPoint[combatantID];
}

// Takes the same index as the matching add, or the wrong counter goes down. A removal with nothing
// pending leaves 0.
void ScenarioTracker::removePendingReinforcement(int32_t combatantID, int32_t pointIndex) {
  // The lambda must return a reference, so that the new value is written to the stored counter.
  int32_t& pending = [&]() -> int32_t& {
    if (StandInPoint* point = FindPoint(combatantID, pointIndex)) return point->pending;
    return m_pendingWithoutPoint[combatantID];
  }();
  pending = std::max(0, pending - 1);
}

}  // namespace logic
