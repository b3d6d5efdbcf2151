// The terrain height query that the engine facade answers (corvidEngGetPointMapHeight reaches the
// scene manager, then the physics manager: its map lock, the base query on the cell's triangle and
// the water floor) at a million fixed random points of a 1025 x 1025 grid, against plain bilinear
// sampling of the same heights in a std::vector at the same points, in the same run.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "benchmarks/Support/FixedSequence.h"
#include "benchmarks/Support/RatioReport.h"
#include "engine/Landscape/HeightMap.h"
#include "engine/Main/crvEngineInitParams.h"
#include "engine/Scene/SceneManager.h"
#include "engine/StandIn/HeadlessRenderer.h"

namespace {

constexpr uint16_t kSamples = 1025;
constexpr float kExtent = 1025.0f;  // cells of 1
constexpr int kPoints = 1000000;

struct Terrain {
  crv::HeadlessRenderer renderer;
  std::unique_ptr<crv::SceneManager> manager;
  std::vector<float> heights;
  std::vector<float> xs;
  std::vector<float> zs;

  Terrain() {
    crvEngineInitParams params;
    params.width = 800;
    params.height = 600;
    renderer.initialize(params);
    manager = std::make_unique<crv::SceneManager>(&renderer);
    manager->init(nullptr);
    bench::FixedSequence random;
    heights.resize(static_cast<size_t>(kSamples) * kSamples);
    for (float& h : heights) h = random.next(0.0f, 50.0f);
    // The height-map file: two 16-bit sizes, then the heights.
    std::vector<uint8_t> file{kSamples & 0xFF, kSamples >> 8, kSamples & 0xFF, kSamples >> 8};
    for (const float h : heights) {
      const uint32_t bits = std::bit_cast<uint32_t>(h);
      for (int shift = 0; shift < 32; shift += 8) file.push_back(static_cast<uint8_t>(bits >> shift));
    }
    auto map = std::make_unique<crv::HeightMap>();
    map->loadFromFileData(file.data(), file.size(), kExtent, kExtent, u"bench.hmap");
    manager->setHeightMap(std::move(map));
    for (int i = 0; i < kPoints; ++i) {
      xs.push_back(random.next(0.0f, kExtent - 1.0f));
      zs.push_back(random.next(0.0f, kExtent - 1.0f));
    }
  }

  float bilinear(float x, float z) const {
    const auto column = static_cast<size_t>(x);
    const auto row = static_cast<size_t>(z);
    const float u = x - static_cast<float>(column);
    const float v = z - static_cast<float>(row);
    const float* near = &heights[column + row * kSamples];
    const float* far = near + kSamples;
    return (near[0] * (1.0f - u) + near[1] * u) * (1.0f - v) + (far[0] * (1.0f - u) + far[1] * u) * v;
  }
};

Terrain& TheTerrain() {
  static Terrain terrain;
  return terrain;
}

void FacadeHeightQuery(benchmark::State& state) {
  Terrain& terrain = TheTerrain();
  for (auto _ : state) {
    float sum = 0.0f;
    for (int i = 0; i < kPoints; ++i) sum += terrain.manager->getPointMapHeight(terrain.xs[i], terrain.zs[i]);
    benchmark::DoNotOptimize(sum);
  }
}

void PlainBilinearSampling(benchmark::State& state) {
  Terrain& terrain = TheTerrain();
  for (auto _ : state) {
    float sum = 0.0f;
    for (int i = 0; i < kPoints; ++i) sum += terrain.bilinear(terrain.xs[i], terrain.zs[i]);
    benchmark::DoNotOptimize(sum);
  }
}

BENCHMARK(FacadeHeightQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainBilinearSampling)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  bench::InitializeWithRepetitions(argc, argv, 9, true);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::CpuOnOneThread);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double query = reporter.Median("FacadeHeightQuery");
  const double plain = reporter.Median("PlainBilinearSampling");
  if (query <= 0.0 || plain <= 0.0 || reporter.Failed()) return 1;
  std::printf("\nheight query %.1f ms, plain bilinear sampling %.1f ms per million points, ratio %.2f (goal below 2)\n",
              query * 1e3, plain * 1e3, query / plain);
  return 0;
}
