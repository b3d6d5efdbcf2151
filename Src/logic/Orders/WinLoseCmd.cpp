/*
 * Archives the command that ends the battle, judges which senders may give it, and applies it by
 * clearing the pause, ending the combat state and then moving the client on.
 */
#include "logic/Orders/WinLoseCmd.h"

#include "app/Hooks/PauseRequests.h"
#include "logic/Game/LGameBase.h"
#include "logic/Lockstep/GameClient.h"

namespace logic::cmd::control {

void WinLoseCmd::Serialize(kv::Archive& ar) {
  // Fields carry no names, so position alone identifies them: reordering or inserting one misreads
  // existing records.
  ar.BaseClass<ControlBase>(*this)
      .Unnamed(m_isVictory)
      .Unnamed(m_combatantID)
      .Unnamed(m_isStatistic)
      .Unnamed(m_delaySeconds)
      .Unnamed(m_isSurrender)
      .Unnamed(m_isSurvival);
}

bool WinLoseCmd::IsAdmittedFrom(const ControlSender& sender) const {
  if (sender.host) return true;
  return sender.Commands(m_combatantID) && m_isSurrender && !m_isVictory && !m_isStatistic && !m_isSurvival &&
         m_delaySeconds == 0.0f;
}

const char16_t* WinLoseCmd::ExpectedRefusal(const ControlSender& sender) const {
  // Null means the refusal is not an expected one; the host gets it too, since IsAdmittedFrom
  // admits it before any other test.
  if (sender.host || !sender.Commands(m_combatantID)) return nullptr;
  return u"declared its own side's outcome, which the host's copy decides";
}

void WinLoseCmd::Apply(CombatState& state) {
  // The end of the battle is never shown under a pause.
  if (app::PauseRequests::IsPaused()) app::PauseRequests::ClearRequests();
  bool statistics = m_isStatistic;
  {
    // The lock covers only the reading of the game's rule flags; the block closes before EndGame
    // runs.
    CurrentGameLock hold;
    if (const LGameBase* game = GetCurrentGame(); game != nullptr && (game->m_ruleFlags & kRuleForceStatistics) != 0)
      statistics = true;
  }
  state.EndGame(m_combatantID, m_isVictory, statistics, m_isSurrender, m_isSurvival, m_delaySeconds);
  // Only a running client moves on, so a second command leaves one already in Outcome alone.
  if (GameClient* client = GetCurrentGameClient(); client != nullptr && client->GetPhase() == ClientPhase::Running)
    client->SetState(ClientPhase::Outcome);
}

}  // namespace logic::cmd::control
