#pragma once
// The prototype store as a saved game holds it, followed by references to prototypes by index and
// by pointer: the root of the prototype_store target and of its generated seeds.
#include <cstdint>

#include "logic/Units/PrototypeSerializer.h"
#include "logic/Units/Prototypes.h"
#include "zorez/Archive/Archive.h"

namespace fuzz {

struct SavedPrototypes {
  logic::PrototypeSerializer store;
  int32_t unitIndex = -1;
  int32_t weaponIndex = -1;
  logic::UnitPrototype* unit = nullptr;
  logic::WeaponSetInfo* mount = nullptr;
  void Serialize(kv::Archive& ar) {
    ar.Member("logic::PrototypeSerializer()", store)
        .Member("ProtoID(unitIndex)", logic::ProtoID(unitIndex))
        .Member("ProtoID(weaponIndex)", logic::ProtoID(weaponIndex))
        .Member("Cross(m_pPrototype)", kv::Cross(unit))
        .Member("Cross(pWeaponSet)", kv::Cross(mount));
  }
};

}  // namespace fuzz
