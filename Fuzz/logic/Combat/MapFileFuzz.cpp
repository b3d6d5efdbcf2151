// The map file reader over the input: unpacked bytes directly, and the input as a file through
// the loader, which also takes the "COMPRESSEDSTREAM" container. A map that loads is then queried
// over every cell and every edge, so a size or index the reader let through shows up here; a few
// points also snap into basins and trace their descent chains, which the file may make loop.
#include <cmath>
#include <cstdlib>
#include <list>

#include "fuzz/Support/FuzzTarget.h"
#include "logic/Combat/MapFile.h"

namespace {

void Walk(const Map& map, const LayerGraphSet& graphs) {
  const float w = static_cast<float>(map.GetWidth());
  const float h = static_cast<float>(map.GetHeight());
  const float points[][2] = {{0.0f, 0.0f}, {w - 0.5f, h - 0.5f}, {w, 0.0f}, {-1.0f, h / 2}, {NAN, 1.0f}};
  for (const auto& p : points) {
    map.testCell(p[0], p[1], 7);
    for (int32_t type = 0; type < 3; ++type) {
      const MapLayer& layer = map.getMapLayer(type);
      const int32_t basin = layer.GetCellA(p[0], p[1]);
      if (const MapLayer::Cell* cell = layer.GetCellAt(p[0], p[1]); cell && cell->direction > 7) std::abort();
      if (basin >= 0 && static_cast<size_t>(basin) >= graphs.Get(static_cast<size_t>(type)).GetNodeCount()) std::abort();
      common::PointT<float> point{p[0], p[1]};
      int32_t snapped = 0;
      layer.snapToBasin({w / 2, h / 2}, point, snapped);
      std::list<common::PointT<float>> chain;
      layer.traceToNode({p[0], p[1]}, chain, type == 1);
      if (chain.size() > uint64_t(map.GetWidth()) * map.GetHeight() + 1) std::abort();
    }
  }
  for (size_t type = 0; type < 3; ++type) {
    const LayerGraph& graph = graphs.Get(type);
    for (size_t n = 0; n < graph.GetNodeCount(); ++n)
      for (const LayerGraph::Edge& edge : graph.GetEdges(n))
        if (edge.to < 0 || static_cast<size_t>(edge.to) >= graph.GetNodeCount()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<Map> map;
  std::unique_ptr<LayerGraphSet> graphs;
  if (logic::ReadMapFile(std::string_view(reinterpret_cast<const char*>(data), size), map, graphs)) Walk(*map, *graphs);
  const std::string path = fuzz::WriteScratchFile(data, size, ".map");
  const std::u16string wide(path.begin(), path.end());
  if (logic::LoadMapFile(kv::kvString(wide), map, graphs)) Walk(*map, *graphs);
  return 0;
}
