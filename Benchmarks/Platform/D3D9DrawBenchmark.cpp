// A frame of 200 draws of one indexed mesh (a 4 x 4 grid of quads, 32 triangles, a few pixels
// each), each with its own world matrix, through the device and its OpenGL executor, against the
// same draws issued straight to OpenGL with the same shaders (FixedFunctionScene.h). Each frame
// ends with glFinish, so both include what llvmpipe draws.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "benchmarks/Platform/FixedFunctionScene.h"
#include "benchmarks/Support/RatioReport.h"
#include "platform/D3D9/D3D9Log.h"

namespace {

constexpr int kDraws = 200;

bench::FixedFunctionScene& TheScene() {
  static bench::FixedFunctionScene scene(256, 256, kDraws);
  return scene;
}

void LayerDraws(benchmark::State& state) {
  bench::FixedFunctionScene& s = TheScene();
  if (!s.ok()) {
    state.SkipWithError("no OpenGL device");
    return;
  }
  s.PrepareLayer();
  for (auto _ : state) {
    s.device().BeginScene();
    s.LayerDraws();
    s.device().EndScene();
    glFinish();
  }
}
BENCHMARK(LayerDraws)->Unit(benchmark::kMicrosecond);

void PlainOpenGlDraws(benchmark::State& state) {
  bench::FixedFunctionScene& s = TheScene();
  if (!s.ok()) {
    state.SkipWithError("no OpenGL device");
    return;
  }
  const bench::LayerBindings layer;
  for (auto _ : state) {
    s.PlainDraws();
    glFinish();
  }
}
BENCHMARK(PlainOpenGlDraws)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  platform::d3d9::SetLogSink([](std::string_view) {});
  TheScene();
  bench::InitializeWithRepetitions(argc, argv, 9, true);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::Real);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double layer = reporter.Median("LayerDraws");
  const double plain = reporter.Median("PlainOpenGlDraws");
  if (layer <= 0.0 || plain <= 0.0 || reporter.Failed()) return 1;
  std::printf("\n%d draws: layer %.1f us, plain OpenGL %.1f us, ratio %.2f (goal at most 1.3)\n", kDraws, layer * 1e6,
              plain * 1e6, layer / plain);
  return 0;
}
