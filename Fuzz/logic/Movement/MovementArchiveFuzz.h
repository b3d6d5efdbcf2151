#pragma once
// Paths and the road graph as saved battles carry them, for the fuzz targets and the seed maker:
// one owned path segment, or one road graph, in a binary or simple archive, loaded and then used
// as the battle uses it.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <list>
#include <memory>

#include "logic/Movement/Path.h"
#include "logic/Movement/RoadsMap.h"
#include "logic/Orders/GridSegmentWalker.h"
#include "fuzz/Support/ArchiveKind.h"
#include "zorez/Archive/ArchiveItems.h"

namespace fuzz {

// The archive root of the path target: one owned path segment (a path or one of its elements).
struct PathRoot {
  static constexpr const char* kTypeName = "struct fuzz::PathRoot";
  std::unique_ptr<logic::PathSegment> path;
  void Serialize(kv::Archive& ar) { ar.Member("path", path); }
};

// A loaded path is read at distances around and beyond what is built, copied, and built out.
inline void LoadAndWalkPath(uint8_t kind, const uint8_t* data, size_t size) {
  PathRoot root;
  if (!LoadRootOfKind(kind, data, size, root) || !root.path) return;
  logic::PathSegment& segment = *root.path;
  for (const float d : {-1.0f, 0.0f, 0.5f, 7.0f, 1e6f, std::numeric_limits<float>::quiet_NaN()}) {
    segment.getPoint(d, 1.0f);
    segment.getDirection(d);
    segment.getRadius(d);
  }
  segment.getEndPoint();
  std::unique_ptr<logic::PathSegment> copy = segment.clone();
  auto* path = dynamic_cast<logic::Path*>(&segment);
  if (path == nullptr) return;
  path->getPositionAt(-2.0f, 0.0f);
  path->getPointAt(50.0f, 0.5f);
  path->getCheckPointDistance({0.0f, 0.0f});
  path->buildSegments(std::numeric_limits<float>::max(), 2.0f);
  path->getPointAt(path->m_length + 1.0f, -0.5f);
}

// A loaded road graph is asked for nearest points and routes and routes a leg across it.
inline void LoadAndRouteRoads(uint8_t kind, const uint8_t* data, size_t size) {
  logic::RoadsMap roads;
  if (!LoadRootOfKind(kind, data, size, roads)) return;
  const int32_t count = static_cast<int32_t>(roads.m_RoadPoints.size());
  std::list<int32_t> route;
  roads.findRoute(0, count - 1, route);
  roads.findRoute(count - 1, 0, route);
  roads.findNearestPoint(0.0f, 0.0f, 1e9f);
  std::list<common::PointT<float>> leg;
  for (int32_t i = 0; i < count && i < 8; ++i) leg.push_back(roads.m_RoadPoints[size_t(i) * size_t(count) / 8]);
  const logic::GridSegmentCells cells;
  roads.routeAlongRoads(1, leg, logic::GridSegmentWalker(cells));
}

}  // namespace fuzz
