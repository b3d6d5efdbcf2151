#pragma once
// The program's engine as `fieldrun` starts it: the Direct3D 9 back end with crv::RendererDX9 on a
// device that draws through OpenGL (offscreen) or records its calls, 640 x 480 (the smallest
// display mode), run from the sample's folder so that the engine reads the sample's data. Frames
// are drawn by the device framework as the program's loop draws them.
//
// A test may clear to a colour of its own (one its drawing never gives).
//
// Without an OpenGL context an OpenGL test is skipped, except when CI=true: a machine that cannot
// draw must not pass for one that can.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/EngineBackEnd.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Main/EngineStartUpNames.h"
#include "engine/Main/crvEngineInitParams.h"
#include "engine/Main/crvMain.h"
#include "engine/Math/crvMatrix.h"
#include "engine/dx9/BackEndDX9.h"
#include "engine/dx9/ClassRegistrationsDX9.h"
#include "engine/dx9/RendererDX9.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9Direct3D.h"
#include "platform/D3D9/D3D9Resources.h"
#include "platform/D3D9/D3DXTexture.h"
#include "platform/D3D9/FrameworkFrame.h"
#include "platform/D3D9/GL/ExecutorChoice.h"
#include "platform/D3D9/GL/GlContext.h"
#include "platform/D3D9/GL/GlExecutor.h"
#include "platform/D3D9/RecordingExecutor.h"
#include "tests/engine/Core/FreshEngineTimer.h"
#include "tests/engine/dx9/FieldStartView.h"

namespace test {

class ProgramFrameTest : public testing::Test {
 public:
  static constexpr uint32_t kWidth = 640, kHeight = 480;
  // The program's clear colour.
  static constexpr uint32_t kClearColour = 0xFF000000u;

  static bool InCi() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string(ci) == "true";
  }

 protected:
  explicit ProgramFrameTest(platform::d3d9::DrawBackEnd backEnd, uint32_t clearColour = kClearColour)
      : m_backEnd(backEnd), m_clearColour(clearColour) {}

  void SetUp() override {
    namespace d3d = platform::d3d9;
    namespace fs = std::filesystem;
    if (m_backEnd == d3d::DrawBackEnd::OpenGl) {
      std::string why;
      if (!d3d::gl::GlContext::CreateOffscreen(why)) {
        if (InCi()) FAIL() << "CI=true and no offscreen OpenGL context: " << why;
        GTEST_SKIP() << "no offscreen OpenGL context on this machine: " << why;
      }
    }
    m_folder = fs::current_path();
    std::error_code error;
    fs::current_path(fs::path(FIELDRUN_SAMPLE_DATA).parent_path(), error);
    ASSERT_FALSE(error) << error.message();
    m_previousSource = d3d::SetDrawExecutorSource([backEnd = m_backEnd](const d3d::PresentParameters& present) {
      return d3d::MakeDrawExecutor(backEnd, "program_frame_test", present.backBufferWidth, present.backBufferHeight);
    });
    m_sourceSet = true;
    // The program's frames run on a new engine timer (an earlier test's fixed rate would step them).
    StartFreshEngineTimer();
    m_previousBackEnd = crv::EngineBackEnd::installed();
    crv::EngineBackEnd::install(&crv::BackEndDX9());
    // The renderer's settle after its start (two seconds) waits for a display; an offscreen
    // device has none to wait for.
    crv::RendererDX9::setSleepFunction([](uint32_t) {});
    m_sleepSet = true;
    ASSERT_TRUE(crv::RegisterEngineStartUpNames());
    ASSERT_TRUE(crv::RegisterDX9Classes());
    corvidEngCreateMain();
    crvEngineInitParams params;
    params.width = kWidth;
    params.height = kHeight;
    Configure(params);
    ASSERT_TRUE(corvidEngInit(params));
    m_started = true;
    renderer = dynamic_cast<crv::RendererDX9*>(crvMain::pRenderer);
    ASSERT_NE(renderer, nullptr);
    if (m_backEnd == d3d::DrawBackEnd::OpenGl) {
      ASSERT_NE(dynamic_cast<d3d::gl::GlExecutor*>(&Device().Executor()), nullptr)
          << "the device does not draw through OpenGL";
    } else {
      ASSERT_NE(dynamic_cast<d3d::RecordingExecutor*>(&Device().Executor()), nullptr)
          << "the device does not record";
    }
    corvidEngSetNewCameraHandler(nullptr);
    corvidEngSetClearColor(m_clearColour);
    params.graphics.ApplyAll();
    corvidEngSetEngineFlag1(false);
    corvidEngSetWater(nullptr, nullptr, 0.0f, 0, nullptr, 0.0f);
  }
  // A fixture's own start-up values (a file lister, say), given before the engine starts.
  virtual void Configure(crvEngineInitParams& /*params*/) {}
  void TearDown() override {
    if (m_started) corvidEngCleanUpScene2();
    if (m_sourceSet) platform::d3d9::SetDrawExecutorSource(m_previousSource);
    if (m_started) crv::EngineBackEnd::install(m_previousBackEnd);
    if (m_sleepSet) crv::RendererDX9::setSleepFunction(nullptr);
    if (!m_folder.empty()) {
      std::error_code error;
      std::filesystem::current_path(m_folder, error);
    }
  }

