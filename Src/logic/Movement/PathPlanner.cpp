#include "logic/Movement/PathPlanner.h"

#include "logic/Combat/Map.h"
#include "logic/Game/FloatMath.h"
#include "logic/Movement/Grid.h"
#include "logic/Movement/Path.h"
#include "logic/Movement/RoadsMap.h"
#include "logic/Orders/GridSegmentWalker.h"

using logic::MapPoint;
using logic::MapPointList;
using logic::PathCostContext;

namespace {

// Samples of a segment's cost lie this far apart.
constexpr float kSampleStep = 5.0f;
// Waypoints closer than this (|dx| + |dy|) make no leg.
constexpr float kSamePoint = 0.025f;

// The impassability bit of a passability type; an unknown type counts as type 0, as its layer does.
uint32_t TypeBit(int32_t type) { return type >= 0 && type < 3 ? 1u << type : 1u; }

bool Walk(const logic::Grid* grid, MapPoint from, MapPoint to, uint32_t required, uint32_t excluded) {
  if (grid == nullptr) return false;
  const logic::GridSegmentWalker walker(grid->GetSegmentCells());
  return walker.walk(from.x, from.y, to.x, to.y, static_cast<int32_t>(required), static_cast<int32_t>(excluded));
}

}  // namespace

float PathPlanner::clearancePenaltyOf(float clearance, float width) {
  if (clearance < -0.001f) clearance = -2.0f;
  const float needed = 0.45f * width;
  return clearance > needed ? 0.0f : (needed - clearance) * 0.4f;
}

float PathPlanner::clearancePenalty(const PathCostContext& context, MapPoint point) {
  const float clearance =
      context.map != nullptr ? static_cast<float>(context.map->getMapLayer(context.type).GetCellB(point.x, point.y)) : -1.0f;
  return clearancePenaltyOf(clearance, context.width);
}

float PathPlanner::segmentCost(const PathCostContext& context, MapPoint from, MapPoint to) {
  if (Walk(context.grid, from, to, TypeBit(context.type) | kGrowHeavyGraph, 0)) return kBlockedCost;
  float sum = clearancePenalty(context, from) + clearancePenalty(context, to);
  float samples = 2.0f;
  const float dx = to.x - from.x;
  const float dy = to.y - from.y;
  const float squared = dx * dx + dy * dy;
  if (squared < 0.001f) return sum / samples;
  const float scale = kSampleStep / logic::FloatSqrt(squared);
  const MapPoint step{dx * scale, dy * scale};
  const float span = logic::FloatAbs(from.x - to.x) + logic::FloatAbs(from.y - to.y) + kSamePoint;
  for (MapPoint s{from.x + step.x, from.y + step.y};
       span > logic::FloatAbs(s.x - to.x) + logic::FloatAbs(s.y - to.y) + logic::FloatAbs(from.x - s.x) +
                  logic::FloatAbs(from.y - s.y);
       s = MapPoint{s.x + step.x, s.y + step.y}) {
    sum += clearancePenalty(context, s);
    samples += 1.0f;
  }
  return sum / samples;
}

bool PathPlanner::isSegmentBlocked(MapPoint from, MapPoint to, uint32_t required, uint32_t excluded) const {
  return Walk(m_pGrid, from, to, required, excluded);
}

bool PathPlanner::isLegBlocked(MapPoint from, MapPoint to, uint32_t layerBit) const {
  return isSegmentBlocked(from, to, layerBit, kSmallObstacle) || isSegmentBlocked(from, to, layerBit | kGrowHeavyGraph, 0);
}

void PathPlanner::routeAlongRoads(int32_t layer, MapPointList& points) const {
  if (m_pRoads == nullptr) return;
  static const logic::GridSegmentCells kNoCells;
  const logic::GridSegmentWalker walker(m_pGrid != nullptr ? m_pGrid->GetSegmentCells() : kNoCells);
  m_pRoads->routeAlongRoads(layer, points, walker);
}

std::unique_ptr<logic::Path> PathPlanner::findPath(int32_t, const MapPointList& waypoints, const PathCostContext&,
                                                   bool) const {
  if (waypoints.empty()) return nullptr;
  MapPointList joined;
  for (auto it = waypoints.begin(); std::next(it) != waypoints.end(); ++it) {
    const MapPoint a = *it;
    const MapPoint b = *std::next(it);
    if (logic::FloatAbs(a.x - b.x) + logic::FloatAbs(a.y - b.y) < kSamePoint) continue;
    // Until legs are searched on the layer graphs, a leg is its two ends.
    joined.push_back(a);
    joined.push_back(b);
  }
  if (joined.empty()) joined.push_back(waypoints.front());
  return std::make_unique<logic::Path>(joined, waypoints, 0.0f);
}
