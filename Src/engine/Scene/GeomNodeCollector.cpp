/*
 * Allocates the entry slots once and fills them by index, merging each non-overlay geometry's
 * bounds into its own.
 */
#include "engine/Scene/GeomNodeCollector.h"

namespace crv {

GeomNodeCollector::GeomNodeCollector(uint32_t entryCount)
    : m_entries(entryCount > 0 ? std::make_unique<Pointer<GeometryNode>[]>(entryCount) : nullptr),
      m_entryCount(entryCount),
      m_slotCount(entryCount) {}

void GeomNodeCollector::setEntry(GeometryNode* geometry, uint32_t index) {
  if (index >= m_entryCount || geometry == nullptr) return;
  // A replaced entry's bounds stay merged in.
  if (!geometry->overlay()) localVolume().merge(&geometry->localVolume());
  m_entries[index] = geometry;
}

}  // namespace crv
