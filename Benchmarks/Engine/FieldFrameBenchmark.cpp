// Processor time of the program's own frame: the sample field's scene (the scene script of
// "sample_field", `data/scenes/sample_field.lua`: the ground, the crates, the sky dome, the sun, the
// fog and the pond's water) drawn by crv::RendererDX9 as `fieldrun` draws it, through the
// Direct3D 9 layer on an offscreen OpenGL context (llvmpipe without a graphics card), at
// 1024 x 768 from the scenario's start view, with the graphics settings' defaults; one frame is
// the framework's frame (frame move, every pass of the renderer, Present), finished with glFinish
// so that it includes what the driver draws. Against it, in the same run and interleaved, the
// plain scene of the golden-image test (`Tests/Platform/D3D9/SampleScene`: sky, terrain, crate and
// a pond with its reflection pass, straight on the layer's device) at the same size. Both report
// the processor time of the whole process (the driver's rasteriser threads included).
// And the floor of the frame's pixel work (platform/D3D9/GL/GlFlatFrame.h): as many pixels as the
// field's frame shaded when this was measured first (3.89 targets of 1024 x 768, counted per draw),
// each shaded flat by the smallest program, on a context of their own. The field's frame is
// reported against both; its goal is a ratio below 3 to the flat pixels.
// `--frame_picture=<absolute path.bmp>` writes the field's frame as drawn once the scene stands, with the
// clock held still (the sky's clouds and the water's ripples move with the time), and measures
// nothing: two builds' pictures compare byte for byte before and after a change of the drawing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "benchmarks/Support/RatioReport.h"
#include "engine/Core/EngineBackEnd.h"
#include "engine/Main/EngineStartUpNames.h"
#include "engine/Renderer/GraphicsSettings.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Main/crvEngineInitParams.h"
#include "engine/Math/crvMatrix.h"
#include "engine/dx9/BackEndDX9.h"
#include "engine/dx9/ClassRegistrationsDX9.h"
#include "engine/dx9/RendererDX9.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9Direct3D.h"
#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/D3DXTexture.h"
#include "platform/D3D9/FrameworkFrame.h"
#include "platform/D3D9/GL/ExecutorChoice.h"
#include "platform/D3D9/GL/GlContext.h"
#include "platform/D3D9/GL/GlExecutor.h"
#include "platform/D3D9/GL/GlFlatFrame.h"
#include "platform/D3D9/ImageCodec.h"
#include "platform/System/MonotonicClock.h"
#include "tests/Platform/D3D9/SampleScene/SampleScene.h"

namespace {

namespace d3d = platform::d3d9;

constexpr uint32_t kWidth = 1024, kHeight = 768;
// The pixels the field's frame shaded (every draw's pixels before the depth test, all passes) when
// the flat floor was first measured against it; kept, so that what the frame stops drawing counts.
constexpr uint64_t kFlatPixels = static_cast<uint64_t>(3.89 * kWidth * kHeight);
// The program's clear colour (opaque black) and a view from south-west of the field looking
// north-east over the crates (the position, then the three rows): the scenario's start view until
// the camera kept inside the map, placed here directly, so that the figures stay comparable.
constexpr uint32_t kClearColour = 0xFF000000u;
constexpr float kStartView[12] = {0.8752f, 0.0f,     -0.4837f, 0.0876f, 0.9834f, 0.1586f,
                                  0.4757f, -0.1812f, 0.8608f,  18.0f,   16.0f,   -28.0f};

// The engine with the Direct3D 9 back end on an offscreen context, the field's scene loaded.
struct Field {
  std::string failure;  // why there is nothing to draw, empty when the scene stands

