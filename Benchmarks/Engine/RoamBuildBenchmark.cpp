// A ROAM build of the 1024-unit square over a fixture picture (256 x 256 pixels of rolling
// ground, heights 2 to 50, as the debug command's test picture), on the calling thread: the
// refinement, the patches and their neighbours; against a uniform grid mesh over the same square
// at the finest ROAM spacing (2.5 units: 410 x 410 cells, heights sampled from the same map,
// 32-bit indices), in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "benchmarks/Support/RatioReport.h"
#include "engine/Landscape/HeightMap.h"
#include "engine/Landscape/HeightMapImage.h"
#include "engine/Landscape/RoamBuilder.h"

namespace {

constexpr float kSide = 1024.0f;
// Sets the spacing of the uniform grid only. The builder is not passed it, so the comparison holds
// only while it matches the builder's finest spacing.
constexpr float kFinest = 2.5f;

const crv::HeightMap& FixtureMap() {
  // Built once, on the first call, and shared by both benchmarks and main. Each benchmark fetches
  // it before its timed loop, so making the picture is never measured.
  static const std::unique_ptr<crv::HeightMap> map = [] {
    constexpr uint32_t kPixels = 256;
    std::vector<uint8_t> rgb(kPixels * kPixels * 3);
    for (uint32_t row = 0; row < kPixels; ++row) {
      for (uint32_t column = 0; column < kPixels; ++column) {
        const float wave = std::sin(static_cast<float>(column) * 0.07f) * std::cos(static_cast<float>(row) * 0.05f);
        // The wave stays within -1 and 1, so the level stays within 0 and 255 and the cast cannot
        // overflow. It truncates: column 0 has a wave of 0 and gives 127.
        const auto level = static_cast<uint8_t>(127.5f + 127.5f * wave);
        for (uint32_t i = 0; i < 3; ++i) rgb[(row * kPixels + column) * 3 + i] = level;
      }
    }
    std::unique_ptr<crv::HeightMap> made = crv::makeHeightMapFromPixels(rgb, kPixels, kPixels, kPixels * 3, 2.0f, 50.0f);
    // Spreads 256 pixels over 1024 units, about 4 units a pixel, so the grid's 2.5-unit spacing is
    // finer than the picture itself.
    made->setArea(0.0f, 0.0f, kSide, kSide);
    return made;
  }();
  return *map;
}

void RoamBuild(benchmark::State& state) {
  const crv::HeightMap& map = FixtureMap();
  size_t patches = 0;
  for (auto _ : state) {
    // A new builder for each iteration keeps one build from reusing another's work, and puts its
    // construction and destruction inside the measured time.
    RoamBuilder builder;
    builder.start({0.0f, 0.0f, 0.0f, kSide, 1000.0f, kSide, &map}, false);
    patches = builder.patches()->patches().size();
    benchmark::DoNotOptimize(patches);
  }
  state.counters["patches"] = static_cast<double>(patches);
}

struct GridMesh {
  std::vector<crvVec3> positions;
  std::vector<uint32_t> indices;
};

void UniformGridMesh(benchmark::State& state) {
  const crv::HeightMap& map = FixtureMap();
  // 1024 / 2.5 is 409.6, rounded up to 410 cells. That takes 411 vertices a side, 168,921 in all,
  // too many for 16-bit indices.
  const auto cells = static_cast<uint32_t>(std::ceil(kSide / kFinest));
  const uint32_t side = cells + 1;
  for (auto _ : state) {
    // Made afresh in each iteration, as the builder is, so both sides pay for their allocations.
    GridMesh mesh;
    mesh.positions.reserve(static_cast<size_t>(side) * side);
    for (uint32_t j = 0; j < side; ++j) {
      for (uint32_t i = 0; i < side; ++i) {
        // The last vertex would fall at 410 * 2.5 = 1025. Clamping it to 1024 keeps the sampling
        // inside the map and leaves the last cell 1.5 units wide.
        const float x = std::min(static_cast<float>(i) * kFinest, kSide);
        const float z = std::min(static_cast<float>(j) * kFinest, kSide);
        mesh.positions.push_back({x, map.heightAt(x, z, nullptr), z});
      }
    }
    mesh.indices.reserve(static_cast<size_t>(cells) * cells * 6);
    for (uint32_t j = 0; j < cells; ++j) {
      for (uint32_t i = 0; i < cells; ++i) {
        const uint32_t a = i + j * side;
        // Two triangles share the diagonal from a + 1 to a + side. For cell 0 they are 0, 411, 1
        // and 1, 411, 412.
        mesh.indices.insert(mesh.indices.end(), {a, a + side, a + 1, a + 1, a + side, a + side + 1});
      }
    }
    benchmark::DoNotOptimize(mesh.indices.data());
  }
}

BENCHMARK(RoamBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(UniformGridMesh)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  bench::InitializeWithRepetitions(argc, argv, 5, true);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::CpuOnOneThread);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double roam = reporter.Median("RoamBuild");
  const double grid = reporter.Median("UniformGridMesh");
  if (roam <= 0.0 || grid <= 0.0 || reporter.Failed()) return 1;
  // One more build, outside the timing and with the same arguments as the benchmark's, gets the
  // patch count for the printout.
  RoamBuilder builder;
  builder.start({0.0f, 0.0f, 0.0f, kSide, 1000.0f, kSide, &FixtureMap()}, false);
  std::printf("\nthe build makes %zu patches\n", builder.patches()->patches().size());
  // The medians are in seconds, so 1e3 turns them into milliseconds. The unit set at registration
  // does not affect this line.
  std::printf("ROAM build %.1f ms, uniform grid mesh at %.1f %.1f ms, ratio %.2f (goal below 1)\n", roam * 1e3,
              static_cast<double>(kFinest), grid * 1e3, roam / grid);
  return 0;
}
