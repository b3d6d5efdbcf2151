#pragma once
// The attack task forces: Attack places a group's companies at firing positions around an enemy
// company (through the enemy disposition), moves them there with one AttackMover per company and
// lets one AttackerSimple per company engage the enemy list; its companies are complete once the
// enemy company is gone. AttackOnce is the one-shot variant for rocket launchers: its attackers
// are OnceAttackers, and a company is complete as soon as its attacker has finished.
// Rules: logic thread only; companies and units are named by id, weapons point into the
// prototype store.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "logic/Core/PointT.h"
#include "logic/Tactics/EnemyOwner.h"
#include "logic/Tactics/MovementTaskForces.h"

namespace logic {
class Company;
class UnitWeaponInfo;
}  // namespace logic

namespace logic::squad {
class AttackerSimple;
}

namespace logic::taskforce {

class Attack : public Movement, public EnemyOwner {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::Attack";
  class AttackEnemyDisposition;  // logic/Tactics/AttackDisposition.h

  ~Attack() override;
  // "BaseClass<Movement>(*this)", "BaseClass<EnemyOwner>(*this)", "m_ptAttack",
  // "ContainerMethod( m_CompanyWeapon, CrossMethod())", "m_enemyID".
  void Serialize(kv::Archive& ar) override;
  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<Attack>(); }
  // Arranges the companies around the attack point (keeping the present places when every company
  // is within the enemy's tolerance of its new place, fires no rockets and is engaged or moving),
  // gives the layout to the order and to itself, then creates an attacker and a mover per company.
  void Start() override;
  // Same movement, same existing enemy and enemy list, attack points within the tolerance, and for
  // every company this one has a weapon for, the same weapon there and a company engaged or moving.
  bool isSameType(const TaskForce* other) const override;
  // Once the enemy company is gone, every company is complete.
  void UpdateOrderCompletion() override;
  // An attack keeps no movers of a previous movement.
  void TakeOver(TaskForce*) override {}
  // Movement's split, then the enemies, the attack point, the weapons and the enemy id.
  std::unique_ptr<TaskForce> Split(const std::vector<int32_t>& companyIDs) override;
  // Movement's text, then " %d" per enemy company.
  kv::kvString& GetDebugName(kv::kvString& out) const override;

  // The enemy company m_enemyID; null when it is gone.
  const Company* GetEnemyCompany() const;
  // The company's weapon; null without an entry.
  const UnitWeaponInfo* GetCompanyWeapon(int32_t companyID) const;
  // Some unit is not at its traffic destination, or some unit has an enemy unit within its
  // default weapon's range band; false when the enemy company is gone.
  bool IsCompanyEngagedOrMoving(const Company& company) const;

  common::PointT<float> m_ptAttack{-10000.0f, -10000.0f};  // (-10000, -10000): none
  int32_t m_enemyID = -1;
  std::map<int32_t, const UnitWeaponInfo*> m_CompanyWeapon;  // by company id; a company may map to null

  // An AttackMover to the company's shape in m_Destination, from its centre, its reference points
  // built around m_ptAttack; none without a shape.
  void CreateMoverSquad(const Company& company) override;
  // The attacker (also when enemies are ignored, then with that flag) with the enemy list.
  void CreateAttackerSquad(const Company& company) override;

 protected:
  // The attacker squad of a company: AttackerSimple here.
  virtual std::unique_ptr<squad::AttackerSimple> MakeAttacker() const;
  // The radius of the enemy's unit prototype, at least 4.
  float Tolerance() const;
};

class AttackOnce : public Attack {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::AttackOnce";
  // "BaseClass<Attack>(*this)".
  void Serialize(kv::Archive& ar) override;
  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<AttackOnce>(); }
  // A company is complete while one of its squads is a finished OnceAttacker, incomplete else.
  void UpdateOrderCompletion() override;

 protected:
  std::unique_ptr<squad::AttackerSimple> MakeAttacker() const override;
};

}  // namespace logic::taskforce
