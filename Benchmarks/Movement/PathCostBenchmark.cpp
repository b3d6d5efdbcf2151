// The planner's hot path on a fixture battlefield of 512 x 512 cells: legs planned by a textbook
// A* over a layer's waypoint graph (a lattice every 16 cells, 8 neighbours), once on the plain
// edge lengths and once adding PathPlanner::segmentCost to every relaxed edge as the planner's
// search does; then RoadsMap::findRoute on a 100 x 100 road lattice against a textbook A* over the
// same graph. Prints the time per leg and the ratios.
//   bin/path_cost_bench [legs = 200]
#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <queue>
#include <string>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/LayerGraph.h"
#include "logic/Combat/Map.h"
#include "logic/Combat/MapFileReader.h"
#include "engine/Math/FloatMath.h"
#include "logic/Movement/Grid.h"
#include "logic/Movement/PathPlanner.h"
#include "logic/Movement/RoadsMap.h"
#include "logic/Orders/GridSegmentWalker.h"
#include "logic/Registrations/LogicClassRegistrations.h"

namespace {

// 512 / 16 divides without remainder, so the 32 x 32 waypoints sit in the middle of 16-cell
// squares that cover the layer exactly, from 8 to 504 on both axes.
constexpr uint32_t kCells = 512;
constexpr uint32_t kSpacing = 16;
constexpr uint32_t kLattice = kCells / kSpacing;  // 32 x 32 waypoints
constexpr int32_t kRoadSide = 100;

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A small deterministic generator for the fixture.
struct Lcg {
  uint32_t state = 12345;
  uint32_t Next() { return state = state * 1664525u + 1013904223u; }
  // Dropping the low 8 bits leaves 24, which a float holds exactly. The largest value is 16777215
  // / 16777216, so the result stays in [0, 1) and never rounds up to 1.
  float Unit() { return static_cast<float>(Next() >> 8) / 16777216.0f; }
};

// Low byte first: 0x01020304 is stored as 04 03 02 01.
void PutU32(std::string& b, uint32_t v) { for (int i = 0; i < 4; ++i) b += char(v >> (8 * i)); }
// The value goes through uint16_t so that the shift works on an unsigned pattern; -1 becomes FF
// FF.
void PutI16(std::string& b, int16_t v) { b += char(uint16_t(v)); b += char(uint16_t(v) >> 8); }
void PutF32(std::string& b, float v) { PutU32(b, std::bit_cast<uint32_t>(v)); }

// The layer: clearance in [-1, 8] from the generator; basins and directions are not read here.
void FillLayer(MapLayer& layer, Lcg& random) {
  // Three planes follow one another: 16-bit basins, 16-bit clearances, 8-bit directions. That
  // makes 5 bytes a cell, and the order must match what MapLayer::Read takes from the reader.
  std::string bytes;
  for (uint32_t i = 0; i < kCells * kCells; ++i) PutI16(bytes, 0);
  for (uint32_t i = 0; i < kCells * kCells; ++i) PutI16(bytes, int16_t(random.Next() % 10) - 1);
  bytes.append(kCells * kCells, char(-1));
  // The bytes carry no dimensions, so the layer has to get its size before it reads them.
  layer.Resize(kCells, kCells);
  MapFileReader reader(bytes);
  layer.Read(reader);
}

// The lattice graph, every edge stored at both ends.
LayerGraph MakeGraph() {
  std::string bytes;
  PutU32(bytes, kLattice * kLattice);
  // x is the outer loop, so waypoint (x, y) gets the index x * 32 + y. Waypoint (1, 2) is node 34
  // at (24, 40). The edge targets below are computed with the same formula, so both must change
  // together.
  for (uint32_t x = 0; x < kLattice; ++x)
    for (uint32_t y = 0; y < kLattice; ++y) PutF32(bytes, float(x * kSpacing + 8)), PutF32(bytes, float(y * kSpacing + 8));
  for (int32_t x = 0; x < int32_t(kLattice); ++x) {
    for (int32_t y = 0; y < int32_t(kLattice); ++y) {
      std::vector<std::pair<uint32_t, float>> edges;
      for (int32_t dx = -1; dx <= 1; ++dx)
        for (int32_t dy = -1; dy <= 1; ++dy) {
          const int32_t nx = x + dx, ny = y + dy;
          // Leaves out the node itself and neighbours beyond the border: a corner node gets 3
          // edges, a side node 5 and an inner node 8. The coordinates are signed so that x - 1 at
          // the border gives -1 and fails the test instead of wrapping.
          if ((dx || dy) && nx >= 0 && ny >= 0 && nx < int32_t(kLattice) && ny < int32_t(kLattice))
            edges.emplace_back(uint32_t(nx * int32_t(kLattice) + ny), logic::FloatLength(float(dx * 16), float(dy * 16)));
        }
      PutU32(bytes, uint32_t(edges.size()));
      for (auto [to, w] : edges) PutU32(bytes, to), PutF32(bytes, w);
    }
  }
  LayerGraph graph;
  MapFileReader reader(bytes);
  graph.Read(reader);
  return graph;
}

// Obstacle walls in the 5-unit cells, a third of them growing the heavy graph.
void FillObstacles(logic::GridSegmentCells& cells, Lcg& random, const uint32_t* plain, const uint32_t* growing) {
  // 512 / 5 is 102 in whole numbers; the extra cell covers the remaining 2 units, giving 103 cells
  // a side.
  const int32_t side = int32_t(kCells / 5) + 1;
  cells.resize(side, side, 5);
  for (int32_t i = 0; i < 3000; ++i) {
    // Both coordinates fall between 5 and 507, so the cell indices run from 1 to 101 and the
    // wall's ends, 2 units either way, stay on the map.
    const float x = random.Unit() * float(kCells - 10) + 5.0f, y = random.Unit() * float(kCells - 10) + 5.0f;
    const int32_t cx = int32_t(x / 5.0f), cy = int32_t(y / 5.0f);
    cells.cells[size_t(cx * side + cy)].push_back(
        {logic::LineSegmentAndLine::Make(x - 2.0f, y, x + 2.0f, y + 1.0f), i % 3 == 0 ? growing : plain});
  }
}

// Textbook A* over the graph: costs from 1e30, Euclidean heuristic, a binary heap, ties by
// insertion order; the edge cost is its length plus extra(from, to). The route's length.
template <class Extra>
float AStar(const LayerGraph& graph, int32_t start, int32_t goal, Extra extra) {
  const size_t n = graph.GetNodeCount();
  std::vector<float> g(n, 1e30f);
  std::vector<char> closed(n, 0);
  struct Open { float f; uint64_t order; int32_t node; };
  // std::priority_queue keeps the greatest element on top, so the comparison is turned round: it
  // answers whether a should leave after b. The smallest f comes out first, and among equal ones
  // the entry pushed earliest, which makes the run repeatable.
  const auto later = [](const Open& a, const Open& b) { return a.f != b.f ? a.f > b.f : a.order > b.order; };
  std::priority_queue<Open, std::vector<Open>, decltype(later)> open(later);
  const LayerGraph::Node& target = graph.GetNode(size_t(goal));
  const auto h = [&](int32_t i) {
    const LayerGraph::Node& p = graph.GetNode(size_t(i));
    return logic::FloatLength(p.x - target.x, p.y - target.y);
  };
  uint64_t order = 0;
  g[size_t(start)] = 0.0f;
  open.push({h(start), order++, start});
  while (!open.empty()) {
    const Open top = open.top();
    open.pop();
    // The search ends when the goal is popped, not when it is first reached, because a cheaper way
    // to it may still be waiting in the queue. With start equal to goal the first pop returns 0.
    if (top.node == goal) return g[size_t(goal)];
    // A cheaper cost pushes a second entry instead of changing the old one. The cheaper entry pops
    // first and closes the node; the outdated one is dropped here.
    if (closed[size_t(top.node)]) continue;
    closed[size_t(top.node)] = 1;
    const LayerGraph::Node& from = graph.GetNode(size_t(top.node));
    for (const LayerGraph::Edge& e : graph.GetEdges(size_t(top.node))) {
      const LayerGraph::Node& to = graph.GetNode(size_t(e.to));
      const float cost = g[size_t(top.node)] + e.weight + extra(from, to);
      // The strict comparison ignores a route of equal cost, so the first one found stays and no
      // duplicate entry is pushed.
      if (cost < g[size_t(e.to)]) {
        g[size_t(e.to)] = cost;
        open.push({cost + h(e.to), order++, e.to});
      }
    }
  }
  // The queue ran dry without reaching the goal; the value is the same 1e30 that marks an
  // unreached node.
  return 1e30f;
}

// Textbook A* over the road graph's connections.
float RoadAStar(const logic::RoadsMap& roads, int32_t start, int32_t goal) {
  // m_RoadPoints and m_Connections run in parallel: the list at index i holds the neighbours of
  // point i. It stores indices without lengths, so edge costs are computed from the points as the
  // search goes.
  const size_t n = roads.m_RoadPoints.size();
  std::vector<float> g(n, 1e30f);
  std::vector<char> closed(n, 0);
  struct Open { float f; uint64_t order; int32_t node; };
  const auto later = [](const Open& a, const Open& b) { return a.f != b.f ? a.f > b.f : a.order > b.order; };
  std::priority_queue<Open, std::vector<Open>, decltype(later)> open(later);
  const common::PointT<float> target = roads.m_RoadPoints[size_t(goal)];
  const auto distance = [](common::PointT<float> a, common::PointT<float> b) {
    return logic::FloatLength(a.x - b.x, a.y - b.y);
  };
  uint64_t order = 0;
  g[size_t(start)] = 0.0f;
  open.push({distance(roads.m_RoadPoints[size_t(start)], target), order++, start});
  while (!open.empty()) {
    const Open top = open.top();
    open.pop();
    if (top.node == goal) return g[size_t(goal)];
    if (closed[size_t(top.node)]) continue;
    closed[size_t(top.node)] = 1;
    const common::PointT<float> p = roads.m_RoadPoints[size_t(top.node)];
    for (int32_t next : roads.m_Connections[size_t(top.node)]) {
      const float cost = g[size_t(top.node)] + distance(p, roads.m_RoadPoints[size_t(next)]);
      if (cost < g[size_t(next)]) {
        g[size_t(next)] = cost;
        open.push({cost + distance(roads.m_RoadPoints[size_t(next)], target), order++, next});
      }
    }
  }
  return 1e30f;
}

}  // namespace

