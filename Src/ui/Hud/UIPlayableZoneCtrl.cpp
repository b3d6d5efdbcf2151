/*
 * Decides whether a world point lies inside a zone polygon. setPolygon stores the corners, in
 * convex mode sorted by angle around their mean, and BuildGrid then sorts the world's cells into
 * inside, outside and undecided. Contains answers from a decided cell and otherwise runs the exact
 * convex or even-odd test. BuildGrid uses that same exact test, so the corners must be final
 * before it runs.
 */
#include "ui/Hud/UIPlayableZoneCtrl.h"

#include <algorithm>
#include <cmath>

#include "app/Camera/CameraHandler.h"
#include "ui/Screens/InterfaceConsoleVariables.h"
#include "zorez/Log/kvLog.h"

namespace {

// Read anew at each call, while wedges are filled only in convex mode: after a switch to it, the
// polygon must be set again.
bool UseConvex() { return ui::GetInterfaceConsoleVariables().playable_zone_use_convex.Get(); }

void WorldSize(float& width, float& height) {
  int32_t w = 1024;
  int32_t h = 1024;
  if (const app::CameraHandler* handler = app::CameraHandler::Instance()) handler->GetWorldSize(w, h);
  width = static_cast<float>(w);
  height = static_cast<float>(h);
}

// The count must be at least 1, or std::clamp gets an upper bound below its lower one.
int32_t Limit(int32_t index, int32_t count) { return std::clamp(index, 0, count - 1); }

}  // namespace

void UIPlayableZoneCtrl::setPolygon(const std::vector<crvVec3>& points) {
  m_points = points;
  if (UseConvex()) {
    if (m_points.empty()) {
      // Nothing of an earlier zone may answer for the empty one.
      m_wedges.clear();
      m_cells.clear();
      // Without columns, Contains skips the grid and ContainsConvex returns false for want of
      // wedges.
      m_columns = 0;
      m_rows = 0;
      return;
    }
    const size_t n = m_points.size();
    bool left = false;
    bool right = false;
    crvVec3 sum;
    for (size_t i = 0; i < n; ++i) {
      const crvVec3& p = m_points[i];
      const crvVec3& a = m_points[(i + 1) % n];
      const crvVec3& b = m_points[(i + 2) % n];
      // Cross product of two successive edges: (0,0), (10,0), (10,10) gives 10 * 10 - 0 * 0 = 100,
      // a left turn.
      const float turn = (a.x - p.x) * (b.z - a.z) - (a.z - p.z) * (b.x - a.x);
      left = left || turn > kTurnEpsilon;
      right = right || turn < -kTurnEpsilon;
      sum = sum + p;
    }
    if (left && right) kv::kvLog::Error(u"UIPlayableZoneCtrl::setPolygon: polygon isn't convex");
    m_centre = sum * (1.0f / static_cast<float>(n));
    m_wedges.clear();
    for (const crvVec3& p : m_points)
      if (!(p == m_centre)) m_wedges.push_back({std::atan2(p.z - m_centre.z, p.x - m_centre.x), p});
    std::stable_sort(m_wedges.begin(), m_wedges.end(),
                     [](const Wedge& a, const Wedge& b) { return a.angle < b.angle; });
    // The corners take the wedges' order, so that BuildGrid marks the same edges ContainsConvex
    // tests.
    m_points.clear();
    for (const Wedge& wedge : m_wedges) m_points.push_back(wedge.point);
  }
  BuildGrid();
}

