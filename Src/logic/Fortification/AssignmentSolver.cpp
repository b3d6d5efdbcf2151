/*
 * Pairs units with places at the lowest total cost, adding one pair per phase along the cheapest
 * path from any free unit to a free place. addEdge fills the graph first; solve then works in the
 * caller's workspace, where units and places share one node numbering. A path may move a holder to
 * another place, so pairs can change between phases, but a matched unit stays matched.
 */
#include "logic/Fortification/AssignmentSolver.h"

#include <algorithm>

#include "zorez/Log/kvLog.h"

namespace logic {

AssignmentGraph::AssignmentGraph(int32_t leftCount, int32_t rightCount)
    : m_leftCount(std::max(leftCount, 0)),
      m_rightCount(std::max(rightCount, 0)),
      m_rightEdges(static_cast<size_t>(m_rightCount)),
      m_leftEdges(static_cast<size_t>(m_leftCount)) {}

void AssignmentGraph::addEdge(int32_t i, int32_t j, int64_t cost) {
  if (i < 0 || i >= m_leftCount || j < 0 || j >= m_rightCount) {
    kv::kvLog::ErrorA("AssignmentGraph::addEdge unit %d or place %d outside %d x %d", i, j, m_leftCount, m_rightCount);
    return;
  }
  // Inside the solver's range, so that a cost and its negation are both numbers it can add.
  const int64_t bound = AssignmentSolver::kInfinite - 1;
  // Places are numbered after the units: with 3 units, place 1 is node 4.
  const AssignmentEdge edge{i, m_leftCount + j, std::clamp(cost, -bound, bound)};
  m_leftEdges[static_cast<size_t>(i)].push_back(edge);
  m_rightEdges[static_cast<size_t>(j)].push_back(edge);
}

void AssignmentWorkspace::reserve(int32_t nodeCount, int32_t leftCount) {
  // Arrays that are large enough keep their old contents, so solve refills what it reads;
  // assignedCost is not refilled and has a meaning only for units whose match is not -1.
  if (nodeCount > capacity) {
    release();
    const auto n = static_cast<size_t>(nodeCount);
    distance.assign(n, 0);
    assignedCost.assign(n, 0);
    match.assign(n, -1);
    predecessor.assign(n, -1);
    inQueue.assign(n, 0);
  }
  capacity = std::max(nodeCount, 0);
  left = leftCount;
}

void AssignmentWorkspace::release() {
  distance.clear();
  assignedCost.clear();
  match.clear();
  predecessor.clear();
  inQueue.clear();
  queue.clear();
  capacity = 0;
}

int64_t AssignmentSolver::addDistance(int64_t distance, int64_t cost) {
  int64_t sum = 0;
  if (__builtin_add_overflow(distance, cost, &sum)) return cost > 0 ? kInfinite - 1 : -(kInfinite - 1);
  // An unreached node holds kInfinite, so even the largest sum is strictly smaller and relax
  // accepts it.
  return std::clamp(sum, -(kInfinite - 1), kInfinite - 1);
}

int64_t AssignmentSolver::edgeCost(int32_t unit, int32_t node) const {
  for (const AssignmentEdge& edge : m_graph.leftEdges(unit))
    if (edge.to == node) return edge.cost;
  return 0;
}

void AssignmentSolver::solve(AssignmentWorkspace& w) const {
  const int32_t left = m_graph.leftCount();
  const int32_t nodes = left + m_graph.rightCount();
  w.reserve(nodes, left);
  std::fill_n(w.match.begin(), nodes, -1);
  if (left <= 0) return;

  for (int32_t phase = 0; phase < left; ++phase) {
    std::fill_n(w.distance.begin(), nodes, kInfinite);
    std::fill_n(w.inQueue.begin(), nodes, uint8_t{0});
    std::fill_n(w.predecessor.begin(), nodes, -1);
    w.queue.clear();
    for (int32_t i = 0; i < left; ++i) {
      if (w.match[i] != -1) continue;
      w.queue.push_back(i);
      w.distance[i] = 0;
      w.inQueue[i] = 1;
    }
    const auto relax = [&w](int32_t node, int64_t d, int32_t from) {
      if (d >= w.distance[node]) return;
      w.distance[node] = d;
      w.predecessor[node] = from;
      if (!w.inQueue[node]) {
        w.queue.push_back(node);
        w.inQueue[node] = 1;
      }
    };
    // A popped node can be queued again, because the negative step along a matched edge may lower
    // its distance later.
    while (!w.queue.empty()) {
      const int32_t u = w.queue.front();
      w.queue.pop_front();
      w.inQueue[u] = 0;
      if (u < left) {
        for (const AssignmentEdge& edge : m_graph.leftEdges(u))
          if (edge.to != w.match[u]) relax(edge.to, addDistance(w.distance[u], edge.cost), u);
      } else if (const int32_t holder = w.match[u]; holder != -1) {
        // Back along the matched edge: giving the place up returns its cost.
        relax(holder, addDistance(w.distance[u], -edgeCost(holder, u)), u);
      }
    }

    int32_t target = -1;
    for (int32_t v = left; v < nodes; ++v)
      if (w.match[v] == -1 && (target == -1 || w.distance[v] < w.distance[target])) target = v;
    // The pick above can be an unreached place, which has no predecessor. Further phases would
    // repeat the same search, so solving ends here.
    if (target == -1 || w.predecessor[target] == -1) return;

    int32_t unit = w.predecessor[target];
    w.match[target] = unit;
    w.match[unit] = target;
    w.assignedCost[unit] = edgeCost(unit, target);
    // Shifts the pairs back to the free unit, whose predecessor is -1. Say unit 0 costs 1 and 2 at
    // places 0 and 1, and unit 1 costs 1 and 100. Phase 0 gives unit 0 place 0; phase 1 reaches
    // place 1 at 1 - 1 + 2 = 2, so unit 0 moves there and unit 1 takes place 0.
    for (int32_t place = w.predecessor[unit]; place >= 0; place = w.predecessor[unit]) {
      const int32_t next = w.predecessor[place];
      w.match[place] = next;
      w.match[next] = place;
      w.assignedCost[next] = edgeCost(next, place);
      unit = next;
    }
  }
}

}  // namespace logic
