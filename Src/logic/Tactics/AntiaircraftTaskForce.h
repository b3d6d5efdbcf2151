#pragma once
// logic::taskforce::Antiaircraft: turns the companies of a group into anti-aircraft defence. Each
// unit, once its state-change restriction has expired, is given the "FLAKMode" modifier and its
// "FLAK" state; every 500 ms the task force sorts the enemy aircraft companies by their distance
// against its longest default weapon range and chooses, for every ready unit, the aircraft its
// first weapon is to engage. The unit's weapon rules aim and fire; the task force has no squads.
// Stop reverts the modifier and puts the units back in their maximum-firepower state.
// Rules: logic thread only; companies, units and aircraft by id, looked up at each use.
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "logic/Tactics/TaskForce.h"

namespace logic::taskforce {

class Antiaircraft : public TaskForce {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::Antiaircraft";
  static constexpr int32_t kPeriod = 500;
  // The weights of the target choice.
  static constexpr float kAimingRangeFactor = 1.5f;  // aiming range ends at 1.5 times the range limit
  static constexpr float kShortRangeWeight = 25.0f;  // times m_priority
  static constexpr float kAimingRangeWeight = 9.0f;
  static constexpr float kFarWeight = 0.1f;
  static constexpr float kEngagedDamping = 0.8f;     // per own unit already aiming at the aircraft
  static constexpr float kCurrentTargetBonus = 2.5f;
  static constexpr float kChosenDamping = 0.9f;      // per unit that chose the aircraft this step

  // An aircraft that may be chosen and how much it is wanted.
  struct Candidate {
    int32_t unitID;
    float weight;
  };

  Antiaircraft() = default;
  // An initialised task force leaves no unit of its companies aiming at an aircraft.
  ~Antiaircraft() override;

  // "BaseClass<TaskForce>(*this)", "m_combatantID", "m_modifierID", "m_enemyCompaniesInShortRange",
  // "m_enemyCompaniesInAimingRange", "m_bInitialised", "m_unitsForModification".
  void Serialize(kv::Archive& ar) override;
  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<Antiaircraft>(); }
  // Takes the owner, queues every unit for its anti-aircraft state and marks each company 0x10008.
  void Start() override;
  // Reverts the modifier, clears the company state (unless bit 0x20 or 0x80 is set) and puts every
  // unit in its maximum-firepower state, restricted for the changeover time.
  void Stop() override;
  int32_t GetPeriod() override { return kPeriod; }
  // Switches the waiting units that may change state, then chooses the targets.
  void Step(CombatState& state) override;
  // Any other Antiaircraft.
  bool isSameType(const TaskForce* other) const override;

  // The smallest ground distance between a unit of the company and a unit of this task force's
  // companies; -1 when the company does not exist or there is no such pair.
  float distanceToCompany(int32_t companyID) const;
  // The largest max_range of the default weapon of each existing company's primary unit
  // prototype; 0 without companies.
  float maxWeaponRange() const;
  // Walking from the front, every element that is not in previous moves to the front: new
  // companies first (the last new one foremost), old ones behind in their order.
  static void moveNewCompaniesToFront(std::vector<int32_t>& list, const std::vector<int32_t>& previous);

  int32_t m_combatantID = -1;  // owner of the companies, from Start (the last company wins)
  int32_t m_modifierID = -1;   // index of the "FLAKMode" modifier; -1 when none is registered
  bool m_bInitialised = false;  // Start ran
  std::vector<int32_t> m_enemyCompaniesInShortRange;   // at the last step, newest first
  std::vector<int32_t> m_enemyCompaniesInAimingRange;  // at 1 to 1.5 times the range limit
  std::list<int32_t> m_unitsForModification;           // units still to be switched to their FLAK state

 private:
  // Steps of Step.
  void switchWaitingUnits(CombatState& state);
  std::vector<Candidate> findCandidates(CombatState& state);
  void chooseTargets(CombatState& state, std::vector<Candidate>& candidates) const;
  // Calls visit(unit) for every existing unit of every existing company that is not waiting and
  // has weapon records, companies and units in their order.
  template <class Visit>
  void forEachReadyUnit(CombatState& state, Visit&& visit) const;
};

}  // namespace logic::taskforce
