/*
 * Reads the largest cloth state count from the collected geometry after a tree is inserted, then
 * sets every geometry node to one state, either drawn at random or copied from another item in
 * placeAt.
 */
#include "engine/Scene/ItemClothed.h"

#include <algorithm>

#include "engine/Core/CosmeticRandom.h"
#include "engine/Scene/GeomNodeCollector.h"

namespace crv {
namespace {

template <class Visit>
void ForEachGeometry(const Item& item, Visit&& visit) {
  const GeomNodeCollector* collector = item.collector();
  if (collector == nullptr) return;
  for (uint32_t i = 0; i < collector->entryCount(); ++i) {
    if (GeometryNode* geometry = collector->entry(i)) visit(*geometry);
  }
}

}  // namespace

void ItemClothed::insertNodesTree(Node1* root) {
  Item::insertNodesTree(root);
  int32_t count = 0;
  ForEachGeometry(*this, [&count](GeometryNode& geometry) { count = std::max(count, geometry.getClothStateCount()); });
  m_clothStateCount = static_cast<uint32_t>(count);
  if (m_clothStateCount >= 2) chooseRandomState();
}

void ItemClothed::placeAt(Item* other, int32_t mode) {
  Item::placeAt(other, mode);
  if (other != nullptr && static_cast<uint32_t>(other->getVariantCount()) == m_clothStateCount) {
    if (other->getVariant() != m_clothState) setClothState(other->getVariant());
  } else if (m_clothStateCount >= 2) {
    chooseRandomState();
  }
}

void ItemClothed::chooseRandomState() {
  const int64_t r = CosmeticRandom();
  // The 64-bit draw keeps the product with the count from overflowing 32 bits. With 4 states, a
  // draw of half kMax gives state 2.
  setClothState(static_cast<int32_t>(r * m_clothStateCount / CosmeticRandomSource::kMax));
}

void ItemClothed::setClothState(int32_t index) {
  // While the count is 0, as before any tree is inserted, every index is refused.
  if (index < 0 || static_cast<uint32_t>(index) >= m_clothStateCount) return;
  m_clothState = index;
  ForEachGeometry(*this, [index](GeometryNode& geometry) { geometry.setClothState(index); });
}

}  // namespace crv
