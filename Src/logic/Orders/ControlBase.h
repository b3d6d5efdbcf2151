#pragma once
// logic::cmd::control::ControlBase: the base of the player's control commands. A command is built
// by its sender, archived, stamped with a game time by the server and run on every client at that
// time, as the one-shot evaluation logic::eval::Executer<ControlBase> (factory key
// "Executer_ControlBase"), against the one combat state.
// Before relaying an order the game server asks the decoded command whether its sender may give
// it (IsAdmittedFrom); the base admits only the host, and each family that players may send adds
// its own rule built from the shared checks of ControlSender.
// Rules: Apply uses only the command's members and the combat state, so every client computes the
// same result; logic thread only.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Core/Command.h"
#include "logic/Core/Executer.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Text/kvVariant.h"

namespace logic {
class Layout;
class Shape;
}  // namespace logic

namespace logic::cmd::control {

// Who sent an order, as the game server knows it: the client slot bound to the session the packet
// arrived through, never an id written inside the order.
struct ControlSender {
  // How far outside the battlefield's extents a point of an order may lie, in map units (arrival
  // directions and formations reach a little past the edge).
  static constexpr float kMapMargin = 1000.0f;

  int32_t clientID = -1;
  // The combatants the sender's slot commands: its player's and the computer combatants it runs.
  std::vector<int32_t> combatants;
  // True for the host's own client (its slot is bound through "local://").
  bool host = false;
  // True while the sender's client has not yet reported itself ready for the start of a new
  // battle: the start scripts of its sides place their armies then.
  bool settingUp = false;
  // This process's battle, for ownership look-ups; null while there is none.
  const CombatState* battle = nullptr;

  bool Commands(int32_t combatantID) const;
  // Every listed id that names a company of the battle names one of a combatant the sender
  // commands. An id naming no company passes only below the battle's next company id (a company
  // destroyed since the order was given); an id not yet handed out, or any id while there is no
  // battle, is refused.
  bool CommandsCompanies(std::span<const int32_t> companyIDs) const;
  // The point is finite and lies inside the battlefield widened by kMapMargin on every side. With
  // no battle or no map loaded only finiteness is checked.
  bool InsideBattlefield(float x, float y) const;
  // The shape's anchor lies inside and all its values (direction, size, scale) are finite.
  bool InsideBattlefield(const Shape& shape) const;
  // The layout's reference lies inside, its angle is finite and every shape passes.
  bool InsideBattlefield(const Layout& layout) const;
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
  // For an order IsAdmittedFrom refuses: what it is when the game expects that sender to send it
  // (the server then notes the refusal as a message, not an error), or null for a refusal that is
  // an error. The base expects no refusal.
  virtual const char16_t* ExpectedRefusal(const ControlSender& /*sender*/) const { return nullptr; }
  // Takes a named parameter; no command takes any: the value is dropped and the answer is false.
  virtual bool SetParameter(uint32_t key, kv::variant value);
  // A new command of the same class with its constructor values (not a copy of this one); null
  // for a class that cannot be made afresh.
  virtual std::unique_ptr<ControlBase> CreateNew() const { return nullptr; }
  // What the evaluation queue runs: Apply with the same state.
  void Run(CombatState& state) { Apply(state); }

  bool IsProlonged() const { return m_prolonged; }
  void SetProlonged(bool prolonged) { m_prolonged = prolonged; }

 protected:
  // Queue the order behind the group's current ones instead of replacing them (saved).
  bool m_prolonged = false;
};

// The class name the command is registered under (its type name), for the log; "?" for none.
kv::kvString ControlClassName(const ControlBase& command);

}  // namespace logic::cmd::control

template <>
inline constexpr const char* logic::eval::kExecuterTypeName<logic::cmd::control::ControlBase> =
    "class logic::eval::Executer<class logic::cmd::control::ControlBase>";
