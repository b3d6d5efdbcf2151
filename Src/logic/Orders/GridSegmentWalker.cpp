#include "logic/Orders/GridSegmentWalker.h"

#include "logic/Movement/GridStepping.h"

namespace logic {

void GridSegmentCells::resize(int32_t sizeX, int32_t sizeY, int32_t interval) {
  m_sizeX = sizeX < 0 ? 0 : sizeX;
  m_sizeY = sizeY < 0 ? 0 : sizeY;
  m_interval = interval < 1 ? 1 : interval;
  cells.assign(static_cast<size_t>(m_sizeX) * static_cast<size_t>(m_sizeY), {});
}

bool GridSegmentWalker::walk(float x0, float y0, float x1, float y1, int32_t required, int32_t forbidden) const {
  // Most short segments pass only cells without pieces: those answer without the stepping.
  if (!mayMeetInBox(x0 < x1 ? x0 : x1, y0 < y1 ? y0 : y1, x0 < x1 ? x1 : x0, y0 < y1 ? y1 : y0)) return false;
  const LineSegmentAndLine query = LineSegmentAndLine::Make(x0, y0, x1, y1);
  return StepGridCells(x0, y0, x1, y1, m_grid.m_interval, m_grid.m_sizeX, m_grid.m_sizeY,
                       [&](int32_t i, int32_t j) { return testCell(i, j, query, required, forbidden); });
}

bool GridSegmentWalker::mayMeetInBox(float x0, float y0, float x1, float y1, int32_t maxCells) const {
  bool bounded = false;
  GridCellRange range;
  if (!QueryBoxCells(x0, y0, x1, y1, m_grid.m_interval, m_grid.m_sizeX, m_grid.m_sizeY, bounded, range))
    return !bounded;
  const int32_t rows = range.j1 - range.j0 + 1;
  if (int64_t{range.i1 - range.i0 + 1} * rows > maxCells) return true;
  const size_t sizeY = static_cast<size_t>(m_grid.m_sizeY);
  if (static_cast<size_t>(range.i1) * sizeY + static_cast<size_t>(range.j1) >= m_grid.cells.size()) return true;
  for (int32_t i = range.i0; i <= range.i1; ++i) {
    const std::vector<GridSegmentEntry>* cell = m_grid.cells.data() + static_cast<size_t>(i) * sizeY + range.j0;
    for (int32_t j = 0; j < rows; ++j)
      if (!cell[j].empty()) return true;
  }
  return false;
}

bool GridSegmentWalker::testCell(int32_t i, int32_t j, const LineSegmentAndLine& query, int32_t required,
                                 int32_t forbidden) const {
  if (i < 0 || j < 0 || i >= m_grid.m_sizeX || j >= m_grid.m_sizeY) return false;
  const size_t index = static_cast<size_t>(i) * static_cast<size_t>(m_grid.m_sizeY) + static_cast<size_t>(j);
  if (index >= m_grid.cells.size()) return false;
  const uint32_t need = static_cast<uint32_t>(required);
  const uint32_t refuse = static_cast<uint32_t>(forbidden);
  for (const GridSegmentEntry& entry : m_grid.cells[index]) {
    const uint32_t flags = entry.ownerFlags != nullptr ? *entry.ownerFlags : 0u;
    if ((flags & need) == need && (flags & refuse) == 0 && entry.segment.intersects(query)) return true;
  }
  return false;
}

}  // namespace logic
