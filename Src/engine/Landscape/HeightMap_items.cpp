// crv::HeightMap's item stamps: which items asked to press their "h_map" geometry into the grid.
#include "engine/Core/LogOutput.h"
#include "engine/Landscape/HeightMap.h"
#include "engine/Scene/Item.h"

namespace crv {

bool HeightMap::addItem(const Item* item, int32_t mode, bool removeMesh) {
  if (item == nullptr) return false;
  const char16_t* name = item->getName() != nullptr ? item->getName() : u"";
  if (item->isInvalid()) {
    crvLogOutputF(u"%s was not loaded, could not add to HMAP!", name);
    return false;
  }
  if (item->getNode(0) == nullptr) {
    crvLogOutputF(u"%s has no root nodes, could not add to HMAP!", name);
    return false;
  }
  m_itemStamps.push_back({name, mode, removeMesh});
  return true;
}

}  // namespace crv
