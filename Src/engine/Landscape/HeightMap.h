#pragma once
// crv::HeightMap: the terrain height map of the scene, on the grid of tHeightMap_base<crvVec3>
// (the sizes, the heights, the cell sizes, one packed normal per grid point), loaded from the
// scene's height-map file, with the terrain queries (height and normal at a point, never below
// the water, engine/Landscape/WaterLevels.h) and a coarse grid of minimum heights. The shore
// distances, stamping and what the landscape draws come with the landscape.
// Rules: main thread. The battle never reads these heights (display stamps change them); it
// keeps its own copy of the map.
//
// File: column count (uint16 LE), row count (uint16 LE), then columns x rows float32 LE heights,
// row by row. A file shorter than that, or with 0 columns or rows, is unreadable: the map then
// has no heights.
//
// Grid point (column c, row r) lies at (originX + c x cellSizeX, originZ + r x cellSizeZ), the
// origin (0, 0) unless setArea moves it; each cell splits into two triangles along its diagonal from (c + 1, r) to (c, r + 1).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Landscape/WaterLevels.h"
#include "engine/Landscape/tHeightMap_base.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Math/crvVec.h"
#include "platform/System/FloatPair.h"

namespace kv {
class Archive;
}

namespace crv {

class GeometryNode;
class Item;

class HeightMap : public tHeightMap_base<crvVec3> {
 public:
  static constexpr const char* kTypeName = "class crv::HeightMap";

  HeightMap() = default;
  ~HeightMap() override = default;
  HeightMap(const HeightMap&) = default;
  HeightMap& operator=(const HeightMap&) = default;
  HeightMap(HeightMap&&) = default;
  HeightMap& operator=(HeightMap&&) = default;

  // Archived (HeightMap_archive.cpp): the grid part (tHeightMap_base<crvVec3>) in a "BaseClass"
  // node, then the coarse grid of minimum heights and the engine's three water levels, which a
  // load replaces process-wide.
  void serialize(kv::Archive& ar) override;
  // The coarse grid of minimum heights: columns of `coarseRows` floats each.
  int32_t coarseColumns() const { return m_coarseColumns; }
  int32_t coarseRows() const { return m_coarseRows; }
  const float* coarseColumn(int32_t column) const {
    return column >= 0 && column < m_coarseColumns ? m_coarse[static_cast<size_t>(column)].get() : nullptr;
  }
  // Takes the coarse grid (columns x rows floats); nothing when a column has another size.
  bool setCoarseGrid(int32_t rows, float spacingX, float spacingZ, std::vector<std::vector<float>> columns);

  // The map without a file: kDefaultSamples x kDefaultSamples heights of 0 over the extent.
  void makeFlat(float xSize, float zSize);
  // Reads the file's bytes (the whole file, `name` for the log) with the world extent in x and
  // z. False, one log record and a map without heights when the bytes are unreadable.
  bool loadFromFileData(const uint8_t* bytes, size_t size, float xSize, float zSize, const char16_t* name);

  // The terrain height at world (x, z), interpolated on the cell's triangle. Outside the cells
  // (or without heights) 0, with *outOfGrid set to 1; inside, *outOfGrid is 0. Null is allowed.
  float getHeight(float x, float z, uint8_t* outOfGrid) const;
  // getHeight, never below the water floor (the water level and the scripts' addition). Inline
  // (below): the engine's hottest call, and a call chain around it keeps fewer of the callers'
  // cache misses in flight.
  float heightAt(float x, float z, uint8_t* outOfGrid) const;
  // getHeight, never below the water level itself.
  float heightAtNoOffset(float x, float z) const;
  // The unit terrain normal at world (x, z), from the heights one cell to either side (one-sided
  // where a side leaves the grid); straight up outside the grid.
  crvVec3 normalAt(float x, float z) const;

  // Stamps of items' "h_map" geometry. An item that is still invalid (never loaded) or has no root
  // is refused with one log record (false); any other request is recorded for the landscape's
  // stamping (mode 2 replaces the grid heights under the mesh; removeMesh drops the mesh).
  struct ItemStamp {
    std::u16string item;
    int32_t mode = 0;
    bool removeMesh = false;
  };
  bool addItem(const Item* item, int32_t mode, bool removeMesh);
  const std::vector<ItemStamp>& itemStamps() const { return m_itemStamps; }

  // ---- Area, shore distances and stamps ----
  // The grid covers [x0, x1] x [z0, z1] from now on; the heights stay.
  void setArea(float x0, float z0, float x1, float z1);
  // Takes columns x rows heights (row by row) over the extent (1, 1) at the origin (0, 0); false
  // and nothing changed when the count does not match or a size is 0.
  bool setHeights(uint16_t columns, uint16_t rows, std::vector<float> heights);

  // The shore grid has about one point every 2 units over the extent (from world (0, 0), the
  // origin not added); more points a side than this, or an extent that is not a positive
  // number, builds no grid (logged), so the distances read 0.
  static constexpr int32_t kMaxShorePointsPerSide = 8192;
  static constexpr float kFarFromWater = 1000000.0f;
  static constexpr float kOutsideShoreGrid = 10000000000.0f;
  // Rebuilds the shore grid from the heights and the water level; false (no grid) when refused.
  bool buildShoreGrid();
  // The smallest shore distance at the four corners of the shore cell holding (x, z);
  // kOutsideShoreGrid outside the grid, 0 without one.
  float getWaterDistance(float x, float z) const;
  int32_t shoreColumns() const { return m_shoreColumns; }
  int32_t shoreRows() const { return m_shoreRows; }
  // The shore distance of shore point (i, j); 0 outside the grid.
  float shoreDistance(int32_t i, int32_t j) const;

