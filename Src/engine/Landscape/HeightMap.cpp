#include "engine/Landscape/HeightMap.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/Core/LogOutput.h"
#include "engine/Landscape/PackedNormal.h"
#include "engine/Landscape/WaterLevels.h"

namespace crv {
namespace {

uint16_t ReadUint16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)); }

float ReadFloat(const uint8_t* bytes) {
  const uint32_t bits = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                        (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
  return std::bit_cast<float>(bits);
}

constexpr size_t kHeaderSize = 4;

}  // namespace

void HeightMap::setGrid(uint16_t columns, uint16_t rows, float xSize, float zSize) {
  m_columns = columns;
  m_rows = rows;
  m_cellSizeX = columns != 0 ? xSize / static_cast<float>(columns) : 0.0f;
  m_cellSizeZ = rows != 0 ? zSize / static_cast<float>(rows) : 0.0f;
  m_invCellSizeX = m_cellSizeX != 0.0f ? 1.0f / m_cellSizeX : 0.0f;
  m_invCellSizeZ = m_cellSizeZ != 0.0f ? 1.0f / m_cellSizeZ : 0.0f;
  m_extentX = xSize;
  m_extentZ = zSize;
  m_normals.clear();
  refreshCellLimits();
}

namespace {

// 1 / size where that is exactly a power of two's reciprocal, a normal number as the size is
// (so that x * it rounds as x / size does, bit for bit); 0 otherwise.
float ExactReciprocal(float size) {
  int exponent = 0;
  if (!std::isnormal(size) || std::fabs(std::frexp(size, &exponent)) != 0.5f) return 0.0f;
  const float reciprocal = 1.0f / size;
  return std::isnormal(reciprocal) ? reciprocal : 0.0f;
}

}  // namespace

void HeightMap::refreshCellLimits() {
  // A map over no extent has no cells to interpolate in, nor has one sample a side.
  const bool cells = !m_heights.empty() && m_invCellSizeX != 0.0f && m_invCellSizeZ != 0.0f;
  m_query.origin[0] = m_originX;
  m_query.origin[1] = m_originZ;
  m_query.scale[0] = m_invCellSizeX;
  m_query.scale[1] = m_invCellSizeZ;
  m_query.cellSize[0] = m_cellSizeX;
  m_query.cellSize[1] = m_cellSizeZ;
  m_query.reciprocal[0] = ExactReciprocal(m_cellSizeX);
  m_query.reciprocal[1] = ExactReciprocal(m_cellSizeZ);
  m_query.exactReciprocal = m_query.reciprocal[0] != 0.0f && m_query.reciprocal[1] != 0.0f;
  m_query.cells[0] = cells && m_columns > 0 ? m_columns - 1u : 0u;
  m_query.cells[1] = cells && m_rows > 0 ? m_rows - 1u : 0u;
}

void HeightMap::makeFlat(float xSize, float zSize) {
  m_fileName.clear();
  setGrid(kDefaultSamples, kDefaultSamples, xSize, zSize);
  m_heights.assign(static_cast<size_t>(kDefaultSamples) * kDefaultSamples, 0.0f);
  refreshCellLimits();
  m_loaded = true;
  // Level ground: every normal points straight up (a million of them, not worth deriving).
  m_normals.assign(m_heights.size(), PackNormal({0.0f, 1.0f, 0.0f}));
}

bool HeightMap::loadFromFileData(const uint8_t* bytes, size_t size, float xSize, float zSize,
                                 const char16_t* name) {
  m_fileName = name != nullptr ? name : u"";
  m_heights.clear();
  m_loaded = false;
  setGrid(0, 0, xSize, zSize);
  const char16_t* shown = m_fileName.c_str();
  if (bytes == nullptr || size < kHeaderSize) {
    crvLogOutputF(u"%S: the height-map file \"%s\" is unreadable: %d bytes, fewer than its two sizes",
                  "crv::HeightMap::loadFromFileData", shown, static_cast<int32_t>(bytes == nullptr ? 0 : size));
    return false;
  }
  const uint16_t columns = ReadUint16(bytes);
  const uint16_t rows = ReadUint16(bytes + 2);
  const size_t count = static_cast<size_t>(columns) * rows;
  if (count == 0 || size - kHeaderSize < count * sizeof(float)) {
    crvLogOutputF(u"%S: the height-map file \"%s\" is unreadable: %d x %d heights need %d bytes, it has %d",
                  "crv::HeightMap::loadFromFileData", shown, static_cast<int32_t>(columns),
                  static_cast<int32_t>(rows), static_cast<int32_t>(kHeaderSize + count * sizeof(float)),
                  static_cast<int32_t>(size));
    return false;
  }
  // A height that is no number (NaN, an infinity) would answer every query near it with nonsense.
  for (size_t i = 0; i < count; ++i) {
    if (std::isfinite(ReadFloat(bytes + kHeaderSize + i * sizeof(float)))) continue;
    crvLogOutputF(u"%S: the height-map file \"%s\" is refused: height %d (column %d, row %d) is not a finite number",
                  "crv::HeightMap::loadFromFileData", shown, static_cast<int32_t>(i),
                  static_cast<int32_t>(i % columns), static_cast<int32_t>(i / columns));
    return false;
  }
  setGrid(columns, rows, xSize, zSize);
  m_heights.resize(count);
  for (size_t i = 0; i < count; ++i) m_heights[i] = ReadFloat(bytes + kHeaderSize + i * sizeof(float));
  refreshCellLimits();
  m_flags &= ~kFlagNoFile;
  m_loaded = true;
  rebuildNormals();
  return true;
}

