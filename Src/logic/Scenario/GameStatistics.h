#pragma once
// logic::GameStatistics: the statistics of one battle and its mission rating. Per combatant of the
// scenario (logic::CombatantStatistics) the units it deployed, lost and killed, per unit prototype
// (logic::UnitStats) and per statistics class (logic::UnitClassStats), the points of its kills and
// losses, the control points it captured and lost, its money and how its battle ended; for the
// battle the scenario name, the control-point count, the rating the mission script chose with the
// rating table, and the client's last checksum with the mismatch flag.
//
// The statistics never act on their own: the units' deaths, the company creation, the tracker's
// owner change and income, the end of the game and the client's checksum call in. Every update
// that names a combatant without a record (one per "combat/combatants/item" of the scenario, made
// by Initialize) changes nothing; queries on missing entries answer 0 or null. Nothing is logged.
//
// Saved form ("Cross(*m_GameStatistics)" of the combat state): "m_combatantStats",
// "m_missionRating", "m_missionRatingPointsMap", "m_controlPointCount", "m_isCRCFail",
// "m_lastCRC"; the scenario name is not saved. The statistics are not part of the checksum.
// Rules: logic thread only (the statistics page reads while the logic thread is held); owned by
// the combat state; every map is ordered, so every walk runs in ascending key order.
#include <cstdint>
#include <map>

#include "zorez/Archive/Archive.h"
#include "zorez/Text/kvString.h"

namespace logic {

class CombatState;
class GameStatistics;

// Statistics classes: a unit prototype's "statistic_class". Class 0 is counted per prototype
// only; every per-class update goes to SUC_TOTAL as well.
inline constexpr int32_t SUC_NONE = 0;
inline constexpr int32_t SUC_INFANTRY = 1;
inline constexpr int32_t SUC_TANKS = 2;
inline constexpr int32_t SUC_ARTILLERY = 3;
inline constexpr int32_t SUC_SELF_PROPELLED = 4;
inline constexpr int32_t SUC_ROCKET_LAUNCHER = 5;
inline constexpr int32_t SUC_AIRPLANES = 6;
inline constexpr int32_t SUC_TRANSPORT = 7;
inline constexpr int32_t SUC_TOTAL = 8;

// The counters of one unit prototype in one combatant's record (the owner).
struct UnitStats {
  static constexpr const char* kTypeName = "struct logic::UnitStats";
  int32_t lost = 0;       // the owner's units of the prototype that died
  int32_t deploy = 0;     // the owner's units of the prototype that entered the battle
  int32_t kill = 0;       // units of the prototype, whoever owned them, that the owner killed
  int32_t unitClass = 0;  // the prototype's "statistic_class" when the entry was made
  std::map<int32_t, int32_t> killWithCombatant;  // victim combatant -> kills of the prototype

  // "deploy", "kill", "lost", "unitClass", "killWithCombatant" (not the declaration order).
  void Serialize(kv::Archive& ar);
};

// The counters and points of one statistics class in one combatant's record.
struct UnitClassStats {
  static constexpr const char* kTypeName = "struct logic::UnitClassStats";
  int32_t lost = 0;
  int32_t deploy = 0;
  int32_t kill = 0;
  float totalKillPoints = 0.0f;  // sum of the "value" of the units killed
  float totalLostPoints = 0.0f;  // minus the sum of the "value" of the units lost
  std::map<int32_t, int32_t> killWithCombatant;        // victim combatant -> kills
  std::map<int32_t, int32_t> killWithCombatantPoints;  // grows with killWithCombatant: a count

  // "lost", "deploy", "kill", "totalKillPoints", "totalLostPoints", "killWithCombatant",
  // "killWithCombatantPoints".
  void Serialize(kv::Archive& ar);
};

// One combatant's statistics. Entries come into being on their first update and stay.
class CombatantStatistics {
 public:
  static constexpr const char* kTypeName = "class logic::CombatantStatistics";
  // Bits of m_statFlags, written once at the end of the battle.
  static constexpr int32_t kAborted = 1;    // the client was not running the battle
  static constexpr int32_t kVictory = 2;
  static constexpr int32_t kSurrender = 4;
  static constexpr int32_t kFinished = 8;   // ended without surrender while running

  // The class entry's counters (class SUC_TOTAL: the totals); 0 without an entry.
  int32_t getKills(int32_t statClass) const;
  int32_t getDeploys(int32_t statClass) const;
  int32_t getLosses(int32_t statClass) const;
  // The class entry's points divided by the statistics scale, truncated (losses: 0 or below).
  int32_t getKillPoints(int32_t statClass) const;
  int32_t getLossPoints(int32_t statClass) const;
  // The prototype entry's counters; 0 without an entry.
  int32_t getUnitKillsByName(const kv::kvString& prototypeName) const;
  int32_t getUnitDeploysByName(const kv::kvString& prototypeName) const;
  int32_t getUnitLossesByName(const kv::kvString& prototypeName) const;

  bool isGameAborted() const { return (m_statFlags & kAborted) != 0; }
  bool isVictory() const { return (m_statFlags & kVictory) != 0; }
  bool isSurrender() const { return (m_statFlags & kSurrender) != 0; }
  bool isFinished() const { return (m_statFlags & kFinished) != 0; }
  int32_t getStatFlags() const { return m_statFlags; }

  const std::map<kv::kvString, UnitStats>& getUnitStats() const { return m_unitStats; }
  const std::map<int32_t, UnitClassStats>& getGroupStats() const { return m_groupStats; }
  int32_t getCombatantID() const { return m_combatantID; }
  int32_t getRaiseMoney() const { return m_raiseMoney; }
  int32_t getSpendMoney() const { return m_spendMoney; }
  int32_t getCPLostCount() const { return m_cpLostCount; }
  int32_t getCPCapturedCount() const { return m_cpCapturedCount; }
  const GameStatistics* getOwner() const { return m_pStats; }

