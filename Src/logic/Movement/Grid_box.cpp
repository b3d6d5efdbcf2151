// The movement reviewer's box query over the grid's cells.
#include <algorithm>
#include <cstdint>

#include "logic/Movement/Grid.h"

namespace logic {

namespace {

// The cell range of two coordinates: truncated, ordered, clamped to [0, count - 1]. A box wholly
// beyond one side still reads the edge cells; a coordinate that is not a number reads nothing.
bool BoxSpan(float a, float b, int32_t count, int32_t& low, int32_t& high) {
  if (!(a == a) || !(b == b) || count < 1) return false;
  const float limit = static_cast<float>(count);
  const auto cell = [limit](float v) { return static_cast<int32_t>(std::clamp(v, -1.0f, limit)); };
  low = std::min(cell(a), cell(b));
  high = std::max(cell(a), cell(b));
  low = std::clamp(low, 0, count - 1);
  high = std::clamp(high, 0, count - 1);
  return true;
}

}  // namespace

void Grid::collectInBox(float px, float py, float qx, float qy, GridBoxCollection& out, uint32_t what) const {
  if (m_table.empty()) return;
  const float interval = static_cast<float>(m_interval);
  int32_t i0 = 0, i1 = 0, j0 = 0, j1 = 0;
  if (!BoxSpan(px / interval, qx / interval, m_sizeX, i0, i1) || !BoxSpan(py / interval, qy / interval, m_sizeY, j0, j1))
    return;
  for (int32_t i = i0; i <= i1; ++i) {
    for (int32_t j = j0; j <= j1; ++j) {
      const Item& cell = m_table[IndexOf(i, j)];
      if (what & 3)
        for (const UnitDescription& unit : cell.m_units) out.units.push_back(unit.m_unitID);
      if (what & 1)
        for (const UnitDescription& unit : cell.m_units_vehicle) out.units.push_back(unit.m_unitID);
      if (what & 2)
        for (const UnitDescription& unit : cell.m_units_infantry) out.units.push_back(unit.m_unitID);
      if (what & 4) {
        for (const GridSegmentEntry& piece : m_lineSegments.cells[IndexOf(i, j)]) {
          const MapEntityData* entity = EntityOf(piece);
          out.segments.push_back({piece.segment.x0, piece.segment.y0, piece.segment.x1, piece.segment.y1,
                                  entity != nullptr ? entity->ID : -1});
        }
      }
    }
  }
}

}  // namespace logic
