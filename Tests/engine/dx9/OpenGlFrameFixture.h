#pragma once
// The program's engine on the Direct3D 9 back end, drawing through the Direct3D 9 layer on an
// offscreen OpenGL context at a size of the test's, run from the sample package's source folder
// (the engine reads "data/..." from there); frames read back as pixels, rows top first. Without an
// OpenGL context the test is skipped, except when CI=true: a machine that cannot draw must not
// pass for one that can. Main thread.
#include <gtest/gtest.h>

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
#include "engine/Renderer/GraphicsSettings.h"
#include "engine/dx9/BackEndDX9.h"
#include "engine/dx9/ClassRegistrationsDX9.h"
#include "engine/dx9/RendererDX9.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9Direct3D.h"
#include "platform/D3D9/D3D9Resources.h"
#include "platform/D3D9/FrameworkFrame.h"
#include "platform/D3D9/GL/ExecutorChoice.h"
#include "platform/D3D9/GL/GlContext.h"
#include "platform/D3D9/GL/GlExecutor.h"

namespace test {

inline bool InCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string(ci) == "true";
}

class OpenGlFrameTest : public testing::Test {
 protected:
  OpenGlFrameTest(uint32_t width, uint32_t height, uint32_t clearColour)
      : kWidth(width), kHeight(height), kClearColour(clearColour) {}

  void SetUp() override {
    namespace d3d = platform::d3d9;
    namespace fs = std::filesystem;
    std::string why;
    if (!d3d::gl::GlContext::CreateOffscreen(why)) {
      if (InCi()) FAIL() << "CI=true and no offscreen OpenGL context: " << why;
      GTEST_SKIP() << "no offscreen OpenGL context on this machine: " << why;
    }
    m_folder = fs::current_path();
    std::error_code error;
    fs::current_path(fs::path(FIELDRUN_SAMPLE_DATA).parent_path(), error);
    ASSERT_FALSE(error) << error.message();
    m_previousSource = d3d::SetDrawExecutorSource([](const d3d::PresentParameters& present) {
      return d3d::MakeDrawExecutor(d3d::DrawBackEnd::OpenGl, "opengl_frame_test", present.backBufferWidth,
                                   present.backBufferHeight);
    });
    m_previousBackEnd = crv::EngineBackEnd::installed();
    crv::EngineBackEnd::install(&crv::BackEndDX9());
    ASSERT_TRUE(crv::RegisterEngineStartUpNames());
    ASSERT_TRUE(crv::RegisterDX9Classes());
    corvidEngCreateMain();
    crvEngineInitParams params;
    params.width = kWidth;
    params.height = kHeight;
    ASSERT_TRUE(corvidEngInit(params));
    m_started = true;
    renderer = dynamic_cast<crv::RendererDX9*>(crvMain::pRenderer);
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(dynamic_cast<d3d::gl::GlExecutor*>(&Device().Executor()), nullptr)
        << "the device does not draw through OpenGL";
    corvidEngSetNewCameraHandler(nullptr);
    corvidEngSetClearColor(kClearColour);
    params.graphics.ApplyAll();
    corvidEngSetEngineFlag1(false);
    corvidEngSetWater(nullptr, nullptr, 0.0f, 0, nullptr, 0.0f);
  }
  void TearDown() override {
    if (m_started) corvidEngCleanUpScene2();
    if (m_previousSource || m_started) platform::d3d9::SetDrawExecutorSource(m_previousSource);
    if (m_started) crv::EngineBackEnd::install(m_previousBackEnd);
    if (!m_folder.empty()) {
      std::error_code error;
      std::filesystem::current_path(m_folder, error);
    }
  }

  // The frame as the back buffer holds it after the last of `frames` frames, rows top first, opaque.
  // The last frame's surface stays in m_shot (A8R8G8B8).
  std::vector<uint32_t> Frames(int frames) {
    namespace d3d = platform::d3d9;
    for (int i = 0; i < frames; ++i) d3d::RenderOneFrame();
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
    // An X8R8G8B8 back buffer leaves the alpha byte undefined: opaque, as shown.
    for (uint32_t& pixel : pixels) pixel |= 0xFF000000u;
    if (desc.format != d3d::Format::A8R8G8B8) {
      std::shared_ptr<d3d::Surface> opaque;
      EXPECT_EQ(device.CreateOffscreenPlainSurface(kWidth, kHeight, d3d::Format::A8R8G8B8, d3d::Pool::SystemMemory,
                                                   opaque),
                d3d::Result::Ok);
      if (opaque) {
        for (uint32_t y = 0; y < kHeight; ++y) {
          std::memcpy(opaque->MutableBytes().data() + y * opaque->Pitch(), pixels.data() + static_cast<size_t>(y) * kWidth,
                      kWidth * 4);
        }
        copy = opaque;
      }
    }
    m_shot = copy;
    return pixels;
  }

  platform::d3d9::Device& Device() const { return *static_cast<const crv::RendererDX9*>(renderer)->getDevice(); }

  const uint32_t kWidth;
  const uint32_t kHeight;
  const uint32_t kClearColour;
  crv::RendererDX9* renderer = nullptr;
  std::shared_ptr<platform::d3d9::Surface> m_shot;

 private:
  std::filesystem::path m_folder;
  platform::d3d9::DrawExecutorSource m_previousSource;
  crv::EngineBackEnd* m_previousBackEnd = nullptr;
  bool m_started = false;
};

}  // namespace test
