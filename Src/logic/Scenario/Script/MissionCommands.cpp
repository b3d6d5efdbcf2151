/*
 * Carries out script orders in two steps: Serialize moves a command's members through the archive,
 * and Apply later acts on the battle with them. Most Apply methods pass their members straight to
 * the scenario tracker, which holds the mission's state. Hiding alerts and ending a skipped scene
 * touch no battle state and only push a command onto the display queue, while the rating goes to
 * the statistics and a blast becomes a damage record.
 */
#include "logic/Scenario/Script/MissionCommands.h"

#include <memory>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/MissionCommands.h"
#include "dsp/Commands/SceneSkipCommands.h"
#include "logic/Combat/CombatState.h"
#include "logic/Scenario/GameStatistics.h"
#include "logic/Scenario/ScEvent.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Scenario/Script/ScriptCommandInput.h"
#include "logic/Units/DamageData.h"
#include "logic/Units/Prototypes.h"

namespace logic::cmd::control {

void ChangeObjectiveCmd::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Unnamed(m_objectiveID).Unnamed(m_state);
}

void ChangeObjectiveCmd::Apply(CombatState& state) {
  state.m_scenarioTracker->ChangeObjectiveState(m_objectiveID, m_state);
}

void HideAlertsCmd::Serialize(kv::Archive& ar) { ar.BaseClass<ControlBase>(*this).Unnamed(m_combatantID); }

void HideAlertsCmd::Apply(CombatState& /*state*/) {
  // The removal happens wherever the queue is consumed, not here, so the alerts may still be
  // present when Apply returns.
  dsp::CmdQueue::getInstance()->PushLocked(new dsp::cmd::RemoveAllAlerts(m_combatantID));
}

void ShowControlPointCmd::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Unnamed(m_pointID).Unnamed(m_show);
}

void ShowControlPointCmd::Apply(CombatState& state) { state.m_scenarioTracker->showControlPoint(m_pointID, m_show); }

void EnableReinforcementPointCmd::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Unnamed(m_pointID).Unnamed(m_combatantID).Unnamed(m_enable);
}

void EnableReinforcementPointCmd::Apply(CombatState& state) {
  // The tracker takes the combatant before the point, the reverse of the archive order above; both
  // are int32_t, so a swap would compile unnoticed.
  state.m_scenarioTracker->EnableReinforcementPoint(m_combatantID, m_pointID, m_enable);
}

void StopTimer::Serialize(kv::Archive& ar) { ar.BaseClass<ControlBase>(*this).Unnamed(m_objectiveID); }

void StopTimer::Apply(CombatState& state) { state.m_scenarioTracker->StopTimer(m_objectiveID); }

void PauseTimer::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Unnamed(m_objectiveID).Unnamed(m_paused);
}

void PauseTimer::Apply(CombatState& state) { state.m_scenarioTracker->PauseTimer(m_objectiveID, m_paused); }

void SetTimer::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Unnamed(m_objectiveID).Unnamed(m_seconds).Unnamed(m_function);
  // Runs after the chain because a loaded value is in m_seconds only then; a NaN from the archive
  // reaches setTimer as 0.
  ZeroIfNotFinite(ar, m_seconds);
}

// The tracker receives the address of this command's own string, so that pointer is valid only
// while the command lives.
void SetTimer::Apply(CombatState& state) { state.m_scenarioTracker->setTimer(m_objectiveID, m_seconds, &m_function); }

void SetMoneyPerSecond::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Unnamed(m_pointID).Unnamed(m_income);
  ZeroIfNotFinite(ar, m_income);
}

void SetMoneyPerSecond::Apply(CombatState& state) { state.m_scenarioTracker->setMoneyPerSecond(m_pointID, m_income); }

void SetMaxMoneyForCP::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Unnamed(m_pointID).Unnamed(m_cap);
  ZeroIfNotFinite(ar, m_cap);
}

void SetMaxMoneyForCP::Apply(CombatState& state) { state.m_scenarioTracker->setMaxMoneyForCP(m_pointID, m_cap); }

void GiveMoney::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Unnamed(m_amount).Unnamed(m_combatantID);
}

// The combatant comes first here but second in the archive; mixing up the two integers would pay
// the id as an amount.
void GiveMoney::Apply(CombatState& state) { state.m_scenarioTracker->giveMoney(m_combatantID, m_amount); }

void ShowAlertCmd::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Unnamed(m_text).Unnamed(m_kind).Unnamed(m_combatantID).Unnamed(m_showTime);
  ZeroIfNotFinite(ar, m_showTime);
}

void ShowAlertCmd::Apply(CombatState& state) {
  auto* alert = new ScEvent<11>(m_text);
  alert->combatantId = m_combatantID;
  alert->alertType = m_kind;
  alert->showTime = m_showTime;
  // The event's fields are filled in before this call, since afterwards the tracker has it.
  state.m_scenarioTracker->postEvent(alert);
}

void SetMissionRating::Serialize(kv::Archive& ar) { ar.BaseClass<ControlBase>(*this).Unnamed(m_rating); }

void SetMissionRating::Apply(CombatState& state) { state.m_GameStatistics->setMissionRating(m_rating); }

void GiveMedal::Serialize(kv::Archive& ar) { ar.BaseClass<ControlBase>(*this).Unnamed(m_medal); }

void GiveMedal::Apply(CombatState& state) { state.m_scenarioTracker->giveMedal(m_medal); }

void EndGame::Serialize(kv::Archive& ar) {
  // The members stay in the archive although endGame() takes no arguments: values without names
  // are matched by position, so dropping one would shift what follows.
  ar.BaseClass<ControlBase>(*this).Unnamed(m_value).Unnamed(m_number).Unnamed(m_flag);
  ZeroIfNotFinite(ar, m_value);
}

void EndGame::Apply(CombatState& state) { state.m_scenarioTracker->endGame(); }

void EndMobTime::Serialize(kv::Archive& ar) { ar.BaseClass<ControlBase>(*this); }

void EndMobTime::Apply(CombatState& /*state*/) {
  dsp::CmdQueue::getInstance()->PushLocked(new dsp::cmd::MOBSkipMovieEnd());
}

void AddBlastCmd::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this).Unnamed(m_position).Unnamed(m_weapon);
  // Each coordinate is checked alone, so (NaN, 5) loads as (0, 5) and the blast still happens.
  ZeroIfNotFinite(ar, m_position.x);
  ZeroIfNotFinite(ar, m_position.y);
}

void AddBlastCmd::Apply(CombatState& state) {
  // The store answers an unknown name with its dummy weapon, which must not explode.
  const UnitWeaponInfo* weapon = GetWeaponPrototype(m_weapon);
  if (weapon == nullptr || weapon == GetDummyWeaponPrototype()) return;
  auto shot = std::make_unique<DamageData>(-1);
  shot->timeDeparture = state.GetTime();
  // Departure and arrival read the same battle clock, so the flight lasts no time: at time 1200
  // both are 1200.
  shot->timeArrival = state.GetTime();
  shot->attackerID = -1;
  shot->targetID = -1;
  shot->shotPoint = m_position;
  // A fixed origin, as no unit fires this shot; the place of the blast is shotPoint.
  shot->fromPoint = {0.0f, 0.0f};
  shot->pWeapon = weapon;
  // Ownership moves to the battle, leaving shot null; the record only points to the weapon
  // prototype.
  state.AddDamage(std::move(shot));
}

}  // namespace logic::cmd::control
