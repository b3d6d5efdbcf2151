#pragma once
// The mission script's control commands on reinforcements: support directions and reload times
// per combatant, race and catalogue entry, free purchases, the manual availability switch and new
// reinforcement points. They travel and apply as the other mission commands do
// (logic/Scenario/Script/MissionCommands.h): "BaseClass", then the members in the order declared
// here, without names; from the host only. Reload times are int32 milliseconds (the script's
// seconds x 1000, truncated), directions int32 degrees.
// Rules: logic thread only. A loaded position that is not finite reads (0, 0).
#include <cstdint>

#include "logic/Core/PointT.h"
#include "logic/Orders/ControlBase.h"
#include "zorez/Text/kvString.h"

namespace logic::cmd::control {

// The aviation (or artillery) direction and reload time of one combatant.
class SetCombatantDirectionAndReloadTime : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::SetCombatantDirectionAndReloadTime";
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;

  bool m_aviation = false;
  int32_t m_combatantID = 0;
  int32_t m_reloadTime = 0;  // ms
  int32_t m_direction = 0;   // degrees
};

// The aviation (or artillery) direction and reload time of every combatant of a race.
class SetRaceDirectionAndReloadTime : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::SetRaceDirectionAndReloadTime";
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;

  bool m_aviation = false;
  kv::kvString m_race;
  int32_t m_reloadTime = 0;  // ms
  int32_t m_direction = 0;   // degrees
};

// The direction a combatant's support of one catalogue entry arrives from.
class SetReinforcementDirection : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::SetReinforcementDirection";
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;

  kv::kvString m_prototype;  // company prototype name
  int32_t m_direction = 0;   // degrees
  int32_t m_combatantID = 0;
};

// The reload time of a combatant's support of one catalogue entry.
class SetReinforcementReloadTime : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::SetReinforcementReloadTime";
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;

  kv::kvString m_prototype;
  int32_t m_reloadTime = 0;  // ms
  int32_t m_combatantID = 0;
};

// The free purchases of an entry left to a combatant's team.
class AddFreeReinforcementCmd : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::AddFreeReinforcementCmd";
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;

  kv::kvString m_prototype;
  int32_t m_count = 0;
  int32_t m_combatantID = 0;
};

// No free purchases of an entry left to a combatant's team.
class RemoveFreeReinforcementCmd : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::RemoveFreeReinforcementCmd";
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;

  kv::kvString m_prototype;
  int32_t m_combatantID = 0;
};

// The manual availability of an entry for a combatant's team: > 0 always, < 0 never, 0 by its
// control points.
class ManualControlReinforcementCmd : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::ManualControlReinforcementCmd";
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;

  kv::kvString m_prototype;
  int32_t m_state = 0;
  int32_t m_combatantID = 0;
};

// A new enabled reinforcement point of a combatant's side.
class CreateReinforcementPointCmd : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::CreateReinforcementPointCmd";
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;

  int32_t m_combatantID = 0;
  int32_t m_pointID = 0;
  common::PointT<float> m_position;
};

}  // namespace logic::cmd::control