  Field() {
    d3d::SetDrawExecutorSource([](const d3d::PresentParameters& present) {
      auto executor = d3d::MakeDrawExecutor(d3d::DrawBackEnd::OpenGl, "field_frame_bench", present.backBufferWidth,
                                            present.backBufferHeight);
      s_executor = dynamic_cast<d3d::gl::GlExecutor*>(executor.get());
      return executor;
    });
    crv::EngineBackEnd::install(&crv::BackEndDX9());
    if (!crv::RegisterEngineStartUpNames() || !crv::RegisterDX9Classes()) {
      failure = "the engine classes did not register";
      return;
    }
    corvidEngCreateMain();
    crvEngineInitParams params;
    params.width = kWidth;
    params.height = kHeight;
    if (!corvidEngInit(params)) {
      failure = "the engine did not start";
      return;
    }
    if (s_executor == nullptr) {
      failure = "the device does not draw through OpenGL";
      return;
    }
    corvidEngSetNewCameraHandler(nullptr);
    corvidEngSetClearColor(kClearColour);
    params.graphics.ApplyAll();
    corvidEngSetEngineFlag1(false);
    // As the battle's first set-up command loads a scene.
    corvidEngSetWater(nullptr, nullptr, 0.0f, 0, nullptr, 0.0f);
    if (!corvidEngInsertItemFromFile(u"data/scenes/sample_field.lua")) {
      failure = "the scene script did not run";
      return;
    }
    corvidEngInvokeEvent(18, 0, nullptr);
    corvidEngInvokeEvent(12, 0, nullptr);
    crvMat34 view;
    view.x = {kStartView[0], kStartView[1], kStartView[2]};
    view.y = {kStartView[3], kStartView[4], kStartView[5]};
    view.z = {kStartView[6], kStartView[7], kStartView[8]};
    view.translation = {kStartView[9], kStartView[10], kStartView[11]};
    corvidEngSetCameraTransformation(view);
    // The first frames load what the scene asks for (effects, textures) before the timing (drawn
    // here, not through Frame, so that an instruction count of Frame's callers takes only frames
    // measured: valgrind --tool=callgrind --toggle-collect='*FieldFrames*').
    for (int i = 0; i < 10; ++i) {
      d3d::RenderOneFrame();
      s_executor->Finish();
    }
  }
  ~Field() { corvidEngCleanUpScene2(); }

  static void Frame() {
    d3d::RenderOneFrame();
    s_executor->Finish();
  }

  // The last frame's back buffer written as a BMP file; false when it cannot be read or written.
  static bool WritePicture(const std::string& path) {
    const auto* renderer = dynamic_cast<const crv::RendererDX9*>(crv::Renderer::instance());
    d3d::Device* device = renderer != nullptr ? renderer->getDevice() : nullptr;
    const std::shared_ptr<d3d::Surface> back = device != nullptr ? device->GetBackBuffer() : nullptr;
    if (!back) return false;
    const d3d::SurfaceDesc desc = back->GetDesc();
    std::shared_ptr<d3d::Surface> copy;
    return device->CreateOffscreenPlainSurface(desc.width, desc.height, desc.format, d3d::Pool::SystemMemory, copy) ==
               d3d::Result::Ok &&
           device->GetRenderTargetData(*back, *copy) == d3d::Result::Ok &&
           d3d::SaveSurfaceToFile(path, d3d::ImageFileFormat::Bmp, *copy, nullptr) == d3d::Result::Ok;
  }

  static inline d3d::gl::GlExecutor* s_executor = nullptr;  // the engine device's
};

// The plain scene on a device of its own, on a context of its own; the scene goes first.
struct Plain {
  std::unique_ptr<d3d::Device> device;
  std::unique_ptr<tests::d3d9::SampleScene> scene;
  d3d::gl::GlExecutor* finish = nullptr;  // the device's
  std::string failure;

  Plain() {
    std::string why;
    auto executor = d3d::gl::GlExecutor::Create(d3d::gl::GlContext::CreateOffscreen(why));
    if (!executor) {
      failure = "no OpenGL context: " + why;
      return;
    }
    finish = executor.get();
    d3d::Direct3D9 direct3d(d3d::DefaultAdapterConfiguration());
    d3d::PresentParameters parameters;
    parameters.backBufferWidth = kWidth;
    parameters.backBufferHeight = kHeight;
    parameters.backBufferFormat = d3d::Format::A8R8G8B8;
    if (direct3d.CreateDevice(0, 0, parameters, device, std::move(executor)) != d3d::Result::Ok) {
      failure = "CreateDevice failed";
      return;
    }
    scene = std::make_unique<tests::d3d9::SampleScene>(*device, kWidth, kHeight);
    Frame();
    for (const std::string& error : scene->Errors()) failure += error + "; ";
  }
  ~Plain() { scene.reset(); }

