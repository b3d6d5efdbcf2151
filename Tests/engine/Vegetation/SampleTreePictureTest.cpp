// The sample oak of tests/engine/Vegetation/SampleTreePicture.h drawn by a forest group on the
// Direct3D 9 device (the OpenGL executor offscreen) and probed; engine_dx10_tests draws the same
// scene through the Direct3D 10 drawing side against the same probes. Without an OpenGL context
// the test is skipped, except when CI=true.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/GL/ExecutorChoice.h"
#include "platform/D3D9/GL/GlContext.h"
#include "tests/engine/Vegetation/ForestFixture.h"
#include "tests/engine/Vegetation/SampleTreePicture.h"

namespace {

namespace d3d = platform::d3d9;
namespace picture = test::tree_picture;

class SampleTreePictureDX9 : public test::ForestTest {
 protected:
  void SetUp() override {
    ForestTest::SetUp();
    std::string why;
    if (!d3d::gl::GlContext::CreateOffscreen(why)) {
      const char* ci = std::getenv("CI");
      if (ci != nullptr && std::string(ci) == "true") FAIL() << "CI=true and no offscreen OpenGL context: " << why;
      GTEST_SKIP() << "no offscreen OpenGL context on this machine: " << why;
    }
    for (const auto& [name, bytes] : picture::SampleFiles()) Files()[name] = bytes;
    d3d::AdapterConfiguration configuration = d3d::DefaultAdapterConfiguration();
    configuration.adapter.pixelShaderVersion = 0xFFFF0300u;
    MakeDevice(configuration, d3d::MakeDrawExecutor(d3d::DrawBackEnd::OpenGl, "sample_tree_picture", picture::kWidth,
                                                    picture::kHeight));
  }
  void TearDown() override {
    group.reset();
    ForestTest::TearDown();
  }
  // The main pass into the cleared back buffer.
  void DrawMainPass() {
    ASSERT_EQ(device->BeginScene(), d3d::Result::Ok);
    device->Clear(0, nullptr, d3d::ClearFlags::Target | d3d::ClearFlags::ZBuffer, picture::kClear, 1.0f, 0);
    group->Render(CSpeedTreeForest::kDrawAll, CSpeedTreeForest::kMainPass);
    device->EndScene();
  }

  std::unique_ptr<CSpeedTreeForest> group;
};

TEST_F(SampleTreePictureDX9, TheSampleOakDrawsItsGreenCrownAndItsTrunkOverTheClear) {
  group = MakeRenderer(picture::kFolder);
  ASSERT_EQ(group->BaseTreeCount(), 1);
  ASSERT_NE(test::DrawingDX9(*group), nullptr) << "drawn by the Direct3D 9 back end's side";
  picture::Plant(*group);
  ASSERT_NO_FATAL_FAILURE(DrawMainPass());
  EXPECT_GT(group->Statistics().drawCalls, 0u);
  picture::ExpectProbes(picture::Picture(*device));
  EXPECT_FALSE(Recorded("Failed to load"));
}


TEST_F(SampleTreePictureDX9, AnOakBeyondItsLevelsOfDetailDrawsItsBillboard) {
  group = MakeRenderer(picture::kFolder);
  ASSERT_EQ(group->BaseTreeCount(), 1);
  picture::PlantAsBillboard(*group);
  ASSERT_NO_FATAL_FAILURE(DrawMainPass());
  EXPECT_EQ(group->Statistics().billboards, 1u);
  EXPECT_EQ(group->Statistics().instances, 0u);
  picture::ExpectBillboardProbes(picture::Picture(*device));
}

}  // namespace
