/*
 * Turns a formation shape into goals for single units and passes them to the traffic controller.
 * Prepare solves a least-cost assignment of units to slots and stores it in m_unitShapeIndex,
 * which the slot lookups read afterwards, so the shape has to be set before Prepare, and replacing
 * it leaves the old slot numbers in place until units are assigned again. moveUnit then sends one
 * unit on its way and tells whether it is still short of its final pose. MoverBaseEx only stores
 * and merges its flag words here.
 */
#include "logic/Movement/MoverBase.h"

#include <algorithm>
#include <string>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Core/Angles.h"
#include "engine/Math/FloatMath.h"
#include "logic/Fortification/AssignmentSolver.h"
#include "logic/Movement/MoverGeometry.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Units/Unit.h"
#include "zorez/Archive/ArchiveItems.h"

namespace logic::squad {

// The axis distances are summed, so offsets of 0.02 on both axes give 0.04 and count as different
// places; a NaN coordinate matches nothing.
bool SamePlace(float ax, float ay, float bx, float by) { return FloatAbs(ax - bx) + FloatAbs(ay - by) < kSamePlace; }

void MoverBase::Serialize(kv::Archive& ar) {
  ar.BaseClass<SquadBase>(*this)
      .Member("m_shape.m_p", m_shape)
      .Member("m_unitShapeIndex", m_unitShapeIndex)
      .Member("m_bPreferBackward", m_bPreferBackward)
      .Member("m_nForcedMoverFlags", m_nForcedMoverFlags);
}

void MoverBase::Prepare() { assignUnitsToShape(m_shape.get(), m_unitShapeIndex); }

kv::kvString MoverBase::GetDebugName() const {
  kv::kvString name = SquadBase::GetDebugName();
  if (m_shape) {
    const std::string where = " Dst: x" + std::to_string(TruncToInt32(m_shape->getX(), 0)) + " y" +
                              std::to_string(TruncToInt32(m_shape->getY(), 0));
    name.append(where.begin(), where.end());
  }
  return name;
}

void MoverBase::setShape(std::unique_ptr<Shape> shape) { m_shape = std::move(shape); }

bool MoverBase::moveUnit(int32_t unitID, float heading, common::PointT<float> goal, int32_t arrivalTime,
                         uint32_t movementFlags, bool stampResetTime) {
  CombatState* state = GetCombatState();
  Unit* unit = state ? state->GetUnit(unitID) : nullptr;
  if (unit == nullptr) return false;
  TrafficController& traffic = *state->m_trafficCtrlr;
  TrafficController::UnitData& data = traffic.getUnitData(unitID);
  // In its final approach the traffic controller keeps control of the unit.
  if ((data.actionFlags & TrafficController::kFinalApproach) == 0) {
    traffic.setUnitGoal(unitID, {goal.x, goal.y, heading}, movementFlags, arrivalTime);
    // Written after setUnitGoal so that the return test below compares with the heading just asked
    // for. During the final approach both headings stay as they were, and the older final heading
    // decides the result.
    data.idealFinalDest.heading = heading;
    data.finalDest.heading = heading;
    if (stampResetTime) data.resetTime = state->GetTime();
  }
  const Position& at = unit->m_position;
  // Runs in the final approach too. The restriction lasts one period, so it lapses unless the unit
  // is sent again at the next step.
  if (!SamePlace(at.x, at.y, data.finalDest.x, data.finalDest.y) &&
      !SamePlace(at.x, at.y, data.attractionPoint.x, data.attractionPoint.y) && unit->hasMovingRestriction())
    unit->restrictFor(2, GetPeriod());
  return !(SamePlace(at.x, at.y, data.finalDest.x, data.finalDest.y) && AnglesEqual(at.heading, data.finalDest.heading));
}

void MoverBase::assignUnitsToShape(const Shape* shape, std::map<int32_t, int32_t>& unitToSlot) {
  RemoveMissingUnits();
  const CombatState* state = GetCombatState();
  if (m_units.empty() || shape == nullptr || state == nullptr) return;
  // Units numbered in ascending id.
  std::map<int32_t, common::PointT<float>> positions;
  for (int32_t id : m_units) {
    // The pointer is used unchecked, which relies on RemoveMissingUnits having run above.
    const Unit* unit = state->GetUnit(id);
    positions[id] = {unit->m_position.x, unit->m_position.y};
  }
  const auto units = static_cast<int32_t>(positions.size());
  // Both sides of the graph get the larger count: 5 units and 8 slots give an 8 by 8 graph whose
  // last three rows have no edges.
  const int32_t count = std::max(units, static_cast<int32_t>(shape->getUnitCount()));
  std::vector<Position> slots;
  slots.reserve(static_cast<size_t>(count));
  for (int32_t k = 0; k < count; ++k) slots.push_back(shape->getUnitPosition(k));

  AssignmentGraph graph(count, count);
  int32_t j = 0;
  for (const auto& [id, u] : positions) {
    for (int32_t k = 0; k < count; ++k) {
      const Position& s = slots[static_cast<size_t>(k)];
      int64_t cost = kOnSlotCost;
      if (!SamePlace(u.x, u.y, s.x, s.y)) {
        cost = AssignmentPairCost(s.x - u.x, s.y - u.y);
      }
      graph.addEdge(j, k, cost);
    }
    ++j;
  }
  AssignmentWorkspace workspace;
  AssignmentSolver(graph).solve(workspace);
  unitToSlot.clear();
  j = 0;
  for (const auto& entry : positions) {
    const int32_t matched = workspace.match[static_cast<size_t>(j++)];
    // Matches number the slots after the rows, so with count 8 a match of 11 is slot 3. Rows must
    // be walked in the same ascending id order as when the edges were added.
    unitToSlot[entry.first] = matched < 0 ? -1 : matched - count;
  }
}

int32_t MoverBase::getUnitShapeIndex(int32_t unitID) const {
  const auto found = m_unitShapeIndex.find(unitID);
  return found != m_unitShapeIndex.end() ? found->second : -1;
}

Position MoverBase::getUnitShapePosition(int32_t unitID) const {
  return m_shape ? m_shape->getUnitPosition(getUnitShapeIndex(unitID)) : Position{};
}

float MoverBase::getUnitDirection(const Unit& unit) const {
  float heading = 0.0f;
  // A failed aim query falls through to the slot's heading, whatever it left in heading.
  if (unit.hasClassBit18() && unit.getWeaponAimDirection(heading)) return heading;
  return getUnitShapePosition(unit.m_unitID).heading;
}

Position MoverBase::getUnitsCenter() const { return CenterAndDirectionOf(m_units); }

void MoverBaseEx::Serialize(kv::Archive& ar) {
  ar.BaseClass<MoverBase>(*this).Member("m_unitUnitMovementFlags", m_unitUnitMovementFlags);
}

uint32_t MoverBaseEx::getUnitMovementFlags(int32_t unitID) const {
  const auto found = m_unitUnitMovementFlags.find(unitID);
  return unitID == -1 || found == m_unitUnitMovementFlags.end() ? 0u : found->second;
}

void MoverBaseEx::setUnitMovementFlags(int32_t unitID, uint32_t flags, uint32_t mask) {
  if (unitID == -1) return;
  const auto [it, inserted] = m_unitUnitMovementFlags.emplace(unitID, flags);
  // Bits of flags outside mask are set as well: old 6, mask 2 and flags 1 give 5.
  if (!inserted) it->second = (it->second & ~mask) | flags;
}

}  // namespace logic::squad
