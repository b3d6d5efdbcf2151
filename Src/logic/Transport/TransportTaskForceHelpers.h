#pragma once
// What the three transport task forces share in their sources: the company state bits they switch,
// the passengers riding in vehicles, the current order of a company's group and the rewrite of an
// order's formation to where companies stand.
// Rules: logic thread only; for the task-force sources of this folder, not for other areas.
#include <cstdint>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Tactics/TaskForce.h"

namespace logic {
class Group;
namespace order {
class OrderBase;
}
}  // namespace logic

namespace logic::taskforce::transport {

// Company state bits of a transport order.
inline constexpr uint32_t kTransportCompany = 0x4;
inline constexpr uint32_t kBoarding = 0x20;
inline constexpr uint32_t kPartlyAboard = 0x40;  // also: being unloaded
inline constexpr uint32_t kCarried = 0x10002;
inline constexpr uint32_t kFirstAboard = 0x10022;
inline constexpr uint32_t kMarkedForUnloading = 0x10042;
inline constexpr uint32_t kCarriedStates = 0x10062;
inline constexpr uint32_t kInFortification = 0x10001;
inline constexpr uint32_t kCreatedAboard = 0x400;
inline constexpr uint32_t kBoardingOrPartly = 0x60;

inline bool HasState(const Company& company, uint32_t bits) { return (company.m_companyState & bits) == bits; }
// The company's units are soldiers (unit class 1 in the low four bits).
bool IsInfantry(const Company& company);
// Each of the two names the other as its transport partner, now and as last set.
bool Linked(const Company& a, const Company& b);
// The company's units that sit in a vehicle that exists.
int32_t CountAboard(const CombatState& state, const Company& company);
// The group of the company and its current order; null when either is missing.
Group* GroupOf(const CombatState& state, const Company& company);
order::OrderBase* CurrentOrder(const CombatState& state, const Company& company);
// The order when it has one of the two types (pass the same type twice for one); null otherwise.
order::OrderBase* OrderOfType(order::OrderBase* order, int32_t type, int32_t otherType);
// Asks the company's group to re-plan at the next tactics step; nothing without a group.
void Replan(const CombatState& state, const Company& company);
// A copy of the source order's formation in which each listed company that exists and has a group
// gets the shape of its units where they stand; moved and turned to the target order's reference,
// it becomes the target's formation (both layouts).
void FormationWhereTheyStand(const CombatState& state, const order::OrderBase& source, order::OrderBase& target,
                             const std::vector<int32_t>& companies);

// Removes every squad the task force holds through its own removeSquad (null entries of a failed
// load are dropped as well).
void RemoveEverySquad(TaskForce& taskForce);
// Nulls the reference unless the task force holds its squad (a split moves squads away).
template <class Squad>
void ForgetIfNotHeld(const TaskForce& taskForce, Squad*& reference) {
  for (const auto& held : taskForce.m_squads)
    if (held.get() == reference) return;
  reference = nullptr;
}

}  // namespace logic::taskforce::transport
