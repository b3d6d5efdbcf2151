#include "engine/Landscape/HeightMap.h"

#include <bit>

#include "engine/Core/LogOutput.h"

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
}

void HeightMap::makeFlat(float xSize, float zSize) {
  m_fileName.clear();
  setGrid(kDefaultSamples, kDefaultSamples, xSize, zSize);
  m_heights.assign(static_cast<size_t>(kDefaultSamples) * kDefaultSamples, 0.0f);
}

bool HeightMap::loadFromFileData(const uint8_t* bytes, size_t size, float xSize, float zSize,
                                 const char16_t* name) {
  m_fileName = name != nullptr ? name : u"";
  m_heights.clear();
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
  setGrid(columns, rows, xSize, zSize);
  m_heights.resize(count);
  for (size_t i = 0; i < count; ++i) m_heights[i] = ReadFloat(bytes + kHeaderSize + i * sizeof(float));
  return true;
}

float HeightMap::sample(uint32_t column, uint32_t row) const {
  if (column >= m_columns || row >= m_rows || m_heights.empty()) return 0.0f;
  return m_heights[column + static_cast<size_t>(row) * m_columns];
}

}  // namespace crv
