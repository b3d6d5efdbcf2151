#pragma once
// PathPlanner: the route search of the battle over the map's layer graphs and the road graph. Only
// its construction over the four structures it searches is here yet; the search comes with the
// movement subsystem.
// Rules: logic thread only; owned by the combat state, created on first use and not saved.
class Map;
class LayerGraphSet;

namespace logic {
class Grid;
class RoadsMap;
}  // namespace logic

class PathPlanner {
 public:
  // Keeps the pointers; it owns none of them.
  PathPlanner(const Map* map, const LayerGraphSet* graphs, logic::Grid* grid, logic::RoadsMap* roads)
      : m_pMap(map), m_pLayerGraphs(graphs), m_pGrid(grid), m_pRoads(roads) {}

  const Map* GetMap() const { return m_pMap; }
  const LayerGraphSet* GetLayerGraphs() const { return m_pLayerGraphs; }
  logic::Grid* GetGrid() const { return m_pGrid; }
  logic::RoadsMap* GetRoads() const { return m_pRoads; }

 private:
  const Map* m_pMap;
  const LayerGraphSet* m_pLayerGraphs;
  logic::Grid* m_pGrid;
  logic::RoadsMap* m_pRoads;
};
