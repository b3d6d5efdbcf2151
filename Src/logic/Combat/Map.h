#pragma once
// Map: the passability map of a battle, read from the map file (MapFile.h) and owned by the battle
// entry; the combat state keeps a non-owning pointer. It holds the extents, three passability
// layers (index = passability type 0 infantry, 1 heavy vehicles, 2 light vehicles and guns), a
// mask of closed layers per cell and the obstacle outline pieces. A point (x, y) lies in the cell
// (column trunc(x), row trunc(y)), one cell per map unit, truncated toward zero (x = -0.5 is
// column 0); a coordinate of -1 or less, one at or beyond the extent, or a non-finite one lies
// outside.
// Rules: logic thread only; read-only once loaded.
#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

#include "logic/Core/PointT.h"

class MapFileReader;

// One piece of an obstacle's outline, in file order.
struct ObstacleSegment {
  float x1 = 0.0f;
  float y1 = 0.0f;
  float x2 = 0.0f;
  float y2 = 0.0f;
  uint32_t properties = 0;  // the map-entity property bits of the obstacle it belongs to
};

// One passability layer: per cell the basin (the node of the layer graph it drains to), its
// clearance and the direction code of its step toward that node's cell.
class MapLayer {
 public:
  struct Cell {
    int16_t basin = 0;      // negative: drains to no node
    int16_t clearance = 0;  // free distance around the cell, map units; negative: none known
    int8_t direction = 0;   // 0-7 (see kDirectionSteps); negative: the node's own cell
  };
  // The one-cell step (change of x, change of y) of each direction code.
  static constexpr int8_t kDirectionSteps[8][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1},
                                                   {-1, -1}, {-1, 1}, {1, 1}, {1, -1}};

  // Sizes the layer to width x height cells, every field 0.
  void Resize(uint32_t width, uint32_t height);
  // Reads the node, clearance and direction planes, each for x outer, y inner. False when the
  // file ends early or holds a direction code above 7 (the layer is then to be discarded).
  bool Read(MapFileReader& reader);

  // Basins at or beyond nodeCount (the size of the layer's graph) become -1: they name no node.
  void ForgetBasinsFrom(size_t nodeCount);

  // The cell at (column x, row y), null outside.
  const Cell* GetCell(int64_t x, int64_t y) const;
  // The cell under a point, null outside.
  const Cell* GetCellAt(float x, float y) const;
  // The basin and the clearance of the cell under a point; -1 outside.
  int32_t GetCellA(float x, float y) const;
  int32_t GetCellB(float x, float y) const;

  // Moves point toward target until it lies in a basin, one unit per step along the direction of
  // the start; basin receives the basin value where it stopped (-1 outside). True when that basin
  // is not negative. Within 0.025 of the target only the start counts; the walk gives up closer
  // than 2 to the target and after the start distance plus one step. A non-finite point or
  // target is refused (false, basin -1, point unchanged).
  bool snapToBasin(common::PointT<float> target, common::PointT<float>& point, int32_t& basin) const;
  // Appends the start point and then the corner (column, row) of every cell of its descent chain,
  // ending with the waypoint cell; nothing when the start lies outside or in a waypoint cell. With
  // reverse, the appended points are reversed in place. A chain that leaves the layer ends at the
  // edge; one that loops ends when it comes back to a cell it walked (at most twice the loop's
  // length after entering it), and none takes more than width x height steps.
  void traceToNode(common::PointT<float> start, std::list<common::PointT<float>>& points, bool reverse) const;

  uint32_t GetWidth() const { return m_width; }
  uint32_t GetHeight() const { return m_height; }

 private:
  uint32_t m_width = 0;
  uint32_t m_height = 0;
  std::vector<Cell> m_cells;  // column by column: index x * height + y
};

class Map {
 public:
  // Bytes a cell takes in the file: three layers of node, clearance and direction, and the mask.
  static constexpr uint64_t kFileBytesPerCell = 3 * 5 + 4;
  // Bytes of one stored obstacle segment.
  static constexpr uint64_t kFileBytesPerSegment = 20;
  // The longest side a map may have, in cells. Walks over the map (basin snapping, descent
  // chains) take steps in proportion to its sides and cells; the sample map is 64 x 64.
  static constexpr uint32_t kMaxSide = 4096;

  // Whether a map of these extents may be read: at least one cell, neither side above kMaxSide.
  static bool IsSizeAllowed(uint32_t width, uint32_t height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide;
  }

  // Reads what follows the magic: extents, the three layers, the masks, the segments. Checks the
  // extents (IsSizeAllowed) and the stored sizes and counts against the bytes left before
  // allocating; false on any fault (the map is then to be discarded).
  bool Read(MapFileReader& reader);

  // Extents of the battlefield in map units.
  uint32_t GetWidth() const { return m_width; }
  uint32_t GetHeight() const { return m_height; }
  const std::vector<ObstacleSegment>& GetObstacleSegments() const { return m_segments; }

  // Whether the mask of the cell under point shares a bit with mask; outside the map every bit
  // counts as set, so mask alone decides.
  bool testCell(float x, float y, uint32_t mask) const;
  // The mask word of the cell under the point; -1 outside (or before the masks are read).
  int32_t GetCellFlags(float x, float y) const;
  // The layer of passability type 0-2; any other type logs "Map::getMapLayer unknown passability
  // type: %d" and gives layer 0.
  const MapLayer& getMapLayer(int32_t type) const;

  uint32_t m_width = 0;
  uint32_t m_height = 0;
  std::array<MapLayer, 3> m_layers;
  std::vector<uint32_t> m_masks;  // column by column: index x * height + y
  std::vector<ObstacleSegment> m_segments;
};
