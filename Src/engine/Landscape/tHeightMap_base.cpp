/*
 * Keeps a terrain's heights as a grid of samples, row after row, with what is derived from them:
 * cell sizes, a block of values for queries and one packed normal per sample. Setting the grid
 * size drops the normals and refreshes the query values; a rebuild makes the normals again from
 * neighbouring heights. A load checks the heights against the grid size before it derives anything
 * from them, and the stored form holds no normals.
 */
#include "engine/Landscape/tHeightMap_base.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/MathArchive.h"
#include "engine/Landscape/PackedNormal.h"

namespace crv {
namespace {

// One flag for the whole process, yet stored with each map: loading any map sets it for all.
bool g_fineSplit = false;

constexpr const char* kWhere = "tHeightMap_base<crvVec3>::serialize";

std::unique_ptr<char16_t[]> textOf(const std::u16string& text) {
  // Empty text becomes null, which a load turns back into an empty name. copy() writes no
  // terminator, hence the extra element.
  if (text.empty()) return nullptr;
  std::unique_ptr<char16_t[]> copy(new char16_t[text.size() + 1]);
  text.copy(copy.get(), text.size());
  copy[text.size()] = u'\0';
  return copy;
}

// 1 / size where that is exactly a power of two's reciprocal, a normal number as the size is
// (so that x * it rounds as x / size does, bit for bit); 0 otherwise.
float ExactReciprocal(float size) {
  // frexp gives a fraction from 0.5 up to 1, and exactly 0.5 only for a power of two: 4 yields
  // 0.25, while 3 has the fraction 0.75 and yields 0. A size of 2^127 yields 0 too, its reciprocal
  // being subnormal.
  int exponent = 0;
  if (!std::isnormal(size) || std::fabs(std::frexp(size, &exponent)) != 0.5f) return 0.0f;
  const float reciprocal = 1.0f / size;
  return std::isnormal(reciprocal) ? reciprocal : 0.0f;
}

}  // namespace

// The size is divided by the number of samples, not of gaps: 256 columns over 512 units lie 2
// apart, with 255 cells between them. Heights and origin are left alone; the normals go, as they
// belong to the old spacing.
void tHeightMap_base<crvVec3>::setGrid(uint16_t columns, uint16_t rows, float xSize, float zSize) {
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

// m_query copies the grid's fields, so this must run again after a change to the heights, origin,
// counts or cell sizes.
void tHeightMap_base<crvVec3>::refreshCellLimits() {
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
  // A side of n samples encloses n - 1 cells; the test for 0 keeps the unsigned subtraction from
  // wrapping.
  m_query.cells[0] = cells && m_columns > 0 ? m_columns - 1u : 0u;
  m_query.cells[1] = cells && m_rows > 0 ? m_rows - 1u : 0u;
}

float tHeightMap_base<crvVec3>::sample(uint32_t column, uint32_t row) const {
  if (column >= m_columns || row >= m_rows || m_heights.empty()) return 0.0f;
  return m_heights[column + static_cast<size_t>(row) * m_columns];
}

crvVec3 tHeightMap_base<crvVec3>::NormalFromSlopes(float slopeX, float slopeZ) {
  // A slope of 0.75 along x gives length 1.25 and the normal (-0.6, 0.8, 0). The 1 under the root
  // keeps the length from being 0.
  const float length = std::sqrt(slopeX * slopeX + 1.0f + slopeZ * slopeZ);
  return {-slopeX / length, 1.0f / length, -slopeZ / length};
}

// y can be left out: a normal from NormalFromSlopes() has length 1 and points up, so x and z
// determine it.
uint32_t tHeightMap_base<crvVec3>::PackNormal(const crvVec3& normal) { return packNormal(normal.x, normal.z); }

void tHeightMap_base<crvVec3>::rebuildNormals() {
  m_normals.assign(m_heights.size(), 0u);
  rebuildNormals(0, 0, static_cast<int32_t>(m_columns) - 1, static_cast<int32_t>(m_rows) - 1);
}

// Each normal reads the samples on either side, so after a height changes the rectangle must reach
// one sample beyond it each way. Both ends are inclusive and may lie outside the grid.
void tHeightMap_base<crvVec3>::rebuildNormals(int32_t column0, int32_t row0, int32_t column1, int32_t row1) {
  // From the neighbouring grid points, as the terrain's normal query takes them, so the last row
  // and column (which start no cell) get their slope too: one-sided at the edges.
  const auto slope = [](uint32_t before, uint32_t after, float step, auto height) {
    // Heights 1, 3, 7 at step 2 give slopes 1, 1.5 and 2: the middle spans two steps, the ends
    // one. A side of one sample has span 0 and slope 0.
    const float span = static_cast<float>(after - before) * step;
    return span != 0.0f ? (height(after) - height(before)) / span : 0.0f;
  };
  if (m_normals.size() != m_heights.size()) m_normals.assign(m_heights.size(), 0u);
  const uint32_t firstColumn = static_cast<uint32_t>(std::max(column0, 0));
  const uint32_t firstRow = static_cast<uint32_t>(std::max(row0, 0));
  const uint32_t lastColumn = static_cast<uint32_t>(std::min(column1, static_cast<int32_t>(m_columns) - 1));
  const uint32_t lastRow = static_cast<uint32_t>(std::min(row1, static_cast<int32_t>(m_rows) - 1));
  // A negative end became a huge unsigned number above. On an empty grid the loops' own tests
  // against m_rows and m_columns stop the walk.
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

uint32_t tHeightMap_base<crvVec3>::packedNormal(uint32_t column, uint32_t row) const {
  if (column >= m_columns || row >= m_rows || m_normals.empty()) return 0u;
  return m_normals[column + static_cast<size_t>(row) * m_columns];
}

bool tHeightMap_base<crvVec3>::fineSplit() { return g_fineSplit; }

void tHeightMap_base<crvVec3>::serialize(kv::Archive& ar) {
  const bool loading = ar.IsLoading();
  archive::ulong32(ar, m_flags);
  archive::value(ar, m_columns);
  archive::value(ar, m_rows);
  crvVec3 farCorner{m_extentX, 0.0f, m_extentZ};
  archive::embedded(ar, farCorner);
  std::unique_ptr<float[]> heights;
  uint32_t heightCount = static_cast<uint32_t>(m_heights.size());
  if (!loading && heightCount > 0) {
    heights.reset(new float[heightCount]);
    std::copy(m_heights.begin(), m_heights.end(), heights.get());
  }
  archive::buffer(ar, heights, heightCount);
  if (loading && heights == nullptr) heightCount = 0;
  crvVec3 cellSize{m_cellSizeX, 0.0f, m_cellSizeZ};
  crvVec3 inverseCellSize{m_invCellSizeX, 0.0f, m_invCellSizeZ};
  bool squareCells = m_cellSizeX == m_cellSizeZ;
  archive::embedded(ar, cellSize);
  archive::embedded(ar, inverseCellSize);
  archive::value(ar, squareCells);
  archive::value(ar, m_loaded);
  std::unique_ptr<char16_t[]> name = textOf(m_fileName);
  archive::wideText(ar, name);
  archive::value(ar, m_originX);
  archive::value(ar, m_originZ);
  if (loading) {
    // Whatever the archive's state: the fields read so far are the grid now.
    m_extentX = farCorner.x;
    m_extentZ = farCorner.z;
    m_cellSizeX = cellSize.x;
    m_cellSizeZ = cellSize.z;
    m_invCellSizeX = inverseCellSize.x;
    m_invCellSizeZ = inverseCellSize.z;
    m_fileName = name != nullptr ? std::u16string(name.get()) : std::u16string();
    m_heights.assign(heights.get(), heights.get() + heightCount);
    m_normals.clear();
    // Widened first: two 16-bit counts would multiply as int, which 50000 by 50000 overflows.
    const size_t samples = static_cast<size_t>(m_columns) * m_rows;
    if (m_heights.size() == samples && samples > 0) {
      rebuildNormals();
    } else {
      // The normals (and every query) would walk past the heights: the grid keeps neither
      // and counts as not loaded.
      if (!ar.Failed() && m_heights.size() != samples) {
        ar.MarkFailed(kWhere, "the heights do not hold width x depth samples");
      }
      if (m_heights.size() != samples) {
        m_heights.clear();
        m_columns = 0;
        m_rows = 0;
      }
      m_loaded = false;
    }
    // Runs once the heights are final, so a grid dropped above gets 0 cells.
    refreshCellLimits();
  }
  tHmapCollectionII<crvVec3>* cells = m_cells.get();
  if (loading) {
    cells = nullptr;
    archive::owned(ar, cells);
    // After a failure that yielded nothing the old cells stay; otherwise the loaded pointer
    // replaces them, null included.
    if (!ar.Failed() || cells != nullptr) m_cells.reset(cells);
  } else {
    archive::owned(ar, cells);
  }
  archive::value(ar, g_fineSplit);
}

}  // namespace crv
