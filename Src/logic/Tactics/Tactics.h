#pragma once
// logic::Tactics: the layer of a battle that turns each group's current order into running task
// forces. Every 700 ms (its Repeater<Tactics>, key (5 << 16) - 1) and at once after
// "CS::Company::Create" it walks the groups in ascending id; a group not looked at for 3500 ms (or
// whose stamp the group code reset to 2147483647) gets its new order initialised, its task forces
// re-planned through the order rules (split where the plan parts companies, kept where the plan
// only repeats them, replaced by newly installed ones otherwise) and its order finished when every
// company completed it, which makes the group due again in a further pass of the same step.
// The layer owns every task force, by group id in registration order, and gives task forces and
// squads their ids: a task force runs through a logic::TFRepeater under (4 << 16) + its id, a squad
// under (2 << 16) + its id. Task-force ids are not reused while they stay below 65535; beyond, so
// that no key reaches another kind's, a new task force takes the smallest id no registered one
// holds.
// Rules: logic thread only; owned by the combat state, which calls removeAllTaskForces before it
// deletes it. Draws no random numbers; every walk is in a fixed order.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "logic/Core/LogicMessages.h"
#include "logic/Core/Repeater.h"
#include "logic/Orders/OrderRules.h"
#include "logic/Tactics/TaskForce.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Containers/kvMapVector.h"

namespace logic {

class CombatState;
class Group;

class Tactics : public MessageSubscriber {
 public:
  static constexpr const char* kTypeName = "class logic::Tactics";
  static constexpr int32_t kPeriod = 700;
  // A group is re-planned when its stamp lies this many ms or more away from now.
  static constexpr int32_t kReplanInterval = 3500;
  // An order younger than this (ms) is not finished.
  static constexpr int32_t kMinOrderAge = 700;
  // Evaluation kinds: squads, task forces, and the layer's own key (5 << 16) - 1.
  static constexpr int32_t kSquadKind = 2;
  static constexpr int32_t kTaskForceKind = 4;
  static constexpr uint32_t kOwnKey = (5u << 16) - 1u;
  // Task-force ids stay below this, so that every key stays inside its kind.
  static constexpr int32_t kTaskForceIdLimit = 65535;

  // Creates the rule processor, queues the layer's repeater into the battle's queue for the next
  // millisecond and subscribes to "CS::Company::Create" on the battle's bus. The layer, its task
  // forces and their squads act on this battle only.
  explicit Tactics(CombatState& battle);
  // Deletes no task force (removeAllTaskForces does).
  ~Tactics() override;
  Tactics(const Tactics&) = delete;
  Tactics& operator=(const Tactics&) = delete;

  // Runs step at once, whatever the message.
  void OnMessage(int32_t messageID) override;
  // "m_squadsRegistered", "m_groupTaskForces" (owned task forces by class name),
  // "m_TaskForcesRegistered", "*m_pRuleProcessor". Loading first deletes the task forces held, and
  // binds the loaded ones and their squads to the layer's battle.
  void Serialize(kv::Archive& ar);

  int32_t GetPeriod() const { return kPeriod; }
  // The re-planning pass: initialise new orders, re-plan due groups, finish complete orders, and
  // pass again after a finish.
  void step(CombatState& state);

  // The task force of the company's group that carries the company (any kind); null for an
  // unknown company or when none does.
  taskforce::TaskForce* findMovementTaskForce(int32_t companyID) const;
  int32_t newSquadId();
  void releaseSquadId(int32_t squadID);
  // The company (still stored) leaves every task force of its group.
  void onCompanyRemoved(int32_t companyID);
  // Stops and deletes the group's task forces and forgets the group; before the group is deleted.
  void removeGroup(int32_t groupID);
  // The companies (all of taskForce's or some) move to the group: the task force moves whole,
  // without Stop and Start, under a new id, and its old group becomes due; or the moving part is
  // split off and registered for the new group. Called before the companies change group.
  void moveTaskForceToGroup(taskforce::TaskForce* taskForce, const std::vector<int32_t>& companyIDs, int32_t newGroupID);
  // Deletes every task force (no Stop, no evaluation removal) and empties the task-force ids: only
  // for the combat state's destruction, whose queue goes with it.
  void removeAllTaskForces();
  // The group's task forces in order, cursor from 0; task forces left without companies are
  // stopped and deleted on the way. Null past the end.
  taskforce::TaskForce* nextTaskForceOfGroup(int32_t groupID, int32_t& cursor);

  // Appends the task force to the group's list, gives it an id, starts it when asked (its
  // companies lose their initial state) and queues its repeater for the next millisecond. Answers
  // the task force; null, with the task force deleted and an error logged, when no id is free.
  taskforce::TaskForce* registerTaskForce(int32_t groupID, std::unique_ptr<taskforce::TaskForce> taskForce, bool start);
  // Removes the task force's evaluation, stops it when asked and takes it out of the group's list.
  // Answers it (the caller then owns it); null when the group's list does not hold it.
  std::unique_ptr<taskforce::TaskForce> unregisterTaskForce(int32_t groupID, taskforce::TaskForce* taskForce, bool stop);

  // The order rules that turn each group's current order into task forces.
  rule::Processor& GetRuleProcessor() { return *m_pRuleProcessor; }
  // The group's task forces in registration order (empty for a group without an entry).
  std::vector<taskforce::TaskForce*> GetTaskForces(int32_t groupID) const;
  // The battle the layer belongs to.
  CombatState* GetCombatState() const { return m_battle; }

 private:
  using TaskForceList = std::vector<std::unique_ptr<taskforce::TaskForce>>;

  static bool IsDue(const Group& group, int32_t now);
  void initializeOrders(CombatState& state, int32_t now);
  void replanGroup(CombatState& state, Group& group);
  void splitTaskForces(int32_t groupID, rule::GroupTaskForcePlan& plan);
  void keepTaskForces(int32_t groupID, rule::GroupTaskForcePlan& plan);
  void installTaskForces(CombatState& state, int32_t groupID, rule::GroupTaskForcePlan& plan);
  bool finishOrderIfComplete(CombatState& state, int32_t groupID, int32_t now);
  // A new task-force id below kTaskForceIdLimit; -1 when every such id is held.
  int32_t newTaskForceId();

  kv::kvMapVector<bool> m_squadsRegistered;           // squad ids in use
  std::map<int32_t, TaskForceList> m_groupTaskForces;  // by group id, in registration order
  kv::kvMapVector<bool> m_TaskForcesRegistered;       // task-force ids given in this battle
  std::unique_ptr<rule::Processor> m_pRuleProcessor;
  CombatState* m_battle;  // the owner; not saved
};

}  // namespace logic

namespace logic::eval {
// The layer's periodic evaluation, registered as "Repeater_Tactics"; its run is the layer's step.
template <>
inline constexpr const char* kRepeaterTypeName<Tactics> = "class logic::eval::Repeater<class logic::Tactics>";
template <>
struct RepeatedObject<Tactics> {
  static int32_t Period(Tactics& tactics) { return tactics.GetPeriod(); }
  static void Step(Tactics& tactics, CombatState& state) { tactics.step(state); }
};
}  // namespace logic::eval