  // "m_unitStats", "m_groupStats", "Cross(m_pStats)", "m_statFlags", "m_gameRank",
  // "m_combatantID", "m_raiseMoney", "m_spendMoney", "m_cpLostCount", "m_cpCapturedCount".
  void Serialize(kv::Archive& ar);

 private:
  friend class GameStatistics;

  // The prototype's entry, made with its class when missing.
  UnitStats& unitEntry(const kv::kvString& prototypeName, int32_t statClass);
  const UnitClassStats* classEntry(int32_t statClass) const;
  const UnitStats* unitEntry(const kv::kvString& prototypeName) const;

  int32_t m_statFlags = 0;
  int32_t m_gameRank = 0;  // saved; nothing changes it
  std::map<kv::kvString, UnitStats> m_unitStats;    // by unit prototype name
  std::map<int32_t, UnitClassStats> m_groupStats;   // by statistics class
  GameStatistics* m_pStats = nullptr;               // the owner; set when the record is made
  int32_t m_combatantID = -1;
  int32_t m_raiseMoney = 0;  // current money + money spent, truncated
  int32_t m_spendMoney = 0;  // truncated
  int32_t m_cpLostCount = 0;
  int32_t m_cpCapturedCount = 0;
};

class GameStatistics {
 public:
  static constexpr const char* kTypeName = "class logic::GameStatistics";
  // The rating table of the preferences.
  static constexpr const char16_t* kRatingTablePath = u"/root/preferences/campaigns/unitstat/mission_ratings/rating";

  GameStatistics() = default;
  GameStatistics(const GameStatistics&) = delete;
  GameStatistics& operator=(const GameStatistics&) = delete;

  // The battle whose units and companies the updates look up (not owned; its owner binds it).
  // Unbound, the current combat state stands in.
  void bindBattle(const CombatState* state) { m_battle = state; }

  // A record per "combat/combatants/item" of the scenario node (by its "id"), then the rating
  // table ("id" -> "points", the first row of an id wins). An unknown node: neither.
  void Initialize(int32_t scenarioNodeId);
  // The combatant's record as Initialize makes it (kept when it exists).
  CombatantStatistics& insertCombatant(int32_t combatantID);

  void setScenarioName(const kv::kvString& name) { m_scenarioName = name; }
  const kv::kvString& getScenarioName() const { return m_scenarioName; }
  void setControlPointCount(int32_t count) { m_controlPointCount = count; }
  int32_t getControlPointCount() const { return m_controlPointCount; }

  // A unit of the battle died by a shot of the attacker's: a loss for the victim's combatant (none
  // without a company or a record: then nothing at all) and, when the attacker has a record, a
  // kill (its own side's units count too); class 0 moves no class entry and no points.
  void onUnitKilled(int32_t unitID, int32_t attackerCombatantID);
  // Every unit of the company entered the battle for the combatant (in the company's unit order).
  void onCompanyDeployed(int32_t companyID, int32_t combatantID);
  // onCompanyDeployed for the company's own combatant.
  void onCompanyCreated(int32_t companyID);
  // One unit of the prototype (no placeholder for an unknown name) entered for the combatant.
  void onUnitDeployed(const kv::kvString& unitPrototypeName, int32_t combatantID);
  void addControlPointsLost(int32_t combatantID, int32_t count);
  void addControlPointsCaptured(int32_t combatantID, int32_t count);
  // Money raised (current + spent) and spent, as whole amounts.
  void setMoney(int32_t combatantID, int32_t raised, int32_t spent);
  // Replaces the combatant's end-of-battle bits (CombatantStatistics::kAborted ...).
  void setStatFlags(int32_t combatantID, int32_t flags);

  // The mission script's rating, stored unchecked (SMR_EXCELLENT 1 .. SMR_MEDIOCRE 4; 0 none).
  void setMissionRating(int32_t rating) { m_missionRating = rating; }
  int32_t getMissionRating() const { return m_missionRating; }
  // The table's points for the current rating; 0 when it has none.
  int32_t getMissionRatingPoints() const;

  void setLastCRC(uint32_t crc) { m_lastCRC = crc; }
  uint32_t getLastCRC() const { return m_lastCRC; }
  // The clients' checksums differed and the battle played on.
  void setCRCFail() { m_isCRCFail = true; }
  bool isCRCFail() const { return m_isCRCFail; }

  // The combatant's record, or null.
  const CombatantStatistics* getCombatantStatistics(int32_t combatantID) const;

  // Saves or loads (see above); loading empties every map first.
  void serialize(kv::Archive& ar);
  void Serialize(kv::Archive& ar) { serialize(ar); }

 private:
  const CombatState* battle() const;
  CombatantStatistics* findCombatant(int32_t combatantID);
  // One unit of the prototype deployed in the record.
  static void countDeploy(CombatantStatistics& record, const kv::kvString& prototypeName, int32_t statClass);

  kv::kvString m_scenarioName;  // not saved
  int32_t m_controlPointCount = 0;
  int32_t m_missionRating = 0;
  std::map<int32_t, int32_t> m_missionRatingPointsMap;         // rating id -> points
  std::map<int32_t, CombatantStatistics> m_combatantStats;     // by combatant id
  uint32_t m_lastCRC = 0;
  bool m_isCRCFail = false;
  const CombatState* m_battle = nullptr;  // not saved: set by the owning battle
};

}  // namespace logic
