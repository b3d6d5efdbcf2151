/*
 * Turns an order's waypoints into the corner points of a path and prices straight segments by
 * their clearance. Each pair of neighbouring waypoints is a leg: its ends are snapped to nodes of
 * the layer for the passability type, joined through that layer's graph, straightened and, on
 * request, led along roads. A leg that can't be snapped stays a straight line, so planning still
 * yields corners. The map, grid, layer graphs and roads may each be null, and the steps needing
 * them are then skipped or answer with a default.
 */
#include "logic/Movement/PathPlanner.h"

#include <list>

#include "logic/Combat/LayerGraph.h"
#include "logic/Combat/Map.h"
#include "engine/Math/FloatMath.h"
#include "logic/Movement/Grid.h"
#include "logic/Movement/Path.h"
#include "logic/Movement/RoadsMap.h"
#include "logic/Orders/GridSegmentWalker.h"
#include "zorez/Log/kvLog.h"

using logic::PathCostContext;

namespace {

// Samples of a segment's cost lie this far apart.
constexpr float kSampleStep = 5.0f;
// Waypoints closer than this (|dx| + |dy|) make no leg.
constexpr float kSamePoint = 0.025f;

// The impassability bit of a passability type; an unknown type counts as type 0, as its layer does.
uint32_t TypeBit(int32_t type) { return type >= 0 && type < 3 ? 1u << type : 1u; }

// Without a grid nothing blocks: the answer is false, as for a free segment.
bool Walk(const logic::Grid* grid, common::PointT<float> from, common::PointT<float> to, uint32_t required,
          uint32_t excluded) {
  if (grid == nullptr) return false;
  const logic::GridSegmentWalker walker(grid->GetSegmentCells());
  return walker.walk(from.x, from.y, to.x, to.y, static_cast<int32_t>(required), static_cast<int32_t>(excluded));
}

}  // namespace

// For width 4 the clearance needed is 1.8: clearance 2 costs nothing, 1 costs 0.8 * 0.4 = 0.32.
// Anything clearly negative counts as -2 however far below zero it is, here 3.8 * 0.4 = 1.52.
float PathPlanner::clearancePenaltyOf(float clearance, float width) {
  if (clearance < -0.001f) clearance = -2.0f;
  const float needed = 0.45f * width;
  return clearance > needed ? 0.0f : (needed - clearance) * 0.4f;
}

float PathPlanner::clearancePenalty(const PathCostContext& context, common::PointT<float> point) {
  // Without a map the -1 ends up in the negative case, so each point gets the same highest penalty
  // for its width.
  const float clearance =
      context.map != nullptr ? static_cast<float>(context.map->getMapLayer(context.type).GetCellB(point.x, point.y)) : -1.0f;
  return clearancePenaltyOf(clearance, context.width);
}

// The cost is the mean penalty of the samples, not their total, so length alone doesn't make a
// segment dearer. A blocked one returns kBlockedCost before any sampling.
float PathPlanner::segmentCost(const PathCostContext& context, common::PointT<float> from, common::PointT<float> to) {
  if (Walk(context.grid, from, to, TypeBit(context.type) | kGrowHeavyGraph, 0)) return kBlockedCost;
  float sum = clearancePenalty(context, from) + clearancePenalty(context, to);
  float samples = 2.0f;
  const float dx = to.x - from.x;
  const float dy = to.y - from.y;
  const float squared = dx * dx + dy * dy;
  // Shorter than about 0.03 the two ends suffice, and the division by the length below is avoided
  // for a zero-length segment.
  if (squared < 0.001f) return sum / samples;
  const float scale = kSampleStep / logic::FloatSqrt(squared);
  const common::PointT<float> step{dx * scale, dy * scale};
  // Both ends are already in the sum, so sampling starts one step in. A segment of length 12 adds
  // samples at 5 and 10, stops at 15 and divides by 4.
  for (common::PointT<float> s{from.x + step.x, from.y + step.y}; liesBetween(from, to, s);
       s = common::PointT<float>{s.x + step.x, s.y + step.y}) {
    sum += clearancePenalty(context, s);
    samples += 1.0f;
  }
  return sum / samples;
}

// Going from one end to the other by way of s is no longer in |dx| + |dy| exactly when s lies in
// the box the ends span. This tests that box, not the line: between (0,0) and (3,4) the point
// (3,0) passes too, so s has to come from the line already. The slack absorbs rounding near the
// ends.
bool PathPlanner::liesBetween(common::PointT<float> from, common::PointT<float> to, common::PointT<float> s) {
  const float span = logic::FloatAbs(from.x - to.x) + logic::FloatAbs(from.y - to.y) + kSamePoint;
  return span > logic::FloatAbs(s.x - to.x) + logic::FloatAbs(s.y - to.y) + logic::FloatAbs(from.x - s.x) +
                    logic::FloatAbs(from.y - s.y);
}

bool PathPlanner::isSegmentBlocked(common::PointT<float> from, common::PointT<float> to, uint32_t required,
                                   uint32_t excluded) const {
  return Walk(m_pGrid, from, to, required, excluded);
}

