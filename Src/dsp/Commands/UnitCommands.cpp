/*
 * Steps and archives a unit's display commands. Without a dispatcher a Process returns true, which
 * finishes the command at once; otherwise it returns the result of the dispatcher's Step, whose
 * overload follows from the class that *this has in that body. A command's Serialize archives the
 * base class part first, then any fields of its own under fixed names, including progress such as
 * m_Phase.
 */
#include "dsp/Commands/UnitCommands.h"

#include "dsp/Commands/AbsolutePlacement.h"
#include "dsp/Commands/CmdDispatcherBase.h"
#include "dsp/Commands/WeaponHitCommands.h"
#include "zorez/Archive/ArchiveItems.h"

namespace dsp::cmd {

void Create::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("m_zLogicalID", m_zLogicalID)
      .Member("m_zLogicalCompanyID", m_zLogicalCompanyID)
      .Member("m_zLogicalCombatantID", m_zLogicalCombatantID);
  // The Member chain is split here so that the prototype keeps its place between the combatant id
  // and the position. Prototype indexes go through ArchivePrototypeId, the logical ids through
  // Member.
  ArchivePrototypeId(ar, "ProtoID(m_zPrototypeID)", m_zPrototypeID);
  ar.Member("m_fPos", kv::Array(m_fPos, 2)).Member("m_fRotationAngle", m_fRotationAngle);
  ArchivePrototypeId(ar, "ProtoID(m_zCompanyPrototypeID)", m_zCompanyPrototypeID);
  ar.Member("m_nStateID", m_nStateID).Member("m_bHiddenState", m_bHiddenState);
}

bool Create::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

// The body repeats Create's on purpose: in the inherited one *this would be a Create, and the call
// would resolve as for a plain Create.
bool CreateUniqUnit::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

void CreateUniqUnit::Serialize(kv::Archive& ar) { ar.BaseClass<Create>(*this); }

bool AbsolutePlacement::Process(CmdDispatcherBase* dispatcher) {
  return dispatcher == nullptr || dispatcher->Step(*this);
}

void DestroyBase::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  // Despite its "MEProtoID(...)" name, the map entity's prototype is archived as a plain member;
  // only the weapon's goes through ArchivePrototypeId.
  ar.Member("m_zLogicalID", m_zLogicalID)
      .Member("m_Epicentre", kv::Array(m_Epicentre, 2))
      .Member("m_rWeaponRadius", m_rWeaponRadius)
      .Member("m_Destructiveness", m_Destructiveness)
      .Member("m_Health", m_Health)
      .Member("m_MapEntityLogicalID", m_MapEntityLogicalID)
      .Member("MEProtoID(m_MapEntityProtoID)", m_MapEntityProtoID)
      .Member("m_ForceVector", kv::Array(m_ForceVector, 2));
  ArchivePrototypeId(ar, "ProtoID(m_nWeaponPrototypeID)", m_nWeaponPrototypeID);
}

void AbsolutePlacement::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("m_zLogicalID", m_zLogicalID)
      .Member("m_Position", kv::Array(m_Position, 3))
      .Member("m_Altitude", m_Altitude);
}

void IdleBase::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("m_LogicalID", m_LogicalID).Member("m_DelayTime", m_DelayTime);
}

// A pose has no field names, so position alone tells its values apart: x 3, y 4, heading 1.5 go as
// 3, 4, 1.5. Reordering the calls would swap coordinates without any name to show it.
void MoveBase::Step::Serialize(kv::Archive& ar) { ar.Unnamed(x).Unnamed(y).Unnamed(heading); }

void MoveBase::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("m_Phase", m_Phase)
      .Member("m_fElapsedTime", m_fElapsedTime)
      .Member("m_zLogicalID", m_zLogicalID)
      .Member("m_fStepTime", m_fStepTime)
      .Member("m_Steps", m_Steps)
      .Member("m_MoveKindFlags", m_MoveKindFlags);
}

void ChangeStateBase::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("m_zLogicalID", m_zLogicalID)
      .Member("m_zStateID", m_zStateID)
      .Member("m_bStopNeeded", m_bStopNeeded)
      .Member("m_bForced", m_bForced);
}

void RotateWeapon::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  // m_fAbsAngleTo holds a logic heading until the turn starts and a display heading afterwards, so
  // it can only be read together with the m_Phase archived here.
  ar.Member("m_Phase", m_Phase)
      .Member("m_zLogicalID", m_zLogicalID)
      .Member("m_zWeaponID", m_zWeaponID)
      .Member("m_bFreezed", m_bFreezed)
      .Member("m_bCanFreeze", m_bCanFreeze)
      .Member("m_fLifeTime", m_fLifeTime)
      .Member("m_fAbsAngleLast", m_fAbsAngleLast)
      .Member("m_fAbsAngleTo", m_fAbsAngleTo)
      .Member("m_FreezePoint", kv::Array(m_FreezePoint, 2));
}

void Disappear::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("m_listDisappearingUnits", m_listDisappearingUnits);
}

bool AssignPrototype::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

void AssignPrototype::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("m_unitID", m_unitID);
  // The logic's prototype reference archiver serves every prototype kind.
  ArchivePrototypeId(ar, "ProtoID(m_prototypeID)", m_prototypeID);
}

bool AssignCompanyPrototype::Process(CmdDispatcherBase* dispatcher) {
  return dispatcher == nullptr || dispatcher->Step(*this);
}

void AssignCompanyPrototype::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("m_unitID", m_unitID);
  // The name has a capital P, unlike AssignPrototype's "ProtoID(m_prototypeID)"; the two are not
  // interchangeable.
  ArchivePrototypeId(ar, "ProtoID(m_PrototypeID)", m_PrototypeID);
}

void FluentlyShowHide::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  // m_fStartTime is a point on the engine's clock, not an elapsed time: a one-second fade started
  // at 12.0 runs until 13.0.
  ar.Member("m_unitID", m_unitID)
      .Member("m_nPhase", m_nPhase)
      .Member("m_fStartTime", m_fStartTime)
      .Member("m_bShow", m_bShow)
      .Member("m_bProlonged", m_bProlonged);
}

bool FluentlyShowHide::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

bool Disappear::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

bool DestroyBase::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

// Unlike Process it reports nothing, and without a dispatcher it does nothing. A derived class
// that keeps this body is passed on as a DestroyBase.
void DestroyBase::RemoveUnit(CmdDispatcherBase* dispatcher) {
  if (dispatcher != nullptr) dispatcher->RemoveUnit(*this);
}

}  // namespace dsp::cmd
