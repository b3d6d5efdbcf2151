// crv::ItemController's damage: forwarded to the item, and the levelled item's fade.
#include "engine/Scene/DamagingItemLeveled.h"
#include "engine/Scene/ItemController.h"

namespace crv {

void ItemController::applyDamage(const crvVec3& point, float a, float b, float percent) {
  if (m_item != nullptr) m_item->notifyDamage(point, a, b, percent);
}

int32_t ItemController::getLevelForPercent(float percent) const {
  // The cast gives null for a missing item as well as for another kind, so the one test below
  // covers both and answers 0.
  const auto* leveled = dynamic_cast<const DamagingItemLeveled*>(m_item);
  return leveled != nullptr ? leveled->getLevelForPercent(percent) : 0;
}

void ItemController::advanceDamageFade(float time) {
  // The type code is what makes the unchecked static_cast below valid, so this test must stay
  // ahead of it.
  if (m_item == nullptr || m_item->getType() != CRV_ITEM_DAMAGED_LEVELED) return;
  auto* leveled = static_cast<DamagingItemLeveled*>(m_item);
  if (leveled->fadeRunning()) leveled->advanceFade(time);
}

}  // namespace crv
