// The sample oak of tests/engine/Vegetation/SampleTreePicture.h drawn by a forest group through
// the Direct3D 10 drawing side (the sample effect's Direct3D 10 section, the instance records in
// slot 1, the pictures as DDS) on the started renderer's device, the OpenGL executor offscreen,
// against the probes engine_tests' Direct3D 9 picture of the same scene passes. Without an OpenGL
// context the test is skipped, except when CI=true.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/Facade/FacadeEngine.h"
#include "engine/dx10/ForestDrawingDX10.h"
#include "platform/D3D9/D3D9Resources.h"
#include "tests/engine/Vegetation/SampleTreePicture.h"
#include "tests/engine/dx10/OpenGlDX10.h"
#include "tests/engine/dx10/ResourcesDX10Fixture.h"

namespace {

namespace d3d9 = platform::d3d9;
namespace d3d10 = platform::d3d10;
namespace picture = test::tree_picture;

class SampleTreePictureDX10 : public test::ResourcesDX10Test {
 protected:
  void SetUp() override {
    if (!test::OpenGlDX10::Available()) GTEST_SKIP() << "no offscreen OpenGL context on this machine";
    ResourcesDX10Test::SetUp();
    crv::facade::EnginePointer() = engine.get();
  }
  void TearDown() override {
    group.reset();
    target.reset();
    crv::facade::EnginePointer() = nullptr;
    ResourcesDX10Test::TearDown();
    m_gl.Restore();
  }
  void BeforeStart() override {
    m_gl.Install();
    params.width = picture::kWidth;
    params.height = picture::kHeight;
    params.findFilesCallback = &ListTrees;
    for (const auto& [name, bytes] : picture::SampleFiles()) Files()[name] = bytes;
  }
  // The top left kWidth x kHeight pixels of the swap chain buffer (the renderer keeps a screen of
  // its smallest display mode; the test draws into that corner) as A8R8G8B8, rows top first.
  std::vector<uint32_t> Picture() {
    d3d9::DeviceCore& core = Renderer().device()->Core();
    const std::shared_ptr<d3d9::Surface> back = core.GetBackBuffer();
    if (!back) return {};
    const d3d9::SurfaceDesc desc = back->GetDesc();
    std::shared_ptr<d3d9::Surface> copy;
    if (desc.width < picture::kWidth || desc.height < picture::kHeight ||
        core.CreateOffscreenPlainSurface(desc.width, desc.height, desc.format, d3d9::Pool::SystemMemory, copy) !=
            d3d9::Result::Ok ||
        core.GetRenderTargetData(*back, *copy) != d3d9::Result::Ok) {
      return {};
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(picture::kWidth) * picture::kHeight);
    for (uint32_t y = 0; y < picture::kHeight; ++y) {
      std::memcpy(pixels.data() + static_cast<size_t>(y) * picture::kWidth, copy->Bytes().data() + y * copy->Pitch(),
                  picture::kWidth * 4);
    }
    if (desc.format == d3d9::Format::A8B8G8R8) {
      for (uint32_t& p : pixels) p = (p & 0xFF00FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16;
    }
    return pixels;
  }

  std::unique_ptr<CSpeedTreeForest> group;
  std::shared_ptr<d3d10::RenderTargetView> target;

 private:
  static void ListTrees(const char16_t* path, const char16_t*, std::vector<std::u16string>& list, bool) {
    const std::u16string folder = std::u16string(path) + u"/";
    for (const auto& [name, bytes] : Files()) {
      if (name.rfind(folder, 0) == 0 && name.size() > 4 && name.compare(name.size() - 4, 4, u".spt") == 0) {
        list.push_back(name);
      }
    }
  }
  test::OpenGlDX10 m_gl;
};

TEST_F(SampleTreePictureDX10, TheSampleOakDrawsItsGreenCrownAndItsTrunkOverTheClear) {
  group = std::make_unique<CSpeedTreeForest>();
  group->SetEffectPath(CSpeedTreeForest::kForestEffectPath);
  group->LoadWind(CSpeedTreeForest::kDefaultWind);
  group->LoadTrees(picture::kFolder, {});
  ASSERT_EQ(group->BaseTreeCount(), 1);
  const auto* drawing = dynamic_cast<const crv::ForestDrawingDX10*>(group->Drawing());
  ASSERT_NE(drawing, nullptr);
  ASSERT_NE(drawing->effect(), nullptr) << "the sample effect's Direct3D 10 section";
  picture::Plant(*group);

  d3d10::Device& device = *Renderer().device();
  ASSERT_EQ(device.CreateRenderTargetView(device.SwapChainBuffer(), nullptr, target), d3d9::Result::Ok);
  ASSERT_EQ(device.OMSetRenderTargets(1, &target, nullptr), d3d9::Result::Ok);
  const d3d10::ViewportDesc viewport{0, 0, picture::kWidth, picture::kHeight, 0.0f, 1.0f};
  device.RSSetViewports(1, &viewport);
  const float clear[4] = {0x30 / 255.0f, 0x60 / 255.0f, 0xC0 / 255.0f, 1.0f};
  device.ClearRenderTargetView(*target, {clear[0], clear[1], clear[2], clear[3]});
  group->Render(CSpeedTreeForest::kDrawAll, CSpeedTreeForest::kMainPass);
  EXPECT_GT(group->Statistics().drawCalls, 0u);
  picture::ExpectProbes(Picture());
  EXPECT_EQ(LoggedPart(u"Failed to load"), 0u);
  EXPECT_EQ(LoggedPart(u"TGA"), 0u);
}

}  // namespace
