#pragma once
// Builds map files byte by byte in the stored layout (little-endian, no padding), so tests can make
// valid files and damage them at a known field.
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace combat_test {

class MapFileBytes {
 public:
  MapFileBytes& Raw(std::string_view text) { bytes.append(text); return *this; }
  MapFileBytes& U32(uint32_t v) { for (int i = 0; i < 4; ++i) bytes += char(v >> (8 * i)); return *this; }
  MapFileBytes& I16(int16_t v) { bytes += char(uint16_t(v)); bytes += char(uint16_t(v) >> 8); return *this; }
  MapFileBytes& I8(int8_t v) { bytes += char(v); return *this; }
  MapFileBytes& F32(float v) { return U32(std::bit_cast<uint32_t>(v)); }

  std::string bytes;
};

// One stored graph: node positions, then per node its edges (target, weight).
struct StoredGraph {
  std::vector<std::pair<float, float>> nodes;
  std::vector<std::vector<std::pair<uint32_t, float>>> edges;  // one list per node
};

// Offsets of the fields a test damages in SmallMapFile.
struct SmallMapLayout {
  size_t firstDirection = 0;  // layer 0's direction plane
  size_t edgeTarget = 0;      // graph 0, node 3's edge target
};

// A 2 x 3 map: layer l's node of cell (x, y) is 100 l + 10 x + y, clearance its negative, direction
// (x + y) % 8 except -1 at (0, 0); masks 1 << ((x + y) % 3); the given segments; graph 0 has 8 nodes
// with one edge stored at node 3 toward node 7, graph 1 none, graph 2 one node without edges.
inline std::string SmallMapFile(uint32_t segments = 1, SmallMapLayout* layout = nullptr) {
  const uint32_t w = 2, h = 3;
  MapFileBytes f;
  f.Raw("FWMAP0005").U32(w).U32(h);
  for (int l = 0; l < 3; ++l) {
    for (uint32_t x = 0; x < w; ++x)
      for (uint32_t y = 0; y < h; ++y) f.I16(int16_t(100 * l + 10 * x + y));
    for (uint32_t x = 0; x < w; ++x)
      for (uint32_t y = 0; y < h; ++y) f.I16(int16_t(-(100 * l + 10 * x + y)));
    if (l == 0 && layout) layout->firstDirection = f.bytes.size();
    for (uint32_t x = 0; x < w; ++x)
      for (uint32_t y = 0; y < h; ++y) f.I8(x == 0 && y == 0 ? int8_t(-1) : int8_t((x + y) % 8));
  }
  for (uint32_t x = 0; x < w; ++x)
    for (uint32_t y = 0; y < h; ++y) f.U32(1u << ((x + y) % 3));
  f.U32(segments);
  for (uint32_t i = 0; i < segments; ++i) f.F32(1.5f).F32(2.5f).F32(3.5f).F32(4.5f).U32(7 + i);
  StoredGraph g0;
  for (int i = 0; i < 8; ++i) g0.nodes.emplace_back(float(i), float(2 * i));
  g0.edges.resize(8);
  g0.edges[3].emplace_back(7, 2.5f);
  const StoredGraph graphs[3] = {g0, StoredGraph{}, StoredGraph{{{9.0f, 8.0f}}, {{}}}};
  for (int g = 0; g < 3; ++g) {
    f.U32(uint32_t(graphs[g].nodes.size()));
    for (auto [x, y] : graphs[g].nodes) f.F32(x).F32(y);
    for (size_t n = 0; n < graphs[g].nodes.size(); ++n) {
      f.U32(uint32_t(graphs[g].edges[n].size()));
      for (auto [target, weight] : graphs[g].edges[n]) {
        if (g == 0 && n == 3 && layout) layout->edgeTarget = f.bytes.size();
        f.U32(target).F32(weight);
      }
    }
  }
  return f.bytes;
}

}  // namespace combat_test
