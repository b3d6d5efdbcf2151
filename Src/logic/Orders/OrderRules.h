#pragma once
// The order rules: how a company group's current order becomes task forces. A rule looks at a
// company, its state and the order, says whether it applies and, when it does, builds a new task
// force of one kind with the order's data. logic::rule::Processor holds the twenty rules in
// descending priority (equal priorities keep the order in which they were added) and gives a
// company the task force of the first applicable rule that delivers one; the default rule, which
// always applies, comes last. Rules that look at what the company is doing (sitting in a
// fortification, riding in its transport, under air attack) outrank those keyed on the order's
// type id alone, so that, for example, a fortified company given a move first leaves its
// fortification.
// GroupTaskForcePlan is the processor's answer for one group: the task forces planned for its
// companies, merged where they accept each other, which the tactics layer then takes over.
// Rules: logic thread only. Rules hold no data; the processor owns its rules and never changes
// them after construction, so it archives no fields. A plan owns its task forces until they are
// taken.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "logic/Tactics/TaskForce.h"
#include "zorez/Archive/Archive.h"

namespace logic {
class CombatState;
class Company;
class Group;
}  // namespace logic

namespace logic::order {
class OrderBase;
}  // namespace logic::order

namespace logic::rule {

class Rule {
 public:
  virtual ~Rule() = default;
  // Whether the rule applies to the company (an existing one) under the order.
  virtual bool IsApplicable(CombatState& state, const Company* company, order::OrderBase* order) const = 0;
  // A new task force for the company, or null when the rule cannot build one.
  virtual std::unique_ptr<taskforce::TaskForce> CreateTaskForce(CombatState& state, const Company* company,
                                                                order::OrderBase* order) const = 0;
};

// Always: a Default task force with a copy of the order's destination.
class Dummy_rule final : public Rule {
 public:
  bool IsApplicable(CombatState& state, const Company* company, order::OrderBase* order) const override;
  std::unique_ptr<taskforce::TaskForce> CreateTaskForce(CombatState& state, const Company* company,
                                                        order::OrderBase* order) const override;
};

// Type id 2: CancelActivity.
class TYPE_CANCELACTIVITY_rule final : public Rule {
 public:
  bool IsApplicable(CombatState& state, const Company* company, order::OrderBase* order) const override;
  std::unique_ptr<taskforce::TaskForce> CreateTaskForce(CombatState& state, const Company* company,
                                                        order::OrderBase* order) const override;
};

// Type id 14: Rotate with the order's direction.
class TYPE_ROTATE_rule final : public Rule {
 public:
  bool IsApplicable(CombatState& state, const Company* company, order::OrderBase* order) const override;
  std::unique_ptr<taskforce::TaskForce> CreateTaskForce(CombatState& state, const Company* company,
                                                        order::OrderBase* order) const override;
};

// A company that fires at aircraft, under a Default order or an Attack with no enemy in reach,
// while an enemy air-strike aircraft is active: Antiaircraft.
class AntiAircraft_rule final : public Rule {
 public:
  bool IsApplicable(CombatState& state, const Company* company, order::OrderBase* order) const override;
  std::unique_ptr<taskforce::TaskForce> CreateTaskForce(CombatState& state, const Company* company,
                                                        order::OrderBase* order) const override;
};

// Type id 9: NeutralBehaviour.
class TYPE_NEUTRAL_rule final : public Rule {
 public:
  bool IsApplicable(CombatState& state, const Company* company, order::OrderBase* order) const override;
  std::unique_ptr<taskforce::TaskForce> CreateTaskForce(CombatState& state, const Company* company,
                                                        order::OrderBase* order) const override;
};

// A passenger and its transport of one group still to board: TransportLoading.
class TransportLoad_rule final : public Rule {
 public:
  bool IsApplicable(CombatState& state, const Company* company, order::OrderBase* order) const override;
  std::unique_ptr<taskforce::TaskForce> CreateTaskForce(CombatState& state, const Company* company,
                                                        order::OrderBase* order) const override;
};

// A company riding in its transport, not boarding or unloading, under any order but an unload:
// TransportInside.
class Inside_transport_rule final : public Rule {
 public:
  bool IsApplicable(CombatState& state, const Company* company, order::OrderBase* order) const override;
  std::unique_ptr<taskforce::TaskForce> CreateTaskForce(CombatState& state, const Company* company,
                                                        order::OrderBase* order) const override;
};

// The unloading of a transport pair: the transport drives on, or both unload.
class TransportUnload_rule final : public Rule {
 public:
  bool IsApplicable(CombatState& state, const Company* company, order::OrderBase* order) const override;
  std::unique_ptr<taskforce::TaskForce> CreateTaskForce(CombatState& state, const Company* company,
                                                        order::OrderBase* order) const override;
};

// Type id 10: Airstrike.
class TYPE_AIRSTRIKE_rule final : public Rule {
 public:
  bool IsApplicable(CombatState& state, const Company* company, order::OrderBase* order) const override;
  std::unique_ptr<taskforce::TaskForce> CreateTaskForce(CombatState& state, const Company* company,
                                                        order::OrderBase* order) const override;
};

// Type id 12: Antiaircraft.
class TYPE_ANTIAIRCRAFT_rule final : public Rule {
 public:
  bool IsApplicable(CombatState& state, const Company* company, order::OrderBase* order) const override;
  std::unique_ptr<taskforce::TaskForce> CreateTaskForce(CombatState& state, const Company* company,
                                                        order::OrderBase* order) const override;
};

// Type id 5, when some unit of the company can reach the point and it has not completed the
// order: AttackGroundOnce or AttackGround.
class AttackGround_rule final : public Rule {
 public:
  bool IsApplicable(CombatState& state, const Company* company, order::OrderBase* order) const override;
  std::unique_ptr<taskforce::TaskForce> CreateTaskForce(CombatState& state, const Company* company,
                                                        order::OrderBase* order) const override;
};

// Type id 3, or 13 outside a fortification: Movement, unless the company has no shape.
class Movement_rule final : public Rule {
 public:
  bool IsApplicable(CombatState& state, const Company* company, order::OrderBase* order) const override;
  std::unique_ptr<taskforce::TaskForce> CreateTaskForce(CombatState& state, const Company* company,
                                                        order::OrderBase* order) const override;
};

// Type id 4: AttackOnce or Attack, with the target and the group's weapons against it.
class Attack_rule final : public Rule {
 public:
  bool IsApplicable(CombatState& state, const Company* company, order::OrderBase* order) const override;
  std::unique_ptr<taskforce::TaskForce> CreateTaskForce(CombatState& state, const Company* company,
                                                        order::OrderBase* order) const override;
};

// Type id 15: Parashute with the order's prototype name, combatant and plane company.
class TYPE_PARASHUTE_rule final : public Rule {
 public:
  bool IsApplicable(CombatState& state, const Company* company, order::OrderBase* order) const override;
  std::unique_ptr<taskforce::TaskForce> CreateTaskForce(CombatState& state, const Company* company,
                                                        order::OrderBase* order) const override;
};

// Type id 18: ParashuteDelivery.
class TYPE_PARASHUTEDELIVERYFIRSTSTAGE_rule final : public Rule {
 public:
  bool IsApplicable(CombatState& state, const Company* company, order::OrderBase* order) const override;
  std::unique_ptr<taskforce::TaskForce> CreateTaskForce(CombatState& state, const Company* company,
                                                        order::OrderBase* order) const override;
};

// Type id 19: ParashuteDelivery.
class TYPE_PARASHUTEDELIVERYSECONDSTAGE_rule final : public Rule {
 public:
  bool IsApplicable(CombatState& state, const Company* company, order::OrderBase* order) const override;
  std::unique_ptr<taskforce::TaskForce> CreateTaskForce(CombatState& state, const Company* company,
                                                        order::OrderBase* order) const override;
};

// Type id 16: Idle.
class TYPE_IDLE_rule final : public Rule {
 public:
  bool IsApplicable(CombatState& state, const Company* company, order::OrderBase* order) const override;
  std::unique_ptr<taskforce::TaskForce> CreateTaskForce(CombatState& state, const Company* company,
                                                        order::OrderBase* order) const override;
};

// Type id 20: FirepointSupport for a held house, else NeutralBehaviour.
class TYPE_FIREPOINTSUPPORT_rule final : public Rule {
 public:
  bool IsApplicable(CombatState& state, const Company* company, order::OrderBase* order) const override;
  std::unique_ptr<taskforce::TaskForce> CreateTaskForce(CombatState& state, const Company* company,
                                                        order::OrderBase* order) const override;
};

// A FortificationOccupy order, or a fortified company under Default, Attack or CancelActivity:
// OccupyFortification, or a Movement that brings the company to it.
class FortificationOccupy_rule final : public Rule {
 public:
  bool IsApplicable(CombatState& state, const Company* company, order::OrderBase* order) const override;
  std::unique_ptr<taskforce::TaskForce> CreateTaskForce(CombatState& state, const Company* company,
                                                        order::OrderBase* order) const override;
};

// A fortified company (or one on its way in) given an order that takes it elsewhere:
// FortificationLeave.
class FortificationLeave_rule final : public Rule {
 public:
  bool IsApplicable(CombatState& state, const Company* company, order::OrderBase* order) const override;
  std::unique_ptr<taskforce::TaskForce> CreateTaskForce(CombatState& state, const Company* company,
                                                        order::OrderBase* order) const override;
};

// The task forces planned for one group while the tactics layer re-plans it: a table of task
// forces by index (a task force put in takes the lowest free index) and, by ascending company id,
// the index of each company's task force.
class GroupTaskForcePlan {
 public:
  explicit GroupTaskForcePlan(Group* group) : m_group(group) {}
  ~GroupTaskForcePlan() { Clear(); }
  GroupTaskForcePlan(const GroupTaskForcePlan&) = delete;
  GroupTaskForcePlan& operator=(const GroupTaskForcePlan&) = delete;

