/*
 * Fills the terrain grid, either with level ground or from a file's bytes, and answers height and
 * normal queries on it. Loading first empties the map, then checks the whole input and only
 * afterwards stores heights, so a refused file leaves a map without heights rather than a partly
 * filled one. The queries share heightOnGrid; they differ in whether they raise the result to the
 * water level and whether they report a point outside the grid.
 */
#include "engine/Landscape/HeightMap.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/Core/LogOutput.h"
#include "engine/Landscape/PackedNormal.h"
#include "engine/Landscape/WaterLevels.h"

namespace crv {
namespace {

// Joining single bytes gives the file's little-endian value on any host and needs no alignment of
// the pointer.
uint16_t ReadUint16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)); }

float ReadFloat(const uint8_t* bytes) {
  const uint32_t bits = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                        (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
  return std::bit_cast<float>(bits);
}

constexpr size_t kHeaderSize = 4;

}  // namespace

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
  // The old heights go before any check, so a failed load does not keep the previous map.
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
  // The subtraction cannot wrap because sizes below the header were refused above. A 3 x 2 map
  // needs 4 + 24 = 28 bytes; bytes beyond the needed count are ignored.
  if (count == 0 || size - kHeaderSize < count * sizeof(float)) {
    crvLogOutputF(u"%S: the height-map file \"%s\" is unreadable: %d x %d heights need %d bytes, it has %d",
                  "crv::HeightMap::loadFromFileData", shown, static_cast<int32_t>(columns),
                  static_cast<int32_t>(rows), static_cast<int32_t>(kHeaderSize + count * sizeof(float)),
                  static_cast<int32_t>(size));
    return false;
  }
  // A height that is no number (NaN, an infinity) would answer every query near it with nonsense.
  for (size_t i = 0; i < count; ++i) {
    // Every height is tested before the first is stored. The log turns the index into a grid
    // place: with 3 columns, height 7 is column 1, row 2.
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

float HeightMap::getHeight(float x, float z, uint8_t* outOfGrid) const { return heightOnGrid(x, z, outOfGrid); }

float HeightMap::heightAtNoOffset(float x, float z) const {
  // Outside the grid the height reads 0 and the null flag pointer hides that, so the caller gets
  // the larger of 0 and the water level.
  return std::max(heightOnGrid(x, z, nullptr), getWaterLevel());
}

crvVec3 HeightMap::normalAt(float x, float z) const {
  uint8_t out = 0;
  // getHeight is not raised to the water, so the normal follows the ground beneath it.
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
    // Dividing by the span actually covered keeps border slopes right. With cells of 2, a centre
    // of 10 and a left height of 6, a missing right side gives (10 - 6) / 2 = 2. With both sides
    // missing the span is 0 and the slope is taken as level.
    return span > 0.0f ? (heights[1] - heights[0]) / span : 0.0f;
  };
  return NormalFromSlopes(slope(m_cellSizeX, 0.0f, m_cellSizeX), slope(0.0f, m_cellSizeZ, m_cellSizeZ));
}

}  // namespace crv
