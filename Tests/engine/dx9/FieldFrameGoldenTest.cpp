// A frame of the program itself: the sample field's scene script run by the engine, drawn by
// crv::RendererDX9 with its render lists and passes through the Direct3D 9 layer on an offscreen
// OpenGL context, from the
// scenario's start view, 640 x 480 (the smallest display mode), as `fieldrun` draws it. The frame is compared with a golden
// image: every channel of every pixel within kTolerance, except at most kOutlierShare of them (the
// drivers' freedom in filtering and interpolation). On a failure the picture drawn is written to
// the test's temporary folder, named in the message.
//
// To make the golden image again after a deliberate change of the scene, the effects or the
// engine's drawing, run
//     FIELDRUN_UPDATE_GOLDEN=1 build/test/bin/engine_tests --gtest_filter='FieldFrameOnOpenGl.*'
// look at Tests/engine/dx9/Golden/field_frame.dds and commit it; the test then reports itself
// skipped.
//
// Without an OpenGL context the test is skipped, except when CI=true: a machine that cannot draw
// must not pass for one that can.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/Core/EngineBackEnd.h"
#include "engine/Core/Pointer.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Landscape/crvFireRangeNode2.h"
#include "engine/Main/EngineStartUpNames.h"
#include "engine/Main/crvEngineInitParams.h"
#include "engine/Main/crvMain.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Renderer/GraphicsSettings.h"
#include "engine/Scene/crvSelectionNode.h"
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
#include "platform/D3D9/ImageCodec.h"

namespace {

namespace d3d = platform::d3d9;
namespace fs = std::filesystem;

constexpr uint32_t kWidth = 640, kHeight = 480;
constexpr int kTolerance = 10;            // per channel, of 255
constexpr double kOutlierShare = 0.01;    // of the pixels, that may differ by more
const fs::path kGolden = fs::path(FIELDRUN_GOLDEN_FOLDER) / "field_frame.dds";
// The program's clear colour and the scenario's start view (position, then the three rows).
constexpr uint32_t kClearColour = 0xFF000000u;
constexpr float kStartView[12] = {0.8752f, 0.0f,     -0.4837f, 0.0876f, 0.9834f, 0.1586f,
                                  0.4757f, -0.1812f, 0.8608f,  18.0f,   16.0f,   -28.0f};

bool InCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string(ci) == "true";
}

