// The saved form of crv::DamagingItem: its crv::Item part and its damage zones.
#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/PointerSequence.h"
#include "engine/Scene/DamagingItem.h"
#include "engine/Scene/GeometryDamaged.h"

namespace crv {

void DamagingItem::serialize(kv::Archive& ar) {
  archive::baseClass<Item>(ar, *this);
  archive::pointerSequence(ar, m_zones);
}

}  // namespace crv
