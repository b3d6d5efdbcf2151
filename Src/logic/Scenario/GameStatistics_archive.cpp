// The statistics' saved form. The names and their order are the format; the same calls drive the
// saved game and the state dump (the checksum leaves the statistics out).
#include "logic/Scenario/GameStatistics.h"

namespace logic {

void UnitStats::Serialize(kv::Archive& ar) {
  ar.Member("deploy", deploy)
      .Member("kill", kill)
      .Member("lost", lost)
      .Member("unitClass", unitClass)
      .Member("killWithCombatant", killWithCombatant);
}

void UnitClassStats::Serialize(kv::Archive& ar) {
  ar.Member("lost", lost)
      .Member("deploy", deploy)
      .Member("kill", kill)
      .Member("totalKillPoints", totalKillPoints)
      .Member("totalLostPoints", totalLostPoints)
      .Member("killWithCombatant", killWithCombatant)
      .Member("killWithCombatantPoints", killWithCombatantPoints);
}

void CombatantStatistics::Serialize(kv::Archive& ar) {
  ar.Member("m_unitStats", m_unitStats)
      .Member("m_groupStats", m_groupStats)
      .Member("Cross(m_pStats)", kv::Cross(m_pStats))
      .Member("m_statFlags", m_statFlags)
      .Member("m_gameRank", m_gameRank)
      .Member("m_combatantID", m_combatantID)
      .Member("m_raiseMoney", m_raiseMoney)
      .Member("m_spendMoney", m_spendMoney)
      .Member("m_cpLostCount", m_cpLostCount)
      .Member("m_cpCapturedCount", m_cpCapturedCount);
}

void GameStatistics::serialize(kv::Archive& ar) {
  ar.Member("m_combatantStats", m_combatantStats)
      .Member("m_missionRating", m_missionRating)
      .Member("m_missionRatingPointsMap", m_missionRatingPointsMap)
      .Member("m_controlPointCount", m_controlPointCount)
      .Member("m_isCRCFail", m_isCRCFail)
      .Member("m_lastCRC", m_lastCRC);
  if (!ar.IsLoading() || ar.Failed()) return;
  // A record belongs to this object whatever its saved back reference said.
  for (auto& [id, record] : m_combatantStats) record.m_pStats = this;
}

}  // namespace logic