  // The camera at `position`, its three rows x (right), y (up), z (forward).
  static void PlaceCamera(const crvVec3& position, const crvVec3& x, const crvVec3& y, const crvVec3& z) {
    PlaceEngineCamera(position, x, y, z);
  }

  // The camera at `eye` looking at `target`, the world's y up.
  static void LookAt(const crvVec3& eye, const crvVec3& target) {
    auto unit = [](const crvVec3& v) {
      const float n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
      return crvVec3{v.x / n, v.y / n, v.z / n};
    };
    auto cross = [](const crvVec3& a, const crvVec3& b) {
      return crvVec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    };
    const crvVec3 z = unit({target.x - eye.x, target.y - eye.y, target.z - eye.z});
    const crvVec3 x = unit(cross({0.0f, 1.0f, 0.0f}, z));
    PlaceCamera(eye, x, cross(z, x), z);
  }

  // Draws `frames` frames; on OpenGL the frame as the back buffer holds it after the last one,
  // rows top first, each pixel A8R8G8B8 with the alpha set (an X8R8G8B8 back buffer leaves it
  // undefined). Empty on the recorder.
  std::vector<uint32_t> Frames(int frames) {
    namespace d3d = platform::d3d9;
    for (int i = 0; i < frames; ++i) d3d::RenderOneFrame();
    if (m_backEnd != d3d::DrawBackEnd::OpenGl) return {};
    d3d::Device& device = Device();
    const std::shared_ptr<d3d::Surface> back = device.GetBackBuffer();
    if (!back) return {};
    const d3d::SurfaceDesc desc = back->GetDesc();
    EXPECT_EQ(desc.width, kWidth);
    EXPECT_EQ(desc.height, kHeight);
    std::shared_ptr<d3d::Surface> copy;
    EXPECT_EQ(device.CreateOffscreenPlainSurface(desc.width, desc.height, desc.format, d3d::Pool::SystemMemory, copy),
              d3d::Result::Ok);
    if (!copy || desc.width != kWidth || desc.height != kHeight) return {};
    EXPECT_EQ(device.GetRenderTargetData(*back, *copy), d3d::Result::Ok);
    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
    for (uint32_t y = 0; y < kHeight; ++y) {
      std::memcpy(pixels.data() + static_cast<size_t>(y) * kWidth, copy->Bytes().data() + y * copy->Pitch(), kWidth * 4);
    }
    for (uint32_t& pixel : pixels) pixel |= 0xFF000000u;
    if (desc.format != d3d::Format::A8R8G8B8) {
      std::shared_ptr<d3d::Surface> opaque;
      EXPECT_EQ(device.CreateOffscreenPlainSurface(kWidth, kHeight, d3d::Format::A8R8G8B8, d3d::Pool::SystemMemory,
                                                   opaque),
                d3d::Result::Ok);
      if (opaque) {
        for (uint32_t y = 0; y < kHeight; ++y) {
          std::memcpy(opaque->MutableBytes().data() + y * opaque->Pitch(),
                      pixels.data() + static_cast<size_t>(y) * kWidth, kWidth * 4);
        }
        copy = opaque;
      }
    }
    m_shot = copy;
    return pixels;
  }

  // Writes the frame Frames last read to the test's temporary folder as a DDS file of that name
  // (for a failure's message: the picture drawn); its path.
  std::string SaveShot(const std::string& name) {
    const std::filesystem::path path = std::filesystem::path(testing::TempDir()) / (name + ".dds");
    if (m_shot) platform::d3d9::SaveSurfaceToFile(path.string(), platform::d3d9::ImageFileFormat::Dds, *m_shot, nullptr);
    return path.string();
  }

  // The triangle counts of the draws the recorder took since its records were last cleared (in
  // draw order); points and lines count as their own primitives.
  std::vector<uint32_t> RecordedPrimitives() {
    namespace d3d = platform::d3d9;
    std::vector<uint32_t> counts;
    auto* recorder = dynamic_cast<d3d::RecordingExecutor*>(&Device().Executor());
    if (recorder == nullptr) return counts;
    for (const auto& record : recorder->Records()) {
      if (record.kind == d3d::RecordingExecutor::Record::Kind::Draw) counts.push_back(record.draw.primitiveCount);
    }
    return counts;
  }
  void ClearRecords() {
    if (auto* recorder = dynamic_cast<platform::d3d9::RecordingExecutor*>(&Device().Executor())) recorder->ClearRecords();
  }

  platform::d3d9::Device& Device() const { return *static_cast<const crv::RendererDX9*>(renderer)->getDevice(); }
  bool OnOpenGl() const { return m_backEnd == platform::d3d9::DrawBackEnd::OpenGl; }

  crv::RendererDX9* renderer = nullptr;
  std::shared_ptr<platform::d3d9::Surface> m_shot;

 private:
  platform::d3d9::DrawBackEnd m_backEnd;
  uint32_t m_clearColour;
  std::filesystem::path m_folder;
  platform::d3d9::DrawExecutorSource m_previousSource;
  bool m_sourceSet = false;
  crv::EngineBackEnd* m_previousBackEnd = nullptr;
  bool m_started = false;
  bool m_sleepSet = false;
};

}  // namespace test
