#pragma once
// The orders that make a group fight: Attack (listed enemy companies), AttackGround (a point on
// the map), AntiaircraftMode (switch the group's anti-aircraft mode on) and Airstrike (the order
// of an air strike's aircraft). They carry what the attack and air-strike rules and task forces
// read; Attack also answers the target questions of those rules: the enemy company, the unit of
// it nearest its centre, and the attacker's best weapon against it.
// Rules: logic thread only. Companies and units are named by id and looked up on every use; ids
// that name nothing are skipped.
#include <cstdint>
#include <list>
#include <memory>

#include "logic/Core/CombatStateAccessor.h"
#include "logic/Orders/OrderBase.h"

namespace logic {
class Company;
class UnitWeaponInfo;
}  // namespace logic

namespace logic::order {

// Attack the listed companies. "BaseClass<OrderBase>(*this)", "m_enemiesIDs",
// "m_bLeaveFortification".
class Attack : public OrderBase, public CombatStateAccessor {
 public:
  static constexpr const char* kTypeName = "class logic::order::Attack";
  Attack() = default;
  int32_t getTypeId() const override { return kOrderAttack; }
  std::unique_ptr<OrderBase> clone() const override { return std::unique_ptr<OrderBase>(new Attack(*this)); }
  void Serialize(kv::Archive& ar) override;
  // The listed ids whose companies still exist, in list order (the company id is not used).
  std::list<int32_t> getTargetCompanies(int32_t companyID) const override;
  // No point, and the unit chosen by getTargetUnit (the company id is not used).
  WaypointTarget getTarget(int32_t companyID) const override;
  // Shows the formation of the order it follows.
  void takeOver(const OrderBase* last) override;
  // A newer Attack widens this one: its ids are appended (repeats kept) and every company has to
  // complete the attack again. Any other order is refused.
  bool absorb(const OrderBase& newer) override;

  // The first listed company that still exists; null when none.
  const Company* getFirstEnemyCompany() const;
  // The id of the existing unit of getFirstEnemyCompany nearest that company's centre (the first
  // listed wins a tie); -1 when there is none.
  int32_t getTargetUnit() const;
  // The position of getTargetUnit; (-10000, -10000) without one.
  common::PointT<float> getTargetPoint() const;
  // The weapon of the attacking company that rates best against getFirstEnemyCompany: the highest
  // direct-hit damage against the enemy's unit prototype, on a tie the strictly longer maximum
  // range, else the first met. The attacker's distinct unit prototypes are visited in ascending
  // prototype id, each in its state of largest firepower. Null when either company is missing or
  // no weapon is found.
  const UnitWeaponInfo* getBestWeaponAgainst(int32_t companyID) const;

  std::list<int32_t> m_enemiesIDs;     // in the order given
  bool m_bLeaveFortification = false;  // from the attack command; read by the task forces

 protected:
  Attack(const Attack&) = default;
};

// Fire at a point. "BaseClass<OrderBase>(*this)", "m_point".
class AttackGround : public OrderBase {
 public:
  static constexpr const char* kTypeName = "class logic::order::AttackGround";
  AttackGround() = default;
  int32_t getTypeId() const override { return kOrderAttackGround; }
  std::unique_ptr<OrderBase> clone() const override { return std::unique_ptr<OrderBase>(new AttackGround(*this)); }
  void Serialize(kv::Archive& ar) override;
  // The point to fire at.
  virtual common::PointT<float> getPoint() const { return m_point; }

  common::PointT<float> m_point{-10000.0f, -10000.0f};  // (-10000, -10000): none

 protected:
  AttackGround(const AttackGround&) = default;
};

// Switch the group's anti-aircraft mode on. "BaseClass<OrderBase>(*this)".
class AntiaircraftMode : public OrderBase {
 public:
  static constexpr const char* kTypeName = "class logic::order::AntiaircraftMode";
  AntiaircraftMode() = default;
  int32_t getTypeId() const override { return kOrderAntiaircraftMode; }
  std::unique_ptr<OrderBase> clone() const override { return std::unique_ptr<OrderBase>(new AntiaircraftMode(*this)); }
  void Serialize(kv::Archive& ar) override { ar.BaseClass<OrderBase>(*this); }

 protected:
  AntiaircraftMode(const AntiaircraftMode&) = default;
};

// The order of an air strike's aircraft group; the air-strike task force hands its fields to every
// aircraft. "BaseClass<OrderBase>(*this)", "m_OriginalPoint", "m_rArriveDirection",
// "ProtoID(m_prototypeID)", "m_isRandomTrajectory", "m_attackTime".
class Airstrike : public OrderBase {
 public:
  static constexpr const char* kTypeName = "class logic::order::Airstrike";
  Airstrike() = default;
  int32_t getTypeId() const override { return kOrderAirstrike; }
  std::unique_ptr<OrderBase> clone() const override { return std::unique_ptr<OrderBase>(new Airstrike(*this)); }
  void Serialize(kv::Archive& ar) override;

  int32_t m_attackTime = 1000000;     // game ms
  int32_t m_prototypeID = -1;         // the aircraft company prototype; -1 none
  common::PointT<float> m_OriginalPoint{0.0f, 0.0f};  // the target point
  float m_rArriveDirection = 0.0f;    // radians
  bool m_isRandomTrajectory = false;

 protected:
  Airstrike(const Airstrike&) = default;
};

}  // namespace logic::order
