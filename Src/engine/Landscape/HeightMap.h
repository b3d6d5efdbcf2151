#pragma once
// crv::HeightMap: a grid of terrain heights, loaded from the scene's height-map file: the sizes,
// the heights, the cell sizes, one packed normal per grid point, and the terrain queries (height
// and normal at a point, never below the water, engine/Landscape/WaterLevels.h). The shore
// distances, stamping and what the landscape draws come with the landscape.
// Rules: main thread. The battle never reads these heights (display stamps change them); it
// keeps its own copy of the map.
//
// File: column count (uint16 LE), row count (uint16 LE), then columns x rows float32 LE heights,
// row by row. A file shorter than that, or with 0 columns or rows, is unreadable: the map then
// has no heights.
//
// Grid point (column c, row r) lies at (c x cellSizeX, r x cellSizeZ) from the origin (0, 0);
// each cell splits into two triangles along its diagonal from (c + 1, r) to (c, r + 1).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math/crvVec.h"

namespace crv {

class Item;

class HeightMap {
 public:
  // Samples per side of the map made without a file.
  static constexpr uint16_t kDefaultSamples = 1024;

  HeightMap() = default;

  // The map without a file: kDefaultSamples x kDefaultSamples heights of 0 over the extent.
  void makeFlat(float xSize, float zSize);
  // Reads the file's bytes (the whole file, `name` for the log) with the world extent in x and
  // z. False, one log record and a map without heights when the bytes are unreadable.
  bool loadFromFileData(const uint8_t* bytes, size_t size, float xSize, float zSize, const char16_t* name);

  uint16_t columns() const { return m_columns; }
  uint16_t rows() const { return m_rows; }
  float cellSizeX() const { return m_cellSizeX; }
  float cellSizeZ() const { return m_cellSizeZ; }
  bool hasHeights() const { return !m_heights.empty(); }
  // The height of sample (column, row); 0 outside the grid.
  float sample(uint32_t column, uint32_t row) const;

  // The terrain height at world (x, z), interpolated on the cell's triangle. Outside the cells
  // (or without heights) 0, with *outOfGrid set to 1; inside, *outOfGrid is 0. Null is allowed.
  float getHeight(float x, float z, uint8_t* outOfGrid) const;
  // getHeight, never below the water floor (the water level and the scripts' addition).
  float heightAt(float x, float z, uint8_t* outOfGrid) const;
  // getHeight, never below the water level itself.
  float heightAtNoOffset(float x, float z) const;
  // The unit terrain normal at world (x, z), from the heights one cell to either side (one-sided
  // where a side leaves the grid); straight up outside the grid.
  crvVec3 normalAt(float x, float z) const;
  // The normal of grid point (column, row) packed by packNormal (engine/Landscape/PackedNormal.h);
  // 0 outside the grid or without heights.
  uint32_t packedNormal(uint32_t column, uint32_t row) const;
  static uint32_t PackNormal(const crvVec3& normal);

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
  const std::u16string& fileName() const { return m_fileName; }

 private:
  void setGrid(uint16_t columns, uint16_t rows, float xSize, float zSize);
  // One packed normal per grid point, row by row.
  void rebuildNormals();

  std::u16string m_fileName;
  uint16_t m_columns = 0;
  uint16_t m_rows = 0;
  float m_cellSizeX = 0.0f;
  float m_cellSizeZ = 0.0f;
  float m_invCellSizeX = 0.0f;
  float m_invCellSizeZ = 0.0f;
  std::vector<float> m_heights;      // column + row x columns
  std::vector<uint32_t> m_normals;   // as the heights
  std::vector<ItemStamp> m_itemStamps;
};

}  // namespace crv
