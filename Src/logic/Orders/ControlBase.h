#pragma once
// logic::cmd::control::ControlBase: the base of the player's control commands. A command is built
// by its sender, archived, stamped with a game time by the server and run on every client at that
// time, as the one-shot evaluation logic::eval::Executer<ControlBase> (factory key
// "Executer_ControlBase"), against the one combat state.
// Rules: Apply uses only the command's members and the combat state, so every client computes the
// same result; logic thread only.
#include "logic/Combat/Command.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Executer.h"
#include "zorez/Archive/Archive.h"

namespace logic::cmd::control {

class ControlBase : public Command<CombatState> {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::ControlBase";

  // The base part "BaseClass<ControlBase>(*this)": "m_prolonged".
  void Serialize(kv::Archive& ar) override;
  // The command's effect on the battle.
  void Apply(CombatState& state) override = 0;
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
