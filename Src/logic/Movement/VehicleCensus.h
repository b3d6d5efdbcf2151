#pragma once
// logic::VehicleCensus: the vehicles a pass of neighbour lists may take, read once from the grid's
// vehicle lists and kept by cell, so that each unit's rectangle reads them without visiting the
// cells or looking every entry up again. An entry is a vehicle list entry (m_units included) whose
// unit exists, is not marked kNotANeighbour and is a heavy or light vehicle; repeated entries stay.
// Valid only while the grid's unit lists and those units' flags and prototypes stay as they were
// when it was taken.
// Rules: logic thread only; reused from pass to pass (its arrays keep their storage).
#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "logic/Movement/Grid.h"

namespace logic {

class CombatState;
class Unit;

class VehicleCensus {
 public:
  // Reads the grid's vehicle lists, looking each entry up in the state.
  void take(const Grid& grid, const CombatState& state);
  // Calls visit(id, const Unit&) (or visit(id, const Unit&, position), the position as positionOf
  // gives it) for the entries of the cells collectInRect(ax, ay, bx, by, _, 1)
  // reads, in its order (columns outer, rows inner, m_units then m_units_vehicle, list order).
  template <class Visit>
  void forEachInRect(const Grid& grid, float ax, float ay, float bx, float by, Visit&& visit) const;
  // Where the vehicle of that id stood when the census was taken (x, y of its m_position); null
  // when no entry is its. One small array by id, where the units' own records lie far apart.
  const common::PointT<float>* positionOf(int32_t id) const {
    const size_t at = static_cast<size_t>(id);  // a negative id wraps beyond every table
    if (at >= m_places.size() || !m_places[at].counted) return nullptr;
    return &m_places[at].position;
  }

 private:
  struct Entry {
    int32_t row = 0;
    int32_t id = -1;
    const Unit* unit = nullptr;
    common::PointT<float> position;
  };
  struct Place {
    common::PointT<float> position;
    bool counted = false;  // an entry is the unit's
  };
  std::vector<Entry> m_entries;         // in storage order of their cells
  std::vector<uint32_t> m_columnStart;  // per column and one past the last: its first entry
  std::vector<Place> m_places;          // by unit id
};

template <class Visit>
void VehicleCensus::forEachInRect(const Grid& grid, float ax, float ay, float bx, float by, Visit&& visit) const {
  int32_t i0 = 0, i1 = 0, j0 = 0, j1 = 0;
  if (!grid.rectangleCells(ax, ay, bx, by, i0, i1, j0, j1)) return;
  if (static_cast<size_t>(i1) + 1 >= m_columnStart.size()) return;  // not taken from this grid
  for (int32_t i = i0; i <= i1; ++i) {
    const Entry* const columnEnd = m_entries.data() + m_columnStart[static_cast<size_t>(i) + 1];
    const Entry* entry = std::partition_point(m_entries.data() + m_columnStart[static_cast<size_t>(i)], columnEnd,
                                              [j0](const Entry& e) { return e.row < j0; });
    for (; entry != columnEnd && entry->row <= j1; ++entry) {
      if constexpr (std::is_invocable_v<Visit&, int32_t, const Unit&, const common::PointT<float>&>)
        visit(entry->id, *entry->unit, entry->position);
      else
        visit(entry->id, *entry->unit);
    }
  }
}

}  // namespace logic