// Two walks with different masks, and either one blocks the leg. The second uses the same kind of
// mask as segmentCost and runs just when the first finds nothing.
bool PathPlanner::isLegBlocked(common::PointT<float> from, common::PointT<float> to, uint32_t layerBit) const {
  return isSegmentBlocked(from, to, layerBit, kSmallObstacle) || isSegmentBlocked(from, to, layerBit | kGrowHeavyGraph, 0);
}

void PathPlanner::routeAlongRoads(int32_t layer, std::list<common::PointT<float>>& points) const {
  if (m_pRoads == nullptr) return;
  // The walker is built from a cell table even when there is no grid; a static empty one stands in
  // and outlives it.
  static const logic::GridSegmentCells kNoCells;
  const logic::GridSegmentWalker walker(m_pGrid != nullptr ? m_pGrid->GetSegmentCells() : kNoCells);
  m_pRoads->routeAlongRoads(layer, points, walker);
}

const MapLayer* PathPlanner::layerOf(int32_t type) const {
  return m_pMap != nullptr ? &m_pMap->getMapLayer(type) : nullptr;
}

// An empty list counts as finite. planPoints doesn't depend on this test, as it drops bad
// waypoints itself.
bool PathPlanner::areWaypointsFinite(const std::list<common::PointT<float>>& waypoints) {
  for (const common::PointT<float>& p : waypoints)
    if (!logic::IsFiniteFloat(p.x) || !logic::IsFiniteFloat(p.y)) return false;
  return true;
}

std::unique_ptr<logic::Path> PathPlanner::findPath(int32_t type, const std::list<common::PointT<float>>& waypoints,
                                                   const PathCostContext& context, bool roads) const {
  std::list<common::PointT<float>> checked;
  // Has to be a statement of its own: it fills checked, which the path then takes as its check
  // points. These are the waypoints as given, not the snapped corners. The width of 0 means that
  // building with a negative radius makes arcs of radius 0.
  const std::list<common::PointT<float>> points = planPoints(type, waypoints, context, roads, checked);
  return std::make_unique<logic::Path>(points, checked, 0.0f);
}

std::list<common::PointT<float>> PathPlanner::planPoints(int32_t type,
                                                         const std::list<common::PointT<float>>& waypoints,
                                                         const PathCostContext& context, bool roads,
                                                         std::list<common::PointT<float>>& checked) const {
  // The output is emptied before the waypoints are read, so checked must not be the same list as
  // waypoints.
  checked.clear();
  // A non-finite coordinate has no cell and would poison every length of its legs: such a waypoint
  // is left out, of the legs and of the check points alike.
  for (const common::PointT<float>& p : waypoints) {
    if (logic::IsFiniteFloat(p.x) && logic::IsFiniteFloat(p.y))
      checked.push_back(p);
    else
      kv::kvLog::ErrorA("PathPlanner::findPath skipped a waypoint with a non-finite coordinate");
  }
  // The layer is looked up (and an unknown type logged) once; every step below works on its index.
  const MapLayer* layer = layerOf(type);
  // An unknown type such as 5 becomes 0, which keeps the graph lookup in range.
  const int32_t index = type >= 0 && type <= 2 ? type : 0;
  const LayerGraph* graph = m_pLayerGraphs != nullptr ? &m_pLayerGraphs->Get(static_cast<size_t>(index)) : nullptr;

  std::list<common::PointT<float>> result;
  for (auto it = checked.begin(); it != checked.end() && std::next(it) != checked.end(); ++it) {
    const common::PointT<float> a = *it;
    const common::PointT<float> b = *std::next(it);
    // Skipping a leg loses no ground: the next one starts at b.
    if (logic::FloatLength(b.x - a.x, b.y - a.y) < kSamePoint) continue;
    common::PointT<float> endPoint = b;
    common::PointT<float> startPoint = a;
    int32_t endNode = -1;
    int32_t startNode = -1;
    // Each end is snapped in a copy, with the original opposite end as the first argument, so a
    // and b stay intact for the fallback.
    const bool found = layer != nullptr && graph != nullptr && layer->snapToBasin(a, endPoint, endNode) &&
                       layer->snapToBasin(b, startPoint, startNode);
    const auto nodes = static_cast<int64_t>(graph != nullptr ? graph->GetNodeCount() : 0);
    // A node number the graph doesn't have is treated like a failed snap: the leg becomes the
    // straight line from a to b. Without a graph the count is 0.
    if (!found || startNode >= nodes || endNode >= nodes) {
      result.push_back(a);
      result.push_back(b);
      continue;
    }
    std::list<common::PointT<float>> leg;
    // The three calls fill the same list, so their order is the order of travel: the start's side,
    // the graph's route, the end's side.
    layer->traceToNode(startPoint, leg, false);
    graph->buildRoute(startNode, endNode, leg, context);
    layer->traceToNode(endPoint, leg, true);
    // Straightening comes before the roads, so the road step works on the reduced corners and its
    // result is not straightened again.
    straighten(leg, index, context);
    if (roads) routeAlongRoads(index, leg);
    result.splice(result.end(), leg);
  }
  // A single waypoint, or several all on one spot, makes no leg. One corner is still returned, so
  // the result is empty only when no finite waypoint was given.
  if (result.empty() && !checked.empty()) result.push_back(checked.front());
  return result;
}
