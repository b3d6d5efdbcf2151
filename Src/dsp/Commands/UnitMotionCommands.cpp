/*
 * Connects the movement, idle, state-change and gun-laying commands to the dispatcher and archives
 * them. Each Process here finishes at once without a dispatcher and otherwise returns what Step
 * answers for its own class. The classes in dsp::cmd archive their base part before any fields
 * they add, while the gunlayer writes bare values in a fixed order.
 */
#include "dsp/Commands/UnitMotionCommands.h"

#include "dsp/Commands/CmdDispatcherBase.h"
#include "dsp/Commands/MapEntityCommands.h"

namespace dsp::cmd {

// Each class hands itself to the dispatcher's step of its own class.
bool MoveBase::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }
bool MoveInfantry::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }
bool MoveWheelVehicle::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }
bool UnmovableInfantry::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }
bool RotateWeapon::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }
bool IdleInfantry::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }
bool JumpInfantry::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }
bool ChangeStateBase::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }
bool ChangeStateInfantry::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }
bool ChangeStatePassiveAttacker::Process(CmdDispatcherBase* dispatcher) {
  return dispatcher == nullptr || dispatcher->Step(*this);
}

void MoveInfantry::Serialize(kv::Archive& ar) { ar.BaseClass<MoveBase>(*this); }

void MoveWheelVehicle::Serialize(kv::Archive& ar) {
  ar.BaseClass<MoveBase>(*this);
  ar.Member("m_fPreviousTime", m_fPreviousTime);
}

// The command finishes at once when run, yet it still archives the full MoveBase part, path
// included.
void NotMove::Serialize(kv::Archive& ar) { ar.BaseClass<MoveBase>(*this); }

void UnmovableInfantry::Serialize(kv::Archive& ar) {
  ar.BaseClass<MoveBase>(*this);
  // Until the first step reads a yaw this is kNoWeaponAngle, so a command archived before then
  // still counts as having seen none.
  ar.Member("m_fWeaponAngle", m_fWeaponAngle);
}

void IdleInfantry::Serialize(kv::Archive& ar) {
  ar.BaseClass<IdleBase>(*this);
  // m_IdleAnimationID is part of the saved form even though the display does not read it.
  ar.Member("m_fTimeToStart", m_fTimeToStart).Member("m_Phase", m_Phase).Member("m_IdleAnimationID", m_IdleAnimationID);
}

// Interrupt marks the command by setting m_zLogicalID to -50. That field belongs to the base part,
// so the mark is archived without a field of its own.
void ChangeStateInfantry::Serialize(kv::Archive& ar) { ar.BaseClass<ChangeStateBase>(*this); }

void ChangeStatePassiveAttacker::Serialize(kv::Archive& ar) {
  ar.BaseClass<ChangeStateBase>(*this);
  ar.Member("m_Phase", m_Phase);
}

}  // namespace dsp::cmd

bool WeaponVerticalGunlayer::Process(dsp::CmdDispatcherBase* dispatcher) {
  return dispatcher == nullptr || dispatcher->Step(*this);
}

// The order of calls is the whole format: six fields give eight values, because the target point
// goes as x, y and z. Moving, adding or dropping one shifts the meaning of those after it.
void WeaponVerticalGunlayer::Serialize(kv::Archive& ar) {
  ar.Unnamed(m_Phase).Unnamed(m_nUnitID);
  ar.Unnamed(m_TargetPoint.x).Unnamed(m_TargetPoint.y).Unnamed(m_TargetPoint.z);
  ar.Unnamed(m_fPitchTo).Unnamed(m_fPitchSpeed).Unnamed(m_fEndTime);
}
