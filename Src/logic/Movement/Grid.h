#pragma once
// logic::Grid: the battlefield's spatial grid of map entities and units, sized from the map at the
// start of a battle: cells of m_interval map units, each with five entry lists (0-2 unit ids, 3 the
// map-entity geometry entries, 4 a further list). Only the cells, their lists, the rectangle query,
// the obstacle outline and the unit calls of the combat state are here yet; filing units and map
// entities into the lists comes with the movement subsystem.
// Rules: logic thread only; owned by the combat state.
#include <array>
#include <cstdint>
#include <set>
#include <vector>

#include "logic/Combat/Map.h"
#include "zorez/Archive/Archive.h"

namespace logic {

struct GridSegmentCells;

// What a rectangle query gathers: unit ids in visiting order (repeats kept) and map-entity ids.
struct GridCollector {
  std::vector<int32_t> units;
  std::set<int32_t> mapEntities;
};

class Grid {
 public:
  static constexpr const char* kTypeName = "class logic::Grid";

  // The grid's record of a map entity (only the fields the queries read are here yet).
  struct MapEntityData {
    int32_t ID = -1;
    int32_t HP = 0;  // negative: not damaged by ordinary damage
  };
  // One cell's entry lists.
  struct Cell {
    std::array<std::vector<int32_t>, 3> units;        // lists 0-2
    std::vector<const MapEntityData*> geometry;       // list 3: one entry per geometry piece
    std::vector<int32_t> further;                     // list 4
  };

  // Sizes the cells: ((width - 1) / interval + 1) x ((height - 1) / interval + 1); an interval
  // below 1 counts as 1, an extent below 1 gives no cells.
  void Initialize(int32_t width, int32_t height, int32_t interval);
  // Files the map's obstacle outline pieces into the cells.
  void addObstacleSegments(const std::vector<ObstacleSegment>& segments);
  // Moves the unit to the cell of (x, y) when that differs from the cell of its m_position, so it
  // runs before the position is written; finite coordinates only. The units are filed with the
  // movement subsystem; until then it does nothing.
  void moveUnit(int32_t unitID, float x, float y);
  // Drops the unit from the cell of its position; it looks the unit up in the current combat
  // state's unit table, so the caller runs it before the id is released. Unknown ids do nothing.
  void removeUnit(int32_t unitID);
  // Gathers the entries of the cells under the rectangle of the two corners (any order; clamped to
  // the grid, NaN counting as 0), columns (x) outer and rows (y) inner: flag bit 0 or 1 takes
  // list 0, bit 0 list 1, bit 1 list 2 into units; bit 2 takes the ids of list 3's entities that
  // have an id of 0 or more and hit points above 0; bit 3 walks list 4, which adds nothing.
  void collectInRect(float ax, float ay, float bx, float by, GridCollector& collector, uint32_t flags) const;
  // The same with flags 15.
  void collectAllInRect(float ax, float ay, float bx, float by, GridCollector& collector) const {
    collectInRect(ax, ay, bx, by, collector, 15);
  }
  // The grid's saved members; none yet.
  void Serialize(kv::Archive&) {}

  int32_t GetCellsX() const { return m_cellsX; }
  int32_t GetCellsY() const { return m_cellsY; }
  int32_t GetInterval() const { return m_interval; }
  // The cell at (column x, row y); null outside.
  Cell* GetCell(int32_t x, int32_t y);
  size_t GetObstacleSegmentCount() const { return m_segments.size(); }
  // The obstacle pieces by cell as the segment walk (GridSegmentWalker) reads them.
  const GridSegmentCells& GetSegmentCells() const;

 private:
  int32_t m_cellsX = 0;
  int32_t m_cellsY = 0;
  int32_t m_interval = 1;
  std::vector<Cell> m_cells;  // index x * m_cellsY + y
  std::vector<ObstacleSegment> m_segments;
};

}  // namespace logic
