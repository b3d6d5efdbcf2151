#pragma once
// crv::GeomNodeCollector: a fixed-size list of geometry nodes that an item keeps for its bounds.
// Its own bound volume grows over every entry's (overlay geometry aside); it is never drawn.
// Rules: main thread; reference counted; the size is fixed at construction.
#include <cstdint>
#include <memory>

#include "engine/Core/Pointer.h"
#include "engine/Renderer/GeometryNode.h"

namespace crv {

class GeomNodeCollector : public GeometryNode {
 public:
  static constexpr const char* kTypeName = "class crv::GeomNodeCollector";

  // Made by class name: no entries.
  GeomNodeCollector() = default;
  explicit GeomNodeCollector(uint32_t entryCount);

  // Entry i takes the geometry and its local volume is merged in; nothing for null or an index at
  // or beyond the count.
  void setEntry(GeometryNode* geometry, uint32_t index);
  GeometryNode* entry(uint32_t index) const { return index < m_entryCount ? m_entries[index].get() : nullptr; }
  uint32_t entryCount() const { return m_entryCount; }
  // The slots held: the entries and, after a load, one null slot behind them.
  uint32_t slotCount() const { return m_slotCount; }
  // Saved: the crv::GeometryNode part, the entry count, then each entry.
  void serialize(kv::Archive& ar) override;

 private:
  std::unique_ptr<Pointer<GeometryNode>[]> m_entries;
  uint32_t m_entryCount = 0;
  uint32_t m_slotCount = 0;
};

}  // namespace crv
