// The program's executor choice serves the Direct3D 10 shape: the sample framework's Direct3D 10
// device, made without an executor, draws through the installed OpenGL source at its back
// buffer's size, and what a frame clears to is what the swap chain presented.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/D3D10/SampleFramework10.h"
#include "platform/D3D9/D3D9Direct3D.h"
#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/GL/ExecutorChoice.h"
#include "platform/D3D9/GL/GlContext.h"
#include "platform/D3D9/GL/GlExecutor.h"

namespace {

namespace d3d9 = platform::d3d9;
namespace d3d10 = platform::d3d10;

// Installs a log sink and an executor source, lets the sample framework create its own device,
// renders one frame and reads the front buffer back. The source records the size of each request,
// which shows that the device asked once and with its back buffer's size. The source must be
// installed before the device is created, and both hooks are put back at the end.
TEST(D3D10FrameworkPictureTest, TheFrameworksDeviceDrawsThroughTheInstalledOpenGlSource) {
  std::string why;
  if (!d3d9::gl::GlContext::CreateOffscreen(why)) {
    const char* ci = std::getenv("CI");
    // On CI a missing context fails the test, so that it can't drop out unnoticed; elsewhere it is
    // only skipped.
    if (ci != nullptr && std::string(ci) == "true") FAIL() << "CI=true and no offscreen OpenGL context: " << why;
    GTEST_SKIP() << "no offscreen OpenGL context on this machine: " << why;
  }
  std::vector<std::string> log;
  const d3d9::LogSink previous = d3d9::SetLogSink([&log](std::string_view record) { log.emplace_back(record); });
  std::vector<std::pair<uint32_t, uint32_t>> asked;
  d3d9::SetDrawExecutorSource([&asked](const d3d9::PresentParameters& p) {
    asked.emplace_back(p.backBufferWidth, p.backBufferHeight);
    return d3d9::MakeDrawExecutor(d3d9::DrawBackEnd::OpenGl, "test", p.backBufferWidth, p.backBufferHeight);
  });
  {
    // The inner scope ends the framework's life while the source and the sink are still installed.
    d3d10::SampleFramework10 framework;
    ASSERT_EQ(framework.Init(false, false, true), d3d9::Result::Ok);
    ASSERT_EQ(framework.CreateWindow(u"test", 64, 32, 0), d3d9::Result::Ok);
    d3d10::DeviceSettings settings;
    settings.sd.bufferDesc = {64, 32, {0, 0}, d3d10::DxgiFormat::R8G8B8A8_Unorm, 0, 0};
    d3d10::FrameworkCallbacks callbacks;
    callbacks.frameRender = [&framework](d3d10::Device& device, double, float) {
      device.ClearRenderTargetView(*framework.GetD3D10RenderTargetView(), {0.2f, 0.4f, 0.8f, 1.0f});
    };
    framework.SetCallbacks(callbacks);
    ASSERT_EQ(framework.CreateDeviceFromSettings(settings, true, false), d3d9::Result::Ok);
    d3d10::Device* device = framework.GetD3D10Device();
    // The cast gives null for another kind of executor, so this proves that the installed source's
    // choice reached the device.
    ASSERT_NE(dynamic_cast<d3d9::gl::GlExecutor*>(&device->Core().Executor()), nullptr);
    EXPECT_EQ(asked, (std::vector<std::pair<uint32_t, uint32_t>>{{64, 32}}));
    ASSERT_EQ(framework.Render3DEnvironment(0.016f), d3d9::Result::Ok);
    EXPECT_EQ(framework.GetDXGISwapChain()->PresentCount(), 1u);

    std::shared_ptr<d3d9::Surface> shown;
    ASSERT_EQ(device->Core().CreateOffscreenPlainSurface(64, 32, d3d9::Format::A8R8G8B8, d3d9::Pool::SystemMemory, shown),
              d3d9::Result::Ok);
    ASSERT_EQ(device->Core().GetFrontBufferData(*shown), d3d9::Result::Ok);
    uint32_t pixel = 0;
    // The middle pixel: row 16 by the surface's pitch, then column 32 at 4 bytes a pixel.
    std::memcpy(&pixel, shown->Bytes().data() + 16 * shown->Pitch() + 32 * 4, 4);
    // 0.2, 0.4 and 0.8 times 255 are 51, 102 and 204, which is 0x33, 0x66 and 0xCC.
    EXPECT_EQ(pixel, 0xFF3366CCu) << std::hex << pixel;
    framework.Shutdown();
  }
  // Both lambdas refer to locals of this test, so they are taken out before those locals go.
  d3d9::SetDrawExecutorSource(nullptr);
  d3d9::SetLogSink(previous);
  // The message is built only on failure, so front() isn't called on an empty log.
  EXPECT_TRUE(log.empty()) << log.front();
}

}  // namespace
