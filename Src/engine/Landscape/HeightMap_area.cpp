// crv::HeightMap's area and heights set from outside the file load (the image maps), and the
// blocks of samples copied out and written back.
#include "engine/Landscape/HeightMap.h"

#include <cmath>
#include <utility>

namespace crv {

void HeightMap::setArea(float x0, float z0, float x1, float z1) {
  m_originX = x0;
  m_originZ = z0;
  // The cell sizes follow the new extent (setGrid keeps the heights and drops nothing else).
  const std::vector<uint32_t> normals = std::move(m_normals);
  setGrid(m_columns, m_rows, x1 - x0, z1 - z0);
  m_normals = normals;
  if (!m_heights.empty()) rebuildNormals();
}

bool HeightMap::setHeights(uint16_t columns, uint16_t rows, std::vector<float> heights) {
  if (columns == 0 || rows == 0 || heights.size() != static_cast<size_t>(columns) * rows) return false;
  m_originX = 0.0f;
  m_originZ = 0.0f;
  setGrid(columns, rows, 1.0f, 1.0f);
  m_heights = std::move(heights);
  refreshCellLimits();
  m_loaded = true;
  rebuildNormals();
  return true;
}

HeightMap::HeightPatch HeightMap::copyPatch(float x0, float z0, float x1, float z1) const {
  HeightPatch patch;
  if (m_heights.empty() || !(m_cellSizeX > 0.0f) || !(m_cellSizeZ > 0.0f)) return patch;
  // The first and last grid point at or inside each side, clamped to the grid.
  auto range = [](float from, float to, float origin, float cell, int32_t count, int32_t& first, int32_t& last) {
    const float a = std::ceil((from - origin) / cell);
    const float b = std::floor((to - origin) / cell);
    first = a < 0.0f ? 0 : (a > static_cast<float>(count) ? count : static_cast<int32_t>(a));
    last = b < 0.0f ? -1 : (b >= static_cast<float>(count - 1) ? count - 1 : static_cast<int32_t>(b));
  };
  int32_t c0 = 0, c1 = -1, r0 = 0, r1 = -1;
  range(x0, x1, m_originX, m_cellSizeX, m_columns, c0, c1);
  range(z0, z1, m_originZ, m_cellSizeZ, m_rows, r0, r1);
  if (c1 < c0 || r1 < r0) return patch;
  patch.column0 = c0;
  patch.row0 = r0;
  patch.columns = c1 - c0 + 1;
  patch.rows = r1 - r0 + 1;
  patch.heights.reserve(static_cast<size_t>(patch.columns) * static_cast<size_t>(patch.rows));
  for (int32_t r = r0; r <= r1; ++r)
    for (int32_t c = c0; c <= c1; ++c) patch.heights.push_back(m_heights[static_cast<size_t>(c) + static_cast<size_t>(r) * m_columns]);
  return patch;
}

bool HeightMap::writePatch(const HeightPatch& patch) {
  if (m_heights.empty() || patch.columns <= 0 || patch.rows <= 0 || patch.column0 < 0 || patch.row0 < 0 ||
      patch.column0 + patch.columns > m_columns || patch.row0 + patch.rows > m_rows ||
      patch.heights.size() != static_cast<size_t>(patch.columns) * static_cast<size_t>(patch.rows)) {
    return false;
  }
  const float* from = patch.heights.data();
  for (int32_t r = 0; r < patch.rows; ++r) {
    float* row = m_heights.data() + static_cast<size_t>(patch.column0) + static_cast<size_t>(patch.row0 + r) * m_columns;
    for (int32_t c = 0; c < patch.columns; ++c) row[c] = *from++;
  }
  refreshCellLimits();
  rebuildNormals(patch.column0 - 1, patch.row0 - 1, patch.column0 + patch.columns, patch.row0 + patch.rows);
  return true;
}

}  // namespace crv