  Group* GetGroup() const { return m_group; }
  // Deletes every task force of the table and forgets every company.
  void Clear();
  // Moves the company out of the task force it was planned into (deleted when left without a
  // company), adds it to taskForce and puts taskForce into the table. Null does nothing.
  void Assign(int32_t companyID, std::unique_ptr<taskforce::TaskForce> taskForce);
  // For each planned company A in ascending id and each company B after it: when they are in
  // different task forces and A's accepts B's (isSameType), B moves into A's, and B's old task
  // force is deleted when left without a company.
  void MergeSameType();
  // The task force the company is planned into; null when none.
  taskforce::TaskForce* FindTaskForce(int32_t companyID) const;
  // Forgets the companies of a task force of the table and deletes it; null, or a task force not
  // in the table, does nothing.
  void DropTaskForce(taskforce::TaskForce* taskForce);
  bool IsEmpty() const;
  // The task force of the lowest index, taken out of the table with its companies' entries; the
  // caller owns it. Null when the table is empty.
  std::unique_ptr<taskforce::TaskForce> TakeFirst();
  // The company ids planned, ascending.
  std::vector<int32_t> GetCompanies() const;

 private:
  // The index of the task force in the table; -1 when it is not there.
  int32_t indexOf(const taskforce::TaskForce* taskForce) const;
  int32_t put(std::unique_ptr<taskforce::TaskForce> taskForce);
  // Deletes the task force at the index when it carries no company.
  void dropWhenEmpty(int32_t index);

