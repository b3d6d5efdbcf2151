// Frames per second of a simple repeated frame at 1280 x 720 on the OpenGL executor (llvmpipe
// without a graphics card): the back buffer and depth cleared, 200 draws of a small mesh
// (FixedFunctionScene.h), Present. Against the same clear and draws straight to OpenGL in the same
// run, and against the layer's frame with a front-buffer copy read back each time (what every
// Present cost while it read the back buffer back: the screenshot path). Each frame ends with
// glFinish, so all three include what llvmpipe draws.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "benchmarks/Platform/FixedFunctionScene.h"
#include "benchmarks/Support/RatioReport.h"
#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/D3D9States.h"

namespace {

namespace d3d = platform::d3d9;

constexpr uint32_t kWidth = 1280, kHeight = 720;
constexpr int kDraws = 200;

bench::FixedFunctionScene& TheScene() {
  static bench::FixedFunctionScene scene(kWidth, kHeight, kDraws);
  return scene;
}

void LayerFrame(bench::FixedFunctionScene& s) {
  d3d::Device& device = s.device();
  device.Clear(0, nullptr, d3d::ClearFlags::Target | d3d::ClearFlags::ZBuffer, 0xFF203040u, 1.0f, 0);
  device.BeginScene();
  s.LayerDraws();
  device.EndScene();
  device.Present();
}

void LayerFrames(benchmark::State& state) {
  bench::FixedFunctionScene& s = TheScene();
  if (!s.ok()) {
    state.SkipWithError("no OpenGL device");
    return;
  }
  s.PrepareLayer();
  for (auto _ : state) {
    LayerFrame(s);
    glFinish();
  }
}
BENCHMARK(LayerFrames)->Unit(benchmark::kMillisecond);

void LayerFramesReadBack(benchmark::State& state) {
  bench::FixedFunctionScene& s = TheScene();
  if (!s.ok()) {
    state.SkipWithError("no OpenGL device");
    return;
  }
  std::shared_ptr<d3d::Surface> copy;
  s.device().CreateOffscreenPlainSurface(kWidth, kHeight, d3d::Format::A8R8G8B8, d3d::Pool::SystemMemory, copy);
  s.PrepareLayer();
  for (auto _ : state) {
    LayerFrame(s);
    s.device().GetFrontBufferData(*copy);
    glFinish();
  }
}
BENCHMARK(LayerFramesReadBack)->Unit(benchmark::kMillisecond);

void PlainOpenGlFrames(benchmark::State& state) {
  bench::FixedFunctionScene& s = TheScene();
  if (!s.ok()) {
    state.SkipWithError("no OpenGL device");
    return;
  }
  // A target of its own as the layer's back buffer is: a colour texture and a depth-stencil
  // renderbuffer of the same size in one framebuffer.
  static const GLuint framebuffer = [] {
    GLuint color = 0, depth = 0, made = 0;
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kWidth, kHeight);
    glGenFramebuffers(1, &made);
    glBindFramebuffer(GL_FRAMEBUFFER, made);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    return made;
  }();
  const bench::LayerBindings layer;
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  for (auto _ : state) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0.125f, 0.1875f, 0.25f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    s.PlainDraws();
    glFlush();
    glFinish();
  }
}
BENCHMARK(PlainOpenGlFrames)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  d3d::SetLogSink([](std::string_view) {});
  TheScene();
  bench::InitializeWithRepetitions(argc, argv, 9, true);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::Real);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double layer = reporter.Median("LayerFrames");
  const double readBack = reporter.Median("LayerFramesReadBack");
  const double plain = reporter.Median("PlainOpenGlFrames");
  if (layer <= 0.0 || readBack <= 0.0 || plain <= 0.0 || reporter.Failed()) return 1;
  std::printf("\n%u x %u, %d draws a frame: layer %.1f frames/s, with the frame read back %.1f frames/s, plain OpenGL "
              "%.1f frames/s; layer / plain time %.2f (goal at most 1.3), read back / layer time %.2f\n",
              kWidth, kHeight, kDraws, 1.0 / layer, 1.0 / readBack, 1.0 / plain, layer / plain, readBack / layer);
  return 0;
}
