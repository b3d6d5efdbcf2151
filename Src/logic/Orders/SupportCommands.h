#pragma once
// The control commands that call in off-map support:
// - ArtillerySupport ("ArtillerySupport"): a barrage of the support weapon's burst on a point,
//   each shell a shot record due after the weapon's pre-fire time and a drawn delay, landing
//   within its range of the point.
// - Airstrike ("Airstrike"): an aircraft company with its group and an air-strike order.
// - Parashute ("Parashute"): a transport aircraft with the two paratroop delivery orders; the
//   paratroop company itself is made by the second of them.
// Each has a bought form that the reinforcement panel sends (BuyArtillerySupport, BuyAirstrike,
// BuyParashute): it pays through the scenario tracker first and runs the support only when the
// tracker took the price (or a free reinforcement). The unpaid forms are the computer player's
// script functions: only the host sends them.
// Rules: logic thread only, inside the evaluation step. A support for nobody changes nothing.
#include <cstdint>
#include <memory>

#include "logic/Core/PointT.h"
#include "logic/Core/Position.h"
#include "logic/Orders/ControlBase.h"
#include "zorez/Text/kvString.h"

namespace logic::cmd::control {

class ArtillerySupport : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::ArtillerySupport";
  // How long before a shell lands its far-off firing is heard (ms).
  static constexpr int32_t kSoundLead = 5000;

  // After the base part: m_point, m_combatantID, m_sPrototypeName.
  void Serialize(kv::Archive& ar) override;
  // The barrage, its shells' sounds and the support marker; without a usable weapon it logs
  // "ArtillerySupport: Invalid weapon..." and does nothing else.
  void Apply(CombatState& state) override;
  std::unique_ptr<ControlBase> CreateNew() const override { return std::make_unique<ArtillerySupport>(); }

  common::PointT<float> m_point{0.0f, 0.0f};  // the target
  int32_t m_combatantID = -1;     // who calls it
  kv::kvString m_sPrototypeName;  // the support's company prototype
};

class BuyArtillerySupport : public ArtillerySupport {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::BuyArtillerySupport";
  // The ArtillerySupport part as a base-class node, then m_bFree.
  void Serialize(kv::Archive& ar) override;
  // Pays, then the barrage; nothing when the tracker refuses.
  void Apply(CombatState& state) override;
  // From a remote slot only for its own combatant, on a point inside the battlefield.
  bool IsAdmittedFrom(const ControlSender& sender) const override;
  std::unique_ptr<ControlBase> CreateNew() const override { return std::make_unique<BuyArtillerySupport>(); }

  bool m_bFree = false;  // pays with a free reinforcement
};

class Airstrike : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::Airstrike";

  // After the base part: m_point, m_fReserved, m_combatantID, m_nUnitCount, m_nAttackTime,
  // m_companyID, m_sPrototypeName, m_bRandomTrajectory. A unit count above
  // BattleRules::m_nMaxCompanyUnits fails the read.
  void Serialize(kv::Archive& ar) override;
  // Creates the aircraft company, its group and its air-strike order; nothing for a combatant that
  // does not exist or a company prototype the store does not know.
  void Apply(CombatState& state) override;
  std::unique_ptr<ControlBase> CreateNew() const override { return std::make_unique<Airstrike>(); }

  float m_fReserved = 0.0f;  // carried, never read
  int32_t m_combatantID = -1;
  int32_t m_companyID = -1;   // the id asked for; -1: the next free one
  int32_t m_nUnitCount = 0;   // below 1: the prototype's units_count
  common::PointT<float> m_point{0.0f, 0.0f};  // the target
  kv::kvString m_sPrototypeName;  // the aircraft company prototype
  int32_t m_nAttackTime = 1000000;  // game ms, for the order
  bool m_bRandomTrajectory = false;
};

class BuyAirstrike : public Airstrike {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::BuyAirstrike";
  // The Airstrike part as a base-class node, then m_bFree.
  void Serialize(kv::Archive& ar) override;
  // Pays, then the air strike; nothing when the tracker refuses.
  void Apply(CombatState& state) override;
  // From a remote slot only as the panel sends it: its own combatant, m_companyID -1, m_nUnitCount
  // below 1 and a target inside the battlefield.
  bool IsAdmittedFrom(const ControlSender& sender) const override;
  std::unique_ptr<ControlBase> CreateNew() const override { return std::make_unique<BuyAirstrike>(); }

  bool m_bFree = false;
};

class Parashute : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::Parashute";
  // The company prototype of the transport aircraft.
  static constexpr const char16_t* kAircraftPrototype = u"A_A.C47Skytrain";

  // After the base part: m_combatantID, m_position, m_sPrototypeName, m_companyID,
  // m_nTimeToDeliver, m_bRandomTrajectory.
  void Serialize(kv::Archive& ar) override;
  // Creates the transport aircraft, its group and the two delivery orders; nothing for a
  // combatant that does not exist or an aircraft prototype the store does not know.
  void Apply(CombatState& state) override;
  std::unique_ptr<ControlBase> CreateNew() const override { return std::make_unique<Parashute>(); }

  int32_t m_combatantID = -1;
  int32_t m_companyID = -1;  // the id asked for the paratroop company
  Position m_position{-10000.0f, -10000.0f, 0.0f};  // the drop point and the approach (radians)
  kv::kvString m_sPrototypeName{u"I_G.Mixed"};     // the paratroop company prototype
  int32_t m_nTimeToDeliver = 1000000;  // game ms, for the first delivery order
  bool m_bRandomTrajectory = false;
};

class BuyParashute : public Parashute {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::BuyParashute";
  // The Parashute part as a base-class node, then m_bFree.
  void Serialize(kv::Archive& ar) override;
  // Pays, then the drop; nothing when the tracker refuses.
  void Apply(CombatState& state) override;
  // From a remote slot only as the panel sends it: its own combatant, m_companyID -1 and a drop
  // position inside the battlefield.
  bool IsAdmittedFrom(const ControlSender& sender) const override;
  std::unique_ptr<ControlBase> CreateNew() const override { return std::make_unique<BuyParashute>(); }

  bool m_bFree = false;
};

}  // namespace logic::cmd::control
