// The saved form of crv::HeightMap. The counts stored beside the buffers are checked against them:
// the normals walk columns x rows samples and the coarse queries rows floats per column.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/MathArchive.h"
#include "engine/Archive/NamedBasePart.h"
#include "engine/Landscape/HeightMap.h"
#include "engine/Landscape/WaterLevels.h"

namespace crv {
namespace {

bool g_fineSplit = false;

constexpr const char* kWhere = "crv::HeightMap::serialize";

std::unique_ptr<char16_t[]> textOf(const std::u16string& text) {
  if (text.empty()) return nullptr;
  std::unique_ptr<char16_t[]> copy(new char16_t[text.size() + 1]);
  text.copy(copy.get(), text.size());
  copy[text.size()] = u'\0';
  return copy;
}

}  // namespace

bool HeightMap::fineSplit() { return g_fineSplit; }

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
  archive::namedBasePart(ar, this, kGridTypeName, 1, [&] {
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
      refreshCellLimits();
    }
    tHmapCollectionII<crvVec3>* cells = m_cells.get();
    if (loading) {
      cells = nullptr;
      archive::owned(ar, cells);
      if (!ar.Failed() || cells != nullptr) m_cells.reset(cells);
    } else {
      archive::owned(ar, cells);
    }
    archive::value(ar, g_fineSplit);
  });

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
