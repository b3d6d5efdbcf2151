#pragma once
// The control commands that act on a battle without giving orders: chat and console lines,
// destroying companies, their immortality and whether the player controls them, handing
// companies and control points to another combatant, and prototype modifiers and upgrades. All
// ignore the base's m_prolonged. Each archives its base part first, then its members without
// names in the order its Serialize lists (not always the declaration order).
// Senders: the computer player's script functions and the mission HUD (DestroyCompanies); no
// part of the program builds a ChatMessage or a ConsoleCommand, they only arrive as received or
// stored commands.
// Who may send them: DestroyCompanies from a player's slot for the companies of its own
// combatants; all others only from the host (the base's rule).
// Rules: logic thread only; Apply skips ids that name nothing and never fails.
#include <cstdint>
#include <memory>
#include <vector>

#include "logic/Orders/ControlBase.h"
#include "zorez/Text/kvString.h"

namespace logic::cmd::control {

// "ChatMessage": posts its text as a scenario event of type 14 (the tracker keeps the last eight).
// It names its own sender and carries any text, so only the host may send one.
class ChatMessage : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::ChatMessage";
  // m_text, m_combatantID.
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;

  kv::kvString m_text;
  int32_t m_combatantID = -2;
};

// "ConsoleCommand": carries a console line and has no effect: its text never reaches a console.
class ConsoleCommand : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::ConsoleCommand";
  // m_command.
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;
  std::unique_ptr<ControlBase> CreateNew() const override { return std::make_unique<ConsoleCommand>(); }

  kv::kvString m_command;
};

// "DestroyCompanies": kills every unit of the companies by forced damage, immortal ones and those
// in fortifications or transports too; with m_disappear they vanish without dead bodies.
class DestroyCompanies : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::DestroyCompanies";
  // m_companies, m_disappear.
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;
  // The host, or a slot that commands the owners of all the companies.
  bool IsAdmittedFrom(const ControlSender& sender) const override;
  std::unique_ptr<ControlBase> CreateNew() const override { return std::make_unique<DestroyCompanies>(); }

  std::vector<int32_t> m_companies;
  bool m_disappear = false;
};

// "Immortality": sets (m_immortal) or clears the companies' immortal state bit.
class Immortality : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::Immortality";
  // m_companies, m_immortal.
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;
  std::unique_ptr<ControlBase> CreateNew() const override { return std::make_unique<Immortality>(); }

  std::vector<int32_t> m_companies;
  bool m_immortal = false;
};

// "TakeControl": returns the companies to the player (m_takeControl) or withdraws them.
class TakeControl : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::TakeControl";
  // m_companies, m_takeControl.
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;
  std::unique_ptr<ControlBase> CreateNew() const override { return std::make_unique<TakeControl>(); }

  bool m_takeControl = false;
  std::vector<int32_t> m_companies;
};

// "ChangeCombatant": hands the companies, with those they carry, to the combatant in new groups.
class ChangeCombatant : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::ChangeCombatant";
  // m_companies, m_combatantID.
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;
  std::unique_ptr<ControlBase> CreateNew() const override { return std::make_unique<ChangeCombatant>(); }

  std::vector<int32_t> m_companies;
  int32_t m_combatantID = -1;
};

// "ChangeCPCombatant": gives the control point to the combatant (-1: nobody).
class ChangeCPCombatant : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::ChangeCPCombatant";
  // m_controlPointID, m_combatantID.
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;

  int32_t m_controlPointID = -1;
  int32_t m_combatantID = -1;
};

// "ApplyModifier": applies (m_apply) or reverts the named modifier on every unit of the company.
class ApplyModifier : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::ApplyModifier";
  // m_companyID, m_apply, m_modifierName.
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;
  std::unique_ptr<ControlBase> CreateNew() const override { return std::make_unique<ApplyModifier>(); }

  bool m_apply = true;
  kv::kvString m_modifierName;
  int32_t m_companyID = -1;
};

// "Upgrade": adds an upgrade to the combatant's list, or (m_applyAll) applies every combatant's
// upgrades again.
class Upgrade : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::Upgrade";
  // m_combatantID, m_applyAll, m_upgradeName.
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;
  std::unique_ptr<ControlBase> CreateNew() const override { return std::make_unique<Upgrade>(); }

  bool m_applyAll = false;
  kv::kvString m_upgradeName;
  int32_t m_combatantID = -1;
};

// "Modifier": adds a modifier to the combatant's script modifiers.
class Modifier : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::Modifier";
  // m_combatantID, m_modifierName.
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;
  std::unique_ptr<ControlBase> CreateNew() const override { return std::make_unique<Modifier>(); }

  kv::kvString m_modifierName;
  int32_t m_combatantID = -1;
};

}  // namespace logic::cmd::control
