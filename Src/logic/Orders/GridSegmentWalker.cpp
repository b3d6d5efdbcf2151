#include "logic/Orders/GridSegmentWalker.h"

#include <algorithm>

namespace logic {

namespace {
// Whether the owner's flags f of the entry satisfy (f & need) == need and (f & refuse) == 0.
bool OwnerFits(const GridSegmentEntry& entry, uint32_t need, uint32_t refuse) {
  const uint32_t flags = entry.ownerFlags != nullptr ? *entry.ownerFlags : 0u;
  return (flags & need) == need && (flags & refuse) == 0;
}
}  // namespace

void GridSegmentCells::resize(int32_t sizeX, int32_t sizeY, int32_t interval) {
  m_sizeX = sizeX < 0 ? 0 : sizeX;
  m_sizeY = sizeY < 0 ? 0 : sizeY;
  m_interval = interval < 1 ? 1 : interval;
  cells.assign(static_cast<size_t>(m_sizeX) * static_cast<size_t>(m_sizeY), {});
}

bool GridSegmentWalker::walk(float x0, float y0, float x1, float y1, int32_t required, int32_t forbidden) const {
  const uint32_t need = static_cast<uint32_t>(required);
  const uint32_t refuse = static_cast<uint32_t>(forbidden);
  const LineSegmentAndLine query = LineSegmentAndLine::Make(x0, y0, x1, y1);
  const auto meets = [&](const GridSegmentEntry& entry) {
    return OwnerFits(entry, need, refuse) && entry.segment.intersects(query);
  };
  // Most short segments pass only cells without pieces, or only pieces they do not meet: those
  // answer without the stepping.
  if (scanBox(x0 < x1 ? x0 : x1, y0 < y1 ? y0 : y1, x0 < x1 ? x1 : x0, y0 < y1 ? y1 : y0, kBoxCellsForTheEntries,
              meets) == BoxVerdict::kNone)
    return false;
  return StepGridCells(x0, y0, x1, y1, m_grid.m_interval, m_grid.m_sizeX, m_grid.m_sizeY,
                       [&](int32_t i, int32_t j) { return testCell(i, j, query, required, forbidden); });
}

bool GridSegmentWalker::walkAny(const Segment* segments, size_t count, int32_t required, int32_t forbidden,
                                int32_t maxCells) const {
  if (count == 0) return false;
  if (count <= kMostSegments) {
    // Any box around the finite ends holds every cell the walks pass (a walk with an end that is
    // not finite passes none; a NaN reaching the box leaves it unbounded, so not read).
    float lowX = segments[0].x0;
    float lowY = segments[0].y0;
    float highX = lowX;
    float highY = lowY;
    for (size_t k = 0; k < count; ++k) {
      const Segment& s = segments[k];
      lowX = std::min(lowX, std::min(s.x0, s.x1));
      lowY = std::min(lowY, std::min(s.y0, s.y1));
      highX = std::max(highX, std::max(s.x0, s.x1));
      highY = std::max(highY, std::max(s.y0, s.y1));
    }
    const uint32_t need = static_cast<uint32_t>(required);
    const uint32_t refuse = static_cast<uint32_t>(forbidden);
    // Most boxes hold no entry at all: the segments' lines are made only for an entry met.
    const auto meetsOne = [&](const GridSegmentEntry& entry) {
      if (!OwnerFits(entry, need, refuse)) return false;
      for (size_t k = 0; k < count; ++k) {
        const Segment& s = segments[k];
        if (entry.segment.intersects(LineSegmentAndLine::Make(s.x0, s.y0, s.x1, s.y1))) return true;
      }
      return false;
    };
    if (scanBox(lowX, lowY, highX, highY, maxCells, meetsOne) == BoxVerdict::kNone) return false;
  }
  for (size_t k = 0; k < count; ++k) {
    const Segment& s = segments[k];
    if (walk(s.x0, s.y0, s.x1, s.y1, required, forbidden)) return true;
  }
  return false;
}

bool GridSegmentWalker::mayMeetInBox(float x0, float y0, float x1, float y1, int32_t maxCells) const {
  return scanBox(x0, y0, x1, y1, maxCells, [](const GridSegmentEntry&) { return true; }) != BoxVerdict::kNone;
}

bool GridSegmentWalker::testCell(int32_t i, int32_t j, const LineSegmentAndLine& query, int32_t required,
                                 int32_t forbidden) const {
  if (i < 0 || j < 0 || i >= m_grid.m_sizeX || j >= m_grid.m_sizeY) return false;
  const size_t index = static_cast<size_t>(i) * static_cast<size_t>(m_grid.m_sizeY) + static_cast<size_t>(j);
  if (index >= m_grid.cells.size()) return false;
  const uint32_t need = static_cast<uint32_t>(required);
  const uint32_t refuse = static_cast<uint32_t>(forbidden);
  for (const GridSegmentEntry& entry : m_grid.cells[index])
    if (OwnerFits(entry, need, refuse) && entry.segment.intersects(query)) return true;
  return false;
}

}  // namespace logic
