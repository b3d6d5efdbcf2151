#pragma once
// logic::cmd::control::WinLoseCmd ("WinLoseCmd"): ends the battle with a victory or a defeat of a
// combatant. Applied at its game time it drops the pause overlay's requests, calls
// CombatState::EndGame with its own values (the statistics flag forced on under the game mode's
// rule bit 0x200) and moves a running game client to its outcome phase. The battle ends once: a
// later command changes nothing in the battle.
// Senders: mission scripts ("Victory", "Defeat", "Win", "Lose", "StopSurvivalGame"), the in-game
// menu's surrender and the console's "game win|lose".
// Rules: logic thread only; archived after the base part, without names, as m_isVictory,
// m_combatantID, m_isStatistic, m_delaySeconds, m_isSurrender, m_isSurvival.
#include <cstdint>
#include <memory>

#include "logic/Orders/ControlBase.h"

namespace logic::cmd::control {

class WinLoseCmd : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::WinLoseCmd";

  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;
  // From a player's slot only its own surrender as the in-game menu sends it: a combatant the slot
  // commands, defeat, surrender, no statistics flag, no survival, no delay. Every other outcome (a
  // victory, a mission script's outcome, the survival stop, the console's) only from the host,
  // where the mission scripts and the console run.
  bool IsAdmittedFrom(const ControlSender& sender) const override;
  // Every copy runs the mission script of its own side, so a player's copy declares its side's
  // outcome too: expected of a player's slot for a combatant it commands (the host's copy decides
  // the outcome); for any other combatant the refusal is an error.
  const char16_t* ExpectedRefusal(const ControlSender& sender) const override;
  std::unique_ptr<ControlBase> CreateNew() const override { return std::make_unique<WinLoseCmd>(); }

  bool m_isVictory = false;
  bool m_isStatistic = false;
  bool m_isSurrender = false;
  bool m_isSurvival = false;
  int32_t m_combatantID = -1;
  float m_delaySeconds = 0.0f;  // seconds before the end dialogs show
};

}  // namespace logic::cmd::control