void UIPlayableZoneCtrl::BuildGrid() {
  float width = 0.0f;
  float height = 0.0f;
  WorldSize(width, height);
  m_columns = kGridSide;
  m_rows = kGridSide;
  m_cellWidth = width / static_cast<float>(m_columns);
  m_cellHeight = height / static_cast<float>(m_rows);
  m_cells.assign(static_cast<size_t>(m_columns * m_rows), kOutside);
  for (int32_t j = 0; j < m_rows; ++j) {
    for (int32_t i = 0; i < m_columns; ++i) {
      // Tests the cell's centre with the grid off, because the cells being filled can't answer
      // yet. Edges are marked afterwards, or this pass would overwrite their undecided cells.
      const bool inside = Contains((static_cast<float>(i) + 0.5f) * m_cellWidth,
                                   (static_cast<float>(j) + 0.5f) * m_cellHeight, false);
      m_cells[static_cast<size_t>(j * m_columns + i)] = inside ? kInside : kOutside;
    }
  }
  const auto mark = [this](int32_t i, int32_t j) {
    m_cells[static_cast<size_t>(Limit(j, m_rows) * m_columns + Limit(i, m_columns))] = kUndecided;
  };
  // Where an edge crosses a grid line, the cells on both sides of the crossing; the first line of
  // each range lies at or before the edge's start, where the crossing is taken at the start.
  const size_t n = m_points.size();
  for (size_t k = 0; k < n; ++k) {
    crvVec3 a = m_points[k];
    crvVec3 b = m_points[(k + 1) % n];
    if (b.x < a.x) std::swap(a, b);
    const auto firstColumn = static_cast<int32_t>(a.x / m_cellWidth);
    const auto lastColumn = static_cast<int32_t>(b.x / m_cellWidth + 0.01f);
    for (int32_t c = firstColumn; c <= lastColumn; ++c) {
      const float t = b.x != a.x ? std::clamp((static_cast<float>(c) * m_cellWidth - a.x) / (b.x - a.x), 0.0f, 1.0f) : 0.0f;
      const auto row = static_cast<int32_t>((a.z + (b.z - a.z) * t) / m_cellHeight);
      mark(c - 1, row);
      mark(c, row);
    }
    if (b.z < a.z) std::swap(a, b);
    const auto firstRow = static_cast<int32_t>(a.z / m_cellHeight);
    const auto lastRow = static_cast<int32_t>(b.z / m_cellHeight + 0.01f);
    for (int32_t r = firstRow; r <= lastRow; ++r) {
      const float t = b.z != a.z ? std::clamp((static_cast<float>(r) * m_cellHeight - a.z) / (b.z - a.z), 0.0f, 1.0f) : 0.0f;
      const auto column = static_cast<int32_t>((a.x + (b.x - a.x) * t) / m_cellWidth);
      mark(column, r - 1);
      mark(column, r);
    }
  }
}

int32_t UIPlayableZoneCtrl::GetCell(int32_t i, int32_t j) const {
  if (m_columns == 0 || m_rows == 0) return kUndecided;
  return m_cells[static_cast<size_t>(Limit(j, m_rows) * m_columns + Limit(i, m_columns))];
}

bool UIPlayableZoneCtrl::Contains(float x, float z, bool useGrid) const {
  if (useGrid && m_columns > 0 && m_rows > 0) {
    const int32_t cell = GetCell(static_cast<int32_t>(x / m_cellWidth), static_cast<int32_t>(z / m_cellHeight));
    if (cell == kInside) return true;
    if (cell == kOutside) return false;
  }
  return UseConvex() ? ContainsConvex(x, z) : ContainsEvenOdd(x, z);
}

bool UIPlayableZoneCtrl::ContainsEvenOdd(float x, float z) const {
  bool inside = false;
  const size_t n = m_points.size();
  for (size_t k = 0; k < n; ++k) {
    const crvVec3& a = m_points[k];
    const crvVec3& b = m_points[(k + 1) % n];
    // Skips edges that don't cross the point's z, horizontal ones included, so the division below
    // never meets zero. The one-sided comparison counts a corner shared by a rising pair of edges
    // once.
    if ((a.z < z) == (b.z < z)) continue;
    if (x < a.x + (z - a.z) / (b.z - a.z) * (b.x - a.x)) inside = !inside;
  }
  return inside;
}

bool UIPlayableZoneCtrl::ContainsConvex(float x, float z) const {
  const size_t count = m_wedges.size();
  if (count < 2) return false;
  const float angle = std::atan2(z - m_centre.z, x - m_centre.x);
  // The first wedge at or past the point's angle ends the edge to test. With wedges at -135, -45,
  // 45 and 135 degrees, angle 0 finds index 2 and tests points 1 to 2; 170 finds none and takes
  // the closing edge.
  const auto found = std::find_if(m_wedges.begin(), m_wedges.end(), [angle](const Wedge& w) { return !(w.angle < angle); });
  auto k = static_cast<size_t>(found - m_wedges.begin());
  const crvVec3* a = nullptr;
  const crvVec3* b = nullptr;
  if (k == count || (k == 0 && m_wedges[0].angle > angle)) {
    // Before the first wedge or after the last: the closing edge, from the last point to the first.
    a = &m_wedges[count - 1].point;
    b = &m_wedges[0].point;
  } else {
    k = std::max<size_t>(k, 1);
    a = &m_wedges[k - 1].point;
    b = &m_wedges[k].point;
  }
  // Ascending angles put the inside on the left of each edge; zero means on the edge and counts as
  // inside.
  return (b->x - a->x) * (z - a->z) - (b->z - a->z) * (x - a->x) >= 0.0f;
}
