/*
 * Finds a cheap waypoint route through one layer graph with A* and turns it into map points.
 * buildRoute creates the workspace, findRoute fills its predecessor array, and buildRoute then
 * walks that array back from the end node. The workspace carries all the search state, so the
 * graph itself stays unchanged.
 */
#include "logic/Combat/LayerGraph.h"
#include "logic/Combat/RouteSearchWorkspace.h"
#include "engine/Math/FloatMath.h"
#include "logic/Movement/PathPlanner.h"

void LayerGraph::findRoute(int32_t start, int32_t end, RouteSearchWorkspace& workspace, common::PointT<float> target,
                           const logic::PathCostContext& context) const {
  std::vector<float>& g = workspace.g;
  std::vector<float>& f = workspace.f;
  std::vector<int32_t>& predecessor = workspace.predecessor;
  std::vector<uint8_t>& closed = workspace.closed;
  RouteHeap& heap = workspace.heap;
  const auto estimate = [&](const Node& node) { return logic::FloatLength(target.x - node.x, target.y - node.y); };

  const size_t s = static_cast<size_t>(start);
  // The start's own penalty counts too; it is in every route's cost alike, so it never changes
  // which one wins.
  g[s] = m_nodes[s].penalty;
  f[s] = g[s] + estimate(m_nodes[s]);
  predecessor[s] = start;
  heap.push(f[s], start);
  while (!heap.empty()) {
    const int32_t n = heap.pop();
    const size_t ni = static_cast<size_t>(n);
    if (closed[ni]) continue;
    if (n == end) return;
    // A closed node is not reopened, so the result is surely the cheapest only while no edge costs
    // less than the straight distance between its nodes.
    closed[ni] = 1;
    for (const Edge& edge : m_adjacency[ni]) {
      const int32_t m = edge.to == n ? edge.from : edge.to;
      const size_t mi = static_cast<size_t>(m);
      if (closed[mi]) continue;
      const Node& from = m_nodes[static_cast<size_t>(edge.from)];
      const Node& to = m_nodes[static_cast<size_t>(edge.to)];
      // With g 10, penalty 0, weight 5 and segment cost 2, cost is 17; an estimate of 4 makes
      // total 21, which replaces an f of 22 but not one of 21.
      const float cost =
          g[ni] + m_nodes[mi].penalty + edge.weight +
          PathPlanner::segmentCost(context, common::PointT<float>{from.x, from.y}, common::PointT<float>{to.x, to.y});
      const float total = cost + estimate(m_nodes[mi]);
      if (!(total < f[mi])) continue;  // an equal estimate keeps the first predecessor found
      g[mi] = cost;
      f[mi] = total;
      predecessor[mi] = n;
      if (heap.contains(m))
        heap.decreaseKey(m, total);
      else
        heap.push(total, m);
    }
  }
}

void LayerGraph::buildRoute(int32_t start, int32_t end, std::list<common::PointT<float>>& points,
                            const logic::PathCostContext& context) const {
  RouteSearchWorkspace workspace(m_nodes.size());
  const Node& goal = m_nodes[static_cast<size_t>(end)];
  findRoute(start, end, workspace, common::PointT<float>{goal.x, goal.y}, context);
  const auto point = [&](int32_t node) {
    const Node& n = m_nodes[static_cast<size_t>(node)];
    return common::PointT<float>{logic::FloatTrunc(n.x), logic::FloatTrunc(n.y)};
  };
  std::list<common::PointT<float>> route;
  // Predecessors form a tree rooted at start, so the walk back ends; the node count bounds it all
  // the same.
  int32_t node = end;
  // For predecessors 9 to 5 to 3 with start 3, this puts 9 and then 5 in front and stops; the
  // start is added below. When start equals end the loop does not run, leaving one point.
  for (size_t steps = 0; node != start && node >= 0 && steps < m_nodes.size(); ++steps) {
    route.push_front(point(node));
    node = workspace.predecessor[static_cast<size_t>(node)];
  }
  route.push_front(point(start));
  points.splice(points.end(), route);
}
