#include "logic/Movement/InflatedFigures.h"

#include <algorithm>

#include "logic/Core/FloatMath.h"

namespace logic {

namespace {
constexpr float kFarthest = 1.0e9f;  // coordinates beyond this are not filed in cells
}  // namespace

void InflatedFigures::clear() {
  m_entries.clear();
  m_cells.clear();
  m_listsUsed = 0;
  m_wide.clear();
  m_filed = 0;
  m_lastHolder = 0;
}

void InflatedFigures::add(Figure& figure, uint32_t shape) {
  const Polygon* polygon =
      figure.getKind() == Figure::kKindPolygon ? static_cast<const Polygon*>(&figure) : nullptr;
  m_entries.push_back({InsideBounds(figure), figure.box, &figure, polygon, shape});
  if (m_entries.size() < kFileFrom) return;
  // The set has grown large enough for the cells: file what came before, then each newcomer.
  while (m_filed < m_entries.size()) file(static_cast<uint32_t>(m_filed++));
}

bool InflatedFigures::CellOf(float v, int64_t& cell) {
  if (!(FloatAbs(v) < kFarthest)) return false;
  cell = static_cast<int64_t>(FloatFloor(v / kCellSide));
  return true;
}

void InflatedFigures::file(uint32_t index) {
  const FigureBox& b = m_entries[index].inside;
  int64_t i0 = 0, i1 = 0, j0 = 0, j1 = 0;
  if (!CellOf(b.minX, i0) || !CellOf(b.maxX, i1) || !CellOf(b.minY, j0) || !CellOf(b.maxY, j1) ||
      (i1 - i0 + 1) * (j1 - j0 + 1) > kMostCells) {
    m_wide.push_back(index);
    return;
  }
  // A point inside the box lies in one of these cells: the cell of a coordinate never decreases
  // as the coordinate grows. An empty box (minimum above maximum) holds no point and no cell.
  for (int64_t i = i0; i <= i1; ++i)
    for (int64_t j = j0; j <= j1; ++j) {
      const auto [list, added] = m_cells.emplace(KeyOf(i, j));
      if (added) {
        if (m_listsUsed == m_lists.size()) m_lists.emplace_back();
        m_lists[m_listsUsed].clear();
        *list = static_cast<uint32_t>(m_listsUsed++);
      }
      m_lists[*list].push_back(index);
    }
}

bool InflatedFigures::holds(size_t index, float x, float y) const {
  const Entry& entry = m_entries[index];
  // Within the inside box a polygon's own box test passes too (the same comparisons).
  if (!InsideBoundsHold(entry.inside, x, y)) return false;
  return entry.polygon != nullptr ? entry.polygon->isInsideInBounds(x, y) : entry.figure->isInside(x, y);
}

bool InflatedFigures::containsPoint(float x, float y, size_t first) const {
  // The answer does not depend on the order the figures are asked in. Successive points of a
  // search lie near each other, so the figure that held the last one is asked first.
  const size_t last = m_lastHolder;
  if (first <= last && last < m_entries.size() && holds(last, x, y)) return true;
  const auto found = [&](size_t i) {
    if (i == last || !holds(i, x, y)) return false;
    m_lastHolder = i;
    return true;
  };
  int64_t i = 0, j = 0;
  if (m_filed == 0 || !CellOf(x, i) || !CellOf(y, j)) {
    for (size_t k = first; k < m_entries.size(); ++k)
      if (found(k)) return true;
    return false;
  }
  // Every member is filed: under the point's cell, or as wide.
  const auto askFrom = [&](const std::vector<uint32_t>& members) {
    for (auto k = std::lower_bound(members.begin(), members.end(), first); k != members.end(); ++k)
      if (found(*k)) return true;
    return false;
  };
  if (askFrom(m_wide)) return true;
  const uint32_t* list = m_cells.find(KeyOf(i, j));
  return list != nullptr && askFrom(m_lists[*list]);
}

void InflatedFigures::intersectAll(Figure& figure, std::vector<common::PointT<float>>& points) const {
  const FigureBox box = figure.box;
  for (const Entry& entry : m_entries)
    if (FigureBoxesOverlap(box, entry.box)) Figure::intersectWith(figure, *entry.figure, points);
}

void InflatedFigures::intersectAll(Figure& figure, uint32_t shape, std::vector<common::PointT<float>>& points,
                                   FigureCrossings& crossings) const {
  const FigureBox box = figure.box;
  for (const Entry& entry : m_entries)
    if (FigureBoxesOverlap(box, entry.box)) crossings.intersect(figure, shape, *entry.figure, entry.shape, points);
}

}  // namespace logic