class FieldFrameOnOpenGl : public testing::Test {
 protected:
  void SetUp() override {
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
      return d3d::MakeDrawExecutor(d3d::DrawBackEnd::OpenGl, "field_frame_test", present.backBufferWidth,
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
    corvidEngSetWater(nullptr, nullptr, 0.0f, 0, 0.0f, 0.0f);
  }
  void TearDown() override {
    if (m_started) corvidEngCleanUpScene2();
    if (m_previousSource || m_started) d3d::SetDrawExecutorSource(m_previousSource);
    if (m_started) crv::EngineBackEnd::install(m_previousBackEnd);
    if (!m_folder.empty()) {
      std::error_code error;
      fs::current_path(m_folder, error);
    }
  }

  // The field's scene from the start view.
  void LoadField() {
    ASSERT_TRUE(corvidEngInsertItemFromFile(u"data/scenes/sample_field.lua"));
    corvidEngInvokeEvent(18, 0, nullptr);
    corvidEngInvokeEvent(12, 0, nullptr);
    crvMat34 view;
    view.x = {kStartView[0], kStartView[1], kStartView[2]};
    view.y = {kStartView[3], kStartView[4], kStartView[5]};
    view.z = {kStartView[6], kStartView[7], kStartView[8]};
    view.translation = {kStartView[9], kStartView[10], kStartView[11]};
    corvidEngSetCameraTransformation(view);
  }

  // The frame as the back buffer holds it after the last of `frames` frames, rows top first.
  std::vector<uint32_t> Frames(int frames) {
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

  d3d::Device& Device() const { return *static_cast<const crv::RendererDX9*>(renderer)->getDevice(); }

  crv::RendererDX9* renderer = nullptr;
  std::shared_ptr<d3d::Surface> m_shot;

 private:
  fs::path m_folder;
  d3d::DrawExecutorSource m_previousSource;
  crv::EngineBackEnd* m_previousBackEnd = nullptr;
  bool m_started = false;
};

TEST_F(FieldFrameOnOpenGl, TheProgramsFrameOfTheSampleFieldMatchesItsGoldenImage) {
  LoadField();
  // The first frames load what the scene asks for (effects, textures).
  const std::vector<uint32_t> pixels = Frames(12);
  ASSERT_EQ(pixels.size(), static_cast<size_t>(kWidth) * kHeight);
  if (const char* update = std::getenv("FIELDRUN_UPDATE_GOLDEN"); update && *update && std::string(update) != "0") {
    ASSERT_EQ(d3d::SaveSurfaceToFile(kGolden.string(), d3d::ImageFileFormat::Dds, *m_shot, nullptr), d3d::Result::Ok);
    GTEST_SKIP() << "FIELDRUN_UPDATE_GOLDEN is set: the golden image was written to " << kGolden.string()
                 << "; look at it and commit it";
  }
  std::vector<uint8_t> bytes;
  {
    std::error_code error;
    const auto size = fs::file_size(kGolden, error);
    ASSERT_FALSE(error) << "no golden image at " << kGolden.string() << " (FIELDRUN_UPDATE_GOLDEN=1 makes it)";
    bytes.resize(static_cast<size_t>(size));
    FILE* file = std::fopen(kGolden.string().c_str(), "rb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
  }
  const std::optional<d3d::Image> golden = d3d::ReadDds(std::span<const uint8_t>(bytes));
  ASSERT_TRUE(golden.has_value());
  ASSERT_EQ(golden->format, d3d::Format::A8R8G8B8);
  ASSERT_EQ(golden->width, kWidth);
  ASSERT_EQ(golden->height, kHeight);
  size_t outliers = 0;
  int largest = 0;
  for (size_t i = 0; i < pixels.size(); ++i) {
    uint32_t expected = 0;
    std::memcpy(&expected, golden->At(0, 0).data() + i * 4, 4);
    int most = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      most = std::max(most, std::abs(static_cast<int>((pixels[i] >> shift) & 0xFF) -
                                     static_cast<int>((expected >> shift) & 0xFF)));
    }
    largest = std::max(largest, most);
    if (most > kTolerance) ++outliers;
  }
  const auto allowed = static_cast<size_t>(kOutlierShare * static_cast<double>(pixels.size()));
  if (outliers <= allowed) return;
  const fs::path drawn = fs::path(testing::TempDir()) / "fieldrun_field_frame.dds";
  d3d::SaveSurfaceToFile(drawn.string(), d3d::ImageFileFormat::Dds, *m_shot, nullptr);
  ADD_FAILURE() << outliers << " pixels differ by more than " << kTolerance << " (at most " << allowed
                << " may; the largest difference is " << largest << "); the frame drawn is " << drawn.string();
}

// The overlays beside the crates change the ground's pixels where they lie (the ground does not
// move between frames; the sky's clouds do). Disabled: on the OpenGL back end neither the
// selection ring nor the fire range reaches the frame yet.
TEST_F(FieldFrameOnOpenGl, DISABLED_TheSelectionRingAndTheFireRangeDrawBesideTheCrates) {
  LoadField();
  const std::vector<uint32_t> without = Frames(12);
  crv::crvSelectionNode* ring = corvidEngCreateSelectionNode(1.5f, 0xFF20E040u);
  ASSERT_NE(ring, nullptr);
  ring->setPosition({30.0f, 0.0f, 2.0f});
  corvidEngInsertNodeToScene(ring);
  crv::Pointer<crv::crvFireRangeNode2> range(new crv::crvFireRangeNode2());
  range->setPosition({21.0f, 0.0f, 5.0f});
  corvidEngInsertNodeToScene(range.get());
  range->setFireRange(2.0f, 4.0f, 360.0f, 0xFFE04020u);
  const std::vector<uint32_t> with = Frames(4);
  ASSERT_EQ(without.size(), with.size());
  size_t changedOnTheGround = 0;
  for (size_t i = static_cast<size_t>(kHeight / 2) * kWidth; i < with.size(); ++i) {
    if ((with[i] & 0xFFFFFFu) != (without[i] & 0xFFFFFFu)) ++changedOnTheGround;
  }
  EXPECT_GT(changedOnTheGround, 40u) << "the overlays drew nothing";
}

}  // namespace
