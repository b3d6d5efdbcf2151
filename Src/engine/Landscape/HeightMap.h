#pragma once
// crv::HeightMap: a grid of terrain heights, loaded from the scene's height-map file. So far it
// holds what the file gives (sizes, heights, cell sizes); the terrain queries, the normals and
// what the landscape draws come with the landscape.
// Rules: main thread. The battle never reads these heights (display stamps change them); it
// keeps its own copy of the map.
//
// File: column count (uint16 LE), row count (uint16 LE), then columns x rows float32 LE heights,
// row by row. A file shorter than that, or with 0 columns or rows, is unreadable: the map then
// has no heights.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace crv {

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
  const std::u16string& fileName() const { return m_fileName; }

 private:
  void setGrid(uint16_t columns, uint16_t rows, float xSize, float zSize);

  std::u16string m_fileName;
  uint16_t m_columns = 0;
  uint16_t m_rows = 0;
  float m_cellSizeX = 0.0f;
  float m_cellSizeZ = 0.0f;
  std::vector<float> m_heights;  // column + row x columns
};

}  // namespace crv
