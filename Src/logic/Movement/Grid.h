#pragma once
// logic::Grid: the battlefield's spatial grid of map entities and units, sized from the map at the
// start of a battle. Only its size, its obstacle outline and the unit removal the combat state
// calls are here yet; the cells' entry lists come with the movement subsystem.
// Rules: logic thread only; owned by the combat state.
#include <cstdint>
#include <vector>

#include "logic/Combat/Map.h"
#include "zorez/Archive/Archive.h"

namespace logic {

class Grid {
 public:
  static constexpr const char* kTypeName = "class logic::Grid";

  // Sizes the cells: ((width - 1) / interval + 1) x ((height - 1) / interval + 1); an interval
  // below 1 counts as 1, an extent below 1 gives no cells.
  void Initialize(int32_t width, int32_t height, int32_t interval);
  // Files the map's obstacle outline pieces into the cells.
  void addObstacleSegments(const std::vector<ObstacleSegment>& segments);
  // Drops the unit from the cell of its position; it looks the unit up in the current combat
  // state's unit table, so the caller runs it before the id is released. Unknown ids do nothing.
  void removeUnit(int32_t unitID);
  // The grid's saved members; none yet.
  void Serialize(kv::Archive&) {}

  int32_t GetCellsX() const { return m_cellsX; }
  int32_t GetCellsY() const { return m_cellsY; }
  size_t GetObstacleSegmentCount() const { return m_segments.size(); }

 private:
  int32_t m_cellsX = 0;
  int32_t m_cellsY = 0;
  std::vector<ObstacleSegment> m_segments;
};

}  // namespace logic
