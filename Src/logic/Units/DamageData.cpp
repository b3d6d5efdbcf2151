#include "logic/Units/DamageData.h"

#include "logic/Units/PrototypeSerializer.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/WeaponPrototype.h"

namespace logic {

void DamageData::Serialize(kv::Archive& ar) {
  int32_t weaponID = pWeapon != nullptr ? pWeapon->prototypeID : -1;
  ar.Member("timeDeparture", timeDeparture)
      .Member("timeArrival", timeArrival)
      .Member("attackerID", attackerID)
      .Member("attackerCombatantID", attackerCombatantID)
      .Member("targetID", targetID)
      .Member("shotPoint", shotPoint)
      .Member("fromPoint", fromPoint)
      .Member("pWeapon", ProtoID(weaponID));
  if (ar.IsLoading()) pWeapon = weaponID >= 0 ? GetWeaponPrototypeByID(static_cast<uint32_t>(weaponID)) : nullptr;
}

}  // namespace logic
