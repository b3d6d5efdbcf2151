#pragma once
// logic::taskforce::TaskForce: the base of every task force, a group's activity that the tactics
// layer runs periodically through its logic::TFRepeater. Only what the evaluation queue drives is
// here yet: the period and the step. Ids, squads and companies arrive with the tactics layer.
// Task forces are created by class name through kv::PatternFactory<logic::taskforce::TaskForce>.
// Rules: logic thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "zorez/Archive/Archive.h"
#include "zorez/Factory/PatternFactory.h"

namespace logic {
class CombatState;
}  // namespace logic

namespace logic::taskforce {

class TaskForce : public kv::UsingClassFactory<TaskForce> {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::TaskForce";

  TaskForce() = default;
  virtual ~TaskForce() = default;
  TaskForce(const TaskForce&) = delete;
  TaskForce& operator=(const TaskForce&) = delete;

  // Milliseconds from one step to the next; 2147483647 stops the steps.
  virtual int32_t GetPeriod() { return 250; }
  // One periodic step.
  virtual void Step(CombatState&) {}
  // The task force's members; the base has none archived yet.
  virtual void Serialize(kv::Archive&) {}
  // Whether it moves its companies (the kind the group operations regroup).
  virtual bool isMovement() const { return false; }
  // A task force of its own kind for the companies, which the caller then drops from this one;
  // null when the kind cannot split.
  virtual std::unique_ptr<TaskForce> splitOff(const std::vector<int32_t>& /*companyIDs*/) { return nullptr; }

  std::vector<int32_t> m_companies;  // the companies it carries, in join order
};

}  // namespace logic::taskforce