float HeightMap::sample(uint32_t column, uint32_t row) const {
  if (column >= m_columns || row >= m_rows || m_heights.empty()) return 0.0f;
  return m_heights[column + static_cast<size_t>(row) * m_columns];
}

namespace {

// The unit normal of a surface rising by slopeX per unit of x and slopeZ per unit of z.
crvVec3 NormalFromSlopes(float slopeX, float slopeZ) {
  const float length = std::sqrt(slopeX * slopeX + 1.0f + slopeZ * slopeZ);
  return {-slopeX / length, 1.0f / length, -slopeZ / length};
}

}  // namespace

float HeightMap::getHeight(float x, float z, uint8_t* outOfGrid) const { return heightOnGrid(x, z, outOfGrid); }

float HeightMap::heightAtNoOffset(float x, float z) const {
  return std::max(heightOnGrid(x, z, nullptr), getWaterLevel());
}

crvVec3 HeightMap::normalAt(float x, float z) const {
  uint8_t out = 0;
  const float centre = getHeight(x, z, &out);
  if (out != 0) return {0.0f, 1.0f, 0.0f};
  // The slope along one axis from the heights a cell to either side; a side off the grid counts
  // as the centre itself, at no distance.
  const auto slope = [&](float dx, float dz, float step) {
    float heights[2] = {centre, centre};
    float span = 0.0f;
    for (int side = 0; side < 2; ++side) {
      const float sign = side == 0 ? -1.0f : 1.0f;
      uint8_t sideOut = 0;
      const float h = getHeight(x + sign * dx, z + sign * dz, &sideOut);
      if (sideOut == 0) {
        heights[side] = h;
        span += step;
      }
    }
    return span > 0.0f ? (heights[1] - heights[0]) / span : 0.0f;
  };
  return NormalFromSlopes(slope(m_cellSizeX, 0.0f, m_cellSizeX), slope(0.0f, m_cellSizeZ, m_cellSizeZ));
}

uint32_t HeightMap::PackNormal(const crvVec3& normal) { return packNormal(normal.x, normal.z); }

void HeightMap::rebuildNormals() {
  m_normals.assign(m_heights.size(), 0u);
  rebuildNormals(0, 0, static_cast<int32_t>(m_columns) - 1, static_cast<int32_t>(m_rows) - 1);
}

void HeightMap::rebuildNormals(int32_t column0, int32_t row0, int32_t column1, int32_t row1) {
  // From the neighbouring grid points, as normalAt takes them, so the last row and column (which
  // start no cell) get their slope too: one-sided at the edges.
  const auto slope = [](uint32_t before, uint32_t after, float step, auto height) {
    const float span = static_cast<float>(after - before) * step;
    return span != 0.0f ? (height(after) - height(before)) / span : 0.0f;
  };
  if (m_normals.size() != m_heights.size()) m_normals.assign(m_heights.size(), 0u);
  const uint32_t firstColumn = static_cast<uint32_t>(std::max(column0, 0));
  const uint32_t firstRow = static_cast<uint32_t>(std::max(row0, 0));
  const uint32_t lastColumn = static_cast<uint32_t>(std::min(column1, static_cast<int32_t>(m_columns) - 1));
  const uint32_t lastRow = static_cast<uint32_t>(std::min(row1, static_cast<int32_t>(m_rows) - 1));
  if (column1 < 0 || row1 < 0) return;
  for (uint32_t row = firstRow; row <= lastRow && row < m_rows; ++row) {
    const uint32_t rowBefore = row > 0 ? row - 1 : row;
    const uint32_t rowAfter = row + 1 < m_rows ? row + 1 : row;
    for (uint32_t column = firstColumn; column <= lastColumn && column < m_columns; ++column) {
      const uint32_t columnBefore = column > 0 ? column - 1 : column;
      const uint32_t columnAfter = column + 1 < m_columns ? column + 1 : column;
      const float slopeX = slope(columnBefore, columnAfter, m_cellSizeX, [&](uint32_t c) { return sample(c, row); });
      const float slopeZ = slope(rowBefore, rowAfter, m_cellSizeZ, [&](uint32_t r) { return sample(column, r); });
      m_normals[column + static_cast<size_t>(row) * m_columns] = PackNormal(NormalFromSlopes(slopeX, slopeZ));
    }
  }
}

uint32_t HeightMap::packedNormal(uint32_t column, uint32_t row) const {
  if (column >= m_columns || row >= m_rows || m_normals.empty()) return 0u;
  return m_normals[column + static_cast<size_t>(row) * m_columns];
}

}  // namespace crv
