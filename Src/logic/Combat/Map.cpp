#include "logic/Combat/Map.h"

#include <list>

#include "logic/Combat/MapFileReader.h"
#include "engine/Math/FloatMath.h"
#include "zorez/Log/kvLog.h"

namespace {

// The cell index of a coordinate truncated toward zero, or -1 when it is -1 or less, NaN, or at
// least extent. Checked in float first, so that no out-of-range float reaches the integer
// conversion.
int64_t CellIndex(float coordinate, uint32_t extent) {
  if (!(coordinate > -1.0f) || !(coordinate < 4294967296.0f)) return -1;
  const int64_t index = static_cast<int64_t>(coordinate);
  return index < static_cast<int64_t>(extent) ? index : -1;
}

// Points within this of the target count as on it.
constexpr float kSnapOnTarget = 0.025f;
// The walk gives up closer than this to the target.
constexpr float kSnapGiveUp = 2.0f;

}  // namespace

void MapLayer::Resize(uint32_t width, uint32_t height) {
  m_width = width;
  m_height = height;
  m_cells.assign(static_cast<size_t>(width) * height, Cell{});
}

bool MapLayer::Read(MapFileReader& reader) {
  for (Cell& cell : m_cells)
    if (!reader.ReadI16(cell.basin)) return false;
  for (Cell& cell : m_cells)
    if (!reader.ReadI16(cell.clearance)) return false;
  for (Cell& cell : m_cells)
    if (!reader.ReadI8(cell.direction) || cell.direction > 7) return false;
  return true;
}

void MapLayer::ForgetBasinsFrom(size_t nodeCount) {
  for (Cell& cell : m_cells)
    if (cell.basin >= 0 && static_cast<size_t>(cell.basin) >= nodeCount) cell.basin = -1;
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

int32_t MapLayer::GetCellA(float x, float y) const {
  const Cell* cell = GetCellAt(x, y);
  return cell ? cell->basin : -1;
}

int32_t MapLayer::GetCellB(float x, float y) const {
  const Cell* cell = GetCellAt(x, y);
  return cell ? cell->clearance : -1;
}

bool MapLayer::snapToBasin(common::PointT<float> target, common::PointT<float>& point, int32_t& basin) const {
  using logic::IsFiniteFloat;
  basin = -1;
  if (!IsFiniteFloat(point.x) || !IsFiniteFloat(point.y) || !IsFiniteFloat(target.x) || !IsFiniteFloat(target.y))
    return false;
  basin = GetCellA(point.x, point.y);
  const float distance = logic::FloatLength(target.x - point.x, target.y - point.y);
  if (!IsFiniteFloat(distance)) return false;
  if (distance <= kSnapOnTarget) return basin >= 0;
  if (basin >= 0) return true;
  const float stepX = (target.x - point.x) / distance;
  const float stepY = (target.y - point.y) / distance;
  // Every step comes one unit nearer, so the start distance plus one step bounds the walk; a step
  // that no longer moves the point (far out, where floats are coarse) ends it too.
  for (float walked = 0.0f; walked <= distance + 1.0f; walked += 1.0f) {
    if (logic::FloatLength(target.x - point.x, target.y - point.y) < kSnapGiveUp) return false;
    const common::PointT<float> next{point.x + stepX, point.y + stepY};
    if (next == point) return false;
    point = next;
    basin = GetCellA(point.x, point.y);
    if (basin >= 0) return true;
  }
  return false;
}

void MapLayer::traceToNode(common::PointT<float> start, std::list<common::PointT<float>>& points, bool reverse) const {
  int64_t x = CellIndex(start.x, m_width);
  int64_t y = CellIndex(start.y, m_height);
  const Cell* cell = x < 0 || y < 0 ? nullptr : GetCell(x, y);
  if (cell == nullptr || cell->direction < 0) return;
  std::list<common::PointT<float>> chain{start};
  // A chain from the file that loops would never reach a waypoint cell. No chain is longer than
  // the layer has cells, and a loop ends the chain once it is found: the walk keeps one earlier
  // cell, moved to the current one after 1, 2, 4, ... steps, and meets it again within twice the
  // loop's length (Brent's cycle detection), so a looping chain costs steps in its loop's size.
  const uint64_t maxSteps = uint64_t(m_width) * m_height;
  int64_t markX = x;
  int64_t markY = y;
  uint64_t sinceMark = 0;
  uint64_t markPeriod = 1;
  for (uint64_t step = 0; step < maxSteps && cell->direction >= 0; ++step) {
    x += kDirectionSteps[cell->direction][0];
    y += kDirectionSteps[cell->direction][1];
    cell = GetCell(x, y);
    if (cell == nullptr) break;  // the chain leaves the layer: it ends at the edge
    chain.push_back(common::PointT<float>{static_cast<float>(x), static_cast<float>(y)});
    if (x == markX && y == markY) break;  // back at a cell already walked: the chain loops
    if (++sinceMark == markPeriod) {
      markX = x;
      markY = y;
      sinceMark = 0;
      markPeriod *= 2;
    }
  }
  if (reverse) chain.reverse();
  points.splice(points.end(), chain);
}

bool Map::Read(MapFileReader& reader) {
  if (!reader.ReadU32(m_width) || !reader.ReadU32(m_height) || !IsSizeAllowed(m_width, m_height)) return false;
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
        !reader.ReadU32(s.properties))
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

int32_t Map::GetCellFlags(float x, float y) const {
  const int64_t row = CellIndex(x, m_width);
  const int64_t column = CellIndex(y, m_height);
  if (row < 0 || column < 0 || m_masks.size() != uint64_t(m_width) * m_height) return -1;
  return static_cast<int32_t>(m_masks[static_cast<size_t>(row) * m_height + static_cast<size_t>(column)]);
}

const MapLayer& Map::getMapLayer(int32_t type) const {
  if (type < 0 || type > 2) {
    kv::kvLog::ErrorA("Map::getMapLayer unknown passability type: %d", type);
    return m_layers[0];
  }
  return m_layers[static_cast<size_t>(type)];
}
