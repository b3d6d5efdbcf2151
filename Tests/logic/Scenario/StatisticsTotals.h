#pragma once
// What the statistics hold for a combatant over all its unit prototypes, for the tests of the
// code that feeds them (deaths, company creation, support); 0 for a combatant without record.
#include <cstdint>

#include "logic/Scenario/GameStatistics.h"

namespace statistics_test {

enum class Count { kKills, kLosses, kDeploys };

inline int32_t Total(const logic::GameStatistics& statistics, int32_t combatantID, Count count) {
  const logic::CombatantStatistics* record = statistics.getCombatantStatistics(combatantID);
  if (record == nullptr) return 0;
  int32_t total = 0;
  for (const auto& [name, entry] : record->getUnitStats())
    total += count == Count::kKills ? entry.kill : count == Count::kLosses ? entry.lost : entry.deploy;
  return total;
}
inline int32_t Kills(const logic::GameStatistics& s, int32_t combatantID) { return Total(s, combatantID, Count::kKills); }
inline int32_t Losses(const logic::GameStatistics& s, int32_t combatantID) { return Total(s, combatantID, Count::kLosses); }
inline int32_t Deploys(const logic::GameStatistics& s, int32_t combatantID) { return Total(s, combatantID, Count::kDeploys); }

}  // namespace statistics_test
