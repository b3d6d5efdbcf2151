#pragma once
// logic::GameStatistics: the battle's statistics and the mission rating. Only what the combat
// state calls is here yet: its initialisation from the scenario node, the end-of-game result per
// combatant, the kills and losses the units' deaths record, the mission rating and its serializer.
// Rules: logic thread only; owned by the combat state.
#include <cstdint>
#include <map>

#include "zorez/Archive/Archive.h"
#include "zorez/Text/kvString.h"

namespace logic {

class GameStatistics {
 public:
  static constexpr const char* kTypeName = "class logic::GameStatistics";

  // Result flags of a combatant.
  static constexpr int32_t kAborted = 1;
  static constexpr int32_t kVictory = 2;
  static constexpr int32_t kSurrender = 4;
  static constexpr int32_t kCompleted = 8;

  // Reads the combatants and the mission-rating table of the scenario's node (-1: none).
  void Initialize(int32_t scenarioNodeId) { m_scenarioNodeId = scenarioNodeId; }
  // Stores the end-of-game result (the flags above) of the combatant.
  void SetCombatantResult(int32_t combatantID, int32_t flags) { m_results[combatantID] = flags; }
  int32_t getMissionRating() const { return m_missionRating; }
  // The mission script's rating, stored unchecked.
  void setMissionRating(int32_t rating) { m_missionRating = rating; }
  // A unit died by a shot credited to attackerCombatantID (-1: nobody): a loss for the unit's
  // combatant (none when the unit or its company is gone) and a kill for the attacker.
  void recordKill(int32_t unitID, int32_t attackerCombatantID);
  // The kills credited to, and the losses suffered by, the combatant.
  int32_t GetKills(int32_t combatantID) const { return CountOf(m_kills, combatantID); }
  int32_t GetLosses(int32_t combatantID) const { return CountOf(m_losses, combatantID); }
  // A company, and a unit of a unit prototype (by name) for a combatant, joined the battle.
  void addDeployedCompany(int32_t companyID) { (void)companyID; ++m_deployedCompanies; }
  void addDeployedUnit(const kv::kvString& unitPrototypeName, int32_t combatantID) {
    (void)unitPrototypeName;
    ++m_deployedUnits[combatantID];
  }
  int32_t GetDeployedCompanies() const { return m_deployedCompanies; }
  int32_t GetDeployedUnits(int32_t combatantID) const { return CountOf(m_deployedUnits, combatantID); }
  // The statistics' saved members; none yet.
  void Serialize(kv::Archive&) {}

  // The stored result of the combatant, -1 when none is stored.
  int32_t GetCombatantResult(int32_t combatantID) const {
    auto it = m_results.find(combatantID);
    return it == m_results.end() ? -1 : it->second;
  }
  int32_t GetScenarioNodeId() const { return m_scenarioNodeId; }

  // Set when the clients' checksums differed and the battle played on (not saved yet).
  bool m_isCRCFail = false;

 private:
  int32_t m_scenarioNodeId = -1;
  int32_t m_missionRating = 0;
  static int32_t CountOf(const std::map<int32_t, int32_t>& counts, int32_t combatantID) {
    auto it = counts.find(combatantID);
    return it == counts.end() ? 0 : it->second;
  }

  std::map<int32_t, int32_t> m_results;  // by combatant id
  std::map<int32_t, int32_t> m_kills;    // by attacking combatant id
  std::map<int32_t, int32_t> m_losses;   // by losing combatant id
  // Per unit prototype and statistic class the counts come with the statistics subsystem.
  int32_t m_deployedCompanies = 0;
  std::map<int32_t, int32_t> m_deployedUnits;  // by combatant id
};

}  // namespace logic