// One generator feeds the layers, walls, leg pairs and road points in turn. An added or removed
// draw shifts everything drawn after it, and the timings then describe another battlefield.
int main(int argc, char** argv) {
  // The logic's classes, registered as the programs do before any archive or factory lookup.
  if (!logic::RegisterLogicClasses()) return 1;
  // atoi gives 0 for text that is no number, so "abc" or "-5" runs a single leg. This also keeps
  // the divisions by legs below away from zero.
  const int32_t legs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  Lcg random;
  Map map;
  map.m_width = kCells;
  map.m_height = kCells;
  for (MapLayer& layer : map.m_layers) FillLayer(layer, random);
  const LayerGraph graph = MakeGraph();
  logic::CombatState state;
  static const uint32_t kPlain = 2u;
  static const uint32_t kGrowing = 2u | PathPlanner::kGrowHeavyGraph;
  logic::GridSegmentCells cells;
  FillObstacles(cells, random, &kPlain, &kGrowing);
  // The state gets the address and no copy, so cells must stay alive and unchanged through the
  // timed searches.
  state.m_pSegmentCells = &cells;
  // A width of 4 on layer 1; PathPlanner::segmentCost gets this same context for each edge.
  const logic::PathCostContext context{&map, state.m_grid.get(), 4.0f, 1};

  // The pairs are drawn before the clock starts, and both searches walk the same list, so their
  // times can be compared leg by leg.
  std::vector<std::pair<int32_t, int32_t>> pairs;
  for (int32_t i = 0; i < legs; ++i)
    pairs.emplace_back(int32_t(random.Next() % graph.GetNodeCount()), int32_t(random.Next() % graph.GetNodeCount()));

  // Collects the results of the four timed loops and is printed at the end; without that use the
  // compiler could drop the searches.
  float sink = 0.0f;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto [a, b] : pairs) sink += AStar(graph, a, b, [](const auto&, const auto&) { return 0.0f; });
  const auto t1 = std::chrono::steady_clock::now();
  for (auto [a, b] : pairs)
    sink += AStar(graph, a, b, [&](const LayerGraph::Node& from, const LayerGraph::Node& to) {
      return PathPlanner::segmentCost(context, {from.x, from.y}, {to.x, to.y});
    });
  const auto t2 = std::chrono::steady_clock::now();

  logic::RoadsMap roads;
  for (int32_t x = 0; x < kRoadSide; ++x)
    for (int32_t y = 0; y < kRoadSide; ++y) {
      // The jitter of less than one unit makes road lengths differ, so few routes tie. Point (x,
      // y) has the index x * 100 + y: (2, 3) is number 203, near (40, 60).
      roads.m_RoadPoints.push_back({float(x) * 20.0f + random.Unit(), float(y) * 20.0f + random.Unit()});
      roads.m_Connections.emplace_back();
    }
  for (int32_t x = 0; x < kRoadSide; ++x)
    for (int32_t y = 0; y < kRoadSide; ++y) {
      const int32_t i = x * kRoadSide + y;
      // Linking just to the next column and the next row, in both directions at once, enters each
      // road once at either end. Inner points end up with 4 neighbours, corners with 2.
      if (x + 1 < kRoadSide) roads.m_Connections[size_t(i)].push_back(i + kRoadSide), roads.m_Connections[size_t(i + kRoadSide)].push_back(i);
      if (y + 1 < kRoadSide) roads.m_Connections[size_t(i)].push_back(i + 1), roads.m_Connections[size_t(i + 1)].push_back(i);
    }
  std::vector<std::pair<int32_t, int32_t>> roadPairs;
  const uint32_t roadCount = uint32_t(roads.m_RoadPoints.size());
  for (int32_t i = 0; i < legs; ++i) roadPairs.emplace_back(int32_t(random.Next() % roadCount), int32_t(random.Next() % roadCount));
  const auto t3 = std::chrono::steady_clock::now();
  for (auto [a, b] : roadPairs) {
    // A fresh list per leg, so building and freeing the route counts towards findRoute's time.
    std::list<int32_t> route;
    sink += roads.findRoute(a, b, route);
  }
  const auto t4 = std::chrono::steady_clock::now();
  for (auto [a, b] : roadPairs) sink += RoadAStar(roads, a, b);
  const auto t5 = std::chrono::steady_clock::now();

  // The gap between t2 and t3, where the road graph is built, belongs to none of the four times.
  const double plain = Seconds(t1 - t0), costed = Seconds(t2 - t1), route = Seconds(t4 - t3), textbook = Seconds(t5 - t4);
  std::printf("layer graph %u nodes, %d legs; road graph %u points (sink %g)\n", unsigned(graph.GetNodeCount()), legs,
              roadCount, double(sink));
  std::printf("A* on edge lengths:          %.3f ms per leg\n", plain * 1e3 / legs);
  std::printf("A* adding segmentCost:       %.3f ms per leg\n", costed * 1e3 / legs);
  // This can hold more than the price of the calls: added costs change the order of expansion, so
  // the second search may also visit other nodes than the first.
  std::printf("ratio with / without cost:   %.1f\n", costed / plain);
  std::printf("RoadsMap::findRoute:         %.3f ms per route\n", route * 1e3 / legs);
  std::printf("textbook A* on the roads:    %.3f ms per route\n", textbook * 1e3 / legs);
  std::printf("ratio findRoute / A*:        %.1f\n", route / textbook);
  return 0;
}
