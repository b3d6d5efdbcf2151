/*
 * Archives weapon records and shots, and puts the map entity of a landed air shot on the grid. A
 * mount is archived as a cross reference, while a shot's weapon goes through its prototype id. Two
 * helpers tell whether a point is unset and which weapon a record fires.
 */
#include "logic/Units/DamageData.h"

#include "logic/Combat/CombatState.h"
#include "engine/Math/FloatMath.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Units/PrototypeSerializer.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"

namespace logic {

bool IsNoPoint(const common::PointT<float>& point) {
  // The offsets on both axes are added: 0.01 on each gives 0.02 and still counts as no point, 0.02
  // on each gives 0.04 and does not.
  return FloatAbs(point.x - kNoPoint.x) + FloatAbs(point.y - kNoPoint.y) < 0.025f;
}

const UnitWeaponInfo& WeaponOf(const WeaponData& record) {
  // A missing mount and a mount without a weapon both end at the dummy, so callers get a reference
  // without checking.
  const UnitWeaponInfo* weapon = record.pWeaponSet != nullptr ? record.pWeaponSet->m_pWeapon : nullptr;
  return weapon != nullptr ? *weapon : *GetDummyWeaponPrototype();
}

void WeaponData::Serialize(kv::Archive& ar) {
  // Read into the member itself: a mount not in the archive yet (or never: a state dump holds no
  // prototypes) is filled, or cleared, where the pointer lives when the pass ends.
  ar.Member("Cross(pWeaponSet)", kv::Cross(pWeaponSet))
      .Member("targetID", targetID)
      .Member("iShotInBurst", iShotInBurst)
      .Member("targetPoint", targetPoint)
      .Member("hAngle", hAngle)
      .Member("nextShotTime", nextShotTime)
      .Member("lastShotTime", lastShotTime)
      .Member("startCountdownTime", startCountdownTime)
      .Member("chanceToHit", chanceToHit)
      .Member("lastTargetSet", lastTargetSet);
}

void DamageData::Serialize(kv::Archive& ar) {
  // No weapon is written as -1, which loading turns back into null.
  int32_t weaponID = pWeapon != nullptr ? pWeapon->prototypeID : -1;
  ar.Member("timeDeparture", timeDeparture)
      .Member("timeArrival", timeArrival)
      .Member("attackerID", attackerID)
      .Member("targetID", targetID)
      .Member("shotPoint", shotPoint)
      .Member("fromPoint", fromPoint)
      .Member("Cross(pWeapon)", ProtoID(weaponID))
      .Member("attackerCombatantID", attackerCombatantID);
  if (ar.IsLoading()) pWeapon = weaponID >= 0 ? GetWeaponPrototypeByID(static_cast<uint32_t>(weaponID)) : nullptr;
}

void DamageAirData::Serialize(kv::Archive& ar) {
  ar.BaseClass<DamageData>(*this).Member("m_gridData", m_gridData).Member("m_border", m_border);
}

void DamageAirData::OnExploded(CombatState& state) {
  // After a refusal nothing is queued, because the id would name the entity the grid already
  // holds.
  if (!state.m_grid->addMapEntity(m_gridData, m_border)) return;  // the grid logged it
  state.m_trafficCtrlr->queueUnitsInsideEntity(m_gridData.ID);
}

}  // namespace logic
