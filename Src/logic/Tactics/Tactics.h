#pragma once
// logic::Tactics: the tactics layer, which turns each group's current order into task forces and
// squads and runs them. Only what the combat state calls is here yet: its period and step, its
// start hook, the drop of a company or a group, the pre-destruction step, its serializer and the
// order rules' processor; the task forces it keeps per group come with the tactics subsystem.
// Rules: logic thread only; owned by the combat state.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "logic/Combat/CombatStateAccessor.h"
#include "logic/Game/LogicMessages.h"
#include "logic/Orders/OrderRules.h"
#include "logic/Tactics/TaskForce.h"
#include "zorez/Archive/Archive.h"

namespace logic {

class Tactics : public CombatStateAccessor, public MessageSubscriber {
 public:
  static constexpr const char* kTypeName = "class logic::Tactics";

  int32_t GetPeriod() { return 700; }
  // One periodic step; nothing yet.
  void Step(CombatState&) {}
  // The battle's start hook; does nothing.
  void Start() {}
  // The task forces of the company's group drop the company; it reads the company from the state's
  // table, so the caller runs it while the company is still stored.
  void forgetCompany(int32_t companyID);
  // Destroys the task forces kept for the group and forgets the group.
  void forgetGroup(int32_t groupID);
  // Deletes every task force kept per group and empties the map; the combat state's destructor
  // runs it first, while the units and companies still exist.
  void DestroyTaskForces();
  // The layer's saved members: "*m_pRuleProcessor" (an object without fields).
  void Serialize(kv::Archive& ar);

  // The order rules that turn each group's current order into task forces.
  rule::Processor& GetRuleProcessor() { return *m_pRuleProcessor; }

  // Keeps the task force for the group (the tactics subsystem's planning adds them).
  void AddTaskForce(int32_t groupID, std::unique_ptr<taskforce::TaskForce> taskForce);
  size_t CountTaskForces(int32_t groupID) const;
  // The task force kept for the group at that place in its list; null beyond.
  taskforce::TaskForce* GetTaskForce(int32_t groupID, size_t index) const;

  // The task force kept for the company's group that carries the company, the first in the
  // group's list (any kind); null for an unknown company or when none carries it.
  taskforce::TaskForce* findMovementTaskForce(int32_t companyID) const;
  // Moves a kept task force whole to the group when companyIDs are all of its companies;
  // otherwise it drops them and the part it splits off (when its kind can split) is kept for the
  // group. A task force not kept here does nothing.
  void moveTaskForceToGroup(taskforce::TaskForce* taskForce, const std::vector<int32_t>& companyIDs, int32_t groupID);

 private:
  // By group id, ordered so that every walk is the same on every client.
  std::map<int32_t, std::vector<std::unique_ptr<taskforce::TaskForce>>> m_taskForces;
  std::unique_ptr<rule::Processor> m_pRuleProcessor = std::make_unique<rule::Processor>();
};

}  // namespace logic
