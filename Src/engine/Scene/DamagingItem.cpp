/*
 * Passes damage, shader changes and flags on to the registered zones, on top of what the item does
 * for itself. Each loop tests its entries because dispose empties them without shortening the
 * vector.
 */
#include "engine/Scene/DamagingItem.h"

#include "engine/Core/LogOutput.h"

namespace crv {

DamagingItem::~DamagingItem() {
  // The zones go first; the item part disposes its trees in its own destructor.
  m_zones.clear();
}

void DamagingItem::dispose() {
  for (Pointer<GeometryDamaged>& zone : m_zones) zone = nullptr;
}

void DamagingItem::changeShaderParametersSet(ShaderParametersSet* old, ShaderParametersSet* replacement) {
  for (const Pointer<GeometryDamaged>& zone : m_zones) {
    if (zone) zone->replaceShaderParametersSet(old, replacement);
  }
}

void DamagingItem::changeShader(Shader* old, Shader* replacement) {
  for (const Pointer<GeometryDamaged>& zone : m_zones) {
    if (zone) zone->replaceShader(old, replacement);
  }
}

// Damage and state updates take separate loops, so no zone picks its state before the others have
// taken the hit.
void DamagingItem::notifyDamage(const crvVec3& point, float a, float b, float /*percent*/) {
  for (const Pointer<GeometryDamaged>& zone : m_zones) {
    if (zone) zone->applyDamage(point, a, b);
  }
  for (const Pointer<GeometryDamaged>& zone : m_zones) {
    if (zone) zone->updateState();
  }
  // An item without a root node skips this step.
  if (Node1* root = getNode(0)) root->collectRenderables(nullptr);
}

void DamagingItem::setItemObjectFlag(uint32_t flags) {
  // Runs before the limit check, so a value of 1024 still reaches the item although the zones do
  // not get it.
  Item::setItemObjectFlag(flags);
  if (flags > kLargestZoneObjectFlag) {
    const char16_t* name = getName() != nullptr ? getName() : u"";
    crvLogOutputF(u"DamagingItem::setItemObjectFlag <%s> ignored flag:%i", name, static_cast<int32_t>(flags));
    return;
  }
  for (const Pointer<GeometryDamaged>& zone : m_zones) {
    if (zone) zone->setGeomNode_Flag(flags);
  }
}

void DamagingItem::setItemGeometryFlag(uint32_t flags) {
  Item::setItemGeometryFlag(flags);
  for (const Pointer<GeometryDamaged>& zone : m_zones) {
    if (zone) zone->setGeomNode_Flag(flags);
  }
}

}  // namespace crv
