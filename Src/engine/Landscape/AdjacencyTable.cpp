/*
 * Gives a cell the opposite value of a touching one as it arrives, and derives height offsets from
 * those values. addCell looks for a neighbour in the table; without one the cell is parked in
 * m_pending and tried again after later placements. heightOffset looks only at placed cells, so
 * its answer can change as more are added.
 */
#include "engine/Landscape/AdjacencyTable.h"

#include <algorithm>

namespace crv {

bool AdjacencyTable::adjacent(const BoundVolume& a, const BoundVolume& b) {
  const bool sameX = a.minimum.x == b.minimum.x;
  const bool sameZ = a.minimum.z == b.minimum.z;
  // Both equal means a shared minimum corner, neither means the cells are not aligned. Cells
  // spanning x 0 to 10 and 10 to 20 with the same minimum z pass; the comparison is exact, so
  // edges must be equal, not just close.
  if (sameX == sameZ) return false;
  if (sameX) return a.maximum.z == b.minimum.z || b.maximum.z == a.minimum.z;
  return a.maximum.x == b.minimum.x || b.maximum.x == a.minimum.x;
}

std::map<const BoundVolume*, bool>::const_iterator AdjacencyTable::firstAdjacent(const BoundVolume* cell) const {
  return std::find_if(m_values.begin(), m_values.end(),
                      [cell](const auto& entry) { return adjacent(*entry.first, *cell); });
}

void AdjacencyTable::place(const BoundVolume* cell, bool neighbourValue) { m_values[cell] = !neighbourValue; }

void AdjacencyTable::addCell(const BoundVolume* cell) {
  if (cell == nullptr) return;
  if (m_values.empty()) {
    m_values[cell] = true;
    return;
  }
  const auto neighbour = firstAdjacent(cell);
  if (neighbour == m_values.end()) {
    m_pending.push_back(cell);
    return;
  }
  place(cell, neighbour->second);
  // Waiting cells that now touch one in the table follow, until none does.
  for (bool placed = true; placed;) {
    placed = false;
    for (auto waiting = m_pending.begin(); waiting != m_pending.end(); ++waiting) {
      const auto adjacentEntry = firstAdjacent(*waiting);
      if (adjacentEntry == m_values.end()) continue;
      place(*waiting, adjacentEntry->second);
      // Erasing invalidates the iterator, so the scan starts again; that also retries cells passed
      // over before this one was placed.
      m_pending.erase(waiting);
      placed = true;
      break;
    }
  }
}

float AdjacencyTable::heightOffset(const BoundVolume* cell) const {
  if (cell == nullptr) return 0.0f;
  const auto neighbour = firstAdjacent(cell);
  if (neighbour == m_values.end()) return 0.0f;
  // The value tested is the neighbour's, not the cell's own.
  return neighbour->second ? baseOffset + raiseHeight : baseOffset;
}

bool AdjacencyTable::value(const BoundVolume* cell) const {
  const auto entry = m_values.find(cell);
  return entry != m_values.end() && entry->second;
}

void AdjacencyTable::clear() {
  m_values.clear();
  m_pending.clear();
}

}  // namespace crv
