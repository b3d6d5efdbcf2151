#include "logic/Orders/WinLoseCmd.h"

#include "logic/Game/LGameBase.h"
#include "logic/Lockstep/GameClient.h"

namespace logic::cmd::control {

void WinLoseCmd::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this)
      .Member("m_isVictory", m_isVictory)
      .Member("m_combatantID", m_combatantID)
      .Member("m_isStatistic", m_isStatistic)
      .Member("m_delaySeconds", m_delaySeconds)
      .Member("m_isSurrender", m_isSurrender)
      .Member("m_isSurvival", m_isSurvival);
}

void WinLoseCmd::Apply(CombatState& state) {
  bool statistics = m_isStatistic;
  {
    CurrentGameLock hold;
    if (const LGameBase* game = GetCurrentGame(); game != nullptr && (game->m_ruleFlags & kRuleForceStatistics) != 0)
      statistics = true;
  }
  state.EndGame(m_combatantID, m_isVictory, statistics, m_isSurrender, m_isSurvival, m_delaySeconds);
  if (GameClient* client = GetCurrentGameClient(); client != nullptr && client->GetPhase() == GameClient::kPhaseRunning)
    client->SetState(GameClient::kPhaseOutcome);
}

}  // namespace logic::cmd::control
