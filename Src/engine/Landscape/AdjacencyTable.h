#pragma once
// crv::AdjacencyTable: colours the cells of a landscape merge like a chequerboard. Each cell added
// takes the opposite value of the first adjacent cell already in the table (the first cell takes
// true); a cell with no adjacent one waits until one arrives. Merged vertices then rise by
// baseOffset + raiseHeight (15) beside a true cell and by baseOffset (-5) beside a false one, so
// neighbouring merged patches never share a depth.
// Rules: main thread. It does not own the cells: whoever deletes them clears the table with them.
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/Renderer/BoundVolume.h"

namespace crv {

class AdjacencyTable {
 public:
  // Two cells are adjacent when exactly one of their minimum x and minimum z agrees and they touch
  // along the other axis.
  static bool adjacent(const BoundVolume& a, const BoundVolume& b);

  void addCell(const BoundVolume* cell);
  // The height offset of the cell's merged vertices; 0 when no adjacent cell is in the table.
  float heightOffset(const BoundVolume* cell) const;
  void clear();

  // The value of a cell in the table; false for one that is not.
  bool value(const BoundVolume* cell) const;
  size_t size() const { return m_values.size(); }
  size_t pendingCount() const { return m_pending.size(); }

  float raiseHeight = 20.0f;
  float baseOffset = -5.0f;

 private:
  // The first cell of the table (in its order) adjacent to `cell`, or the end.
  std::map<const BoundVolume*, bool>::const_iterator firstAdjacent(const BoundVolume* cell) const;
  // Adds a cell that has an adjacent cell in the table.
  void place(const BoundVolume* cell, bool neighbourValue);

  // Ordered by address: the same cells in the same allocation order colour alike; the rendering
  // only needs neighbours to differ.
  std::map<const BoundVolume*, bool> m_values;
  std::vector<const BoundVolume*> m_pending;
};

}  // namespace crv
