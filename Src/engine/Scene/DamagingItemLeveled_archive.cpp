// The saved form of crv::DamagingItemLeveled: its crv::Item part, the level shown and the levels.
#include "engine/Archive/EngineArchive.h"
#include "engine/Scene/DamagingItemLeveled.h"

namespace crv {

void DamagingItemLeveled::DamageLevel::serialize(kv::Archive& ar) {
  archive::value(ar, percentsMax);
  archive::pointer(ar, item);
}

void DamagingItemLeveled::serialize(kv::Archive& ar) {
  archive::baseClass<Item>(ar, *this);
  archive::value(ar, m_currentLevel);
  archive::embedded(ar, m_levels);
}

}  // namespace crv
