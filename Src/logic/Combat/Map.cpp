#include "logic/Combat/Map.h"

#include "logic/Combat/MapFileReader.h"
#include "zorez/Log/kvLog.h"

namespace {

// The cell index of a coordinate, or -1 when it is negative, NaN or at least extent. Checked in
// float first, so that no out-of-range float reaches the integer conversion.
int64_t CellIndex(float coordinate, uint32_t extent) {
  if (!(coordinate >= 0.0f) || !(coordinate < 4294967296.0f)) return -1;
  const int64_t index = static_cast<int64_t>(coordinate);
  return index < static_cast<int64_t>(extent) ? index : -1;
}

}  // namespace

void MapLayer::Resize(uint32_t width, uint32_t height) {
  m_width = width;
  m_height = height;
  m_cells.assign(static_cast<size_t>(width) * height, Cell{});
}

bool MapLayer::Read(MapFileReader& reader) {
  for (Cell& cell : m_cells)
    if (!reader.ReadI16(cell.node)) return false;
  for (Cell& cell : m_cells)
    if (!reader.ReadI16(cell.clearance)) return false;
  for (Cell& cell : m_cells)
    if (!reader.ReadI8(cell.direction) || cell.direction > 7) return false;
  return true;
}

const MapLayer::Cell* MapLayer::GetCell(int64_t x, int64_t y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return nullptr;
  return &m_cells[static_cast<size_t>(x) * m_height + static_cast<size_t>(y)];
}

const MapLayer::Cell* MapLayer::GetCellAt(float x, float y) const {
  const int64_t row = CellIndex(x, m_width);
  const int64_t column = CellIndex(y, m_height);
  return row < 0 || column < 0 ? nullptr : GetCell(row, column);
}

int32_t MapLayer::GetNode(float x, float y) const {
  const Cell* cell = GetCellAt(x, y);
  return cell ? cell->node : -1;
}

int32_t MapLayer::GetClearance(float x, float y) const {
  const Cell* cell = GetCellAt(x, y);
  return cell ? cell->clearance : -1;
}

bool Map::Read(MapFileReader& reader) {
  if (!reader.ReadU32(m_width) || !reader.ReadU32(m_height)) return false;
  const uint64_t cells = uint64_t(m_width) * m_height;
  if (!reader.Fits(cells, kFileBytesPerCell)) return false;
  for (MapLayer& layer : m_layers) {
    layer.Resize(m_width, m_height);
    if (!layer.Read(reader)) return false;
  }
  m_masks.assign(static_cast<size_t>(cells), 0u);
  for (uint32_t& mask : m_masks)
    if (!reader.ReadU32(mask)) return false;
  uint32_t count = 0;
  if (!reader.ReadU32(count) || !reader.Fits(count, kFileBytesPerSegment)) return false;
  m_segments.resize(count);
  for (ObstacleSegment& s : m_segments) {
    if (!reader.ReadF32(s.x1) || !reader.ReadF32(s.y1) || !reader.ReadF32(s.x2) || !reader.ReadF32(s.y2) ||
        !reader.ReadI32(s.owner))
      return false;
  }
  return true;
}

bool Map::testCell(float x, float y, uint32_t mask) const {
  const int64_t row = CellIndex(x, m_width);
  const int64_t column = CellIndex(y, m_height);
  if (row < 0 || column < 0 || m_masks.size() != uint64_t(m_width) * m_height) return mask != 0;
  return (m_masks[static_cast<size_t>(row) * m_height + static_cast<size_t>(column)] & mask) != 0;
}

const MapLayer& Map::getMapLayer(int32_t type) const {
  if (type < 0 || type > 2) {
    kv::kvLog::ErrorA("Map::getMapLayer unknown passability type: %d", type);
    return m_layers[0];
  }
  return m_layers[static_cast<size_t>(type)];
}
