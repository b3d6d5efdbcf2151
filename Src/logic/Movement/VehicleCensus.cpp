/*
 * Flattens the grid's vehicle lists into one array with a start index per column, so that a
 * rectangle query can go straight to a column and search its rows.
 */
#include "logic/Movement/VehicleCensus.h"

#include "logic/Combat/CombatState.h"
#include "logic/Units/Unit.h"

namespace logic {

void VehicleCensus::take(const Grid& grid, const CombatState& state) {
  m_entries.clear();
  for (Place& place : m_places) place.counted = false;
  m_columnStart.assign(static_cast<size_t>(grid.GetCellsX()) + 1, 0);
  size_t started = 0;  // columns whose first entry is known
  const auto file = [&](int32_t column, int32_t row, const std::vector<Grid::UnitDescription>& list) {
    for (const Grid::UnitDescription& entry : list) {
      const Unit* unit = state.GetUnit(entry.m_unitID);
      if (unit == nullptr || unit->hasFlags(Unit::kNotANeighbour)) continue;
      const uint32_t kind = unit->getPassabilityClass();
      if (kind != Unit::kHeavyVehicle && kind != Unit::kLightVehicle) continue;
      // Columns passed over get the same start and so read as empty: after one entry in column 0
      // and the next in column 3, columns 1 to 3 all start at 1.
      for (; started <= static_cast<size_t>(column); ++started)
        m_columnStart[started] = static_cast<uint32_t>(m_entries.size());
      const common::PointT<float> position{unit->m_position.x, unit->m_position.y};
      m_entries.push_back({row, entry.m_unitID, unit, position});
      const size_t at = static_cast<size_t>(entry.m_unitID);
      if (at >= m_places.size()) m_places.resize(at + 1);
      m_places[at] = {position, true};
    }
  };
  // Columns and, within them, rows must come in ascending order: the column starts and the row
  // search in forEachInRect both rely on it.
  grid.forEachUnitCell(1, [&](int32_t column, int32_t row, const Grid::Item& cell) {
    file(column, row, cell.m_units);
    file(column, row, cell.m_units_vehicle);
  });
  for (; started < m_columnStart.size(); ++started) m_columnStart[started] = static_cast<uint32_t>(m_entries.size());
}

}  // namespace logic