  // Stamp modes: keep the higher height, keep the lower, replace.
  static constexpr int32_t kStampRaise = 0;
  static constexpr int32_t kStampLower = 1;
  static constexpr int32_t kStampReplace = 2;
  // Presses one world triangle into the grid points under it (upward-facing triangles only; a
  // box that is not inside the grid with one point of margin, or reaches its last row or column,
  // changes nothing). The normals of the touched points follow. True when the box was in range.
  bool stampTriangle(const crvVec3& p0, const crvVec3& p1, const crvVec3& p2, int32_t mode);
  // The samples of a block of grid points, row by row: what the console's terrain test keeps
  // and writes back.
  struct HeightPatch {
    int32_t column0 = 0;
    int32_t row0 = 0;
    int32_t columns = 0;
    int32_t rows = 0;
    std::vector<float> heights;
  };
  // The grid points within [x0, x1] x [z0, z1]; an empty patch without heights or when no grid
  // point lies there.
  HeightPatch copyPatch(float x0, float z0, float x1, float z1) const;
  // Writes the patch's samples into the grid (the normals around it follow); false and nothing
  // changed when it does not fit inside the grid or holds another count of samples.
  bool writePatch(const HeightPatch& patch);
  // ---- end of area, shore distances and stamps ----

 private:
  // getHeight's body, which the queries share (inline, below).
  float heightOnGrid(float x, float z, uint8_t* outOfGrid) const;
  // Stamps the "h_map" mesh of one geometry node of the item; true when it had triangles.
  bool stampGeometry(const crvMat34& world, const GeometryNode& geometry, int32_t mode);

  int32_t m_shoreColumns = 0;
  int32_t m_shoreRows = 0;
  float m_shoreCellX = 0.0f;
  float m_shoreCellZ = 0.0f;
  std::vector<float> m_shore;        // row j of column i at i x shoreRows + j
  std::vector<ItemStamp> m_itemStamps;
  int32_t m_coarseColumns = 0;
  int32_t m_coarseRows = 0;
  float m_coarseSpacingX = 0.0f;
  float m_coarseSpacingZ = 0.0f;
  std::vector<std::shared_ptr<float[]>> m_coarse;  // column-major; shared so that copies stay cheap
};

[[gnu::always_inline]] inline float HeightMap::heightOnGrid(float x, float z, uint8_t* outOfGrid) const {
  using platform::FloatPair;
  const CellQuery& grid = m_query;
  const FloatPair offset = FloatPair(x, z) - FloatPair::Load(grid.origin);
  // Truncation toward zero (an offset in (-1, 0) scales into cell 0); NaN, infinite and far-away
  // offsets truncate to INT32_MIN, which no unsigned cell count reaches.
  const platform::IntPair cell = platform::TruncateToInt(offset * FloatPair::Load(grid.scale));
  const auto column = static_cast<uint32_t>(cell.first());
  const auto row = static_cast<uint32_t>(cell.second());
  if (column >= grid.cells[0] || row >= grid.cells[1]) {
    if (outOfGrid != nullptr) *outOfGrid = 1;
    return 0.0f;
  }
  if (outOfGrid != nullptr) *outOfGrid = 0;
  const FloatPair cellSize = FloatPair::Load(grid.cellSize);
  const FloatPair within = offset - platform::ToFloat(cell) * cellSize;
  // (u, v): the point's place in its cell.
  const FloatPair uv = grid.exactReciprocal ? within * FloatPair::Load(grid.reciprocal) : within / cellSize;
  // The cell counts keep column + 1 and row + 1 inside the grid: the cell's four heights are read
  // directly, all of them, as soon as the cell is known (the triangle's choice waits for u and v,
  // and a load that waited for it would start late).
  const float* near = m_heights.data() + column + static_cast<size_t>(row) * m_columns;
  const float* far = near + m_columns;
  const float nearBase = near[0];
  const FloatPair sideHeights = FloatPair::Load(near + 1, far);  // (column + 1, row), (column, row + 1)
  const float farBase = far[1];
  // The near triangle holds (column, row), the far one (column + 1, row + 1): weights (u, v) on
  // the near corner's neighbours, or (1 - v, 1 - u). The choice is by mask, not branch (random
  // points would mispredict it half the time).
  const FloatPair ones(1.0f, 1.0f);
  const platform::FloatPairMask farTriangle = platform::GreaterThan(uv + uv.swapped(), ones);
  const FloatPair weights = platform::Select(farTriangle, (ones - uv).swapped(), uv);
  const float base = platform::SelectFirst(farTriangle, farBase, nearBase);
  const float baseWeight = ((ones - weights) - weights.swapped()).first();
  const FloatPair sides = weights * sideHeights;
  return baseWeight * base + sides.first() + sides.second();
}

inline float HeightMap::heightAt(float x, float z, uint8_t* outOfGrid) const {
  return std::max(heightOnGrid(x, z, outOfGrid), getWaterFloor());
}

}  // namespace crv
