#include "dsp/Commands/SupportCommands.h"

#include <atomic>

#include "dsp/Commands/CmdDispatcherBase.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/WeaponHitCommands.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace dsp::cmd {

namespace {

std::atomic<SupportMarker::WeaponLookup> g_weaponLookup{nullptr};

}  // namespace

void SupportMarker::SetWeaponLookup(WeaponLookup lookup) { g_weaponLookup.store(lookup); }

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
    : combatantId(combatantID), supportPrototypeID(supportPrototype), center{x, y}, delay(delaySeconds) {
  const WeaponLookup lookup = g_weaponLookup.load();
  auto* smoke = new WeaponExplosion();
  smoke->m_zWeaponPrototype = lookup != nullptr ? lookup(kSmokeWeapon) : -1;
  smoke->m_Epicentre[0] = x;
  smoke->m_Epicentre[1] = y;
  CmdQueue::getInstance()->PushLocked(smoke);
  if (CmdDispatcherBase* dispatcher = kv::SubsystemRegistry::Find<CmdDispatcherBase>())
    markerEntityId = dispatcher->AddSupportMarker(delaySeconds, combatantID, supportPrototype, x, y);
}

SupportMarker::~SupportMarker() {
  if (markerEntityId == -1) return;
  if (CmdDispatcherBase* dispatcher = kv::SubsystemRegistry::Find<CmdDispatcherBase>())
    dispatcher->RemoveSupportMarker(markerEntityId);
}

bool SupportMarker::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

void SupportMarker::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("combatantId", combatantId)
      .Member("center", kv::Array(center, 2))
      .Member("markerEntityId", markerEntityId)
      .Member("delay", delay);
}

}  // namespace dsp::cmd
