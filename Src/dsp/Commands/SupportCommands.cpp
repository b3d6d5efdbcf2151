#include "dsp/Commands/SupportCommands.h"

#include "dsp/Commands/WeaponHitCommands.h"

namespace dsp::cmd {

ArtilleryShot::ArtilleryShot(float x, float y, float fromDirection, int32_t weaponPrototypeID, int32_t timeDelay)
    : m_ToPoint{x, y}, m_rFromDirection(fromDirection), m_timeDelay(timeDelay), m_nWeaponPrototypeID(weaponPrototypeID) {}

void ArtilleryShot::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("m_ToPoint", kv::Array(m_ToPoint, 2))
      .Member("m_rFromDirection", m_rFromDirection)
      .Member("m_timeDelay", m_timeDelay);
  ArchivePrototypeId(ar, "ProtoID(m_nWeaponPrototypeID)", m_nWeaponPrototypeID);
  ar.Member("m_FromPoint", kv::Array(m_FromPoint, 2))
      .Member("m_rActionTyme", m_rActionTyme)
      .Member("m_bInitialized", m_bInitialized);
}

SupportMarker::SupportMarker(float x, float y, int32_t combatantID, float delaySeconds, int32_t supportPrototype)
    : combatantId(combatantID), supportPrototypeID(supportPrototype), center{x, y}, delay(delaySeconds) {}

void SupportMarker::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("combatantId", combatantId)
      .Member("center", kv::Array(center, 2))
      .Member("markerEntityId", markerEntityId)
      .Member("delay", delay);
}

}  // namespace dsp::cmd