  Group* m_group = nullptr;
  std::vector<std::unique_ptr<taskforce::TaskForce>> m_table;  // a null entry is a free index
  std::map<int32_t, int32_t> m_companyIndex;                   // company id -> table index
};

class Processor {
 public:
  static constexpr const char* kTypeName = "class logic::rule::Processor";

  // The twenty rules with their fixed priorities.
  Processor();
  ~Processor();
  Processor(const Processor&) = delete;
  Processor& operator=(const Processor&) = delete;

  // Adds the rule with its priority clamped into [0, 1] and sorts the list again by descending
  // priority; rules of equal priority stay in the order they were added.
  void AddRule(std::unique_ptr<Rule> rule, float priority);
  template <class R>
  void AddRule(float priority) {
    AddRule(std::make_unique<R>(), priority);
  }
  // The task force of the first rule, by descending priority, that applies and delivers one; the
  // default rule's when none does. It belongs to the state's battle.
  std::unique_ptr<taskforce::TaskForce> CreateTaskForce(CombatState& state, const Company* company,
                                                        order::OrderBase* order) const;
  // Plans the plan's group afresh: a task force for every company of the group, in list order,
  // under the group's current order (ids that name no company are skipped), then the merge. The
  // task forces belong to the battle.
  void PlanGroup(CombatState& battle, GroupTaskForcePlan& plan) const;
  // The same in the current combat state (an entry point: nothing without a battle).
  void PlanGroup(GroupTaskForcePlan& plan) const;
  // The rules in the order they are asked, with their priorities.
  std::vector<std::pair<const Rule*, float>> GetRules() const;
  // The rule list is rebuilt by the constructor: nothing is archived.
  void Serialize(kv::Archive&) {}

 private:
  struct Entry {
    std::unique_ptr<Rule> rule;
    float priority = 0.0f;
  };
  std::list<Entry> m_rules;  // descending priority
};

}  // namespace logic::rule
