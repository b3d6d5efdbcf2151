#include "engine/Landscape/RoamHeightBound.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Landscape/HeightMap.h"

namespace ROAM {
namespace {

// How far short of the cells' far edge (in cells) a box must end.
constexpr double kFarEdgeMargin = 0.01;

}  // namespace

RoamHeightBound::RoamHeightBound(const crv::HeightMap& map) : m_waterFloor(crv::getWaterFloor()) {
  if (!map.hasHeights() || map.columns() < 2 || map.rows() < 2) return;
  m_cellSizeX = map.cellSizeX();
  m_cellSizeZ = map.cellSizeZ();
  if (!(m_cellSizeX > 0.0 && m_cellSizeZ > 0.0) || !std::isfinite(m_cellSizeX) || !std::isfinite(m_cellSizeZ)) return;
  if (!std::isfinite(m_waterFloor)) return;
  m_originX = map.originX();
  m_originZ = map.originZ();
  if (!std::isfinite(m_originX) || !std::isfinite(m_originZ)) return;
  m_cellColumns = map.columns() - 1u;
  m_cellRows = map.rows() - 1u;

  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  Level finest;
  finest.columns = (m_cellColumns + kBlockCells - 1) / kBlockCells;
  finest.rows = (m_cellRows + kBlockCells - 1) / kBlockCells;
  finest.low.assign(static_cast<size_t>(finest.columns) * finest.rows, kInfinity);
  finest.high.assign(finest.low.size(), -kInfinity);
  // Each sample row folded into the finest blocks' columns first (a block's cells read the
  // samples up to its far edge, so edge samples count in two blocks), then the rows into blocks.
  // A sample that is not a number is unknown: a box over it straddles every sign.
  std::vector<float> samples(m_cellColumns + 1u);
  std::vector<float> rowLow(finest.columns);
  std::vector<float> rowHigh(finest.columns);
  for (uint32_t row = 0; row <= m_cellRows; ++row) {
    for (uint32_t column = 0; column <= m_cellColumns; ++column) samples[column] = map.sample(column, row);
    for (uint32_t block = 0; block < finest.columns; ++block) {
      const uint32_t end = std::min((block + 1) * kBlockCells, m_cellColumns);
      float low = kInfinity;
      float high = -kInfinity;
      for (uint32_t column = block * kBlockCells; column <= end; ++column) {
        const float height = samples[column];
        const bool known = !std::isnan(height);
        low = std::min(low, known ? height : -kInfinity);
        high = std::max(high, known ? height : kInfinity);
      }
      rowLow[block] = low;
      rowHigh[block] = high;
    }
    const uint32_t blockRow = std::min(row / kBlockCells, finest.rows - 1);
    for (const uint32_t j : {blockRow, blockRow - 1}) {
      if (j >= finest.rows || (j != blockRow && (row % kBlockCells != 0 || row / kBlockCells != blockRow))) continue;
      float* low = finest.low.data() + static_cast<size_t>(j) * finest.columns;
      float* high = finest.high.data() + static_cast<size_t>(j) * finest.columns;
      for (uint32_t i = 0; i < finest.columns; ++i) {
        low[i] = std::min(low[i], rowLow[i]);
        high[i] = std::max(high[i], rowHigh[i]);
      }
    }
  }
  m_levels.push_back(std::move(finest));
  while (m_levels.back().columns > 1 || m_levels.back().rows > 1) {
    const Level& fine = m_levels.back();
    Level coarse;
    coarse.columns = (fine.columns + 1) / 2;
    coarse.rows = (fine.rows + 1) / 2;
    coarse.low.assign(static_cast<size_t>(coarse.columns) * coarse.rows, kInfinity);
    coarse.high.assign(coarse.low.size(), -kInfinity);
    for (uint32_t j = 0; j < fine.rows; ++j) {
      for (uint32_t i = 0; i < fine.columns; ++i) {
        const size_t from = i + static_cast<size_t>(j) * fine.columns;
        const size_t to = i / 2 + static_cast<size_t>(j / 2) * coarse.columns;
        coarse.low[to] = std::min(coarse.low[to], fine.low[from]);
        coarse.high[to] = std::max(coarse.high[to], fine.high[from]);
      }
    }
    m_levels.push_back(std::move(coarse));
  }
}

float RoamHeightBound::minAbsHeight(float x0, float z0, float x1, float z1) const {
  if (m_levels.empty()) return 0.0f;
  // The height query finds its cell by its own rounding: a cell of margin on each side covers
  // it, and the box must stay inside the cells (outside them the query answers 0).
  // No point at or beyond the origin (in float) reaches a cell before the first, and none a
  // hundredth of a cell short of the far edge (the query's rounding is far finer) reaches past
  // the last.
  const auto first = [](float low, double origin, double size) {
    if (!(static_cast<double>(low) >= origin)) return -1.0;
    return std::max(0.0, std::floor((low - origin) / size) - 1.0);
  };
  const auto last = [](float high, double origin, double size, uint32_t cells) {
    const double place = (high - origin) / size;
    if (!(place <= cells - kFarEdgeMargin)) return static_cast<double>(cells);
    return std::min(std::floor(place) + 1.0, cells - 1.0);
  };
  const double c0 = first(x0, m_originX, m_cellSizeX);
  const double c1 = last(x1, m_originX, m_cellSizeX, m_cellColumns);
  const double r0 = first(z0, m_originZ, m_cellSizeZ);
  const double r1 = last(z1, m_originZ, m_cellSizeZ, m_cellRows);
  if (!(c0 >= 0.0 && r0 >= 0.0 && c1 < m_cellColumns && r1 < m_cellRows && c0 <= c1 && r0 <= r1)) return 0.0f;
  const uint32_t b0 = static_cast<uint32_t>(c0) / kBlockCells;
  const uint32_t b1 = static_cast<uint32_t>(c1) / kBlockCells;
  const uint32_t d0 = static_cast<uint32_t>(r0) / kBlockCells;
  const uint32_t d1 = static_cast<uint32_t>(r1) / kBlockCells;
  // The finest level at which the box meets at most kQueryBlocks blocks a side.
  size_t level = 0;
  while ((b1 >> level) - (b0 >> level) >= kQueryBlocks || (d1 >> level) - (d0 >> level) >= kQueryBlocks) ++level;
  const Level& blocks = m_levels[std::min(level, m_levels.size() - 1)];
  const uint32_t shift = static_cast<uint32_t>(std::min(level, m_levels.size() - 1));
  float low = std::numeric_limits<float>::infinity();
  float high = -low;
  for (uint32_t j = d0 >> shift; j <= (d1 >> shift) && j < blocks.rows; ++j) {
    for (uint32_t i = b0 >> shift; i <= (b1 >> shift) && i < blocks.columns; ++i) {
      low = std::min(low, blocks.low[i + static_cast<size_t>(j) * blocks.columns]);
      high = std::max(high, blocks.high[i + static_cast<size_t>(j) * blocks.columns]);
    }
  }
  // A sample that is not a number makes the query's answer one too, whatever the water floor.
  if (!std::isfinite(low) || !std::isfinite(high)) return 0.0f;
  // heightAt answers the interpolated height, but never below the water floor.
  const float floorLow = std::max(low, m_waterFloor);
  const float floorHigh = std::max(high, m_waterFloor);
  float bound = 0.0f;
  if (floorLow > 0.0f) {
    bound = floorLow;
  } else if (floorHigh < 0.0f) {
    bound = -floorHigh;
  } else {
    return 0.0f;
  }
  // The interpolation's weights round: allow a relative error far above theirs (the water floor
  // itself is answered exactly).
  const float slack = 1e-4f * std::max(std::fabs(low), std::fabs(high));
  return std::max(0.0f, bound - slack);
}

}  // namespace ROAM
