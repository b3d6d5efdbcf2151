#pragma once
// LayerGraph: the waypoint graph of one passability layer, read from the end of the map file:
// nodes at map positions and weighted edges, each edge kept only in the list of the node it was
// stored at (the route search uses it from either end). LayerGraphSet: the three graphs of a map,
// index = passability type 0, 1, 2, owned by the battle entry. Nothing changes them after loading.
// Rules: logic thread only; read-only once loaded.
#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

#include "logic/Core/PointT.h"

class MapFileReader;
struct RouteSearchWorkspace;

namespace logic {
struct PathCostContext;
}  // namespace logic

class LayerGraph {
 public:
  struct Node {
    int32_t index = 0;      // its own position in the node vector
    float penalty = 0.0f;   // extra cost of passing it; 0 for nodes read from a file
    float x = 0.0f;
    float y = 0.0f;
  };
  struct Edge {
    int32_t from = 0;  // the node whose list holds it
    int32_t to = 0;
    float weight = 0.0f;
  };
  // Bytes of a stored node position and of a stored edge.
  static constexpr uint64_t kFileBytesPerNode = 8;
  static constexpr uint64_t kFileBytesPerEdge = 8;

  // Replaces the contents with the next graph of the file. False when the file ends early, a
  // count exceeds the bytes left, or an edge targets a node at or above the node count (the graph
  // is then to be discarded).
  bool Read(MapFileReader& reader);

  size_t GetNodeCount() const { return m_nodes.size(); }
  const Node& GetNode(size_t index) const { return m_nodes[index]; }
  const std::vector<Edge>& GetEdges(size_t index) const { return m_adjacency[index]; }

  // Appends the points of the cheapest route from node start to node end, start first, each
  // truncated to whole numbers: start and end alone when end is unreachable, start alone when they
  // are the same. Both must be below the node count.
  void buildRoute(int32_t start, int32_t end, std::list<common::PointT<float>>& points,
                  const logic::PathCostContext& context) const;
  // A* from start toward end with the straight distance to target as estimate; an edge costs its
  // weight, the penalty of the node it enters and PathPlanner::segmentCost between its stored
  // ends. Leaves the predecessors in workspace (sized to the node count); stops when end comes
  // out of the heap. A strictly cheaper estimate is needed to replace a predecessor.
  void findRoute(int32_t start, int32_t end, RouteSearchWorkspace& workspace, common::PointT<float> target,
                 const logic::PathCostContext& context) const;

 private:
  std::vector<Node> m_nodes;
  std::vector<std::vector<Edge>> m_adjacency;  // one list per node, in file order
};

class LayerGraphSet {
 public:
  // Reads the three graphs in order; false on the first that fails.
  bool Read(MapFileReader& reader);
  // The graph of passability type 0-2.
  const LayerGraph& Get(size_t type) const { return m_graphs[type]; }

 private:
  std::array<LayerGraph, 3> m_graphs;
};
