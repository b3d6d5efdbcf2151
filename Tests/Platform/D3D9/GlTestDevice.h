#pragma once
// A device drawing through the OpenGL executor on an offscreen context (Mesa's llvmpipe in CI),
// 64 x 64 A8R8G8B8 with a depth buffer (a derived fixture may set another size in its
// constructor), the layer's log collected, and helpers that draw screen-space quads and read
// pixels back. Tests skip, saying why, only when no OpenGL context can be made, and fail instead
// when CI=true: a machine that cannot draw must not pass for one that can.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/D3D9/D3D9Direct3D.h"
#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/D3D9States.h"
#include "platform/D3D9/FvfDeclaration.h"
#include "platform/D3D9/GL/GlContext.h"
#include "platform/D3D9/GL/GlExecutor.h"

namespace tests::d3d9 {

// A pre-transformed vertex with a colour and one texture coordinate pair.
struct ScreenVertex {
  float x, y, z, rhw;
  uint32_t color;
  float u, v;
};
constexpr uint32_t kScreenFvf = platform::d3d9::Fvf::XyzRhw | platform::d3d9::Fvf::Diffuse | 0x100;

// Whether the tests run in CI (the environment's CI is "true").
inline bool InCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string(ci) == "true";
}

class GlDeviceTest : public testing::Test {
 protected:
  static constexpr uint32_t kSize = 64;

  void SetUp() override {
    m_previousSink = platform::d3d9::SetLogSink([this](std::string_view record) { log.emplace_back(record); });
    std::string why;
    auto context = platform::d3d9::gl::GlContext::CreateOffscreen(why);
    if (!context) {
      if (InCi()) FAIL() << "CI=true and no offscreen OpenGL context: " << why;
      GTEST_SKIP() << "no offscreen OpenGL context on this machine: " << why;
    }
    auto executor = platform::d3d9::gl::GlExecutor::Create(std::move(context));
    ASSERT_TRUE(executor);
    gl = executor.get();
    platform::d3d9::Direct3D9 d3d(platform::d3d9::DefaultAdapterConfiguration());
    platform::d3d9::PresentParameters parameters;
    parameters.backBufferWidth = width;
    parameters.backBufferHeight = height;
    parameters.backBufferFormat = platform::d3d9::Format::A8R8G8B8;
    ASSERT_EQ(d3d.CreateDevice(0, 0, parameters, device, std::move(executor)), platform::d3d9::Result::Ok);
    device->SetRenderState(platform::d3d9::RenderState::Lighting, 0);
  }
  void TearDown() override {
    device.reset();
    platform::d3d9::SetLogSink(m_previousSink);
  }

  // A rectangle of the target in pixels, with one colour and texture coordinates 0..1.
  void DrawQuad(float left, float top, float right, float bottom, uint32_t color, float z = 0.5f) {
    const ScreenVertex quad[4] = {{left, top, z, 1, color, 0, 0},
                                  {right, top, z, 1, color, 1, 0},
                                  {left, bottom, z, 1, color, 0, 1},
                                  {right, bottom, z, 1, color, 1, 1}};
    ASSERT_EQ(device->SetFVF(kScreenFvf), platform::d3d9::Result::Ok);
    ASSERT_EQ(device->DrawPrimitiveUP(platform::d3d9::PrimitiveType::TriangleStrip, 2, quad, sizeof(ScreenVertex)),
              platform::d3d9::Result::Ok);
  }

  // The pixels of a render target (0xAARRGGBB, rows top first).
  std::vector<uint32_t> ReadTarget(const platform::d3d9::Surface& target) {
    const platform::d3d9::SurfaceDesc desc = target.GetDesc();
    std::shared_ptr<platform::d3d9::Surface> copy;
    EXPECT_EQ(device->CreateOffscreenPlainSurface(desc.width, desc.height, desc.format,
                                                  platform::d3d9::Pool::SystemMemory, copy),
              platform::d3d9::Result::Ok);
    if (!copy) return {};
    EXPECT_EQ(device->GetRenderTargetData(target, *copy), platform::d3d9::Result::Ok);
    std::vector<uint32_t> pixels(static_cast<size_t>(desc.width) * desc.height);
    for (uint32_t y = 0; y < desc.height; ++y) {
      std::memcpy(pixels.data() + static_cast<size_t>(y) * desc.width, copy->Bytes().data() + static_cast<size_t>(y) * copy->Pitch(),
                  static_cast<size_t>(desc.width) * 4);
    }
    return pixels;
  }
  std::vector<uint32_t> ReadBackBuffer() { return ReadTarget(*device->GetBackBuffer()); }
  static uint32_t At(const std::vector<uint32_t>& pixels, uint32_t x, uint32_t y, uint32_t width = kSize) {
    return pixels.at(static_cast<size_t>(y) * width + x);
  }

  uint32_t width = kSize, height = kSize;  // the back buffer's
  std::unique_ptr<platform::d3d9::Device> device;
  platform::d3d9::gl::GlExecutor* gl = nullptr;
  std::vector<std::string> log;

 private:
  platform::d3d9::LogSink m_previousSink;
};

// Whether two 0xAARRGGBB colours differ by at most `tolerance` in every channel.
inline bool Near(uint32_t a, uint32_t b, int tolerance = 1) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
    if (ca - cb > tolerance || cb - ca > tolerance) return false;
  }
  return true;
}

}  // namespace tests::d3d9
