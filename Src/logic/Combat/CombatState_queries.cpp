// The combat state's queries and placement: the battle's clock and random numbers, the enemy
// tests, unit placement and the forwarding to the components it owns.
#include <algorithm>

#include "app/Random/Random.h"
#include "dsp/Commands/AbsolutePlacement.h"
#include "dsp/Commands/CmdQueue.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Map.h"
#include "logic/Core/Angles.h"
#include "engine/Math/FloatMath.h"
#include "logic/Movement/Grid.h"
#include "logic/Movement/PathPlanner.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Tactics/StateController.h"
#include "logic/Tactics/TargetingTable.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitsIntersections.h"

namespace logic {

namespace {

// The point a unit is put at: a NaN coordinate or a non-finite heading counts as 0 (orders carry
// these coordinates, and a NaN would pass the clamps into the grid's cell indexing), then x and y
// are clamped into the map, raised to 0 first, and the heading wrapped into [-pi, pi).
Position PlacementPoint(const Map* map, float x, float y, float heading) {
  if (x != x) x = 0.0f;
  if (y != y) y = 0.0f;
  if (!IsFiniteFloat(heading)) heading = 0.0f;
  const float width = map ? static_cast<float>(map->GetWidth()) : 0.0f;
  const float height = map ? static_cast<float>(map->GetHeight()) : 0.0f;
  x = std::min(std::max(x, 0.0f), width);
  y = std::min(std::max(y, 0.0f), height);
  return {x, y, WrapAngle(heading, kPi)};
}

}  // namespace

float CombatState::GetRandomFloat() {
  // NextUnit is below 1 in double; its nearest floats include 1 itself, which callers scaling to an
  // index must never see.
  const float value = static_cast<float>(m_random->NextUnit());
  return value < 1.0f ? value : 0x1.fffffep-1f;
}

int32_t CombatState::RandomInt() { return m_random->Next(1 << 30); }

bool CombatState::AreEnemies(int32_t combatantID, int32_t otherID) const {
  const Combatant* combatant = GetCombatant(combatantID);
  return combatant != nullptr && combatant->IsEnemy(otherID);
}

bool CombatState::UnitsAreEnemies(int32_t unitA, int32_t unitB) const {
  const Unit* a = GetUnit(unitA);
  const Unit* b = GetUnit(unitB);
  return a != nullptr && b != nullptr && AreEnemies(a->getCombatantId(), b->getCombatantId());
}

bool CombatState::CombatantHasFlag2(int32_t combatantID) const {
  const Combatant* combatant = GetCombatant(combatantID);
  return combatant != nullptr && (combatant->m_combatantState & 2) != 0;
}

bool CombatState::CanUnitsPass(int32_t unitA, int32_t unitB) const { return !m_UnitsIntersections->test(unitA, unitB); }

void CombatState::RegisterWeaponRange(const UnitWeaponInfo& weapon) {
  m_UnitsIntersections->raiseMargin(weapon.max_range);
}

void CombatState::SetUnitState(int32_t unitID, int32_t state, int32_t value) {
  m_stateController->setRequiredState(unitID, state, static_cast<uint32_t>(value));
}

void CombatState::SetUnitMoveStart(int32_t unitID, float x, float y, float heading) {
  Unit* unit = GetUnit(unitID);
  if (unit == nullptr) return;
  const Position point = PlacementPoint(m_pMap, x, y, heading);
  m_grid->moveUnit(unitID, point.x, point.y);
  unit->m_position = point;
  unit->setMoveStart(point, GetTime());
}

void CombatState::PlaceUnit(int32_t unitID, float x, float y, float heading, int32_t trafficFlags, bool display) {
  Unit* unit = GetUnit(unitID);
  if (unit == nullptr) return;
  const Position point = PlacementPoint(m_pMap, x, y, heading);
  m_grid->moveUnit(unitID, point.x, point.y);
  unit->m_position = point;
  unit->m_moveVector[0] = unit->m_moveVector[1] = 0.0f;
  unit->resetTrajectory();
  unit->setMoveStart(point, GetTime());
  m_trafficCtrlr->resetUnitDestination(unitID, point, trafficFlags);
  m_trafficCtrlr->setUnitGoal(unitID, point, 0, -1);
  if (!display) return;
  auto* command = new dsp::cmd::AbsolutePlacement();
  command->m_zLogicalID = unitID;
  command->m_Position[0] = point.x;
  command->m_Position[1] = point.y;
  command->m_Position[2] = point.heading;
  dsp::CmdQueue::getInstance()->PushLocked(command);
}

float CombatState::GetTargetPriority(int32_t weaponIndex, int32_t unitIndex, float distance) const {
  return m_pTargetingTable->GetPriority(weaponIndex, unitIndex, distance);
}

float CombatState::GetHitChance(int32_t weaponIndex, int32_t unitIndex) const {
  return m_pTargetingTable->GetHitChance(weaponIndex, unitIndex);
}

PathPlanner* CombatState::GetRoadPathFinder() {
  if (!m_pPathPlanner) m_pPathPlanner = std::make_unique<PathPlanner>(m_pMap, m_pLayerGraphs, m_grid.get(), m_roadsMap.get());
  return m_pPathPlanner.get();
}

}  // namespace logic
