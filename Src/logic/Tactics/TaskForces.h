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
#include "logic/Tactics/ActivityTaskForces.h"
#include "logic/Tactics/MovementTaskForces.h"
#include "logic/Tactics/TaskForce.h"
#include "zorez/Text/kvString.h"

namespace logic {
class Company;
class Unit;
class UnitWeaponInfo;
}  // namespace logic

namespace logic::taskforce {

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

// Fly an air strike.
class Airstrike : public TaskForce {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::Airstrike";
  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<Airstrike>(); }
};

// Fly paratroopers to their drop.
class ParashuteDelivery : public Airstrike {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::ParashuteDelivery";
  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<ParashuteDelivery>(); }
};

// Paratroopers falling and landing.
class Parashute : public TaskForce {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::Parashute";
  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<Parashute>(); }
  kv::kvString m_ProtoName;  // the paratroop company prototype
  int32_t m_combatantID = -1;
  int32_t m_planeCompanyID = -1;
};

}  // namespace logic::taskforce
