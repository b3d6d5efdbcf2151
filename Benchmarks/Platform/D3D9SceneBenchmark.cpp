// Frames per second of the sample's scene (sky dome, a two-layer terrain over a 24 x 24 height
// grid with a pond, a textured crate; the sample's common.fx, sun-lit and fogged, and the pond's
// water through water.fx: SampleScene.h) at 1280 x 720 on the OpenGL executor (llvmpipe without a
// graphics card): the reflection pass (the three bodies mirrored into a target of the screen
// size), the back buffer and depth cleared, the three bodies and the water drawn, Present, each
// frame finished with glFinish so that it includes what the driver draws.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "benchmarks/Support/RatioReport.h"
#include "platform/D3D9/D3D9Direct3D.h"
#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/GL/GlApi.h"
#include "platform/D3D9/GL/GlContext.h"
#include "platform/D3D9/GL/GlExecutor.h"
#include "tests/Platform/D3D9/SampleScene/SampleScene.h"

namespace {

namespace d3d = platform::d3d9;

constexpr uint32_t kWidth = 1280, kHeight = 720;

// The device on an offscreen context and the scene on it; the scene goes first.
struct Stage {
  std::unique_ptr<d3d::Device> device;
  std::unique_ptr<tests::d3d9::SampleScene> scene;
  std::string failure;  // why there is nothing to draw, empty when the scene stands

  Stage() {
    std::string why;
    auto executor = d3d::gl::GlExecutor::Create(d3d::gl::GlContext::CreateOffscreen(why));
    if (!executor) {
      failure = "no OpenGL context: " + why;
      return;
    }
    d3d::Direct3D9 d3d(d3d::DefaultAdapterConfiguration());
    d3d::PresentParameters parameters;
    parameters.backBufferWidth = kWidth;
    parameters.backBufferHeight = kHeight;
    parameters.backBufferFormat = d3d::Format::A8R8G8B8;
    if (d3d.CreateDevice(0, 0, parameters, device, std::move(executor)) != d3d::Result::Ok) {
      failure = "CreateDevice failed";
      return;
    }
    scene = std::make_unique<tests::d3d9::SampleScene>(*device, kWidth, kHeight);
    scene->Draw();  // the first frame, so that a draw that fails is seen before the timing
    for (const std::string& error : scene->Errors()) failure += error + "; ";
  }
  ~Stage() { scene.reset(); }
};

Stage& TheStage() {
  static Stage stage;
  return stage;
}

void SampleSceneFrames(benchmark::State& state) {
  Stage& s = TheStage();
  if (!s.failure.empty()) {
    state.SkipWithError(s.failure.c_str());
    return;
  }
  for (auto _ : state) {
    s.scene->Draw();
    s.device->Present();
    glFinish();
  }
}
BENCHMARK(SampleSceneFrames)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The layer's records while the scene is made (an effect that does not compile) are failures.
  std::vector<std::string> records;
  d3d::SetLogSink([&records](std::string_view record) { records.emplace_back(record); });
  TheStage();
  for (const std::string& record : records) std::fprintf(stderr, "%s\n", record.c_str());
  if (!records.empty()) return 1;
  d3d::SetLogSink([](std::string_view) {});
  bench::InitializeWithRepetitions(argc, argv, 9, true);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::Real);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double frame = reporter.Median("SampleSceneFrames");
  if (frame <= 0.0 || reporter.Failed()) return 1;
  std::printf(
      "\n%u x %u, the sample scene (sky, terrain, crate through common.fx, mirrored in water.fx's pond): "
      "%.1f frames/s, %.2f ms a frame\n",
      kWidth, kHeight, 1.0 / frame, frame * 1000.0);
  return 0;
}
