#pragma once
// What the fortification task forces share in their sources: the battle's manager, the current
// order of a company's group, and the default formation an order shows for a company.
// Rules: logic thread only; for the task-force sources of this folder, not for other areas.
#include <cstdint>

#include "logic/Combat/CombatState.h"
#include "logic/Core/Position.h"

namespace logic {
class Company;
class LFortificationManager;
class Shape;
namespace order {
class OrderBase;
}
}  // namespace logic

namespace logic::taskforce::detail {

// The battle's fortification manager; null without a battle or a manager.
inline LFortificationManager* ManagerOf(const CombatState* state) {
  return state != nullptr ? state->m_poFortificationManager.get() : nullptr;
}

// The current order of the company's group when it has the type; null otherwise.
order::OrderBase* CurrentOrderOfType(const CombatState& state, const Company& company, int32_t type);

// The order's layout, with the company's shape replaced by a default formation of its units
// anchored at the pose, becomes the order's destination and displayed layout. The formation as the
// order now holds it; null when no formation could be made (the order is left alone).
const Shape* ShowFormationAt(order::OrderBase& order, const Company& company, const Position& anchor);

}  // namespace logic::taskforce::detail
