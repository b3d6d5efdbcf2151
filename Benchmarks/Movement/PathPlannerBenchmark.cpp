// The path planner on a fixture battlefield of 1000 x 1000 units: a waypoint graph of 2500 nodes
// (a jitter-free lattice every 20 units, 8 neighbours), 3000 rectangular obstacles (every fifth
// growing the heavy graph, every seventh a small obstacle) and a road net every 200 units. Plans
// a fixed seed of random waypoint pairs with and without roads through PathPlanner::findPath,
// runs the graph search alone (LayerGraph::buildRoute) on the pairs' nodes, and a plain A* over
// the same graph and costs (std::priority_queue with lazy deletion, no straightening). Prints the
// time per path and the ratios to the plain A* (medians of five interleaved repetitions unless
// asked otherwise).
//   bin/path_planner_bench [Google Benchmark options]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <queue>
#include <string>
#include <vector>

#include "benchmarks/Support/RatioReport.h"
#include "logic/Combat/LayerGraph.h"
#include "logic/Combat/Map.h"
#include "logic/Combat/MapFileReader.h"
#include "engine/Math/FloatMath.h"
#include "logic/Movement/Grid.h"
#include "logic/Movement/Path.h"
#include "logic/Movement/PathPlanner.h"
#include "logic/Movement/RoadsMap.h"
#include "logic/Registrations/LogicClassRegistrations.h"

namespace {

constexpr int32_t kSide = 1000;
constexpr int32_t kSpacing = 20;
constexpr int32_t kLattice = kSide / kSpacing;  // 50 x 50 nodes
constexpr int32_t kObstacles = 3000;
constexpr int32_t kPairs = 64;
constexpr int32_t kLayer = 1;
constexpr float kWidth = 24.0f;

struct Lcg {
  uint32_t state = 20261218;
  uint32_t Next() { return state = state * 1664525u + 1013904223u; }
  float Unit() { return static_cast<float>(Next() >> 8) / 16777216.0f; }
};

void PutU32(std::string& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b += char(v >> (8 * i));
}
void PutI16(std::string& b, int16_t v) {
  b += char(uint16_t(v));
  b += char(uint16_t(v) >> 8);
}
void PutF32(std::string& b, float v) { PutU32(b, std::bit_cast<uint32_t>(v)); }

// Whole-number division finds the 20-unit square: (45, 130) gives 2 * 50 + 6 = 106. The graph's
// nodes are written in this same order, and the highest index, 2499, fits the 16-bit basin value.
int32_t NodeOf(int32_t x, int32_t y) { return (x / kSpacing) * kLattice + y / kSpacing; }

// Owns the whole battlefield. The contexts and planners made from it hold plain pointers to its
// members, so it has to outlive the benchmark runs. The constructor depends on its order:
// obstacles give the blocked cells, those give the layers, and the layers are needed to snap the
// pairs to nodes.
struct Fixture {
  Map map;
  LayerGraphSet graphs;
  std::unique_ptr<logic::Grid> grid = std::make_unique<logic::Grid>();
  logic::RoadsMap roads;
  std::vector<std::pair<common::PointT<float>, common::PointT<float>>> pairs;
  std::vector<std::pair<int32_t, int32_t>> nodePairs;  // the pairs' end nodes, where both exist

