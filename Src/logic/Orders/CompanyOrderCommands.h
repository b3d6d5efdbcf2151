#pragma once
// The company order commands: how the player's order tools and the computer opponent give orders
// to companies. Each Apply filters its company list, finds (or makes) the one group that holds
// exactly those companies and their transport partners (CombatState::GetGroupForCompanies) and
// pushes one order into its queue: prolonged commands queue it behind the current orders, the
// others replace them. Idle holds or releases every group of a combatant, ModifyPosition puts one
// company somewhere at once, ChangeLayout does nothing.
// Every class is archived after its base part ("BaseClass<ControlBase>(*this)") positionally, in
// the order its Serialize lists; saved games, replays and the wire rely on these orders.
// Senders: a remote slot may name only companies its combatants command (targets and
// fortification ids are free); every float must be finite and every point, shape and layout lie
// on the battlefield; a move carries at most the battle rules' waypoint cap. Idle,
// ModifyPosition and ChangeLayout come only from the host.
// Rules: Apply runs on the logic thread and uses nothing but the command and the combat state; it
// may rewrite the command's own lists and layout.
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "logic/Core/PointT.h"
#include "logic/Core/Position.h"
#include "logic/Orders/ControlBase.h"
#include "logic/Orders/Layout.h"
#include "zorez/Text/kvString.h"

namespace logic::order {
class OrderBase;
}  // namespace logic::order

namespace logic::cmd::control {

using CompanyList = std::list<int32_t>;

// The shared part of the commands that act on a list of companies.
class CompanyCommand : public ControlBase {
 public:
  // Admitted when every listed company is the sender's (or the host sends).
  bool IsAdmittedFrom(const ControlSender& sender) const override;

  CompanyList m_companies;  // in the sender's order

 protected:
  // Removes ids that name no company or whose company `keep` refuses.
  template <class Keep>
  void prune(const CombatState& state, Keep keep);
  // The group of m_companies (rewritten to the grouped selection); null when there is none.
  Group* group(CombatState& state);
  // Gives the order the group's current formation in both layouts and m_prolonged, then pushes it.
  void pushWithCurrentFormation(Group& group, std::unique_ptr<order::OrderBase> order) const;
};

// Move the companies to the shapes of m_layout. "m_companies", "m_bIgnoreEnemies", "m_layout",
// "m_waypoints", "m_sTempShape", "m_fSpeedLimit", "m_bIgnoreCommonSpeed".
class MoveCompaniesToPoint : public CompanyCommand {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::MoveCompaniesToPoint";
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;
  bool IsAdmittedFrom(const ControlSender& sender) const override;
  std::unique_ptr<ControlBase> CreateNew() const override { return std::make_unique<MoveCompaniesToPoint>(); }

  Layout m_layout;
  bool m_bIgnoreEnemies = false;
  std::list<common::PointT<float>> m_waypoints;
  kv::kvString m_sTempShape;
  float m_fSpeedLimit = 3.4028235e38f;  // none
  bool m_bIgnoreCommonSpeed = false;
};

// Turn the companies to m_fDirection. "m_companies", "m_fDirection".
class RotateCompanies : public CompanyCommand {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::RotateCompanies";
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;
  bool IsAdmittedFrom(const ControlSender& sender) const override;
  std::unique_ptr<ControlBase> CreateNew() const override { return std::make_unique<RotateCompanies>(); }

  float m_fDirection = 0.0f;
};

// Does nothing; only the factory makes it. "m_companies", "m_nLayout". Host only.
class ChangeLayout : public CompanyCommand {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::ChangeLayout";
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState&) override {}
  bool IsAdmittedFrom(const ControlSender& sender) const override { return sender.host; }
  std::unique_ptr<ControlBase> CreateNew() const override { return std::make_unique<ChangeLayout>(); }

  int32_t m_nLayout = -1;
};

