// Frames per second of the sample battle on screen: the field's scene (`data/scenes/sample_field.lua`)
// drawn by crv::RendererDX9 through the Direct3D 9 layer on an offscreen OpenGL context (llvmpipe
// without a graphics card) at 1280 x 720 from the scenario's start view, each frame the
// framework's frame (frame move, every pass, Present) finished with glFinish; once with the scene
// alone, and once each while a battle runs on it with its display (the harness's battle, the
// dispatcher and the engine back end on this engine): "sample_field" (2 x 12 units) and
// "sample_field_large" (2 x 96), their units moving and firing. A repetition is ten frames, one
// a turn of the battle (100 ms of game time) from 3 s of game time on; nine repetitions each. Prints
// the three frame rates (medians of the repetitions' wall time a frame) and the battles' ratios to
// the scene alone: bin/dsp_battle_draw_bench.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "dsp/Display/DisplayServices.h"
#include "engine/Core/EngineBackEnd.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Main/EngineStartUpNames.h"
#include "engine/Main/crvEngineInitParams.h"
#include "engine/Math/crvMatrix.h"
#include "engine/dx9/BackEndDX9.h"
#include "engine/dx9/ClassRegistrationsDX9.h"
#include "harness/HeadlessBattle.h"
#include "platform/D3D9/D3D9Direct3D.h"
#include "platform/D3D9/FrameworkFrame.h"
#include "platform/D3D9/GL/ExecutorChoice.h"
#include "platform/D3D9/GL/GlApi.h"
#include "platform/D3D9/GL/GlExecutor.h"

