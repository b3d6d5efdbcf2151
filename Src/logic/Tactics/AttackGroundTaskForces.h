#pragma once
// The attack-ground task forces: the companies of a group fire at a point on the map instead of at
// units. Start arranges the whole group around the point (AttackGroundDisposition), hands that
// layout to the group's order and gives each own company a firing squad and a mover to its place;
// every 300 ms each unit is sent on in its fastest state or, once it has arrived, switched to its
// firing state. AttackGround lasts until the group gets another order; AttackGroundOnce (rocket
// launchers) fires one salvo per company, in the "Attack_Rocket" state, and is then complete.
// Rules: logic thread only; companies and units by id, looked up at each use.
#include <cstdint>
#include <memory>
#include <vector>

#include "logic/Core/PointT.h"
#include "logic/Tactics/TaskForce.h"

namespace logic::squad {
class AttackerGround;
}  // namespace logic::squad

namespace logic::taskforce {

class AttackGround : public TaskForce {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::AttackGround";
  static constexpr int32_t kPeriod = 300;
  // Target points nearer than this by the octagonal measure are the same order.
  static constexpr float kSamePointDistance = 1.0f;

  // The arrangement of a group around the point.
  class AttackGroundDisposition;

  // "BaseClass<TaskForce>(*this)", "m_TargetPoint". Loading fails on a point that is not finite.
  void Serialize(kv::Archive& ar) override;
  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<AttackGround>(); }
  // Arranges the group, gives the layout to its current order, then per own company (list order)
  // its firing squad and, when the layout has a shape for it, a mover there (reversing allowed).
  void Start() override;
  int32_t GetPeriod() override { return kPeriod; }
  // Every unit of the companies: its firing state once at its traffic destination, else its
  // fastest.
  void Step(CombatState& state) override;
  // The same class, and target points less than 1 apart: max(dx, dy) + 0.4 min(dx, dy) < 1.
  bool isSameType(const TaskForce* other) const override;
  // Every company incomplete: the order lasts until the group gets another.
  void UpdateOrderCompletion() override;
  // The base split; the new task force fires at the same point.
  std::unique_ptr<TaskForce> Split(const std::vector<int32_t>& companyIDs) override;

  common::PointT<float> m_TargetPoint;  // set by the order rule; never changes after

 protected:
  // The firing squad of one company, not yet filled.
  virtual std::unique_ptr<squad::AttackerGround> createFiringSquad() const;
  // The state of an arrived unit.
  virtual StateChooser firingState() const;
  // Marks the company complete or not in the current order of its group.
  void markCompany(int32_t companyID, bool complete) const;
};

class AttackGroundOnce : public AttackGround {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::AttackGroundOnce";

  // "BaseClass<_base_class>(*this)": the AttackGround record, nothing more.
  void Serialize(kv::Archive& ar) override;
  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<AttackGroundOnce>(); }
  // A company is complete once one of its squads is a finished SingleGroundAttacker.
  void UpdateOrderCompletion() override;

 protected:
  std::unique_ptr<squad::AttackerGround> createFiringSquad() const override;
  StateChooser firingState() const override;
};

}  // namespace logic::taskforce
