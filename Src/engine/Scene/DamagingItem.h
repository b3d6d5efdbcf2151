#pragma once
// crv::DamagingItem: an item whose geometry takes damage locally. It keeps the damage zones its
// entity script registers (damaged geometry nodes of its own trees) and passes damage, shader
// changes and object flags on to them.
// Rules: main thread; reference counted. The zones are extra counted references to nodes of the
// item's trees, so they outlive a dispose of the trees until the item lets them go; after dispose
// the vector keeps its length with empty entries, which every forward skips.
#include <vector>

#include "engine/Core/ClassIds.h"
#include "engine/Core/Pointer.h"
#include "engine/Scene/GeometryDamaged.h"
#include "engine/Scene/Item.h"

namespace crv {

class DamagingItem : public Item {
 public:
  static constexpr const char* kTypeName = "class crv::DamagingItem";
  // Saved: the crv::Item part, then the damage zones.
  void serialize(kv::Archive& ar) override;
  // Object flags above this value reach the item and its nodes but not the zones.
  static constexpr uint32_t kLargestZoneObjectFlag = 1023;

  DamagingItem() { setType(CRV_ITEM_DAMAGED); }
  ~DamagingItem() override;

  // Releases every zone, leaving an empty entry in its place; the item part is disposed with the
  // item.
  void dispose() override;
  void changeShaderParametersSet(ShaderParametersSet* old, ShaderParametersSet* replacement) override;
  void changeShader(Shader* old, Shader* replacement) override;
  // Every zone takes the damage at the world point, then every zone picks its damage state, then
  // root 0 brings its world transforms up to date. The percent is not used here.
  void notifyDamage(const crvVec3& point, float a, float b, float percent) override;
  // The item's own, then the zones for values up to kLargestZoneObjectFlag (a larger one is logged).
  void setItemObjectFlag(uint32_t flags) override;
  // The item's own, then every zone whatever the value.
  void setItemGeometryFlag(uint32_t flags) override;

  // A null zone is ignored; the same zone registered twice receives every call twice.
  void registerDamageZone(GeometryDamaged* zone) {
    if (zone != nullptr) m_zones.emplace_back(zone);
  }
  const std::vector<Pointer<GeometryDamaged>>& damageZones() const { return m_zones; }

 private:
  std::vector<Pointer<GeometryDamaged>> m_zones;
};

}  // namespace crv
