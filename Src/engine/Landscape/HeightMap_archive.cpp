// The saved form of crv::HeightMap: its grid part (tHeightMap_base.cpp), then the coarse grid,
// whose count stored beside each column's buffer is checked against it (the coarse queries walk
// rows floats per column), then the engine's water levels.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/MathArchive.h"
#include "engine/Landscape/HeightMap.h"
#include "engine/Landscape/WaterLevels.h"

namespace crv {
namespace {

constexpr const char* kWhere = "crv::HeightMap::serialize";

}  // namespace

bool HeightMap::setCoarseGrid(int32_t rows, float spacingX, float spacingZ, std::vector<std::vector<float>> columns) {
  if (rows < 0) return false;
  for (const std::vector<float>& column : columns) {
    if (column.size() != static_cast<size_t>(rows)) return false;
  }
  m_coarse.clear();
  for (const std::vector<float>& column : columns) {
    std::shared_ptr<float[]> copy(new float[column.empty() ? 1 : column.size()]);
    std::copy(column.begin(), column.end(), copy.get());
    m_coarse.push_back(std::move(copy));
  }
  m_coarseColumns = static_cast<int32_t>(columns.size());
  m_coarseRows = rows;
  m_coarseSpacingX = spacingX;
  m_coarseSpacingZ = spacingZ;
  return true;
}

void HeightMap::serialize(kv::Archive& ar) {
  const bool loading = ar.IsLoading();
  archive::baseClass<tHeightMap_base<crvVec3>>(ar, *this);

  int32_t columns = m_coarseColumns;
  int32_t rows = m_coarseRows;
  archive::value(ar, columns);
  archive::value(ar, rows);
  archive::value(ar, m_coarseSpacingX);
  archive::value(ar, m_coarseSpacingZ);
  if (!loading) {
    for (int32_t c = 0; c < columns && !ar.Failed(); ++c) {
      std::unique_ptr<float[]> column(new float[rows > 0 ? static_cast<size_t>(rows) : 1u]);
      std::copy(m_coarse[static_cast<size_t>(c)].get(), m_coarse[static_cast<size_t>(c)].get() + rows, column.get());
      uint32_t count = static_cast<uint32_t>(rows);
      archive::buffer(ar, column, count);
    }
  } else if (!ar.Failed()) {
    // The grid held before goes first, whatever the new one turns out to be.
    m_coarse.clear();
    m_coarseColumns = 0;
    m_coarseRows = 0;
    if (columns < 0 || rows < 0) {
      ar.MarkFailed(kWhere, "a negative coarse grid size");
    } else if (columns > 0 && ar.CheckCount(static_cast<uint32_t>(columns),
                                            ar.MinItemBytes(kv::Chunk::TypeValueClass, 0), "coarse columns")) {
      std::vector<std::shared_ptr<float[]>> loaded;
      loaded.reserve(static_cast<size_t>(columns));
      for (int32_t c = 0; c < columns && !ar.Failed(); ++c) {
        std::unique_ptr<float[]> column;
        uint32_t count = 0;
        archive::buffer(ar, column, count);
        if (ar.Failed()) break;
        if (count != static_cast<uint32_t>(rows)) {
          ar.MarkFailed(kWhere, "a coarse column does not hold the row count");
          break;
        }
        loaded.emplace_back(column.release());
      }
      if (!ar.Failed()) {
        m_coarse = std::move(loaded);
        m_coarseColumns = columns;
        m_coarseRows = rows;
      }
    }
  }

  float water = getWaterLevel();
  float addition = getWaterAdditionLevel();
  float floor = getWaterFloor();
  archive::value(ar, water);
  archive::value(ar, addition);
  archive::value(ar, floor);
  if (loading && !ar.Failed()) {
    // The floor is their sum by definition; the stored one is read and not trusted.
    setWaterLevel(water);
    setWaterAdditionLevel(addition);
  }
}

}  // namespace crv
