#pragma once
// The mission script's control commands on objectives, timers, money, alerts, medals, the mission
// rating, the end of the game and blasts. The script helper builds one, the game client sends it,
// the server stamps it and every client applies it at that game time, so every client and every
// replay sees the same mission change at the same moment.
// Each archives "BaseClass" (the ControlBase part), then its members in the order declared here,
// without names. None overrides IsAdmittedFrom: mission scripts run on the host only, so the server
// relays these from the host alone and drops (and logs) a remote client's.
// Rules: logic thread only; Apply uses only the members and the battle. A loaded float that is not
// finite reads 0.
#include <cstdint>
#include <memory>

#include "logic/Core/PointT.h"
#include "logic/Orders/ControlBase.h"
#include "zorez/Text/kvString.h"

namespace logic::cmd::control {

// Changes an objective's state (events, control point marks); an unknown objective changes nothing.
class ChangeObjectiveCmd : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::ChangeObjectiveCmd";
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;

  int32_t m_objectiveID = 0;
  int32_t m_state = 0;
};

// Removes the alerts shown to a combatant.
class HideAlertsCmd : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::HideAlertsCmd";
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;

  int32_t m_combatantID = 0;
};

// Shows or hides a control point.
class ShowControlPointCmd : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::ShowControlPointCmd";
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;

  int32_t m_pointID = 0;
  bool m_show = false;
};

// Enables or disables a reinforcement point of a combatant's side (-2: of every side).
class EnableReinforcementPointCmd : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::EnableReinforcementPointCmd";
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;

  int32_t m_pointID = 0;
  int32_t m_combatantID = 0;
  bool m_enable = false;
};

// Stops an objective's timer: -1 and no function.
class StopTimer : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::StopTimer";
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;

  int32_t m_objectiveID = 0;
};

// Pauses or resumes an objective's timer.
class PauseTimer : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::PauseTimer";
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;

  int32_t m_objectiveID = 0;
  bool m_paused = false;
};

// Starts an objective's timer of m_seconds, calling the script function m_function at expiry.
class SetTimer : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::SetTimer";
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;

  int32_t m_objectiveID = 0;
  float m_seconds = 0.0f;
  kv::kvString m_function;
};

// A control point's income per second.
class SetMoneyPerSecond : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::SetMoneyPerSecond";
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;

  int32_t m_pointID = 0;
  float m_income = 0.0f;
};

// The most money a control point gives.
class SetMaxMoneyForCP : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::SetMaxMoneyForCP";
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;

  int32_t m_pointID = 0;
  float m_cap = 0.0f;
};

// Adds money to a combatant (-2: to every combatant); an unknown combatant changes nothing.
class GiveMoney : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::GiveMoney";
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;

  int32_t m_amount = 0;
  int32_t m_combatantID = 0;
};

// Posts an alert (scenario event of kind 11) for a combatant (-2: every combatant).
class ShowAlertCmd : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::ShowAlertCmd";
  // What ShowAlert gives an alert without a time of its own, in seconds.
  static constexpr float kDefaultShowTime = 10.0f;
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;

  kv::kvString m_text;  // localisation key
  int32_t m_kind = 0;   // 0 good, 1 neutral, 2 bad
  int32_t m_combatantID = 0;
  float m_showTime = 0.0f;  // seconds
};

// Stores the mission rating, unchecked.
class SetMissionRating : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::SetMissionRating";
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;

  int32_t m_rating = 0;
};

// Records a medal given in this mission.
class GiveMedal : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::GiveMedal";
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;

  kv::kvString m_medal;
};

// Runs the tracker's end-of-game step; the three members travel but Apply reads none of them.
class EndGame : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::EndGame";
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;

  float m_value = 0.0f;
  int32_t m_number = 0;
  bool m_flag = false;
};

// Ends a skipped scripted scene on the display.
class EndMobTime : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::EndMobTime";
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;
};

// An explosion of a weapon at a point, now: one shot of no attacker that lands at once. A name
// that names no weapon prototype makes no shot.
class AddBlastCmd : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::AddBlastCmd";
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;

  common::PointT<float> m_position;
  kv::kvString m_weapon;  // weapon prototype name
};

}  // namespace logic::cmd::control
