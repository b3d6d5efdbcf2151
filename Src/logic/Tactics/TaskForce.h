#pragma once
// logic::taskforce::TaskForce: the base of every task force, a group's activity that the tactics
// layer runs periodically through its logic::TFRepeater. Here yet: the period and the step, the
// companies it carries, and the test by which the order rules merge the task forces they plan for
// one group. Ids and squads arrive with the tactics layer.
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
  // Whether this task force can take the other's companies: the other exists and is of exactly
  // the same class. Kinds with parameters add their own conditions.
  virtual bool isSameType(const TaskForce* other) const;
  // Appends the company unless it is already carried.
  virtual void AddCompany(int32_t companyID);
  // Drops the company; one that is not carried changes nothing.
  virtual void RemoveCompany(int32_t companyID);
  bool hasCompany(int32_t companyID) const;
  // A task force of its own kind for the companies, which the caller then drops from this one;
  // null when the kind cannot split.
  virtual std::unique_ptr<TaskForce> splitOff(const std::vector<int32_t>& /*companyIDs*/) { return nullptr; }

  std::vector<int32_t> m_companies;  // the companies it carries, in join order, each once
};

}  // namespace logic::taskforce
