#include "logic/Movement/Grid.h"

#include <algorithm>
#include <utility>

#include "logic/Combat/CombatState.h"

namespace logic {

namespace {

int32_t CellCount(int32_t extent, int32_t interval) { return extent < 1 ? 0 : (extent - 1) / interval + 1; }

// The cell range [low, high] that the two cell coordinates span, clamped to [0, count - 1] in
// float so that no out-of-range or NaN value reaches the integer conversion.
std::pair<int32_t, int32_t> CellRange(float a, float b, int32_t count) {
  if (!(a == a)) a = 0.0f;
  if (!(b == b)) b = 0.0f;
  if (b < a) std::swap(a, b);
  const float top = static_cast<float>(count - 1);
  return {static_cast<int32_t>(std::clamp(a, 0.0f, top)), static_cast<int32_t>(std::clamp(b, 0.0f, top))};
}

}  // namespace

void Grid::Initialize(int32_t width, int32_t height, int32_t interval) {
  if (interval < 1) interval = 1;
  m_interval = interval;
  m_cellsX = CellCount(width, interval);
  m_cellsY = CellCount(height, interval);
  m_cells.clear();
  m_cells.resize(static_cast<size_t>(m_cellsX) * static_cast<size_t>(m_cellsY));
}

void Grid::addObstacleSegments(const std::vector<ObstacleSegment>& segments) {
  m_segments.insert(m_segments.end(), segments.begin(), segments.end());
}

void Grid::moveUnit(int32_t unitID, float, float) {
  CombatState* state = GetCurrentCombatState();
  if (state == nullptr || state->GetUnit(unitID) == nullptr) return;
  // The cells hold no unit entries yet.
}

void Grid::removeUnit(int32_t unitID) {
  CombatState* state = GetCurrentCombatState();
  if (state == nullptr || state->GetUnit(unitID) == nullptr) return;
  // The cells hold no unit entries yet.
}

Grid::Cell* Grid::GetCell(int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= m_cellsX || y >= m_cellsY) return nullptr;
  return &m_cells[static_cast<size_t>(x) * static_cast<size_t>(m_cellsY) + static_cast<size_t>(y)];
}

void Grid::collectInRect(float ax, float ay, float bx, float by, GridCollector& collector, uint32_t flags) const {
  if (m_cells.empty()) return;
  const float scale = 1.0f / static_cast<float>(m_interval);
  const auto [lowX, highX] = CellRange(ax * scale, bx * scale, m_cellsX);
  const auto [lowY, highY] = CellRange(ay * scale, by * scale, m_cellsY);
  for (int32_t x = lowX; x <= highX; ++x) {
    for (int32_t y = lowY; y <= highY; ++y) {
      const Cell& cell = m_cells[static_cast<size_t>(x) * static_cast<size_t>(m_cellsY) + static_cast<size_t>(y)];
      const bool lists[3] = {(flags & 3) != 0, (flags & 1) != 0, (flags & 2) != 0};
      for (size_t list = 0; list < 3; ++list)
        if (lists[list]) collector.units.insert(collector.units.end(), cell.units[list].begin(), cell.units[list].end());
      if (flags & 4) {
        for (const MapEntityData* entity : cell.geometry)
          if (entity != nullptr && entity->ID >= 0 && entity->HP > 0) collector.mapEntities.insert(entity->ID);
      }
      // List 4 (bit 3) holds nothing a collector takes.
    }
  }
}

}  // namespace logic
