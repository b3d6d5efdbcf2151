// The saved forms of an item controller and its queued effect records.
#include "engine/Archive/EngineArchive.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/ItemController.h"

namespace crv {

void ItemController::rEffectInfo::serialize(kv::Archive& ar) {
  archive::value(ar, effectId);
  archive::value(ar, startTime);
  archive::embedded(ar, params);
  archive::value(ar, stopFlag);
}

void ItemController::serialize(kv::Archive& ar) {
  archive::baseClass<Object>(ar, *this);
  archive::value(ar, m_forwardDirection);
  // The list value: its count (uint32, checked against the bytes left), then each record.
  archive::embedded(ar, m_pendingEffects);
  archive::crossReference(ar, m_item);
  archive::value(ar, m_selectionRadius);
  archive::value(ar, m_landOrientationType);
  archive::value(ar, m_fireRangeParams.x);
  archive::value(ar, m_fireRangeParams.y);
  archive::value(ar, m_fireRangeParams.z);
}

}  // namespace crv
