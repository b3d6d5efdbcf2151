/*
 * Archives the reinforcement commands and, when they are applied, hands their values to the
 * battle's scenario tracker. Serialize carries a command's members through the archive and Apply
 * later turns them into one tracker call. The commands keep no result and check no ids, names or
 * ranges themselves, so what an unknown combatant or prototype does is decided by the tracker.
 * Each Apply dereferences state.m_scenarioTracker untested, so the tracker must exist before a
 * command is applied.
 */
#include "logic/Scenario/Script/ReinforcementCommands.h"

#include "logic/Combat/CombatState.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Scenario/Script/ScriptCommandInput.h"

namespace logic::cmd::control {

// The values carry no names, so their order here is the format: moving one changes what previously
// written data means. Reload time comes before direction, the reverse of the tracker call's order.
void SetCombatantDirectionAndReloadTime::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this)
      .Unnamed(m_aviation)
      .Unnamed(m_combatantID)
      .Unnamed(m_reloadTime)
      .Unnamed(m_direction);
}

void SetCombatantDirectionAndReloadTime::Apply(CombatState& state) {
  ScenarioTracker& tracker = *state.m_scenarioTracker;
  // The flag picks between two tracker calls with the same arguments. Both take direction, then
  // reload time; as both are int32, swapped arguments would still compile.
  if (m_aviation)
    tracker.setCombatantAviationDirectionAndReloadTime(m_combatantID, m_direction, m_reloadTime);
  else
    tracker.setCombatantArtilleryDirectionAndReloadTime(m_combatantID, m_direction, m_reloadTime);
}

void SetRaceDirectionAndReloadTime::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Unnamed(m_aviation).Unnamed(m_race).Unnamed(m_reloadTime).Unnamed(m_direction);
}

// The race name goes to the tracker in a single call; no combatants are looked up here.
void SetRaceDirectionAndReloadTime::Apply(CombatState& state) {
  ScenarioTracker& tracker = *state.m_scenarioTracker;
  if (m_aviation)
    tracker.setRaceAviationDirectionAndReloadTime(m_race, m_direction, m_reloadTime);
  else
    tracker.setRaceArtilleryDirectionAndReloadTime(m_race, m_direction, m_reloadTime);
}

void SetReinforcementDirection::Serialize(kv::Archive& ar) {
  // The combatant id is archived last here but is the tracker's first argument.
  ar.BaseClass<ControlBase>(*this).Unnamed(m_prototype).Unnamed(m_direction).Unnamed(m_combatantID);
}

void SetReinforcementDirection::Apply(CombatState& state) {
  state.m_scenarioTracker->setReinforcementDirection(m_combatantID, m_prototype, m_direction);
}

void SetReinforcementReloadTime::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Unnamed(m_prototype).Unnamed(m_reloadTime).Unnamed(m_combatantID);
}

// The time is passed on unconverted, already in milliseconds: 90 seconds is 90000.
void SetReinforcementReloadTime::Apply(CombatState& state) {
  state.m_scenarioTracker->setReinforcementReloadTime(m_combatantID, m_prototype, m_reloadTime);
}

void AddFreeReinforcementCmd::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Unnamed(m_prototype).Unnamed(m_count).Unnamed(m_combatantID);
}

void AddFreeReinforcementCmd::Apply(CombatState& state) {
  state.m_scenarioTracker->addFreeReinforcement(m_combatantID, m_prototype, m_count);
}

void RemoveFreeReinforcementCmd::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Unnamed(m_prototype).Unnamed(m_combatantID);
}

void RemoveFreeReinforcementCmd::Apply(CombatState& state) {
  state.m_scenarioTracker->removeFreeReinforcement(m_combatantID, m_prototype);
}

void ManualControlReinforcementCmd::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Unnamed(m_prototype).Unnamed(m_state).Unnamed(m_combatantID);
}

// The state goes through as it was read, not reduced to -1, 0 or 1.
void ManualControlReinforcementCmd::Apply(CombatState& state) {
  state.m_scenarioTracker->setManualReinforcementState(m_combatantID, m_prototype, m_state);
}

void CreateReinforcementPointCmd::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Unnamed(m_combatantID).Unnamed(m_pointID).Unnamed(m_position);
  // These checks must follow the chain above, which is what fills m_position on loading.
  ZeroIfNotFinite(ar, m_position.x);
  ZeroIfNotFinite(ar, m_position.y);
}

void CreateReinforcementPointCmd::Apply(CombatState& state) {
  state.m_scenarioTracker->CreateReinforcementPoint(m_combatantID, m_pointID, m_position);
}

}  // namespace logic::cmd::control
