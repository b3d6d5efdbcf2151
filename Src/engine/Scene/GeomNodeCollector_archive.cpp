// The saved form of crv::GeomNodeCollector: its crv::GeometryNode part, the count, then that many
// geometry nodes. A load frees the old entries and makes count + 1 slots, the last one null; the
// count is bounded by the bytes left before the one is added, so it cannot wrap.
#include <memory>

#include "engine/Archive/EngineArchive.h"
#include "engine/Scene/GeomNodeCollector.h"

namespace crv {

void GeomNodeCollector::serialize(kv::Archive& ar) {
  archive::baseClass<GeometryNode>(ar, *this);
  uint32_t count = m_entryCount;
  if (!archive::loadCount(ar, count, kv::Chunk::TypeValueClass, "GeomNodeCollector::serialize: geometry nodes")) return;
  if (ar.IsLoading()) {
    m_entries.reset();
    m_entryCount = m_slotCount = 0;
    m_entries = std::make_unique<Pointer<GeometryNode>[]>(static_cast<size_t>(count) + 1);
    m_entryCount = count;
    m_slotCount = count + 1;
  }
  for (uint32_t i = 0; i < count && !ar.Failed(); ++i) archive::pointer(ar, m_entries[i]);
}

}  // namespace crv
