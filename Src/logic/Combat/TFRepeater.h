#pragma once
// logic::TFRepeater: the periodic evaluation of one task force, object id (4 << 16) + the task
// force's id. Its run is the task force's step and its interval the task force's period. Archived
// as its base part, then "Cross(m_pTaskForce)"; a repeater read without its task force fails the
// load. Factory key "TFRepeater".
// Rules: as logic::Evaluation. The task force is not owned: the tactics layer removes the
// repeater by object id before or together with the task force.
#include <cstdint>

#include "logic/Core/Evaluation.h"

namespace logic {

namespace taskforce {
class TaskForce;
}  // namespace taskforce

class TFRepeater : public Evaluation {
 public:
  static constexpr const char* kTypeName = "class logic::TFRepeater";

  // Without a task force: the factory's form, which loading fills.
  TFRepeater() = default;
  // Runs taskForce, which must outlive the repeater's time in the queue.
  explicit TFRepeater(taskforce::TaskForce* taskForce) : m_pTaskForce(taskForce) {}

  // Sets the run time (-1: the queue's next moment) and the object id as it is.
  void Init(int32_t time, uint32_t objectID);

  int32_t GetPeriod() override;
  void Run(CombatState& state) override;
  void Serialize(kv::Archive& ar) override;

  taskforce::TaskForce* GetTaskForce() const { return m_pTaskForce; }

 private:
  taskforce::TaskForce* m_pTaskForce = nullptr;  // saved as a cross reference; not owned
};

}  // namespace logic
