#pragma once
// PathPlanner: the battle's route planning over the map's passability layers, their waypoint
// graphs, the grid's obstacle pieces and the road graph: the cost of a straight move between
// waypoints, whether a leg is blocked, routing a leg along the roads, and the path of an order's
// waypoints: each leg searched on the layer's graph (LayerGraph::buildRoute), straightened and
// smoothed against the obstacles, and optionally laid along the roads.
// Rules: logic thread only; owned by the combat state, created on first use and after a load, not
// saved. Nothing here changes the structures it refers to, and no state is kept between calls: the
// same input always gives the same path, bit for bit.
#include <cstdint>
#include <list>
#include <memory>

#include "logic/Core/PointT.h"

class Map;
class MapLayer;
class LayerGraphSet;

namespace logic {
class CombatState;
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
  static float clearancePenalty(const logic::PathCostContext& context, common::PointT<float> point);
  // The extra cost of the straight move from -> to: kBlockedCost when it crosses an obstacle piece
  // that is impassable on the context's layer and carries kGrowHeavyGraph; else the mean penalty
  // of both ends and of samples every 5 units between. Allocates nothing.
  static float segmentCost(const logic::PathCostContext& context, common::PointT<float> from, common::PointT<float> to);

  // Whether an obstacle piece of an entity whose map properties hold every required bit and no
  // excluded bit crosses the segment.
  bool isSegmentBlocked(common::PointT<float> from, common::PointT<float> to, uint32_t required,
                        uint32_t excluded) const;
  // Whether an obstacle impassable for layerBit (1 << layer) crosses the leg: any but a small
  // obstacle, and small obstacles too when they grow the heavy graph.
  bool isLegBlocked(common::PointT<float> from, common::PointT<float> to, uint32_t layerBit) const;
  // Lets the road graph replace the middle of the leg by a road route (RoadsMap::routeAlongRoads).
  void routeAlongRoads(int32_t layer, std::list<common::PointT<float>>& points) const;

  // Whether s lies on the way from -> to: |from - to| + 0.025 exceeds |s - to| + |from - s|, all
  // measured as |dx| + |dy|.
  static bool liesBetween(common::PointT<float> from, common::PointT<float> to, common::PointT<float> s);

  // The path through the waypoints on the passability layer type (an unknown one is logged once
  // and layer 0 is used), priced with context, the waypoints as its check points: per pair of
  // waypoints at least 0.025 apart, both ends walked into the basin of a graph node, the descent
  // chain of the start, the graph route, the chain of the end, straightened and, with roads, laid
  // along the roads; a pair with no node near either end adds its two waypoints. The first
  // waypoint alone when no pair adds anything; an empty path for no waypoints. A waypoint with a
  // non-finite coordinate is skipped and logged. Never null.
  std::unique_ptr<logic::Path> findPath(int32_t type, const std::list<common::PointT<float>>& waypoints,
                                        const logic::PathCostContext& context, bool roads) const;
  // The planned points of findPath and, in checkPoints, the waypoints it keeps (the finite ones).
  std::list<common::PointT<float>> planPoints(int32_t type, const std::list<common::PointT<float>>& waypoints,
                                              const logic::PathCostContext& context, bool roads,
                                              std::list<common::PointT<float>>& checkPoints) const;
  // The length of the battle's path from -> to on the passability layer (no road routing): the
  // sum of its legs, or the straight distance when the planner gives fewer than two points.
  static float pathLength(logic::CombatState& state, common::PointT<float> from, common::PointT<float> to,
                          int32_t layer);
  // Whether every coordinate of the waypoints is finite (what a received move may carry).
  static bool areWaypointsFinite(const std::list<common::PointT<float>>& waypoints);

  // Rewrites one leg in place on layer: subdivideAll, removeShortDetours, subdivideAll again,
  // straightenSpan over the whole leg, 20 passes of smoothCorner, widenHeavyCorners (stopping
  // after either of the first two when fewer than 3 points are left).
  void straighten(std::list<common::PointT<float>>& points, int32_t layer, const logic::PathCostContext& context) const;
  // The first of p + k n (n the unit normal of d; k = 0, 1, -1, ..., 4, -4, 5) whose cell on layer
  // has a clearance of at least 1; p itself when none has. A d shorter than sqrt(0.025) counts as
  // (2, 5).
  common::PointT<float> pushToClearance(common::PointT<float> p, common::PointT<float> d, int32_t layer) const;
  // Pushes both ends of each consecutive pair to clearance (along the pair's normal) and
  // subdivides the pair; nothing for fewer than 2 points.
  void subdivideAll(std::list<common::PointT<float>>& points, int32_t layer) const;
  // Splits P-Q (next(p) == q) at its pushed middle, recursively up to depth 8, while a point every
  // unit along it lies outside the layer or has a clearance below 1 and neither half crosses an
  // obstacle of the layer (small ones excluded).
  void subdivide(std::list<common::PointT<float>>& points, std::list<common::PointT<float>>::iterator p,
                 std::list<common::PointT<float>>::iterator q, int32_t depth, int32_t layer) const;
  // Drops a point Q between P and R when both of its legs are shorter than 24 and P-R is not
  // blocked; the first and last points stay.
  void removeShortDetours(std::list<common::PointT<float>>& points, int32_t layer) const;
  // Replaces the points between first and last by points every 25 along the straight line when
  // it is not blocked; otherwise does the same on both halves, split at the middle point.
  void straightenSpan(std::list<common::PointT<float>>& points, std::list<common::PointT<float>>::iterator first,
                      std::list<common::PointT<float>>::iterator last, int32_t layer) const;
  // Turns point about pivot by 0.1 radian either way when that lowers its clearance penalty (or
  // keeps it within 0.001 and straightens the corner pivot-point-other) and neither new leg is
  // blocked.
  void smoothCorner(common::PointT<float> pivot, common::PointT<float>& point, common::PointT<float> other,
                    int32_t layer, const logic::PathCostContext& context) const;
  // Replaces each corner whose chord crosses an obstacle of the layer that grows the heavy graph
  // by two points 8 apart across the corner's bisector, outside the obstacle, where there is room.
  void widenHeavyCorners(std::list<common::PointT<float>>& points, int32_t layer) const;

 private:
  // The map's layer of type (logged when unknown, layer 0), null without a map.
  const MapLayer* layerOf(int32_t type) const;

  const Map* m_pMap;
  const LayerGraphSet* m_pLayerGraphs;
  logic::Grid* m_pGrid;
  logic::RoadsMap* m_pRoads;
};
