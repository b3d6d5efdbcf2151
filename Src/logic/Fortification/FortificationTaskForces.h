#pragma once
// The fortification task forces that the order rules create: OccupyFortification brings companies
// into fortification m_nFortNumber and keeps them fighting from it; FortificationLeave takes its
// companies out at once when it starts, completes their "FortificationLeave" order and gives them
// a formation where they stand; FirepointSupport makes the fire places of house m_nFortNumber fight
// (an attacker, a seat arranger and a rotator on them) until nobody holds the house.
// Rules: logic thread only; companies and fortifications are named by id and number.
#include <cstdint>
#include <memory>

#include "logic/Tactics/TaskForce.h"
#include "logic/Tactics/TaskForces.h"

namespace logic::taskforce {

class OccupyFortification : public TaskForce, public EnemyOwner {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::OccupyFortification";
  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<OccupyFortification>(); }
  void setFortNumber(int32_t number) { m_nFortNumber = number; }
  int32_t m_nFortNumber = -1;  // the fortification's number in the manager's list; -1 none
};

class FortificationLeave : public TaskForce {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::FortificationLeave";
  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<FortificationLeave>(); }
  // "BaseClass<_base_class>(*this)".
  void Serialize(kv::Archive& ar) override;
  // One leaving squad per existing company, then the finishing step. Nothing without a manager.
  void Start() override;
  // Its work is all done in Start.
  int32_t GetPeriod() override { return squad::SquadBase::kPeriodNever; }
  // Once every leaving squad is finished: each company's state becomes 0 and, under a
  // "FortificationLeave" order, it completes the order and gets a default formation where it
  // stands; then the manager drops the references of dead units.
  void Step(CombatState& state) override;
};

class FirepointSupport : public TaskForce, public EnemyOwner {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::FirepointSupport";
  static constexpr int32_t kPeriod = 250;
  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<FirepointSupport>(); }
  // "BaseClass<TaskForce>(*this)", "BaseClass<EnemyOwner>(*this)", then m_nFortNumber unnamed.
  void Serialize(kv::Archive& ar) override;
  // The firepoint company's fire places get an attacker (with the enemy companies), a seat
  // arranger for the house and a rotator. Nothing when the company does not exist.
  void Start() override;
  int32_t GetPeriod() override { return kPeriod; }
  // The same class, the same house and the same enemy list in the same order.
  bool isSameType(const TaskForce* other) const override;
  // Completes the firepoint company's "FirepointSupport" order once no company holds the house; a
  // house id that names no house counts as an empty house.
  void UpdateOrderCompletion() override;

  int32_t m_nFortNumber = -1;  // the id of the house whose fire places it runs; -1 none
};

}  // namespace logic::taskforce
