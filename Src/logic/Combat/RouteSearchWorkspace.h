#pragma once
// RouteSearchWorkspace: the per-node records of one layer-graph route search, plain arrays indexed
// by node number, made for the search and discarded after it.
// Rules: logic thread only; one per search.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "logic/Combat/RouteHeap.h"

struct RouteSearchWorkspace {
  // Records for nodeCount nodes, every one unreached: g and f 1e30, no predecessor, open.
  explicit RouteSearchWorkspace(size_t nodeCount)
      : g(nodeCount, kUnreached), f(nodeCount, kUnreached), predecessor(nodeCount, -1), closed(nodeCount, 0),
        heap(nodeCount) {}

  // The cost of a node no route has reached.
  static constexpr float kUnreached = 1e30f;

  std::vector<float> g;              // cost of the best route found to the node
  std::vector<float> f;              // g plus the straight distance to the target
  std::vector<int32_t> predecessor;  // the node before it on that route; -1 none, the start its own
  std::vector<uint8_t> closed;       // 1 once the node's edges have been relaxed
  RouteHeap heap;
};
