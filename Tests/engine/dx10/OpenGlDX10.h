#pragma once
// The Direct3D 10 renderer's picture tests: the program's executor choice (OpenGL offscreen, from
// the sample's folder, so that its effects are found) installed for a test and taken back, and
// the presented picture's pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/dx10/RendererDX9.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9Resources.h"
#include "platform/D3D9/GL/ExecutorChoice.h"
#include "platform/D3D9/GL/GlContext.h"

namespace test {

class OpenGlDX10 {
 public:
  ~OpenGlDX10() { Restore(); }
  // False (the test skips, or fails under CI) without an offscreen OpenGL context.
  static bool Available() {
    std::string why;
    if (platform::d3d9::gl::GlContext::CreateOffscreen(why)) return true;
    const char* ci = std::getenv("CI");
    if (ci != nullptr && std::string(ci) == "true") ADD_FAILURE() << "CI=true and no offscreen OpenGL context: " << why;
    return false;
  }
  void Install() {
    m_folder = std::filesystem::current_path();
    std::error_code error;
    std::filesystem::current_path(std::filesystem::path(FIELDRUN_SAMPLE_DATA).parent_path(), error);
    ASSERT_FALSE(error) << error.message();
    m_previous = platform::d3d9::SetDrawExecutorSource([](const platform::d3d9::PresentParameters& present) {
      return platform::d3d9::MakeDrawExecutor(platform::d3d9::DrawBackEnd::OpenGl, "renderer_dx10_test",
                                              present.backBufferWidth, present.backBufferHeight);
    });
    m_installed = true;
  }
  void Restore() {
    if (!m_installed) return;
    platform::d3d9::SetDrawExecutorSource(m_previous);
    std::error_code error;
    std::filesystem::current_path(m_folder, error);
    m_installed = false;
  }
  // The presented picture, A8R8G8B8 rows without padding (empty when it cannot be read).
  static std::vector<uint32_t> PresentedPicture(crv::RendererDX9& renderer, uint32_t width, uint32_t height) {
    std::shared_ptr<platform::d3d9::Surface> shown;
    EXPECT_EQ(renderer.device()->Core().CreateOffscreenPlainSurface(width, height, platform::d3d9::Format::A8R8G8B8,
                                                                    platform::d3d9::Pool::SystemMemory, shown),
              platform::d3d9::Result::Ok);
    if (!shown) return {};
    EXPECT_EQ(renderer.device()->Core().GetFrontBufferData(*shown), platform::d3d9::Result::Ok);
    std::vector<uint32_t> picture(static_cast<size_t>(width) * height);
    for (uint32_t y = 0; y < height; ++y) {
      std::memcpy(picture.data() + static_cast<size_t>(y) * width, shown->Bytes().data() + y * shown->Pitch(),
                  static_cast<size_t>(width) * 4);
    }
    return picture;
  }
  // The presented picture's pixel at (x, y), A8R8G8B8.
  static uint32_t PresentedPixel(crv::RendererDX9& renderer, uint32_t width, uint32_t height, uint32_t x, uint32_t y) {
    const std::vector<uint32_t> picture = PresentedPicture(renderer, width, height);
    return picture.empty() ? 0 : picture[static_cast<size_t>(y) * width + x];
  }

 private:
  std::filesystem::path m_folder;
  platform::d3d9::DrawExecutorSource m_previous;
  bool m_installed = false;
};

}  // namespace test
