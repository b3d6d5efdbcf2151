#pragma once
// The fortification task forces that the order rules create: OccupyFortification brings companies
// into fortification m_nFortNumber and keeps them fighting from it, FortificationLeave takes them
// out, and FirepointSupport runs the firing places of house m_nFortNumber. Their squads, steps
// and saved forms come with the fortification subsystem; until then each holds what the rules give
// it, its enemy list where it has one, and its companies.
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
};

class FirepointSupport : public TaskForce, public EnemyOwner {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::FirepointSupport";
  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<FirepointSupport>(); }
  int32_t m_nFortNumber = -1;  // the house whose firing places it runs; -1 none
};

}  // namespace logic::taskforce
