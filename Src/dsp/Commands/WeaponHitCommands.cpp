/*
 * Archives the weapon-hit display commands and hands them to the dispatcher. Each Serialize writes
 * its base class first and then any members of its own under fixed names. Prototype ids go through
 * one archiver held in a file-wide pointer, so it has to be installed before the first command is
 * archived. Process and OnHitStart pass the command on as its own class; without a dispatcher
 * Process reports true and OnHitStart does nothing.
 */
#include "dsp/Commands/WeaponHitCommands.h"

#include "dsp/Commands/CmdDispatcherBase.h"
#include "zorez/Archive/Archive.h"

namespace dsp {

namespace {

PrototypeIdArchiver g_prototypeIdArchiver = nullptr;

// A map point archived as "x", "y".
struct PointItem : kv::Detail::ItemWrapper {
  // Keeps the address and not the two values, so a load through the archive lands in the command's
  // own array.
  explicit PointItem(float* point) : p(point) {}
  void Serialize(kv::Archive& ar) const { ar.Member("x", p[0]).Member("y", p[1]); }
  float* p;
};

}  // namespace

// Null brings back the plain integer form. The result is true in either case.
bool SetPrototypeIdArchiver(PrototypeIdArchiver archiver) {
  g_prototypeIdArchiver = archiver;
  return true;
}

void ArchivePrototypeId(kv::Archive& ar, const char* name, int32_t& prototypeID) {
  if (g_prototypeIdArchiver != nullptr)
    g_prototypeIdArchiver(ar, name, prototypeID);
  else
    ar.Member(name, prototypeID);
}

void ArchiveWeaponId(kv::Archive& ar, int32_t& weaponID) { ArchivePrototypeId(ar, "ProtoID(m_zWeaponPrototype)", weaponID); }

namespace cmd {

// ---- WeaponHit -------------------------------------------------------------------------------

void WeaponHit::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("m_zLogicalID", m_zLogicalID)
      .Member("m_Epicentre", PointItem(m_Epicentre))
      .Member("m_rWeaponRadius", m_rWeaponRadius)
      .Member("m_Destructiveness", m_Destructiveness)
      .Member("m_Health", m_Health);
  ArchiveWeaponId(ar, m_zWeaponPrototype);
  ar.Member("m_eLifeCycleChange", m_eLifeCycleChange).Member("m_StopDelayTime", m_StopDelayTime);
}

// ---- WeaponHitUnit ---------------------------------------------------------------------------

void WeaponHitUnit::Serialize(kv::Archive& ar) { ar.BaseClass<WeaponHit>(*this); }

bool WeaponHitUnit::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

void WeaponHitUnit::OnHitStart(CmdDispatcherBase* dispatcher) {
  if (dispatcher != nullptr) dispatcher->OnHitStart(*this);
}

// ---- WeaponHitME -----------------------------------------------------------------------------

void WeaponHitME::Serialize(kv::Archive& ar) {
  ar.BaseClass<WeaponHit>(*this);
  ar.Member("m_isDeadBody", m_isDeadBody)
      .Member("m_isUnitDeadBody", m_isUnitDeadBody)
      .Member("m_bBirningProcess", m_bBirningProcess);
}

float WeaponHitME::GetDamageLevel() const {
  // The negated test also sends a NaN health to 0.001. Health 0.4 gives 30 intact and 71 for a
  // dead body; health 0 gives 49.95 intact, just under the 50 where dead bodies start.
  const float h = !(m_Health >= 0.001f) ? 0.001f : (m_Health > 1.0f ? 1.0f : m_Health);
  return m_isDeadBody ? 50.0f + (1.0f - h) * 35.0f : (1.0f - h) * 50.0f;
}

// Repeated in each class because the type of *this picks the Step overload.
bool WeaponHitME::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

void WeaponHitME::OnHitStart(CmdDispatcherBase* dispatcher) {
  if (dispatcher != nullptr) dispatcher->OnHitStart(*this);
}

// ---- WeaponExplosion -------------------------------------------------------------------------

void WeaponExplosion::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  // The start time and phase are archived too, so an explosion saved while waiting is loaded as
  // waiting.
  ar.Member("m_fTimeToStart", m_fTimeToStart).Member("m_Phase", m_Phase).Member("m_HitMode", m_HitMode);
  ArchiveWeaponId(ar, m_zWeaponPrototype);
  ar.Member("m_Epicentre", PointItem(m_Epicentre)).Member("m_DelayTime", m_DelayTime);
}

bool WeaponExplosion::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

}  // namespace cmd

}  // namespace dsp
