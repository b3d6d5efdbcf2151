// The sample oak of tests/engine/Vegetation/SampleTreePicture.h drawn by a forest group through
// the Direct3D 10 drawing side (the sample effect's Direct3D 10 section, the instance records in
// slot 1, the pictures as DDS) on the started renderer's device, the OpenGL executor offscreen,
// against the probes engine_tests' Direct3D 9 picture of the same scene passes. Without an OpenGL
// context the test is skipped, except when CI=true.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Facade/FacadeEngine.h"
#include "engine/dx10/ForestDrawingDX10.h"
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
    params.findFilesCallback = &ListTreeFiles;
    for (const auto& [name, bytes] : picture::SampleFiles()) Files()[name] = bytes;
  }
  // The sample oak's group, drawn by the Direct3D 10 drawing side with the sample effect.
  void Load() {
    group = std::make_unique<CSpeedTreeForest>();
    group->SetEffectPath(CSpeedTreeForest::kForestEffectPath);
    group->LoadWind(CSpeedTreeForest::kDefaultWind);
    group->LoadTrees(picture::kFolder, {});
    ASSERT_EQ(group->BaseTreeCount(), 1);
    const auto* drawing = dynamic_cast<const crv::ForestDrawingDX10*>(group->Drawing());
    ASSERT_NE(drawing, nullptr);
    ASSERT_NE(drawing->effect(), nullptr) << "the sample effect's Direct3D 10 section";
  }
  // The main pass into the swap chain buffer's top left kWidth x kHeight, cleared first.
  void DrawMainPass() {
    d3d10::Device& device = *Renderer().device();
    ASSERT_EQ(device.CreateRenderTargetView(device.SwapChainBuffer(), nullptr, target), d3d9::Result::Ok);
    ASSERT_EQ(device.OMSetRenderTargets(1, &target, nullptr), d3d9::Result::Ok);
    const d3d10::ViewportDesc viewport{0, 0, picture::kWidth, picture::kHeight, 0.0f, 1.0f};
    device.RSSetViewports(1, &viewport);
    device.ClearRenderTargetView(*target, {0x30 / 255.0f, 0x60 / 255.0f, 0xC0 / 255.0f, 1.0f});
    group->Render(CSpeedTreeForest::kDrawAll, CSpeedTreeForest::kMainPass);
  }

  std::unique_ptr<CSpeedTreeForest> group;
  std::shared_ptr<d3d10::RenderTargetView> target;

 private:
  test::OpenGlDX10 m_gl;
};

TEST_F(SampleTreePictureDX10, TheSampleOakDrawsItsGreenCrownAndItsTrunkOverTheClear) {
  ASSERT_NO_FATAL_FAILURE(Load());
  picture::Plant(*group);
  ASSERT_NO_FATAL_FAILURE(DrawMainPass());
  EXPECT_GT(group->Statistics().drawCalls, 0u);
  // The renderer keeps a screen of its smallest display mode; the test draws into its corner.
  picture::ExpectProbes(picture::Picture(Renderer().device()->Core()));
  EXPECT_EQ(LoggedPart(u"Failed to load"), 0u);
  EXPECT_EQ(LoggedPart(u"TGA"), 0u);
}

TEST_F(SampleTreePictureDX10, AnOakBeyondItsLevelsOfDetailDrawsItsBillboard) {
  ASSERT_NO_FATAL_FAILURE(Load());
  picture::PlantAsBillboard(*group);
  ASSERT_NO_FATAL_FAILURE(DrawMainPass());
  EXPECT_EQ(group->Statistics().billboards, 1u);
  EXPECT_EQ(group->Statistics().instances, 0u);
  picture::ExpectBillboardProbes(picture::Picture(Renderer().device()->Core()));
}

}  // namespace
