// crv::HeightMap's shore grid: at every shore point the distance to the nearest point under water,
// spread outward from the water points in first-in, first-out order.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <deque>

#include "engine/Core/LogOutput.h"
#include "engine/Landscape/HeightMap.h"
#include "engine/Landscape/WaterLevels.h"
#include "zorez/Text/kvString.h"

namespace crv {
namespace {

// Shore points along a side of `extent`: about one every 2 units. 0 when the extent is not a
// positive number or asks for more than the cap.
int32_t ShorePoints(float extent) {
  if (!std::isfinite(extent) || !(extent > 0.0f)) return 0;
  const float points = extent * 0.5f + 1.001f;
  if (!(points < static_cast<float>(HeightMap::kMaxShorePointsPerSide) + 1.0f)) return 0;
  return static_cast<int32_t>(points);
}

struct ShoreStep {
  int32_t sourceI;
  int32_t sourceJ;
  int32_t i;
  int32_t j;
  float distance;
};

}  // namespace

bool HeightMap::buildShoreGrid() {
  m_shore.clear();
  m_shore.shrink_to_fit();
  m_shoreColumns = 0;
  m_shoreRows = 0;
  m_shoreCellX = 0.0f;
  m_shoreCellZ = 0.0f;
  const float width = (m_extentX + m_originX) - m_originX;
  const float depth = (m_extentZ + m_originZ) - m_originZ;
  const int32_t columns = ShorePoints(width);
  const int32_t rows = ShorePoints(depth);
  // One point a side spans no cell (its spacing would divide by zero).
  if (columns < 2 || rows < 2) {
    // The extent is shown as text: the log takes no floating-point arguments.
    const kv::kvString extent =
        kv::kvString::Format(u"%g x %g", static_cast<double>(width), static_cast<double>(depth));
    crvLogOutputF(u"%S: no shore grid over the extent %s (at least 2 and at most %d points a side)",
                  "crv::HeightMap::buildShoreGrid", extent.CStr(), kMaxShorePointsPerSide);
    return false;
  }
  m_shoreColumns = columns;
  m_shoreRows = rows;
  m_shoreCellX = width / static_cast<float>(columns - 1);
  m_shoreCellZ = depth / static_cast<float>(rows - 1);
  m_shore.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), kFarFromWater);

  const float waterLine = getWaterLevel() + 0.001f;
  std::deque<ShoreStep> queue;
  for (int32_t i = 0; i < columns; ++i) {
    const float x = std::max(2.5f, std::min(static_cast<float>(i) * m_shoreCellX, width - 4.5f));
    for (int32_t j = 0; j < rows; ++j) {
      const float z = std::max(2.5f, std::min(static_cast<float>(j) * m_shoreCellZ, depth - 4.5f));
      if (getHeight(x, z, nullptr) < waterLine) {
        m_shore[static_cast<size_t>(i) * rows + j] = 0.0f;
        queue.push_back({i, j, i, j, 0.0f});
      }
    }
  }
  constexpr int32_t kSteps[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  while (!queue.empty()) {
    const ShoreStep step = queue.front();
    queue.pop_front();
    if (step.distance > m_shore[static_cast<size_t>(step.i) * rows + step.j] + 0.001f) continue;  // stale
    for (const auto& offset : kSteps) {
      const int32_t n = step.i + offset[0];
      const int32_t m = step.j + offset[1];
      if (n < 0 || n >= columns || m < 0 || m >= rows) continue;
      const float dx = static_cast<float>(step.sourceI - n) * m_shoreCellX;
      const float dz = static_cast<float>(step.sourceJ - m) * m_shoreCellZ;
      const float distance = std::sqrt(dx * dx + dz * dz);
      float& stored = m_shore[static_cast<size_t>(n) * rows + m];
      if (distance < stored - 0.001f) {
        stored = distance;
        queue.push_back({step.sourceI, step.sourceJ, n, m, distance});
      }
    }
  }
  return true;
}

float HeightMap::shoreDistance(int32_t i, int32_t j) const {
  if (i < 0 || j < 0 || i >= m_shoreColumns || j >= m_shoreRows) return 0.0f;
  return m_shore[static_cast<size_t>(i) * m_shoreRows + j];
}

float HeightMap::getWaterDistance(float x, float z) const {
  if (m_shore.empty()) return 0.0f;
  const float width = (m_extentX + m_originX) - m_originX;
  const float depth = (m_extentZ + m_originZ) - m_originZ;
  const float fi = x / width * (static_cast<float>(m_shoreColumns - 1) - 0.001f);
  const float fj = z / depth * (static_cast<float>(m_shoreRows - 1) - 0.001f);
  // Truncation toward zero: anything above -1 starts in column (row) 0; the last cell starts at
  // shoreColumns - 2. Not-a-number falls outside.
  if (!(fi > -1.0f) || !(fi < static_cast<float>(m_shoreColumns - 1)) || !(fj > -1.0f) ||
      !(fj < static_cast<float>(m_shoreRows - 1))) {
    return kOutsideShoreGrid;
  }
  const int32_t i = static_cast<int32_t>(fi);
  const int32_t j = static_cast<int32_t>(fj);
  return std::min(std::min(shoreDistance(i, j), shoreDistance(i + 1, j)),
                  std::min(shoreDistance(i + 1, j + 1), shoreDistance(i, j + 1)));
}

}  // namespace crv
