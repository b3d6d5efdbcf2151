// Where devices made without an executor draw: the source the program installs (fieldrun's is the
// OpenGL choice), else the recorder; the sample framework's devices follow it.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/D3D9/D3D9Direct3D.h"
#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/GL/ExecutorChoice.h"
#include "platform/D3D9/GL/GlContext.h"
#include "platform/D3D9/GL/GlExecutor.h"
#include "platform/D3D9/RecordingExecutor.h"
#include "platform/D3D9/SampleFramework.h"
#include "platform/Window/MainLoop.h"

namespace {

using namespace platform::d3d9;

class DrawExecutorSourceTest : public testing::Test {
 protected:
  void SetUp() override {
    m_previousSink = SetLogSink([this](std::string_view record) { log.emplace_back(record); });
  }
  void TearDown() override {
    SetDrawExecutorSource(nullptr);
    platform::ClearWindowMessages();
    SetLogSink(m_previousSink);
  }

  static PresentParameters Present(uint32_t width, uint32_t height) {
    PresentParameters p;
    p.backBufferWidth = width;
    p.backBufferHeight = height;
    return p;
  }

  std::vector<std::string> log;

 private:
  LogSink m_previousSink;
};

// An executor that draws nothing and shows that it came from the source.
class SourcedExecutor final : public DrawExecutor {
 public:
  void Clear(const DeviceCore&, const ClearCall&) override {}
  void Draw(const DeviceCore&, const DrawCall&) override {}
  void Present(const DeviceCore&, const Surface&) override {}
  uint32_t OcclusionPixels(const DeviceCore&) override { return 0; }
};

TEST_F(DrawExecutorSourceTest, ADeviceMadeWithoutAnExecutorTakesTheSourcesElseTheRecorder) {
  Direct3D9 d3d(DefaultAdapterConfiguration());
  std::unique_ptr<Device> device;
  ASSERT_EQ(d3d.CreateDevice(0, 0, Present(32, 16), device), Result::Ok);
  EXPECT_NE(dynamic_cast<RecordingExecutor*>(&device->Executor()), nullptr);

  std::vector<std::pair<uint32_t, uint32_t>> asked;
  EXPECT_FALSE(SetDrawExecutorSource([&asked](const PresentParameters& p) {
    asked.emplace_back(p.backBufferWidth, p.backBufferHeight);
    return std::make_unique<SourcedExecutor>();
  }));
  ASSERT_EQ(d3d.CreateDevice(0, 0, Present(32, 16), device), Result::Ok);
  EXPECT_NE(dynamic_cast<SourcedExecutor*>(&device->Executor()), nullptr);
  EXPECT_EQ(asked, (std::vector<std::pair<uint32_t, uint32_t>>{{32, 16}}));

  // An executor given with the call wins; the source is not asked.
  ASSERT_EQ(d3d.CreateDevice(0, 0, Present(8, 8), device, std::make_unique<RecordingExecutor>()), Result::Ok);
  EXPECT_EQ(dynamic_cast<SourcedExecutor*>(&device->Executor()), nullptr);
  EXPECT_EQ(asked.size(), 1u);

  // A source that gives nothing leaves the recorder; an empty one is the default again.
  SetDrawExecutorSource([](const PresentParameters&) { return std::unique_ptr<DrawExecutor>(); });
  ASSERT_EQ(d3d.CreateDevice(0, 0, Present(8, 8), device), Result::Ok);
  EXPECT_NE(dynamic_cast<RecordingExecutor*>(&device->Executor()), nullptr);
  EXPECT_TRUE(SetDrawExecutorSource(nullptr));
  ASSERT_EQ(d3d.CreateDevice(0, 0, Present(8, 8), device), Result::Ok);
  EXPECT_EQ(dynamic_cast<SourcedExecutor*>(&device->Executor()), nullptr);
  EXPECT_TRUE(log.empty());
}

// fieldrun's choice: the sample framework's device draws through OpenGL at the back buffer's size
// (offscreen without a display), and what it clears to is what it presents.
TEST_F(DrawExecutorSourceTest, TheFrameworksDeviceDrawsThroughOpenGlWhereAContextCanBeMade) {
  std::string why;
  if (!gl::GlContext::CreateOffscreen(why)) {
    const char* ci = std::getenv("CI");
    if (ci != nullptr && std::string(ci) == "true") FAIL() << "CI=true and no offscreen OpenGL context: " << why;
    GTEST_SKIP() << "no offscreen OpenGL context on this machine: " << why;
  }
  SetDrawExecutorSource([](const PresentParameters& p) {
    return MakeDrawExecutor(DrawBackEnd::OpenGl, "test", p.backBufferWidth, p.backBufferHeight);
  });
  SampleFramework framework;
  ASSERT_EQ(framework.Init(false, false, true), Result::Ok);
  ASSERT_EQ(framework.CreateWindow(u"test", 64, 32, 0), Result::Ok);
  DeviceSettings settings;
  settings.presentParameters = Present(64, 32);
  settings.presentParameters.backBufferFormat = Format::A8R8G8B8;
  FrameworkCallbacks callbacks;
  callbacks.frameRender = [](Device& device, double, float) {
    device.Clear(0, nullptr, ClearFlags::Target, 0xFF3366CCu, 1.0f, 0);
  };
  framework.SetCallbacks(callbacks);
  ASSERT_EQ(framework.CreateDeviceFromSettings(settings, true), Result::Ok);
  Device* device = framework.GetD3D9Device();
  ASSERT_NE(device, nullptr);
  ASSERT_NE(dynamic_cast<gl::GlExecutor*>(&device->Executor()), nullptr);
  ASSERT_EQ(framework.Render3DEnvironment(0.016f), Result::Ok);

  std::shared_ptr<Surface> copy;
  ASSERT_EQ(device->CreateOffscreenPlainSurface(64, 32, Format::A8R8G8B8, Pool::SystemMemory, copy), Result::Ok);
  ASSERT_EQ(device->GetRenderTargetData(*device->GetBackBuffer(), *copy), Result::Ok);
  uint32_t pixel = 0;
  std::memcpy(&pixel, copy->Bytes().data() + 16 * copy->Pitch() + 32 * 4, 4);
  EXPECT_EQ(pixel, 0xFF3366CCu);
  framework.Shutdown();
  EXPECT_TRUE(log.empty()) << log.front();
}

}  // namespace