namespace {

namespace d3d = platform::d3d9;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kWidth = 1280, kHeight = 720;
constexpr int kRepetitions = 9;
constexpr int kFramesARepetition = 10;
constexpr int32_t kFirstFrameMs = 3000;
constexpr uint32_t kClearColour = 0xFF000000u;

// The scenarios' start view ("camera set" of their start-up lines): above the middle of the
// field's south edge, 24 m up, looking north and down.
void PlaceStartView() {
  crvMat34 view;
  view.x = {1.0f, 0.0f, 0.0f};
  view.y = {0.0f, 0.8292f, 0.559f};
  view.z = {0.0f, -0.559f, 0.8292f};
  view.translation = {32.0f, 24.0f, 5.0f};
  corvidEngSetCameraTransformation(view);
}

// One drawn frame's wall time in seconds. The engine timer stands still during it: the battle's
// display clock is the harness's, moved once a turn.
double TimedFrame() {
  const bool paused = corvidEngIsTimerPaused();
  corvidEngSetTimerPaused(true);
  const Clock::time_point start = Clock::now();
  d3d::RenderOneFrame();
  glFinish();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  corvidEngSetTimerPaused(paused);
  return seconds;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

// The repetitions' frame times (the mean of each one's frames).
struct Series {
  std::vector<double> frames;
  std::vector<double> repetitions() const {
    std::vector<double> out;
    for (size_t i = 0; i + kFramesARepetition <= frames.size(); i += kFramesARepetition) {
      double sum = 0.0;
      for (int k = 0; k < kFramesARepetition; ++k) sum += frames[i + static_cast<size_t>(k)];
      out.push_back(sum / kFramesARepetition);
    }
    return out;
  }
  bool complete() const { return frames.size() >= static_cast<size_t>(kRepetitions * kFramesARepetition); }
};

bool StartEngine(std::string& failure) {
  static bool s_drawsThroughOpenGl = false;
  d3d::SetDrawExecutorSource([](const d3d::PresentParameters& present) {
    auto executor = d3d::MakeDrawExecutor(d3d::DrawBackEnd::OpenGl, "dsp_battle_draw_bench", present.backBufferWidth,
                                          present.backBufferHeight);
    s_drawsThroughOpenGl = dynamic_cast<const d3d::gl::GlExecutor*>(executor.get()) != nullptr;
    return executor;
  });
  crv::EngineBackEnd::install(&crv::BackEndDX9());
  if (!crv::RegisterEngineStartUpNames() || !crv::RegisterDX9Classes()) return (failure = "the engine classes did not register"), false;
  corvidEngCreateMain();
  crvEngineInitParams params;
  params.width = kWidth;
  params.height = kHeight;
  if (!corvidEngInit(params)) return (failure = "the engine did not start"), false;
  if (!s_drawsThroughOpenGl) return (failure = "the device does not draw through OpenGL"), false;
  corvidEngSetNewCameraHandler(nullptr);
  corvidEngSetClearColor(kClearColour);
  params.graphics.ApplyAll();
  corvidEngSetEngineFlag1(false);
  return true;
}

// The scene alone, loaded as the display's back end loads a battle's scene.
bool SceneAlone(Series& series, std::string& failure) {
  corvidEngSetWater(nullptr, nullptr, 0.0f, 0, nullptr, 0.0f);
  if (!corvidEngInsertItemFromFile(u"data/scenes/sample_field.lua")) return (failure = "the scene script did not run"), false;
  corvidEngInvokeEvent(18, 0, nullptr);
  corvidEngInvokeEvent(12, 0, nullptr);
  PlaceStartView();
  // The first frames load what the scene asks for (effects, textures).
  for (int i = 0; i < 10; ++i) TimedFrame();
  while (!series.complete()) series.frames.push_back(TimedFrame());
  corvidEngCleanUpScene();
  return true;
}

// A battle with its display, a frame drawn at every turn once the game time reaches the first.
bool Battle(const char16_t* scenario, Series& series, size_t& unitsShown, std::string& failure) {
  logic::HeadlessBattleOptions options;
  options.gameFolder = FIELDRUN_SAMPLE_DIR;
  options.params.scenario = scenario;
  options.params.modes[0] = u"ai";
  options.params.modes[1] = u"ai";
  options.display = true;
  options.endTimeMs = kFirstFrameMs + (kRepetitions * kFramesARepetition + 20) * 200;
  options.maxTurns = 4000;
  int warm = 0;
  options.inTurn = [&](int32_t time) {
    if (time < kFirstFrameMs || series.complete()) return;
    if (warm == 0) {
      PlaceStartView();
      size_t units = 0;
      if (dsp::CmdDispatcher* dispatcher = dsp::CmdDispatcher::Instance()) dispatcher->ForEachUnitEntity([&](dsp::UnitEntity&) { ++units; });
      unitsShown = units;
    }
    // The first frames load the units' models, effects and textures.
    if (warm < 10) {
      ++warm;
      TimedFrame();
      return;
    }
    series.frames.push_back(TimedFrame());
  };
  const logic::HeadlessBattleResult result = logic::RunHeadlessBattle(options);
  if (!result.ran || !series.complete()) return (failure = "the battle did not run long enough"), false;
  return true;
}

}  // namespace

int main() {
  // The engine reads the sample's files below "./data".
  std::error_code error;
  std::filesystem::current_path(std::filesystem::path(FIELDRUN_SAMPLE_DIR) / "PackageSources", error);
  if (error) {
    std::fprintf(stderr, "cannot enter the sample's folder: %s\n", error.message().c_str());
    return 1;
  }
  std::string failure;
  Series scene, small, large;
  size_t smallUnits = 0, largeUnits = 0;
  if (!StartEngine(failure) || !SceneAlone(scene, failure) || !Battle(u"sample_field", small, smallUnits, failure) ||
      !Battle(u"sample_field_large", large, largeUnits, failure)) {
    std::fprintf(stderr, "dsp_battle_draw_bench: %s\n", failure.c_str());
    return 1;
  }
  const double sceneFrame = Median(scene.repetitions());
  const double smallFrame = Median(small.repetitions());
  const double largeFrame = Median(large.repetitions());
  std::printf(
      "%u x %u, frames per second (medians of %d repetitions of %d frames, wall time):\n"
      "  the scene alone                       %6.1f (%.1f ms a frame)\n"
      "  sample_field, %4zu unit entities       %6.1f (%.1f ms), ratio to the scene alone %.2f\n"
      "  sample_field_large, %4zu unit entities %6.1f (%.1f ms), ratio to the scene alone %.2f\n",
      kWidth, kHeight, kRepetitions, kFramesARepetition, 1.0 / sceneFrame, sceneFrame * 1000.0, smallUnits, 1.0 / smallFrame,
      smallFrame * 1000.0, sceneFrame / smallFrame, largeUnits, 1.0 / largeFrame, largeFrame * 1000.0, sceneFrame / largeFrame);
  corvidEngCleanUpScene2();
  return 0;
}
