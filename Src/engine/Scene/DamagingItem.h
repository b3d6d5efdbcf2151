#pragma once
// crv::DamagingItem: an item whose damaged geometry zones show its damage. It keeps the zones
// scripts register until the scene graph's damage fills it in place.
// Rules: main thread; reference counted.
#include <vector>

#include "engine/Core/ClassIds.h"
#include "engine/Core/Pointer.h"
#include "engine/Scene/GeometryDamaged.h"
#include "engine/Scene/Item.h"

namespace crv {

class DamagingItem : public Item {
 public:
  static constexpr const char* kTypeName = "class crv::DamagingItem";
  DamagingItem() { setType(CRV_ITEM_DAMAGED); }

  void registerDamageZone(GeometryDamaged* zone) {
    if (zone != nullptr) m_zones.emplace_back(zone);
  }
  const std::vector<Pointer<GeometryDamaged>>& damageZones() const { return m_zones; }

 private:
  std::vector<Pointer<GeometryDamaged>> m_zones;
};

}  // namespace crv
