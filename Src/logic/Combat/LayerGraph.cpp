/*
 * Reads layer graphs from a map file: first all node positions, then each node's outgoing edges,
 * stopping at the first failure with whatever was read so far left in place.
 */
#include "logic/Combat/LayerGraph.h"

#include "logic/Combat/MapFileReader.h"

bool LayerGraph::Read(MapFileReader& reader) {
  m_nodes.clear();
  m_adjacency.clear();
  uint32_t count = 0;
  // Each node takes its position and at least its edge count.
  if (!reader.ReadU32(count) || !reader.Fits(count, kFileBytesPerNode + 4) || count > INT32_MAX) return false;
  m_nodes.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    Node& node = m_nodes[i];
    node.index = static_cast<int32_t>(i);
    if (!reader.ReadF32(node.x) || !reader.ReadF32(node.y)) return false;
  }
  m_adjacency.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t edges = 0;
    if (!reader.ReadU32(edges) || !reader.Fits(edges, kFileBytesPerEdge)) return false;
    std::vector<Edge>& list = m_adjacency[i];
    list.resize(edges);
    for (Edge& edge : list) {
      uint32_t target = 0;
      // Targets must name an existing node: with 3 nodes, 0 to 2 pass and 3 fails the read.
      if (!reader.ReadU32(target) || target >= count || !reader.ReadF32(edge.weight)) return false;
      edge.from = static_cast<int32_t>(i);
      edge.to = static_cast<int32_t>(target);
    }
  }
  return true;
}

bool LayerGraphSet::Read(MapFileReader& reader) {
  for (LayerGraph& graph : m_graphs)
    if (!graph.Read(reader)) return false;
  return true;
}
