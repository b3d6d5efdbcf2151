#pragma once
// The task-force kinds of the tactics layer that the order rules create, each with the parameters
// the rules give it from the order: the movement kinds (Movement, Default, Rotate, and the attack
// kinds built on Movement), the activity kinds (CancelActivity, Idle, NeutralBehaviour), attack on
// ground, anti-aircraft fire, air strike and the paratroop kinds. EnemyOwner is the enemy list
// that the attack and fortification kinds share.
// Their squads, steps and saved forms come with the tactics subsystem; until then each holds its
// parameters and its companies, and answers isSameType for the merge of a group's plan.
// Rules: logic thread only. Companies, units and weapons are named by id or by reference into the
// prototype store, never owned.
#include <cstdint>
#include <list>
#include <map>
#include <memory>

#include "logic/AI/PointT.h"
#include "logic/Combat/CombatStateAccessor.h"
#include "logic/Orders/Layout.h"
#include "logic/Tactics/AirstrikeTaskForce.h"
#include "logic/Tactics/ParashuteTaskForces.h"
#include "logic/Tactics/TaskForce.h"
#include "zorez/Text/kvString.h"

namespace logic {
class Company;
class Unit;
class UnitWeaponInfo;
}  // namespace logic

namespace logic::taskforce {

using MapPoint2 = common::PointT<float>;

// The enemy companies of a task force, in the order they were added, each once.
class EnemyOwner : public CombatStateAccessor {
 public:
  virtual ~EnemyOwner() = default;
  // Adds the company once; for an infantry company whose units occupy a fortification, also that
  // fortification's own company.
  void addEnemyCompany(int32_t companyID);

  std::list<int32_t> m_EnemyCompanies;

 private:
  void addOnce(int32_t companyID);
};

// The movement kinds: the formation to reach and whether enemies on the way are ignored.
class MovementBase : public TaskForce {
 public:
  Layout m_Destination;
  bool m_bIgnoreEnemies = false;
};

// Move to the destination through the intermediate points.
class Movement : public MovementBase {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::Movement";
  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<Movement>(); }
  // The largest float: no speed limit.
  static constexpr float kNoSpeedLimit = 3.4028235e38f;
  // Same class and equal m_bPreferBackward, m_sTempShape, m_nForcedMoverFlags, m_bIgnoreEnemies,
  // as many intermediate points each within 0.025 (|dx| + |dy|), and equal destinations. The
  // speed limit and m_bIgnoreCommonSpeed are not compared.
  bool isSameType(const TaskForce* other) const override;
  void setTempShape(const kv::kvString& name) { m_sTempShape = name; }

  float m_fSpeedLimit = kNoSpeedLimit;
  bool m_bPreferBackward = true;
  kv::kvString m_sTempShape;  // a formation shape name for the movers; empty: none
  std::list<MapPoint2> m_IntermediatePoints;
  int32_t m_nForcedMoverFlags = 0;
  bool m_bIgnoreCommonSpeed = false;
};

// Hold the places of the destination.
class Default : public MovementBase {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::Default";
  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<Default>(); }
};

// Turn every unit in place to m_fDirection.
class Rotate : public MovementBase {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::Rotate";
  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<Rotate>(); }
  float m_fDirection = 0.0f;  // radians
};

// Attack the enemy companies, placed around m_ptAttack, each company firing m_CompanyWeapon.
class Attack : public Movement, public EnemyOwner {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::Attack";
  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<Attack>(); }
  MapPoint2 m_ptAttack{-10000.0f, -10000.0f};  // (-10000, -10000): none
  int32_t m_enemyID = -1;
  std::map<int32_t, const UnitWeaponInfo*> m_CompanyWeapon;  // by company id; a company may map to null
};

// The attack of companies that fire once and are done.
class AttackOnce : public Attack {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::AttackOnce";
  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<AttackOnce>(); }
};

// Stop and hold the formation the companies stand in.
class CancelActivity : public TaskForce {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::CancelActivity";
  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<CancelActivity>(); }
};

// Hold until the idle order is released.
class Idle : public CancelActivity {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::Idle";
  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<Idle>(); }
};

// Do nothing and keep the order from completing.
class NeutralBehaviour : public TaskForce {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::NeutralBehaviour";
  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<NeutralBehaviour>(); }
};

// Fire at a point on the map.
class AttackGround : public TaskForce {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::AttackGround";
  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<AttackGround>(); }
  class AttackGroundDisposition;
  MapPoint2 m_TargetPoint{0.0f, 0.0f};
};

// The arrangement of a group around a ground point. Here yet: which units can already reach it.
class AttackGround::AttackGroundDisposition {
 public:
  explicit AttackGroundDisposition(const MapPoint2& target) : m_target(target) {}
  // Units of neither class bit 0x100000 (guns) nor 0x400000 (fixed mounts) always can; the others
  // when the point lies within their default weapon's range, a fixed mount only also within its
  // fire sector of the unit's heading.
  bool UnitCoversTarget(const Unit& unit) const;
  // Some unit of the company covers the point; false without units.
  bool CompanyCoversTarget(const Company& company) const;

 private:
  MapPoint2 m_target;
};

// Fire at a point once (rocket launchers).
class AttackGroundOnce : public AttackGround {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::AttackGroundOnce";
  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<AttackGroundOnce>(); }
};

// Fire at enemy aircraft.
class Antiaircraft : public TaskForce {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::Antiaircraft";
  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<Antiaircraft>(); }
};

}  // namespace logic::taskforce
