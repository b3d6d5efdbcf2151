// crv::HeightMap's area and heights set from outside the file load (the image maps).
#include "engine/Landscape/HeightMap.h"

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

}  // namespace crv
