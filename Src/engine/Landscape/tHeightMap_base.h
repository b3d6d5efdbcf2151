#pragma once
// tHeightMap_base<crvVec3>: the regular grid of terrain heights and the root of the height-map
// family (an owned map is made by its class tag through this family's factory): the flag word,
// the sample counts, the cell sizes, the heights row by row along x, one packed normal per
// sample, the file the grid came from, its origin and the grid's cell collection. crv::HeightMap
// builds the terrain queries, the coarse grid, shore distances and stamps on it.
// Rules: main thread.
//
// Grid point (column c, row r) lies at (originX + c x cellSizeX, originZ + r x cellSizeZ), the
// origin (0, 0) unless the owner moves it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math/crvVec.h"

namespace kv {
class Archive;
}

namespace crv {

// The grid's cell collection: archived as an owned object of this fixed type with no content of
// its own, made new on a load.
template <class V>
struct tHmapCollectionII {
  static constexpr const char* kTypeName = "class tHmapCollectionII<class crv::crvVec3>";
  virtual ~tHmapCollectionII() = default;
  virtual void serialize(kv::Archive& /*ar*/) {}
};

template <class V>
class tHeightMap_base;

template <>
class tHeightMap_base<crvVec3> {
 public:
  static constexpr const char* kTypeName = "class tHeightMap_base<class crv::crvVec3>";
  // The height maps are an archive family of their own, rooted here.
  using ClassFactoryBase = tHeightMap_base;
  // Samples per side of the map made without a file.
  static constexpr uint16_t kDefaultSamples = 1024;
  // The flag word's bit that a loaded height file clears.
  static constexpr uint32_t kFlagNoFile = 1;

  tHeightMap_base() = default;
  virtual ~tHeightMap_base() = default;
  tHeightMap_base(const tHeightMap_base&) = default;
  tHeightMap_base& operator=(const tHeightMap_base&) = default;
  tHeightMap_base(tHeightMap_base&&) = default;
  tHeightMap_base& operator=(tHeightMap_base&&) = default;

  // Archived (tHeightMap_base.cpp): flags, sizes, far corner, heights, cell sizes, the
  // square-cell flag, the loaded flag, file name, origin; a load rebuilds the normals; then the
  // cell collection and the landscape's fine-split switch. A load whose heights do not hold
  // columns x rows samples keeps no heights and no normals and is not loaded.
  virtual void serialize(kv::Archive& ar);

  // The grid was loaded (from a file, set heights or an archive).
  bool loaded() const { return m_loaded; }
  uint32_t flags() const { return m_flags; }
  bool hasCellCollection() const { return m_cells != nullptr; }
  // The landscape's finer split thresholds: false at start, set only by a loaded height map.
  static bool fineSplit();

  uint16_t columns() const { return m_columns; }
  uint16_t rows() const { return m_rows; }
  float cellSizeX() const { return m_cellSizeX; }
  float cellSizeZ() const { return m_cellSizeZ; }
  bool hasHeights() const { return !m_heights.empty(); }
  // The height of sample (column, row); 0 outside the grid.
  float sample(uint32_t column, uint32_t row) const;
  // The normal of grid point (column, row) packed by packNormal (engine/Landscape/PackedNormal.h);
  // 0 outside the grid or without heights.
  uint32_t packedNormal(uint32_t column, uint32_t row) const;
  static uint32_t PackNormal(const crvVec3& normal);
  const std::u16string& fileName() const { return m_fileName; }
  float originX() const { return m_originX; }
  float originZ() const { return m_originZ; }
  float extentX() const { return m_extentX; }
  float extentZ() const { return m_extentZ; }

 protected:
  void setGrid(uint16_t columns, uint16_t rows, float xSize, float zSize);
  // The query's copy of the grid (m_query) from the origin, the sizes, the heights and the cell
  // sizes: every change of one of them ends with this.
  void refreshCellLimits();
  // One packed normal per grid point, row by row.
  void rebuildNormals();
  // The normals of the grid points in [column0, column1] x [row0, row1] (clamped to the grid).
  void rebuildNormals(int32_t column0, int32_t row0, int32_t column1, int32_t row1);
  // The unit normal of a surface rising by slopeX per unit of x and slopeZ per unit of z.
  static crvVec3 NormalFromSlopes(float slopeX, float slopeZ);

  std::u16string m_fileName;
  uint16_t m_columns = 0;
  uint16_t m_rows = 0;
  float m_cellSizeX = 0.0f;
  float m_cellSizeZ = 0.0f;
  float m_invCellSizeX = 0.0f;
  float m_invCellSizeZ = 0.0f;
  // What the height query reads of the grid, in (x, z) pairs that load together. Derived
  // (refreshCellLimits), never saved.
  struct CellQuery {
    CellQuery() = default;
    CellQuery(const CellQuery&) = default;
    CellQuery& operator=(const CellQuery&) = default;
    // A map moved from keeps no heights: it answers as a map without cells.
    CellQuery(CellQuery&& other) noexcept : CellQuery(static_cast<const CellQuery&>(other)) { other.clear(); }
    CellQuery& operator=(CellQuery&& other) noexcept {
      const CellQuery taken = other;
      other.clear();
      return *this = taken;
    }
    void clear() {
      const CellQuery none;
      *this = none;
    }
    ~CellQuery() = default;

    float origin[2] = {0.0f, 0.0f};
    float scale[2] = {0.0f, 0.0f};  // the inverse cell sizes: offsets to cells
    float cellSize[2] = {0.0f, 0.0f};
    // 1 / cell size, where that is exactly a power of two's reciprocal: the product is then the
    // quotient bit for bit, and a multiplication is a fraction of a division's cost.
    float reciprocal[2] = {0.0f, 0.0f};
    bool exactReciprocal = false;
    // Cells a side: the samples less one; 0 (no cell) without heights or over no extent.
    uint32_t cells[2] = {0, 0};
  };
  CellQuery m_query;
  float m_originX = 0.0f;
  float m_originZ = 0.0f;
  float m_extentX = 1.0f;
  float m_extentZ = 1.0f;
  std::vector<float> m_heights;     // column + row x columns
  std::vector<uint32_t> m_normals;  // as the heights
  uint32_t m_flags = kFlagNoFile;
  bool m_loaded = false;
  std::shared_ptr<tHmapCollectionII<crvVec3>> m_cells;  // none is made at run time; copies share it
};

}  // namespace crv
