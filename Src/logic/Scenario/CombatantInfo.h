#pragma once
// logic::CombatantInfo: the mission record of one combatant in the scenario tracker: money,
// income, the control points its side holds, statistics, upgrades and modifiers, company limit,
// race and team.
// Saved form: "id", "currentMoney", "moneyPerSecond", "allMoney", "controlPointSet",
// "lastBuyTime", "statistics", "upgrades", "companyLimit", "countBuyingCmd", "ProtoID( raceID )",
// "defAviationDir", "defArtilleryDir", "teamId", "modifiers", "spendMoney"; the paratroop
// companies in the air are not saved.
// Rules: logic thread only; owned by the scenario tracker.
#include <cstdint>
#include <set>
#include <vector>

#include "zorez/Archive/Archive.h"
#include "zorez/Text/kvString.h"

namespace logic {

struct CombatantInfo {
  static constexpr const char* kTypeName = "class logic::CombatantInfo";
  // Statistic counters per combatant; their captions are the tracker's.
  static constexpr size_t kStatisticCount = 17;

  int32_t id = -1;
  float currentMoney = 0.0f;
  float moneyPerSecond = 0.0f;  // income of the points its side holds
  float allMoney = 0.0f;        // money the visible points its side holds can still give
  float spendMoney = 0.0f;      // spent on purchases
  std::set<int32_t> controlPointSet;  // ids of the points its side holds
  int32_t lastBuyTime = 0;
  std::vector<float> statistics;      // kStatisticCount counters after set-up
  std::set<kv::kvString> upgrades;    // campaign upgrades applied to its new units, in name order
  std::set<kv::kvString> modifiers;   // prototype modifiers applied to its new units, in name order
  int32_t companyLimit = -1;          // -1: no limit
  int32_t countBuyingCmd = 0;         // purchases ordered, not carried out yet
  std::set<int32_t> paratroopsInFlight;  // derived, not saved: its paratroop companies in the air
  int32_t raceID = -1;                // race prototype id
  int32_t defAviationDir = 0;
  int32_t defArtilleryDir = 0;
  int32_t teamId = -1;                // -1: none

  void Serialize(kv::Archive& ar);
};

}  // namespace logic
