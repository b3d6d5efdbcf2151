#pragma once
// The minimum-cost assignment of units (left nodes) to places (right nodes): successive shortest
// augmenting paths, each search a Bellman-Ford walk with a first-in, first-out queue from every
// free unit at once. Fortification occupancy, the squad movers and the unloaders use it; which
// unit takes which place enters the checksum, so the visiting order and the tie-breaks are part of
// the result: edges are visited in insertion order, distances replace only when strictly smaller,
// and among free places at equal distance the lowest index wins.
// Rules: plain objects, logic thread only; integer costs, no floating point, no allocation order
// that could differ between clients.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace logic {

// The largest cost AssignmentPairCost gives: far below the solver's infinity, so a pair beyond any
// battlefield stays a pair the solver can take, and a path's sum of such costs stays a number.
inline constexpr int64_t kAssignmentMaxPairCost = int64_t{1} << 50;

// The cost every user gives a unit-place pair whose offsets are dx, dy: 1000 dx^2 + 1000 dy^2 in
// single precision, truncated toward zero; far beyond any battlefield (or for offsets that are no
// number) it saturates at kAssignmentMaxPairCost instead of overflowing the conversion.
inline int64_t AssignmentPairCost(float dx, float dy) {
  const float squared = 1000.0f * (dx * dx) + 1000.0f * (dy * dy);
  constexpr float kSaturatedFloat = static_cast<float>(kAssignmentMaxPairCost);
  return squared < kSaturatedFloat ? static_cast<int64_t>(squared) : kAssignmentMaxPairCost;  // NaN saturates too
}

// One allowed unit-place pair.
struct AssignmentEdge {
  int32_t from = 0;  // left node index
  int32_t to = 0;    // node index of the place: left count + place index
  int64_t cost = 0;
};

// A bipartite graph: unit nodes 0 .. left - 1, place nodes left .. left + right - 1. Every edge is
// kept twice (in its unit's and in its place's list), each list in insertion order.
class AssignmentGraph {
 public:
  // Counts below 0 count as 0.
  AssignmentGraph(int32_t leftCount, int32_t rightCount);

  // Appends the edge unit i -> place j, its cost held within +-(AssignmentSolver::kInfinite - 1).
  // Indices outside the graph are logged and ignored.
  void addEdge(int32_t i, int32_t j, int64_t cost);

  int32_t leftCount() const { return m_leftCount; }
  int32_t rightCount() const { return m_rightCount; }
  const std::vector<AssignmentEdge>& leftEdges(int32_t i) const { return m_leftEdges[static_cast<size_t>(i)]; }
  const std::vector<AssignmentEdge>& rightEdges(int32_t j) const { return m_rightEdges[static_cast<size_t>(j)]; }

 private:
  int32_t m_leftCount = 0;
  int32_t m_rightCount = 0;
  std::vector<std::vector<AssignmentEdge>> m_rightEdges;
  std::vector<std::vector<AssignmentEdge>> m_leftEdges;
};

// The solver's arrays, indexed by node; reusable between solves, it only grows.
struct AssignmentWorkspace {
  // Makes room for nodeCount nodes when that is more than the capacity; records both counts.
  void reserve(int32_t nodeCount, int32_t leftCount);
  // Frees the arrays; capacity 0.
  void release();

  int32_t capacity = 0;
  int32_t left = 0;
  std::vector<int64_t> distance;
  std::vector<int64_t> assignedCost;  // of the edge a matched unit holds
  std::vector<int32_t> match;         // the partner node, -1 when unmatched
  std::vector<int32_t> predecessor;   // of the last shortest-path search, -1 none
  std::vector<uint8_t> inQueue;
  std::deque<int32_t> queue;
};

class AssignmentSolver {
 public:
  // The distance of a node no path has reached.
  static constexpr int64_t kInfinite = 0x3FFFFFFFFFFFFFFFll;

  explicit AssignmentSolver(const AssignmentGraph& graph) : m_graph(graph) {}

  // Solves into the workspace: afterwards match[i] of unit i is left count + its place, or -1.
  void solve(AssignmentWorkspace& workspace) const;

 private:
  // distance + cost, held inside the open range (-kInfinite, kInfinite): a sum that would leave it
  // stays at its edge instead of wrapping, so a reachable node never looks unreachable or cheap.
  static int64_t addDistance(int64_t distance, int64_t cost);
  // The cost of the first edge of unit's list that ends at node; 0 when there is none.
  int64_t edgeCost(int32_t unit, int32_t node) const;

  const AssignmentGraph& m_graph;
};

}  // namespace logic