  Fixture() {
    Lcg random;
    std::vector<ObstacleSegment> segments;
    std::vector<uint8_t> blocked(size_t(kSide) * kSide, 0);
    for (int32_t i = 0; i < kObstacles; ++i) {
      // The near corner lies between 5 and 990 and the sides measure 1 to 7 units, so the far
      // corner stays below 1000 and the marking of blocked cells cannot leave the array.
      const float x0 = 5.0f + random.Unit() * 985.0f, y0 = 5.0f + random.Unit() * 985.0f;
      const float x1 = x0 + 1.0f + random.Unit() * 6.0f, y1 = y0 + 1.0f + random.Unit() * 6.0f;
      uint32_t properties = 7u;
      // The two tests are independent: obstacles 0, 35, 70 and so on carry both flags.
      if (i % 5 == 0) properties |= PathPlanner::kGrowHeavyGraph;
      if (i % 7 == 0) properties |= PathPlanner::kSmallObstacle;
      // The four sides run corner to corner and close the rectangle.
      segments.push_back({x0, y0, x1, y0, properties});
      segments.push_back({x1, y0, x1, y1, properties});
      segments.push_back({x1, y1, x0, y1, properties});
      segments.push_back({x0, y1, x0, y0, properties});
      // Cells touched by either end count as blocked: a side from 12.4 to 15.8 marks 12, 13, 14
      // and 15.
      for (int32_t x = int32_t(x0); x <= int32_t(x1); ++x)
        for (int32_t y = int32_t(y0); y <= int32_t(y1); ++y) blocked[size_t(x) * kSide + size_t(y)] = 1;
    }
    // Clearance: the chessboard distance to the nearest blocked cell, at most 30.
    std::vector<int16_t> clearance(blocked.size());
    // Starting free cells at 30 is what sets the cap, since the passes below can just lower a
    // value.
    for (size_t i = 0; i < blocked.size(); ++i) clearance[i] = blocked[i] ? 0 : 30;
    // Lowers a cell to its neighbour's value plus one if that is less. Neighbours off the map are
    // ignored, so the map's border does not count as an obstacle.
    const auto relax = [&](int32_t x, int32_t y, int32_t nx, int32_t ny) {
      if (nx < 0 || ny < 0 || nx >= kSide || ny >= kSide) return;
      int16_t& c = clearance[size_t(x) * kSide + size_t(y)];
      c = std::min<int16_t>(c, int16_t(clearance[size_t(nx) * kSide + size_t(ny)] + 1));
    };
    // This pass looks at the four neighbours already visited in this order, so distances spread
    // towards higher x and y. With (10, 10) blocked, (13, 11) gets 3 here.
    for (int32_t x = 0; x < kSide; ++x)
      for (int32_t y = 0; y < kSide; ++y)
        relax(x, y, x - 1, y), relax(x, y, x, y - 1), relax(x, y, x - 1, y - 1), relax(x, y, x - 1, y + 1);
    // The reverse order covers the other four neighbours: (8, 10) gets its 2 from the same blocked
    // cell now. Both passes are needed for the exact distance.
    for (int32_t x = kSide - 1; x >= 0; --x)
      for (int32_t y = kSide - 1; y >= 0; --y)
        relax(x, y, x + 1, y), relax(x, y, x, y + 1), relax(x, y, x + 1, y + 1), relax(x, y, x + 1, y - 1);

    std::string layer;
    for (int32_t x = 0; x < kSide; ++x)
      for (int32_t y = 0; y < kSide; ++y)
        PutI16(layer, blocked[size_t(x) * kSide + size_t(y)] ? -1 : int16_t(NodeOf(x, y)));
    for (int32_t x = 0; x < kSide; ++x)
      for (int32_t y = 0; y < kSide; ++y) {
        const size_t i = size_t(x) * kSide + size_t(y);
        // Blocked cells are stored as -1, not as the 0 they had while distances were computed.
        PutI16(layer, blocked[i] ? -1 : clearance[i]);
      }
    for (int32_t x = 0; x < kSide; ++x)
      for (int32_t y = 0; y < kSide; ++y) {
        // The offset from the cell to the centre of its 20-unit square, where the waypoint stands.
        // Cell (45, 130) belongs to the centre (50, 130), which gives (5, 0) and the step (1, 0).
        const int32_t dx = (x / kSpacing) * kSpacing + kSpacing / 2 - x,
                      dy = (y / kSpacing) * kSpacing + kSpacing / 2 - y;
        const int sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
        // Stays -1 if no step matches the two signs; the centre cell itself has the signs (0, 0).
        int8_t code = -1;
        for (int8_t c = 0; c < 8; ++c)
          if (MapLayer::kDirectionSteps[c][0] == sx && MapLayer::kDirectionSteps[c][1] == sy) code = c;
        layer += char(code);
      }
    map.m_width = kSide;
    map.m_height = kSide;
    for (MapLayer& l : map.m_layers) {
      l.Resize(kSide, kSide);
      // A new reader for each layer starts again at the first byte, so the layers share identical
      // contents.
      MapFileReader reader(layer);
      l.Read(reader);
    }

    std::string graph;
    // Three equal graphs are written back to back and read by one reader in a single call.
    for (int g = 0; g < 3; ++g) {
      PutU32(graph, kLattice * kLattice);
      for (int32_t x = 0; x < kLattice; ++x)
        for (int32_t y = 0; y < kLattice; ++y)
          PutF32(graph, float(x * kSpacing + kSpacing / 2)), PutF32(graph, float(y * kSpacing + kSpacing / 2));
      for (int32_t x = 0; x < kLattice; ++x)
        for (int32_t y = 0; y < kLattice; ++y) {
          std::vector<std::pair<uint32_t, float>> edges;
          for (int32_t dx = -1; dx <= 1; ++dx)
            for (int32_t dy = -1; dy <= 1; ++dy) {
              const int32_t nx = x + dx, ny = y + dy;
              if ((dx || dy) && nx >= 0 && ny >= 0 && nx < kLattice && ny < kLattice)
                edges.emplace_back(uint32_t(nx * kLattice + ny),
                                   logic::FloatLength(float(dx * kSpacing), float(dy * kSpacing)));
            }
          PutU32(graph, uint32_t(edges.size()));
          for (auto [to, w] : edges) PutU32(graph, to), PutF32(graph, w);
        }
    }
    MapFileReader graphReader(graph);
    graphs.Read(graphReader);

    grid->init(kSide, kSide, 10);
    grid->addObstacleSegments(segments);

    // Roads every 200 units both ways, a point every 20.
    const int32_t roadSide = kSide / 20 + 1;
    for (int32_t x = 0; x < roadSide; ++x)
      for (int32_t y = 0; y < roadSide; ++y) {
        if (x % 10 != 0 && y % 10 != 0) continue;
        roads.m_RoadPoints.push_back({float(x * 20), float(y * 20)});
        roads.m_Connections.emplace_back();
      }
    for (size_t a = 0; a < roads.m_RoadPoints.size(); ++a)
      for (size_t b = a + 1; b < roads.m_RoadPoints.size(); ++b) {
        const common::PointT<float> p = roads.m_RoadPoints[a], q = roads.m_RoadPoints[b];
        // The exact comparison relies on coordinates that are whole multiples of 20. Points
        // diagonal to each other beside a crossing are about 28.3 apart and stay unlinked.
        if (logic::FloatLength(p.x - q.x, p.y - q.y) == 20.0f)
          roads.m_Connections[a].push_back(int32_t(b)), roads.m_Connections[b].push_back(int32_t(a));
      }

    const MapLayer& heavy = map.getMapLayer(kLayer);
    for (int32_t i = 0; i < kPairs; ++i) {
      const common::PointT<float> a{5.0f + random.Unit() * 990.0f, 5.0f + random.Unit() * 990.0f};
      const common::PointT<float> b{5.0f + random.Unit() * 990.0f, 5.0f + random.Unit() * 990.0f};
      pairs.emplace_back(a, b);
      // Snapping works on copies, so the pair stored above keeps its drawn points.
      common::PointT<float> walkedA = a, walkedB = b;
      int32_t nodeA = -1, nodeB = -1;
      // A pair with an end that finds no node is left out, so nodePairs can be shorter than pairs
      // and the two need separate divisors in main.
      if (heavy.snapToBasin(b, walkedA, nodeA) && heavy.snapToBasin(a, walkedB, nodeB))
        nodePairs.emplace_back(nodeA, nodeB);
    }
  }

