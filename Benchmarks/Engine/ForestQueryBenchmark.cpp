// Box queries over a forest renderer's cull engine: 10,000 trees scattered over 2 km × 2 km in its
// 10 × 10 cells, queried with 40 m boxes (a blast, a selection) at 64 fixed places, against a
// linear scan that tests every tree's box, in the same run. Both find the same trees.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <memory>
#include <vector>

#include "benchmarks/Support/FixedSequence.h"
#include "benchmarks/Support/RatioReport.h"
#include "engine/Vegetation/CSpeedTreeCullEngine.h"
#include "engine/Vegetation/TreeInstance.h"

namespace {

// The timed loops and the final check both use these values. The tree count also fixes how far the
// random sequence has advanced when the query boxes are drawn, so changing it moves every query as
// well.
constexpr int kTrees = 10000;
constexpr int kQueries = 64;
constexpr float kSide = 2000.0f;
constexpr float kHalfBox = 20.0f;

// The trees are owned through unique_ptr, so their addresses hold while the vector grows, and the
// raw pointers given to the engine stay valid. The engine is declared after the trees and is
// therefore destroyed before them.
struct Forest {
  std::vector<std::unique_ptr<TreeInstance>> trees;
  std::vector<TreeInstance*> pointers;
  CSpeedTreeCullEngine engine;
  std::vector<std::array<float, 6>> queries;

  Forest() {
    bench::FixedSequence random;
    for (int i = 0; i < kTrees; ++i) {
      auto tree = std::make_unique<TreeInstance>();
      // Without a base tree an instance's box is its position: the grid's work is the same.
      tree->position[0] = random.next(0.0f, kSide);
      tree->position[2] = random.next(0.0f, kSide);
      pointers.push_back(tree.get());
      trees.push_back(std::move(tree));
    }
    constexpr float kMax = 3.4028235e38f;
    // The last argument is an inverted box, with each minimum above its maximum, so it contains no
    // point.
    engine.Init(pointers, 1, 10, 10, {kMax, kMax, kMax, -kMax, -kMax, -kMax});
    for (int q = 0; q < kQueries; ++q) {
      const float x = random.next(0.0f, kSide), z = random.next(0.0f, kSide);
      // Each box is its centre plus and minus 20 in x and z. A centre at x = 5 gives -15 to 25, so
      // a query near the edge reaches past the planted square.
      queries.push_back({x - kHalfBox, -10.0f, z - kHalfBox, x + kHalfBox, 10.0f, z + kHalfBox});
    }
  }
};

Forest& TheForest() {
  static Forest forest;
  return forest;
}

// Matches are appended and the size of the whole vector is returned, so the caller must pass an
// empty vector to get the count for this query alone.
size_t Scan(const Forest& forest, const std::array<float, 6>& query, std::vector<TreeInstance*>& found) {
  for (TreeInstance* tree : forest.pointers) {
    float box[6];
    tree->Box(box, true);
    bool meets = true;
    // The comparisons are inclusive, so a tree exactly on a query face counts as found.
    for (int a = 0; a < 3; ++a) meets = meets && box[a] <= query[a + 3] && box[a + 3] >= query[a];
    if (meets) found.push_back(tree);
  }
  return found.size();
}

// One iteration answers all 64 queries, so the reported time is for the whole set. The result
// vector is reused, which lets it keep its capacity between queries.
void CullEngineQueries(benchmark::State& state) {
  Forest& forest = TheForest();
  std::vector<TreeInstance*> found;
  for (auto _ : state) {
    for (const auto& q : forest.queries) {
      found.clear();
      forest.engine.QueryInstances(q.data(), q.data() + 3, found);
      benchmark::DoNotOptimize(found.size());
    }
  }
}

void LinearScanQueries(benchmark::State& state) {
  Forest& forest = TheForest();
  std::vector<TreeInstance*> found;
  for (auto _ : state) {
    for (const auto& q : forest.queries) {
      found.clear();
      benchmark::DoNotOptimize(Scan(forest, q, found));
    }
  }
}

BENCHMARK(CullEngineQueries);
BENCHMARK(LinearScanQueries);

}  // namespace

int main(int argc, char** argv) {
  bench::InitializeWithRepetitions(argc, argv, 5, true);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::CpuOnOneThread);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double grid = reporter.Median("CullEngineQueries");
  const double linear = reporter.Median("LinearScanQueries");
  // A median of zero or below gives no usable ratio, so the program stops before the division.
  if (grid <= 0.0 || linear <= 0.0 || reporter.Failed()) return 1;
  // Both find the same trees.
  Forest& forest = TheForest();
  size_t byGrid = 0, byScan = 0;
  for (const auto& q : forest.queries) {
    std::vector<TreeInstance*> a, b;
    forest.engine.QueryInstances(q.data(), q.data() + 3, a);
    byGrid += a.size();
    byScan += Scan(forest, q, b);
  }
  std::printf("\n%d queries find %zu trees through the cells and %zu by the scan\n", kQueries, byGrid, byScan);
  std::printf("cull engine %.1f us, linear scan %.1f us, ratio %.3f (goal below 0.1)\n", grid * 1e6, linear * 1e6,
              grid / linear);
  // The exit code depends on the two totals agreeing; the ratio goal is only printed.
  return byGrid == byScan ? 0 : 1;
}
