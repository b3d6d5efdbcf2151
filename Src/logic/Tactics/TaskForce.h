#pragma once
// logic::taskforce::TaskForce: the base of every task force, one group order carried out for a set
// of the group's companies. The tactics layer (logic::Tactics) plans task forces from the order
// rules, registers them (an id, then a logic::TFRepeater under (4 << 16) + id that runs Step every
// GetPeriod ms) and deletes them when they are replaced, emptied or their group goes. A task force
// owns its squads; each squad runs as its own Repeater<SquadBase> under (2 << 16) + its squad id,
// an id from the tactics layer's squad table.
// Task forces name companies, groups and units by id and look them up at each use in the battle
// that made them (bound as the order rules plan them, and again as the tactics layer registers or
// loads them, squads included); an id that no longer resolves is skipped. Never the process-wide
// current combat state: a task force deleted while another battle is current acts on its own. Concrete classes register their bare class name with
// kv::PatternFactory<logic::taskforce::TaskForce> and are archived as "BaseClass<TaskForce>(*this)"
// followed by their own members.
// Rules: logic thread only; nothing is locked.
#include <cstdint>
#include <memory>
#include <vector>

#include "logic/Core/CombatStateAccessor.h"
#include "logic/Tactics/SquadBase.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Factory/PatternFactory.h"
#include "zorez/Text/kvString.h"

namespace logic {
class CombatState;
class Company;
class Group;
class Unit;
class UnitPrototype;
}  // namespace logic

namespace logic::taskforce {

class TaskForce : public kv::UsingClassFactory<TaskForce> {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::TaskForce";
  // m_OrderStartTime until the tactics layer installs the task force.
  static constexpr int32_t kNoStartTime = 2147483647;
  // A state chooser of the unit prototype (skipFlagged leaves out flagged states).
  using StateChooser = int32_t (*)(const UnitPrototype*, bool skipFlagged);

  TaskForce() = default;
  // Removes every squad (their evaluations and squad ids go with them).
  virtual ~TaskForce();
  TaskForce(const TaskForce&) = delete;
  TaskForce& operator=(const TaskForce&) = delete;

  // "m_taskForceID", "m_OrderStartTime", "m_squads" (owned squads by class name), "m_companies".
  virtual void Serialize(kv::Archive& ar);
  // A new, default-constructed task force of the object's own class.
  virtual std::unique_ptr<TaskForce> CreateEmpty() const = 0;
  // Runs once when the tactics layer installs a newly planned task force.
  virtual void Start() {}
  // Runs when the tactics layer ends the task force for good.
  virtual void Stop() {}
  // Milliseconds from one step to the next; 2147483647 stops the steps.
  virtual int32_t GetPeriod() { return 250; }
  // One periodic step.
  virtual void Step(CombatState&) {}
  // Whether the other exists and is of exactly the same class. Kinds with parameters add their
  // own conditions.
  virtual bool isSameType(const TaskForce* other) const;
  // Both carry the same number of companies and every company of other is carried here.
  virtual bool HasSameCompanies(const TaskForce& other) const;
  // Marks the companies that completed the order; runs before the tactics layer tests the order.
  virtual void UpdateOrderCompletion() {}
  // Appends the company unless it is already carried.
  virtual void AddCompany(int32_t companyID);
  // Drops the company, then removes every squad of that company (also when it was not carried).
  virtual void RemoveCompany(int32_t companyID);
  // Whether a newly planned candidate for the same companies may replace this task force.
  virtual bool IsReplaceableBy(const TaskForce* candidate) const;
  // The newly planned task force learns from the one it replaces, just before that one ends.
  virtual void TakeOver(TaskForce* previous);
  // A new, unregistered task force of the same class carrying the listed companies with their
  // squads; the squads keep their ids and evaluations. This one keeps the rest.
  virtual std::unique_ptr<TaskForce> Split(const std::vector<int32_t>& companyIDs);
  // out = the bare class name, "(id)", a line break, "Companies: " and "%d " per company.
  virtual kv::kvString& GetDebugName(kv::kvString& out) const;
  // Stops the squad, removes its evaluation, releases its id and deletes it; a squad not held
  // here is left alone.
  virtual void removeSquad(squad::SquadBase* squad);

  // Takes the squad (which already holds its units and company). When a held squad claims to be
  // the same, the new one is deleted and the held one runs again at the next millisecond;
  // otherwise the squad is appended, gets a squad id, is prepared and scheduled. Answers the squad
  // that runs.
  squad::SquadBase* addSquad(std::unique_ptr<squad::SquadBase> squad);
  bool hasCompany(int32_t companyID) const;
  // The group of the first carried company that exists; null when none exists or its group is gone.
  Group* findGroup() const;
  // The first squad of the kind whose company is companyID; null when none.
  squad::SquadBase* findSquad(int32_t companyID, int32_t kind) const;
  // Appends every squad whose first unit exists and belongs to the company, in list order.
  void getSquadsOfCompany(int32_t companyID, std::vector<squad::SquadBase*>& out) const;
  // The battle the task force belongs to.
  CombatState* GetCombatState() const { return m_battle; }
  // Binds the task force and every squad it holds to the battle.
  void BindBattle(CombatState* battle);

  // Requires the chooser's state of the unit's prototype; a null unit is ignored.
  void setUnitState(Unit* unit, StateChooser stateOf, int32_t value);
  // The same for every unit of the company that exists.
  void forEachCompanyUnitSetState(const Company& company, StateChooser stateOf, int32_t value);

  int32_t m_taskForceID = -1;                 // the tactics layer's id; -1 until registered
  int32_t m_OrderStartTime = kNoStartTime;    // start of the group order it carries out
  std::vector<std::unique_ptr<squad::SquadBase>> m_squads;  // owned, in the order added
  std::vector<int32_t> m_companies;           // in the order added, each once

 private:
  // Not owned, not saved. Until bound, the battle current when the task force was made (the
  // planning or loading step of that battle).
  CombatState* m_battle = GetCurrentCombatState();
};

}  // namespace logic::taskforce
