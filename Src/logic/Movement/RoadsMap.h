#pragma once
// logic::RoadsMap: the battle's road graph: road points joined by undirected connections, rebuilt
// from the scenario's road objects ("objects/roads/road") when a battle starts and saved with the
// battle. The path planner hands it planned legs, and it replaces a leg's middle by the shortest
// route along the roads when both ends reach a road unhindered and the detour is not much longer.
// A road point is named by its index in m_RoadPoints; every connection is listed at both ends (a
// list may name a neighbour twice, or the point itself). A route is the list of road point
// indices from start to goal, both included.
// Rules: logic thread only; owned by the combat state; only a build changes the graph.
#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

#include "logic/Core/PointT.h"

namespace kv {
class Archive;
class kvDMNode;
}  // namespace kv

namespace logic {

class GridSegmentWalker;

class RoadsMap {
 public:
  static constexpr const char* kTypeName = "class logic::RoadsMap";
  // Road points read within this of an existing one merge with it.
  static constexpr float kMergeRadius = 3.0f;
  // A leg point within this of a road point can enter or leave the road there.
  static constexpr float kReachRadius = 50.0f;
  // The length of a route to an unreachable goal.
  static constexpr float kNoRoute = 1e20f;
  // A route never holds more indices than this.
  static constexpr size_t kMaxRouteIndices = 1000;

  // The index of the road point nearest to (x, y) at a distance of at most radius, the lowest
  // index among equals; -1 when none.
  int32_t findNearestPoint(float x, float y, float radius) const;
  // Appends the shortest route from road point start to goal to route and returns its length.
  // An improvement below 0.025 does not count, and equal distances are settled in the order they
  // were reached. Unreachable: route receives the goal alone and the length is kNoRoute. An index
  // outside the graph reaches nothing (a goal outside adds nothing to route).
  float findRoute(int32_t start, int32_t goal, std::list<int32_t>& route) const;
  // Logs "Roads Graph..." on the loading screen's channel, then rebuilds the graph from the data
  // node with the id under the data manager's lock. False, the graph unchanged, when there is no
  // such node.
  bool buildFromObjects(int32_t scenarioNodeId);
  // Empties the graph and builds it from the roads below scenario: "objects/roads/road" and its
  // following siblings, each a child "points" whose children hold "x" and "y" (0 when absent).
  void buildFromNode(kv::kvDMNode& scenario);
  // May replace the middle of the leg points by a road route, in place: from the first point that
  // has a road point within 50 (entry) to the last such point after it (exit), when they use
  // different road points, a route joins them, the route trimmed of road points that lie behind
  // the entry or exit still holds two, the entry and exit reach it without crossing an obstacle of
  // the layer (walker, small obstacles excluded), and the detour is at most twice the leg's
  // length between entry and exit plus 30. Otherwise the points stay as they are.
  void routeAlongRoads(int32_t layer, std::list<common::PointT<float>>& points, const GridSegmentWalker& walker) const;
  // "m_RoadPoints", "m_Connections". Loading refuses lists that do not pair with the points or
  // that name a point outside the graph (the archive fails, the graph is left empty).
  void Serialize(kv::Archive& ar);

  std::vector<common::PointT<float>> m_RoadPoints;
  std::vector<std::list<int32_t>> m_Connections;  // one list per road point

 private:
  // The length of the connection between two road points.
  float ConnectionLength(int32_t a, int32_t b) const;
};

}  // namespace logic
