#pragma once
// The program's engine as `fieldrun_DX10` starts it: the Direct3D 10 back end through the facade's
// engine, drawing through the OpenGL executor offscreen, 640 x 480 (the smallest display mode),
// from the sample's folder so that the engine reads the sample's data. Frames are the renderer's
// own; the picture read is the presented one (A8R8G8B8, rows top first).
//
// Without an OpenGL context the test is skipped, except when CI=true.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/Facade/corvidEng.h"
#include "engine/Main/EngineStartUpNames.h"
#include "engine/Math/crvMatrix.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9Resources.h"
#include "platform/D3D9/ImageCodec.h"
#include "tests/engine/Core/FreshEngineTimer.h"
#include "tests/engine/dx9/FieldStartView.h"
#include "tests/engine/dx10/OpenGlDX10.h"
#include "tests/engine/dx10/RendererDX10Fixture.h"

namespace test {

class ProgramFrameDX10Test : public RendererDX10Test {
 public:
  static constexpr uint32_t kWidth = 640, kHeight = 480;

 protected:
  explicit ProgramFrameDX10Test(uint32_t clearColour = 0xFF000000u) : m_clearColour(clearColour) {}

  void SetUp() override {
    RendererDX10Test::SetUp();
    if (!OpenGlDX10::Available()) GTEST_SKIP() << "no offscreen OpenGL context on this machine";
    StartFreshEngineTimer();
    ASSERT_NO_FATAL_FAILURE(m_openGl.Install());
    // The program's start: the facade's engine, which the item controllers reach.
    ASSERT_TRUE(crv::RegisterEngineStartUpNames());
    ASSERT_TRUE(crv::RegisterDX10Classes());
    platform::d3d9::SetAdapterConfiguration(adapter);
    corvidEngCreateMain();
    crvEngineInitParams start;
    start.width = kWidth;
    start.height = kHeight;
    start.fullScreen = 0;
    ASSERT_TRUE(corvidEngInit(start));
    m_started = true;
    corvidEngSetNewCameraHandler(nullptr);
    corvidEngSetClearColor(m_clearColour);
    start.graphics.ApplyAll();
    corvidEngSetEngineFlag1(false);
    corvidEngSetWater(nullptr, nullptr, 0.0f, 0, nullptr, 0.0f);
  }
  void TearDown() override {
    if (m_started) corvidEngCleanUpScene2();
    m_started = false;
    m_openGl.Restore();
    RendererDX10Test::TearDown();
  }

  // The sample field's scene from the start view of the Direct3D 9 build's golden frame.
  static void LoadSampleField() {
    ASSERT_TRUE(corvidEngInsertItemFromFile(u"data/scenes/sample_field.lua"));
    corvidEngInvokeEvent(18, 0, nullptr);
    corvidEngInvokeEvent(12, 0, nullptr);
    const float* v = kFieldStartView;
    PlaceEngineCamera({v[9], v[10], v[11]}, {v[0], v[1], v[2]}, {v[3], v[4], v[5]}, {v[6], v[7], v[8]});
  }

  // Draws `frames` frames; the picture presented after the last one.
  std::vector<uint32_t> Frames(int frames) {
    for (int i = 0; i < frames; ++i) Renderer().frame();
    return OpenGlDX10::PresentedPicture(Renderer(), kWidth, kHeight);
  }

  // Writes `pixels` to the test's temporary folder as a DDS file of that name; its path.
  static std::string Save(const std::vector<uint32_t>& pixels, const std::string& name) {
    namespace d3d = platform::d3d9;
    d3d::Image image;
    image.format = d3d::Format::A8R8G8B8;
    image.width = kWidth;
    image.height = kHeight;
    std::vector<uint8_t> bytes(pixels.size() * 4);
    if (!pixels.empty()) std::memcpy(bytes.data(), pixels.data(), bytes.size());
    image.images = {bytes};
    const std::filesystem::path path = std::filesystem::path(testing::TempDir()) / (name + ".dds");
    const std::vector<uint8_t> file = d3d::WriteDds(image);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    return path.string();
  }

 private:
  OpenGlDX10 m_openGl;
  uint32_t m_clearColour;
  bool m_started = false;
};

}  // namespace test
