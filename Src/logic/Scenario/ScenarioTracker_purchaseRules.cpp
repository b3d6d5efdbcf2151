// The purchase rule, the entries offered to a combatant, the set-up count of enabling points, the
// support reload step and the setters that the mission scripts' commands apply to the catalogue.
#include <cstdint>

#include "logic/Combat/CombatState.h"
#include "engine/Math/FloatMath.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "zorez/Log/kvLog.h"

namespace logic {

// The const lookup does the search; the cast only restores the write access that this non-const
// method already has. Callers test for null.
BuyingInfo* ScenarioTracker::findBuyingInfo(const kv::kvString& companyName) {
  return const_cast<BuyingInfo*>(getBuyingInfo(companyName));
}

// Counters are created on first use for a known combatant's team. An unknown combatant gives null
// and adds nothing.
BuyingInfo::TeamCounters* ScenarioTracker::teamCountersOf(BuyingInfo& entry, int32_t combatantId) {
  const CombatantInfo* combatant = findCombatant(combatantId);
  return combatant != nullptr ? &entry.teamCounters[combatant->teamId] : nullptr;
}

// Decides without changing anything; buy does the charging. A free purchase needs only the right
// race, a finished reload and a free count: price, enabling points and company limit are not
// looked at.
bool ScenarioTracker::canBuy(int32_t combatantId, const kv::kvString& companyName, bool free) const {
  const BuyingInfo* entry = getBuyingInfo(companyName);
  const CombatantInfo* combatant = findCombatant(combatantId);
  if (entry == nullptr || combatant == nullptr || entry->raceID != combatant->raceID) return false;
  const auto* support = dynamic_cast<const BuyingAviationInfo*>(entry);
  const bool reloading = support != nullptr && support->getReadiness(combatantId) < 1.0f;
  if (free) return !reloading && entry->hasFreePurchase(combatant->teamId);
  if (!entry->isEnabled(combatant->teamId)) return false;
  // Money equal to the price is enough.
  if (static_cast<float>(entry->price) > combatant->currentMoney) return false;
  if (reloading) return false;
  const int32_t type = entry->getReinforcementType();
  // A limit of -1 means no limit, and supports other than paratroopers never count against it.
  if (combatant->companyLimit == -1 || (type != RCT_COMPANY && type != RCT_PARATROOPERS)) return true;
  // Companies still on their way count as well. With a limit of 10, 1 in the air, 2 pending and 6
  // counted make 9, so one more is allowed; at 10 it is refused. The cast keeps the unsigned set
  // size from making the sum unsigned.
  const int64_t committed = static_cast<int64_t>(combatant->paratroopsInFlight.size()) + combatant->countBuyingCmd +
                            countLimitedCompanies(combatantId);
  return combatant->companyLimit > committed;
}

// An unknown name is refused silently; only a type mismatch is logged.
bool ScenarioTracker::isReinforcementOfType(const kv::kvString& companyName, int32_t type, const char* caller) const {
  const BuyingInfo* entry = getBuyingInfo(companyName);
  if (entry == nullptr) return false;
  if (entry->getReinforcementType() == type) return true;
  kv::kvLog::ErrorA("%s: \"%s\" is a reinforcement of type %d, not %d; nothing bought.", caller,
                    companyName.ToNarrow().c_str(), entry->getReinforcementType(), type);
  return false;
}

// Lists what is on offer, not what can be paid for: money, reload and company limit are left to
// canBuy. The pointers belong to the catalogue.
void ScenarioTracker::listAvailableReinforcements(int32_t combatantId, std::vector<const BuyingInfo*>& entries) const {
  entries.clear();
  const CombatantInfo* combatant = findCombatant(combatantId);
  if (combatant == nullptr) return;
  for (const auto& [name, entry] : m_buyingInfos) {
    if (entry->raceID != combatant->raceID) continue;
    bool offered = entry->isAlwaysEnabled;
    const auto team = entry->teamCounters.find(combatant->teamId);
    if (!offered && team != entry->teamCounters.end()) {
      // A positive manualState switches the entry on, a negative one off, and 0 leaves it to the
      // points held. So -1 with an enableCounter of 2 is not offered, unless saleCounter is above
      // 0.
      const BuyingInfo::TeamCounters& counters = team->second;
      // A free purchase is offered even while the script keeps the entry off.
      offered = counters.manualState > 0 || (counters.manualState == 0 && counters.enableCounter > 0) ||
                counters.saleCounter > 0;
    }
    if (offered) entries.push_back(entry.get());
  }
}

// Adds to the counters without clearing them, so a second call would count each point twice.
// Combatants and catalogue entries must exist first, as missing ones are passed over. From then on
// changeControlPointOwner keeps the counts.
void ScenarioTracker::countEnabledReinforcements() {
  for (const auto& [id, point] : m_controlPoints) {
    if (!point || !point->info || point->info->combatant == -1) continue;
    const int32_t owner = point->info->combatant;
    const CombatantInfo* combatant = findCombatant(owner);
    if (combatant == nullptr) {
      kv::kvLog::Error(u"Invalid combatant id (id = \"%d\")", owner);
      continue;
    }
    // Two points of one team that list the same company add 2, so losing one of them still leaves
    // it enabled.
    for (const kv::kvString& name : point->info->reinforcement)
      if (BuyingInfo* entry = findBuyingInfo(name)) ++entry->teamCounters[combatant->teamId].enableCounter;
  }
}

void ScenarioTracker::updateSupportReadiness(CombatState& state) {
  // Must run before m_lastUpdateTime moves on to the current time, or the step would be zero.
  const float elapsed = static_cast<float>(state.GetTime() - m_lastUpdateTime);
  for (auto& [name, entry] : m_buyingInfos) {
    auto* support = dynamic_cast<BuyingAviationInfo*>(entry.get());
    if (support == nullptr) continue;
    for (const auto& [combatantId, combatant] : m_combatants) {
      auto [it, added] = support->combatantInfos.try_emplace(combatantId);
      BuyingAviationInfo::CombatantAviationInfo& record = it->second;
      if (added) {
        // A combatant without a record starts with the support ready.
        record.readiness = 1.0f;
      } else if (record.reloadTime > 0 && record.readiness < 1.0f) {
        // In this order on every client: the sum may pass 1 for one tick.
        record.readiness = record.readiness + elapsed * (1.0f / static_cast<float>(record.reloadTime));
      } else {
        // Brings a sum that passed 1 back to exactly 1, and makes a support without a reload time
        // ready at the next step after a purchase. With a reload time of 60000, a step of 600 adds
        // 0.01.
        record.readiness = 1.0f;
      }
    }
  }
}

void ScenarioTracker::resetSupportReadiness(BuyingInfo& entry, int32_t combatantId) {
  if (auto* support = dynamic_cast<BuyingAviationInfo*>(&entry)) support->combatantInfos[combatantId].readiness = 0.0f;
}

// Sets the count rather than adding to it: 3 given while 2 are left makes 3.
void ScenarioTracker::addFreeReinforcement(int32_t combatantId, const kv::kvString& companyName, int32_t count) {
  addBuyingInfo(companyName);
  BuyingInfo* entry = findBuyingInfo(companyName);
  if (BuyingInfo::TeamCounters* counters = entry != nullptr ? teamCountersOf(*entry, combatantId) : nullptr)
    counters->saleCounter = count;
}

// Unlike addFreeReinforcement, it makes no catalogue entry, since a missing one has no count to
// clear.
void ScenarioTracker::removeFreeReinforcement(int32_t combatantId, const kv::kvString& companyName) {
  BuyingInfo* entry = findBuyingInfo(companyName);
  if (BuyingInfo::TeamCounters* counters = entry != nullptr ? teamCountersOf(*entry, combatantId) : nullptr)
    counters->saleCounter = 0;
}

int32_t ScenarioTracker::getFreeReinforcementCount(int32_t combatantId, const kv::kvString& companyName) const {
  const BuyingInfo* entry = getBuyingInfo(companyName);
  const CombatantInfo* combatant = findCombatant(combatantId);
  return entry != nullptr && combatant != nullptr ? entry->getSaleCounter(combatant->teamId) : 0;
}

void ScenarioTracker::setManualReinforcementState(int32_t combatantId, const kv::kvString& companyName, int32_t state) {
  // A negative state makes no entry, so switching off a name outside the catalogue has no effect.
  if (state >= 0) addBuyingInfo(companyName);
  BuyingInfo* entry = findBuyingInfo(companyName);
  if (BuyingInfo::TeamCounters* counters = entry != nullptr ? teamCountersOf(*entry, combatantId) : nullptr)
    counters->manualState = state;
}

void ScenarioTracker::setReinforcementDirection(int32_t combatantId, const kv::kvString& companyName, int32_t degrees) {
  addBuyingInfo(companyName);
  // Kept per combatant, not per team; entries without support records ignore the call.
  if (auto* support = dynamic_cast<BuyingAviationInfo*>(findBuyingInfo(companyName)))
    support->combatantInfos[combatantId].direction = degrees;
}

void ScenarioTracker::setReinforcementReloadTime(int32_t combatantId, const kv::kvString& companyName,
                                                 int32_t milliseconds) {
  addBuyingInfo(companyName);
  // Readiness already gained is kept: at 0.5, a new time of 60000 leaves 30000 to wait.
  if (auto* support = dynamic_cast<BuyingAviationInfo*>(findBuyingInfo(companyName)))
    support->combatantInfos[combatantId].reloadTime = milliseconds;
}

// Works on the current price, so calls compound, and the result holds for every buyer. The
// fraction is dropped: 150 times 0.75 is 112.5 and gives 112.
void ScenarioTracker::ScaleReinforcementPrice(const kv::kvString& companyName, float factor) {
  addBuyingInfo(companyName);
  // A factor from the data may be out of all proportion (or not a number): the checked conversion
  // keeps the price defined and the same on every client.
  if (BuyingInfo* entry = findBuyingInfo(companyName))
    entry->price = TruncToInt32(FloatFloor(static_cast<float>(entry->price) * factor));
}

}  // namespace logic
