// The sample's effect files drawing a small scene on the OpenGL executor, compared with a golden
// image: a sky dome, a terrain of two texture layers over a height grid and a textured crate, lit
// by the sun and fogged, and a pond whose water mirrors them from a reflection pass into a render
// target, from a fixed camera, 160 x 120. The picture is taken as a screenshot takes it (Present,
// then the front buffer), so it also covers what the frame shows.
//
// The golden image is Tests/Platform/D3D9/Golden/sample_scene.dds (uncompressed A8R8G8B8). Every
// channel of every pixel must lie within kTolerance of it, except at most kOutlierShare of the
// pixels: OpenGL leaves drivers some freedom in filtering and interpolation precision (llvmpipe
// against the hardware drivers of Mesa), and silhouette pixels may be covered differently. On a
// failure the picture drawn and a difference image (each channel's difference times four) are
// written to the test's temporary folder, named in the failure message.
//
// To make the golden image again after a deliberate change of the effects or the layer, run
//     FIELDRUN_UPDATE_GOLDEN=1 build/test/bin/platform_tests --gtest_filter='SampleSceneOnOpenGl.*'
// look at the new picture and commit it; the test then reports itself skipped.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/Platform/D3D9/GlTestDevice.h"
#include "tests/Platform/D3D9/GoldenImage.h"
#include "tests/Platform/D3D9/SampleScene/SampleScene.h"
#include "tests/Platform/D3D9/SampleShaderFiles.h"

namespace {

namespace d3d = platform::d3d9;
namespace fs = std::filesystem;

constexpr int kTolerance = 8;             // per channel, of 255
constexpr double kOutlierShare = 0.005;   // of the pixels, that may differ by more
const fs::path kGolden = fs::path(FIELDRUN_GOLDEN_FOLDER) / "sample_scene.dds";

class SampleSceneOnOpenGl : public tests::d3d9::GlDeviceTest {
 protected:
  SampleSceneOnOpenGl() {
    width = 160;
    height = 120;
  }
  void TearDown() override {
    scene.reset();  // before its device
    GlDeviceTest::TearDown();
  }

  // The scene as a screenshot sees it: drawn, presented, and read from the front buffer.
  std::shared_ptr<d3d::Surface> Screenshot() {
    scene = std::make_unique<tests::d3d9::SampleScene>(*device, width, height);
    scene->Draw();
    EXPECT_EQ(device->Present(), d3d::Result::Ok);
    for (const std::string& error : scene->Errors()) ADD_FAILURE() << error;
    std::shared_ptr<d3d::Surface> shot;
    EXPECT_EQ(device->CreateOffscreenPlainSurface(width, height, d3d::Format::A8R8G8B8, d3d::Pool::SystemMemory, shot),
              d3d::Result::Ok);
    if (shot) {
      EXPECT_EQ(device->GetFrontBufferData(*shot), d3d::Result::Ok);
    }
    return shot;
  }

  std::unique_ptr<tests::d3d9::SampleScene> scene;
};

TEST_F(SampleSceneOnOpenGl, TheSceneMatchesItsGoldenImage) {
  const std::shared_ptr<d3d::Surface> shot = Screenshot();
  ASSERT_TRUE(shot);
  for (const std::string& record : log) ADD_FAILURE() << record;
  if (tests::d3d9::CompareWithGolden(*device, *shot, kGolden, kTolerance, kOutlierShare, "fieldrun_sample_scene") ==
      tests::d3d9::GoldenOutcome::Updated) {
    GTEST_SKIP() << "FIELDRUN_UPDATE_GOLDEN is set: the golden image was written to " << kGolden.string()
                 << "; look at it and commit it";
  }
}

}  // namespace
