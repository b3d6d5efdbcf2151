/*
 * Hands the fire commands and the projectile to the dispatcher, and sets the names and order of
 * their saved fields. Process returns the answer of the dispatcher's Step, or true without a
 * dispatcher, so the command then counts as done. Bullet::Launch goes the other way: without a
 * dispatcher it returns false, as nothing can be shown.
 */
#include "dsp/Commands/FireCommands.h"

#include "dsp/Commands/CmdDispatcherBase.h"
#include "dsp/Commands/SupportCommands.h"
#include "dsp/Commands/WeaponHitCommands.h"
#include "zorez/Archive/ArchiveItems.h"

namespace dsp::cmd {

bool FireBase::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

void FireBase::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("m_fTimeToStart", m_fTimeToStart).Member("m_Phase", m_Phase);
  ArchivePrototypeId(ar, "ProtoID(m_zUnitPrototype)", m_zUnitPrototype);
  ar.Member("m_zUnitID", m_zUnitID);
  ArchivePrototypeId(ar, "ProtoID(m_zWeaponPrototype)", m_zWeaponPrototype);
  ar.Member("m_zWeaponID", m_zWeaponID)
      .Member("m_zShotInBurst", m_zShotInBurst)
      .Member("m_shotPoint", kv::Array(m_shotPoint, 2))
      .Member("m_bulletTripTime", m_bulletTripTime)
      .Member("m_size", m_size)
      .Member("m_zTargetUnitID", m_zTargetUnitID)
      .Member("m_StartDelayTime", m_StartDelayTime)
      .Member("m_bDrawTracer", m_bDrawTracer);
}

// Repeated in each class because the static type of *this picks the Step overload; the inherited
// body would pass a FireBase.
bool FireInfantry::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

void FireInfantry::Serialize(kv::Archive& ar) { ar.BaseClass<FireBase>(*this); }

bool FireVerticalPointing::Process(CmdDispatcherBase* dispatcher) {
  return dispatcher == nullptr || dispatcher->Step(*this);
}

void FireVerticalPointing::Serialize(kv::Archive& ar) { ar.BaseClass<FireBase>(*this); }

// The values have no names, so their order is the format. d is saved too, though Set derives it
// from a (a = 0.5 gives d = 1): loading fills the fields without Set, and SlopeAt reads d.
void Bullet::Parabola::Serialize(kv::Archive& ar) { ar.Unnamed(a).Unnamed(b).Unnamed(c).Unnamed(d); }

// The shell and trace controllers' destructors take them out of the scene.
Bullet::~Bullet() = default;

bool Bullet::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

bool Bullet::Launch(float tripTime, int32_t weaponPrototype, int32_t shooterID, int32_t nodeFunction,
                    const crvVec3& target, int32_t targetUnitID, CmdDispatcherBase* dispatcher) {
  // Stored before the dispatcher's call, which gets only the node function and the target as extra
  // arguments. They stay changed even when the launch returns false.
  m_fTripTime = tripTime;
  m_iWeaponPrototype = weaponPrototype;
  m_iUnitID = shooterID;
  m_iTargetUnitID = targetUnitID;
  // Drops the controllers of an earlier launch, so a failed one can't leave them behind.
  m_pTrace.reset();
  m_pItem.reset();
  return dispatcher != nullptr && dispatcher->Launch(*this, nodeFunction, target);
}

void Bullet::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("m_pParaX", m_pParaX)
      .Member("m_pParaY", m_pParaY)
      .Member("m_pParaZ", m_pParaZ)
      .Member("m_pTrace", m_pTrace)
      .Member("m_pItem", m_pItem)
      .Member("m_iUnitID", m_iUnitID)
      .Member("m_iTargetUnitID", m_iTargetUnitID)
      .Member("m_fStartTime", m_fStartTime)
      .Member("m_fTripTime", m_fTripTime)
      .Member("m_afStart", kv::Array(m_afStart, 3))
      .Member("m_afStartDir", kv::Array(m_afStartDir, 3))
      .Member("m_fDistance", m_fDistance)
      .Member("m_fRotationSpeed", m_fRotationSpeed);
  ArchivePrototypeId(ar, "ProtoID(m_iWeaponPrototype)", m_iWeaponPrototype);
}

bool ArtilleryShot::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

}  // namespace dsp::cmd