  logic::PathCostContext Context() const { return {&map, grid.get(), kWidth, kLayer}; }
};

// The registered benchmark functions get no fixture argument and reach it through this pointer. It
// is null until main sets it, which must happen before the benchmarks run.
Fixture* g_fixture = nullptr;

// A* as a textbook writes it: lazy deletion in a std::priority_queue, the same edge costs and
// estimate as the planner's search; the route's cost.
float PlainAStar(const LayerGraph& graph, int32_t start, int32_t goal, const logic::PathCostContext& context) {
  const size_t n = graph.GetNodeCount();
  std::vector<float> g(n, 1e30f);
  std::vector<int32_t> predecessor(n, -1);
  std::vector<char> closed(n, 0);
  using Open = std::pair<float, int32_t>;
  // std::greater puts the smallest estimate on top; equal estimates are ordered by the lower node
  // index.
  std::priority_queue<Open, std::vector<Open>, std::greater<Open>> open;
  const LayerGraph::Node& target = graph.GetNode(size_t(goal));
  const auto h = [&](const LayerGraph::Node& p) { return logic::FloatLength(target.x - p.x, target.y - p.y); };
  // The start's penalty is charged here and that of other nodes on entering them, so a route's
  // cost includes the penalties of both ends.
  g[size_t(start)] = graph.GetNode(size_t(start)).penalty;
  predecessor[size_t(start)] = start;
  open.push({g[size_t(start)] + h(graph.GetNode(size_t(start))), start});
  while (!open.empty()) {
    const int32_t node = open.top().second;
    open.pop();
    if (closed[size_t(node)]) continue;
    if (node == goal) return g[size_t(goal)];
    closed[size_t(node)] = 1;
    for (const LayerGraph::Edge& e : graph.GetEdges(size_t(node))) {
      // Skipping closed neighbours first saves a segmentCost call for edges that lead back.
      if (closed[size_t(e.to)]) continue;
      const LayerGraph::Node& from = graph.GetNode(size_t(e.from));
      const LayerGraph::Node& to = graph.GetNode(size_t(e.to));
      const float cost =
          g[size_t(node)] + to.penalty + e.weight + PathPlanner::segmentCost(context, {from.x, from.y}, {to.x, to.y});
      if (cost < g[size_t(e.to)]) {
        g[size_t(e.to)] = cost;
        predecessor[size_t(e.to)] = node;
        open.push({cost + h(to), e.to});
      }
    }
  }
  return 1e30f;
}

// One iteration plans the whole list of pairs, so the measured time is for the batch and main
// divides it by the number of pairs.
void BM_PlannerPath(benchmark::State& state, bool roads) {
  const Fixture& f = *g_fixture;
  // Built outside the timed loop. The planner takes a non-const roads pointer while the fixture is
  // reached as const, hence the cast.
  const PathPlanner planner(&f.map, &f.graphs, f.grid.get(), const_cast<logic::RoadsMap*>(&f.roads));
  const logic::PathCostContext context = f.Context();
  for (auto _ : state) {
    for (const auto& [a, b] : f.pairs) {
      std::unique_ptr<logic::Path> path = planner.findPath(kLayer, {a, b}, context, roads);
      benchmark::DoNotOptimize(path.get());
    }
  }
  state.counters["paths"] = double(f.pairs.size());
}

// Starts from nodes already snapped, so the time leaves out what findPath does around the search.
void BM_PlannerSearch(benchmark::State& state) {
  const Fixture& f = *g_fixture;
  const LayerGraph& graph = f.graphs.Get(kLayer);
  const logic::PathCostContext context = f.Context();
  for (auto _ : state) {
    for (const auto& [a, b] : f.nodePairs) {
      std::list<common::PointT<float>> route;
      graph.buildRoute(a, b, route, context);
      benchmark::DoNotOptimize(route.size());
    }
  }
}

void BM_PlainAStar(benchmark::State& state) {
  const Fixture& f = *g_fixture;
  const LayerGraph& graph = f.graphs.Get(kLayer);
  const logic::PathCostContext context = f.Context();
  for (auto _ : state) {
    for (const auto& [a, b] : f.nodePairs) benchmark::DoNotOptimize(PlainAStar(graph, a, b, context));
  }
}

// The captured names become part of the benchmark names, such as BM_PlannerPath/noRoads. main
// looks up the medians by these strings, so a rename has to be made in both places.
BENCHMARK_CAPTURE(BM_PlannerPath, noRoads, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlannerPath, roads, true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlannerSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainAStar)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The logic's classes, registered as the programs do before any archive or factory lookup.
  if (!logic::RegisterLogicClasses()) return 1;
  // Five interleaved repetitions unless asked otherwise; only the aggregates on the console.
  bench::InitializeWithRepetitions(argc, argv, 5, true);
  // Built after the classes are registered and kept on main's stack, so it lives until after the
  // last benchmark.
  Fixture fixture;
  g_fixture = &fixture;
  std::printf("%zu graph nodes, %d obstacles, %zu road points, %zu waypoint pairs (%zu with nodes at both ends)\n",
              fixture.graphs.Get(kLayer).GetNodeCount(), kObstacles, fixture.roads.m_RoadPoints.size(),
              fixture.pairs.size(), fixture.nodePairs.size());
  bench::RatioReporter reporter(bench::RatioReporter::Clock::Cpu);  // CPU time: the machine may be shared
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double plain = reporter.Median("BM_PlainAStar");
  const double search = reporter.Median("BM_PlannerSearch");
  const double pathsOff = reporter.Median("BM_PlannerPath/noRoads");
  const double pathsOn = reporter.Median("BM_PlannerPath/roads");
  const double pairs = double(fixture.pairs.size()), searches = double(fixture.nodePairs.size());
  // A filter among the options can leave the baseline out. The summary is then skipped, which also
  // keeps the divisions away from zero.
  if (plain > 0 && searches > 0) {
    std::printf("\nmedian CPU time of the repetitions\n");
    // Turns a batch's seconds into milliseconds per path: 0.128 s for 64 pairs is 2 ms.
    std::printf("per path: findPath %.3f ms without roads, %.3f ms with roads\n", pathsOff * 1e3 / pairs,
                pathsOn * 1e3 / pairs);
    // Both searches ran the same node pairs, so the ratio needs no division by their number.
    std::printf("per search: planner %.3f ms, plain A* %.3f ms, ratio %.2f\n", search * 1e3 / searches,
                plain * 1e3 / searches, search / plain);
    // Here the batches can differ in size, so both sides are brought to one pair before they are
    // compared.
    std::printf("findPath / plain A* per pair: %.2f without roads, %.2f with roads\n",
                (pathsOff / pairs) / (plain / searches), (pathsOn / pairs) / (plain / searches));
  }
  benchmark::Shutdown();
  return 0;
}