// Stop. "m_companies".
class CancelAllOrders : public CompanyCommand {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::CancelAllOrders";
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;
  std::unique_ptr<ControlBase> CreateNew() const override { return std::make_unique<CancelAllOrders>(); }
};

// Attack the enemy companies of m_enemies. "m_companies", "m_enemies", "m_bIgnoreEnemies",
// "m_bLeaveFortification", "m_bIgnoreCommonSpeed".
class AttackEnemy : public CompanyCommand {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::AttackEnemy";
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;
  std::unique_ptr<ControlBase> CreateNew() const override { return std::make_unique<AttackEnemy>(); }

  CompanyList m_enemies;
  bool m_bIgnoreCommonSpeed = false;
  bool m_bIgnoreEnemies = false;
  bool m_bLeaveFortification = false;
};

// Fire at m_point. "m_companies", "m_point".
class AttackGround : public CompanyCommand {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::AttackGround";
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;
  bool IsAdmittedFrom(const ControlSender& sender) const override;
  std::unique_ptr<ControlBase> CreateNew() const override { return std::make_unique<AttackGround>(); }

  common::PointT<float> m_point{-10000.0f, -10000.0f};
};

// Occupy fortification m_nFortID, else the one nearest m_point. "m_companies", "m_point",
// "m_nFortID", "m_bIgnoreEnemies".
class FortificationOccupy : public CompanyCommand {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::FortificationOccupy";
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;
  bool IsAdmittedFrom(const ControlSender& sender) const override;
  std::unique_ptr<ControlBase> CreateNew() const override { return std::make_unique<FortificationOccupy>(); }

  common::PointT<float> m_point{-10000.0f, -10000.0f};
  int32_t m_nFortID = -1;
  bool m_bIgnoreEnemies = false;
};

// Leave the fortification into m_layout. "m_companies", "m_layout".
class FortificationLeave : public CompanyCommand {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::FortificationLeave";
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;
  bool IsAdmittedFrom(const ControlSender& sender) const override;
  std::unique_ptr<ControlBase> CreateNew() const override { return std::make_unique<FortificationLeave>(); }

  Layout m_layout;
};

// Board transports. "m_companies".
class TransportLoading : public CompanyCommand {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::TransportLoading";
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;
  std::unique_ptr<ControlBase> CreateNew() const override { return std::make_unique<TransportLoading>(); }
};

// Get off the transports into m_layout. "m_companies", "m_layout".
class TransportUnloading : public CompanyCommand {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::TransportUnloading";
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;
  bool IsAdmittedFrom(const ControlSender& sender) const override;
  std::unique_ptr<ControlBase> CreateNew() const override { return std::make_unique<TransportUnloading>(); }

  Layout m_layout;
};

// Switch anti-aircraft mode on or off. "m_companies", "m_bEnable".
class ChangeAntiaircraftMode : public CompanyCommand {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::ChangeAntiaircraftMode";
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;
  std::unique_ptr<ControlBase> CreateNew() const override { return std::make_unique<ChangeAntiaircraftMode>(); }

  bool m_bEnable = false;
};

// Hold every group of a combatant in front of its orders, or release the hold. "m_combatantID",
// "m_bRelease". Host only: it freezes any combatant.
class Idle : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::Idle";
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;
  std::unique_ptr<ControlBase> CreateNew() const override { return std::make_unique<Idle>(); }

  int32_t m_combatantID = -1;
  bool m_bRelease = false;
};

// Put a company's units at once into its creation formation at m_position. "m_companyID",
// "m_position". Host only: it moves units without a path.
class ModifyPosition : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::ModifyPosition";
  void Serialize(kv::Archive& ar) override;
  void Apply(CombatState& state) override;
  std::unique_ptr<ControlBase> CreateNew() const override { return std::make_unique<ModifyPosition>(); }

  int32_t m_companyID = -1;
  Position m_position;
};

}  // namespace logic::cmd::control
