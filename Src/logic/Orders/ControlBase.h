#pragma once
// logic::cmd::control::ControlBase: the base of the player's control commands. A command is built
// by its sender, archived, stamped with a game time by the server and run on every client at that
// time, as the one-shot evaluation logic::eval::Executer<ControlBase> (factory key
// "Executer_ControlBase"), against the one combat state.
// Rules: Apply uses only the command's members and the combat state, so every client computes the
// same result; logic thread only.
#include <cstdint>
#include <vector>

#include "logic/Combat/Command.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Executer.h"
#include "zorez/Archive/Archive.h"

namespace logic::cmd::control {

// Who sent an order, as the game server knows it: the client slot bound to the session the packet
// arrived through, never an id written inside the order.
struct ControlSender {
  int32_t clientID = -1;
  // The combatants the sender's slot commands: its player's and the computer combatants it runs.
  std::vector<int32_t> combatants;
  // True for the host's own client (its slot is bound through "local://").
  bool host = false;
  // This process's battle, for ownership look-ups; null while there is none.
  const CombatState* battle = nullptr;

  bool Commands(int32_t combatantID) const;
};

class ControlBase : public Command<CombatState> {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::ControlBase";

  // The base part "BaseClass<ControlBase>(*this)": "m_prolonged".
  void Serialize(kv::Archive& ar) override;
  // The command's effect on the battle.
  void Apply(CombatState& state) override = 0;
  // Whether the server relays this order from the sender. The base admits only the host: developer,
  // console and cheat commands and every class without a rule of its own.
  virtual bool IsAdmittedFrom(const ControlSender& sender) const { return sender.host; }
  // What the evaluation queue runs: Apply with the same state.
  void Run(CombatState& state) { Apply(state); }

  bool IsProlonged() const { return m_prolonged; }
  void SetProlonged(bool prolonged) { m_prolonged = prolonged; }

 protected:
  // Queue the order behind the group's current ones instead of replacing them (saved).
  bool m_prolonged = false;
};

}  // namespace logic::cmd::control

template <>
inline constexpr const char* logic::eval::kExecuterTypeName<logic::cmd::control::ControlBase> =
    "class logic::eval::Executer<class logic::cmd::control::ControlBase>";
