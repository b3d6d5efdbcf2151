#pragma once
// PathPlanner: the battle's route planning over the map's passability layers, their waypoint
// graphs, the grid's obstacle pieces and the road graph: the cost of a straight move between
// waypoints, whether a leg is blocked, routing a leg along the roads, and the path of an order's
// waypoints. The layer graphs' search is not here yet: until it is, findPath joins each leg as its
// two ends.
// Rules: logic thread only; owned by the combat state, created on first use and after a load, not
// saved. Nothing here changes the structures it refers to.
#include <cstdint>
#include <memory>

#include "logic/Combat/MapPoint.h"

class Map;
class LayerGraphSet;

namespace logic {
class Grid;
class Path;
class RoadsMap;

// What one search prices moves with: the map, the grid, the clearance the mover needs and its
// passability type (0 infantry, 1 heavy vehicles, 2 light vehicles and guns).
struct PathCostContext {
  const Map* map = nullptr;
  const Grid* grid = nullptr;
  float width = 0.0f;
  int32_t type = 0;
};
}  // namespace logic

class PathPlanner {
 public:
  // A move crossing an obstacle that grows the layer graphs costs this: the search may still use
  // the edge, but only when nothing else is left.
  static constexpr float kBlockedCost = 100000.0f;
  // The map property of small obstacles, which legs may pass unless they also carry
  // kGrowHeavyGraph.
  static constexpr uint32_t kSmallObstacle = 0x800000;
  static constexpr uint32_t kGrowHeavyGraph = 0x1000000;

  // Keeps the pointers; it owns none of them. Any may be null: no map prices nothing, no grid
  // blocks nothing, no road graph routes nothing.
  PathPlanner(const Map* map, const LayerGraphSet* graphs, logic::Grid* grid, logic::RoadsMap* roads)
      : m_pMap(map), m_pLayerGraphs(graphs), m_pGrid(grid), m_pRoads(roads) {}

  const Map* GetMap() const { return m_pMap; }
  const LayerGraphSet* GetLayerGraphs() const { return m_pLayerGraphs; }
  logic::Grid* GetGrid() const { return m_pGrid; }
  logic::RoadsMap* GetRoads() const { return m_pRoads; }

  // The penalty of clearance c for a mover of width w: 0 above 0.45 w, else (0.45 w - c) 0.4,
  // with any c below -0.001 taken as -2.
  static float clearancePenaltyOf(float clearance, float width);
  // The penalty of the clearance under the point on the context's layer (-1 outside the layer,
  // so -2). An unknown type is logged and priced on layer 0.
  static float clearancePenalty(const logic::PathCostContext& context, logic::MapPoint point);
  // The extra cost of the straight move from -> to: kBlockedCost when it crosses an obstacle piece
  // that is impassable on the context's layer and carries kGrowHeavyGraph; else the mean penalty
  // of both ends and of samples every 5 units between. Allocates nothing.
  static float segmentCost(const logic::PathCostContext& context, logic::MapPoint from, logic::MapPoint to);

  // Whether an obstacle piece of an entity whose map properties hold every required bit and no
  // excluded bit crosses the segment.
  bool isSegmentBlocked(logic::MapPoint from, logic::MapPoint to, uint32_t required, uint32_t excluded) const;
  // Whether an obstacle impassable for layerBit (1 << layer) crosses the leg: any but a small
  // obstacle, and small obstacles too when they grow the heavy graph.
  bool isLegBlocked(logic::MapPoint from, logic::MapPoint to, uint32_t layerBit) const;
  // Lets the road graph replace the middle of the leg by a road route (RoadsMap::routeAlongRoads).
  void routeAlongRoads(int32_t layer, logic::MapPointList& points) const;

  // The path through the waypoints for passability type: each leg of two waypoints at least
  // 0.025 apart joined as its two ends, the waypoints as check points, width 0; segments not built
  // yet. Null for no waypoints. (Placing legs on the layer graphs and the roads comes with the
  // graph search; roads is kept for it.)
  std::unique_ptr<logic::Path> findPath(int32_t type, const logic::MapPointList& waypoints,
                                        const logic::PathCostContext& context, bool roads) const;

 private:
  const Map* m_pMap;
  const LayerGraphSet* m_pLayerGraphs;
  logic::Grid* m_pGrid;
  logic::RoadsMap* m_pRoads;
};