  void Frame() {
    scene->Draw();
    device->Present();
    finish->Finish();
  }
};

// A clock that does not move, for pictures that do not depend on when they were drawn.
class HeldClock final : public platform::MonotonicClock {
 public:
  uint64_t Milliseconds() override { return 1000; }
  uint64_t Microseconds() override { return 1'000'000; }
};

Field* g_field = nullptr;
Plain* g_plain = nullptr;
d3d::gl::GlFlatFrame* g_flat = nullptr;

void FieldFrames(benchmark::State& state) {
  if (!g_field->failure.empty()) {
    state.SkipWithError(g_field->failure.c_str());
    return;
  }
  for (auto _ : state) Field::Frame();
}
BENCHMARK(FieldFrames)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void PlainSceneFrames(benchmark::State& state) {
  if (!g_plain->failure.empty()) {
    state.SkipWithError(g_plain->failure.c_str());
    return;
  }
  for (auto _ : state) g_plain->Frame();
}
BENCHMARK(PlainSceneFrames)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void FlatPixelFrames(benchmark::State& state) {
  for (auto _ : state) g_flat->Draw(kFlatPixels);
}
BENCHMARK(FlatPixelFrames)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
  // The picture's path: an absolute one (the program has left the folder it was started in).
  std::string picture;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument(argv[i]);
    if (!argument.starts_with("--frame_picture=")) continue;
    picture = argument.substr(std::string_view("--frame_picture=").size());
    for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
    --argc;
    break;
  }
  if (!picture.empty() && !std::filesystem::path(picture).is_absolute()) {
    std::fprintf(stderr, "--frame_picture needs an absolute path, not %s\n", picture.c_str());
    return 1;
  }
  // The engine reads the sample's files below "./data".
  std::error_code error;
  std::filesystem::current_path(std::filesystem::path(FIELDRUN_SAMPLE_DATA).parent_path(), error);
  if (error) {
    std::fprintf(stderr, "cannot enter the sample's folder %s: %s\n", FIELDRUN_SAMPLE_DATA, error.message().c_str());
    return 1;
  }
  HeldClock held;
  if (!picture.empty()) platform::SetMonotonicClock(&held);
  Field field;
  if (!picture.empty()) {
    const bool written = field.failure.empty() && Field::WritePicture(picture);
    if (!written) std::fprintf(stderr, "the field's frame could not be written to %s %s\n", picture.c_str(), field.failure.c_str());
    platform::SetMonotonicClock(nullptr);
    return written ? 0 : 1;
  }
  Plain plain;
  std::string why;
  const std::unique_ptr<d3d::gl::GlFlatFrame> flat = d3d::gl::GlFlatFrame::Create(kWidth, kHeight, why);
  g_field = &field;
  g_plain = &plain;
  g_flat = flat.get();
  // The rasteriser makes its code for the flat program at its first draw: not measured.
  if (flat) flat->Draw(kFlatPixels);
  if (!field.failure.empty() || !plain.failure.empty() || !flat) {
    std::fprintf(stderr, "field: %s; plain scene: %s; flat pixels: %s\n", field.failure.c_str(),
                 plain.failure.c_str(), why.c_str());
    return 1;
  }
  bench::InitializeWithRepetitions(argc, argv, 5, true, 0.5);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::Cpu);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double frame = reporter.Median("FieldFrames");
  const double plainFrame = reporter.Median("PlainSceneFrames");
  const double flatFrame = reporter.Median("FlatPixelFrames");
  if (frame <= 0.0 || plainFrame <= 0.0 || flatFrame <= 0.0 || reporter.Failed()) return 1;
  std::printf(
      "\n%u x %u, processor time of the whole process a frame (medians): the field's frame through crv::RendererDX9 "
      "%.1f ms, the plain sample scene %.1f ms, ratio %.2f; %.2f targets of flat pixels %.1f ms, ratio %.2f "
      "(goal below 3)\n",
      kWidth, kHeight, frame * 1000.0, plainFrame * 1000.0, frame / plainFrame,
      static_cast<double>(kFlatPixels) / (kWidth * kHeight), flatFrame * 1000.0, frame / flatFrame);
  return 0;
}
