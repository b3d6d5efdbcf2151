// The capture step, first of the tracker's tick: which sides stand in each control point's circle,
// then every visible point's progress towards neutral or towards a new owner. Units are taken in
// the unit table's order and points in ascending id order, and the progress is float, so every
// client captures at the same tick.
#include <cstdint>

#include "dsp/Commands/GameTweakables.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "engine/Math/FloatMath.h"
#include "logic/Core/RuleFlags.h"
#include "logic/Game/LGameBase.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"

namespace logic {

namespace {

// Unit classes that never take part: the aircraft kind in the low four bits, and the bit that
// UC_TRUCK and UC_AFV carry.
constexpr int32_t kKindMask = 0xF;
constexpr int32_t kAircraftKind = 4;
constexpr int32_t kVehicleWithoutCaptureBit = 0x200;

bool TakesPart(const CombatState& state, const Unit& unit) {
  const int32_t unitClass = unit.getPrototype()->unit_class;
  if ((unitClass & kKindMask) == kAircraftKind || (unitClass & kVehicleWithoutCaptureBit) != 0) return false;
  if (unit.m_transportID >= 0) return false;
  const Combatant* combatant = state.GetCombatant(unit.getCombatantId());
  return combatant == nullptr || (combatant->m_combatantState & Combatant::kStateNeutral) == 0;
}

bool IsEnemyOfPlayer(const CombatState& state, int32_t combatantId) {
  const Combatant* combatant = state.GetCombatant(combatantId);
  return combatant != nullptr && combatant->IsEnemy(0);
}

}  // namespace

bool ScenarioTracker::refusesCaptureRuleChange() { return gameHasRule(kRuleMultiplayerOnly); }

// A team game counts every combatant for itself (the teams are compared later); with the
// allies-as-player rule the player's allies count as the player (0); otherwise each for itself.
int32_t ScenarioTracker::captureSideKey(const CombatState& state, int32_t combatantId) const {
  if (isTeamGame() || !gameHasRule(kRuleAlliesAsPlayer)) return combatantId;
  return IsEnemyOfPlayer(state, combatantId) ? combatantId : 0;
}

void ScenarioTracker::updateControlPoints(CombatState& state) {
  markPresence(state);
  const float delta = static_cast<float>(state.GetTime() - m_lastUpdateTime) /
                      static_cast<float>(dsp::GameTweakables::cp_capture_time);
  const bool controversial =
      dsp::GetGameTweakables().enable_cp_controversial_neutral == 1 && gameHasRule(kRuleControversialNeutral);
  for (auto& [id, point] : m_controlPoints)
    if (point && !point->isHide) advanceCapture(state, *point, delta, controversial);
}

void ScenarioTracker::markPresence(const CombatState& state) {
  for (auto& [id, point] : m_controlPoints)
    if (point)
      for (auto& [side, present] : point->units) present = 0;
  for (auto it = state.m_units.begin(); it != state.m_units.end(); ++it) {
    const Unit* unit = it.value();
    if (unit == nullptr || !TakesPart(state, *unit)) continue;
    for (auto& [id, point] : m_controlPoints) {
      if (!point || !point->info) continue;
      const ControlPointInfo& info = *point->info;
      if (FloatLength(unit->m_position.x - info.point.x, unit->m_position.y - info.point.y) > info.radius) continue;
      // A unit counts for the first circle (lowest id) that holds it.
      point->units[captureSideKey(state, unit->getCombatantId())] = 1;
      break;
    }
  }
}

bool ScenarioTracker::ownerPresent(ControlPoint& point) const {
  if (point.owner == -1) return false;
  if (!isTeamGame()) return point.units[point.owner] == 1;
  const int32_t team = getTeamId(point.owner);
  bool present = false;
  for (const auto& [id, combatant] : m_combatants)
    if (combatant->teamId == team && point.units[id] == 1) present = true;
  return present;
}

void ScenarioTracker::advanceCapture(const CombatState& state, ControlPoint& point, float delta, bool controversial) {
  CaptureInfo& capture = point.capturedInfo;
  const bool present = ownerPresent(point);

  // The sides other than the owner's in the circle: how many, and the last (or, in a team game,
  // the first) of them.
  int32_t count = 0;
  int32_t candidate = -1;
  const bool teams = isTeamGame();
  const int32_t ownerTeam = getTeamId(point.owner);
  for (const auto& [side, standing] : point.units) {
    if (standing == 0) continue;
    if (teams) {
      const int32_t team = getTeamId(side);
      if (team == ownerTeam) continue;
      if (count == 0) {
        count = 1;
        candidate = side;
      } else if (team != getTeamId(candidate)) {
        ++count;
      }
    } else if (side != point.owner) {
      ++count;
      candidate = side;
      if (gameHasRule(kRuleAlliesAsPlayer) && !IsEnemyOfPlayer(state, side)) candidate = 0;
    }
  }

  if (point.owner == -1) {
    if (count == 1 && capture.destCombat == -1) {
      // The capture starts next tick.
      capture = {candidate, 0, 0.0f};
    } else if (count == 1 && capture.destCombat == candidate) {
      capture.percent += delta;
      sendCaptureProgress(point, 1);
    } else if (capture.destCombat != -1) {
      capture.percent -= delta;
      sendCaptureProgress(point, -1);
    }
  } else if (present && !controversial) {
    // The owner's presence reverses whatever is under way.
    if (capture.destCombat != point.owner) {
      capture.percent -= delta;
      sendCaptureProgress(point, -1);
    }
  } else if (count > 0) {
    // Another side stands in it, the owner away (or present, under the controversial rule): it is
    // made neutral first, starting next tick.
    if (capture.destCombat == -1) {
      capture.percent += delta;
      sendCaptureProgress(point, 1);
    } else {
      capture = {-1, 0, 0.0f};
    }
  } else {
    capture.percent -= delta;
    if (capture.direction == 1) sendCaptureProgress(point, -1);
  }

  if (capture.percent > 1.0f) {
    auto* captured = new ScEvent<1>();
    captured->controlPointId = point.GetId();
    captured->prevOwner = point.owner;
    captured->newOwner = capture.destCombat;
    if (point.info) {
      captured->x = point.info->point.x;
      captured->y = point.info->point.y;
    }
    changeControlPointOwner(point.GetId(), capture.destCombat);
    capture.percent = 0.0f;
    capture.direction = 0;
    postEvent(captured);
  } else if (capture.percent < 0.0f) {
    capture = {point.owner, 0, 0.0f};
  }
}

}  // namespace logic
