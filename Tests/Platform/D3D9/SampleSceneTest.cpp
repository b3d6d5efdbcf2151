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
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/D3D9/D3DXTexture.h"
#include "platform/D3D9/ImageCodec.h"
#include "tests/Platform/D3D9/GlTestDevice.h"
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
  if (const char* update = std::getenv("FIELDRUN_UPDATE_GOLDEN"); update && *update && std::string(update) != "0") {
    ASSERT_EQ(d3d::SaveSurfaceToFile(kGolden.string(), d3d::ImageFileFormat::Dds, *shot, nullptr), d3d::Result::Ok);
    GTEST_SKIP() << "FIELDRUN_UPDATE_GOLDEN is set: the golden image was written to " << kGolden.string()
                 << "; look at it and commit it";
  }
  const std::optional<std::string> goldenBytes = tests::d3d9::ReadText(kGolden);
  ASSERT_TRUE(goldenBytes.has_value()) << "no golden image at " << kGolden.string()
                                       << " (FIELDRUN_UPDATE_GOLDEN=1 makes it)";
  const std::optional<d3d::Image> golden =
      d3d::ReadDds(std::span(reinterpret_cast<const uint8_t*>(goldenBytes->data()), goldenBytes->size()));
  ASSERT_TRUE(golden.has_value());
  ASSERT_EQ(golden->format, d3d::Format::A8R8G8B8);
  ASSERT_EQ(golden->width, width);
  ASSERT_EQ(golden->height, height);

  // Channel by channel, and a difference image of the same size.
  std::shared_ptr<d3d::Surface> difference;
  ASSERT_EQ(device->CreateOffscreenPlainSurface(width, height, d3d::Format::A8R8G8B8, d3d::Pool::SystemMemory, difference),
            d3d::Result::Ok);
  size_t outliers = 0;
  int largest = 0;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      uint32_t drawn = 0, expected = 0;
      std::memcpy(&drawn, shot->Bytes().data() + y * shot->Pitch() + x * 4, 4);
      std::memcpy(&expected, golden->At(0, 0).data() + (static_cast<size_t>(y) * width + x) * 4, 4);
      uint32_t shown = 0xFF000000u;
      int most = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        const int delta = std::abs(static_cast<int>((drawn >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF));
        most = std::max(most, delta);
        if (shift < 24) shown |= static_cast<uint32_t>(std::min(delta * 4, 255)) << shift;
      }
      std::memcpy(difference->MutableBytes().data() + y * difference->Pitch() + x * 4, &shown, 4);
      largest = std::max(largest, most);
      if (most > kTolerance) ++outliers;
    }
  }
  const auto allowed = static_cast<size_t>(kOutlierShare * width * height);
  if (outliers <= allowed) return;
  const fs::path folder = fs::path(testing::TempDir()) / "fieldrun_sample_scene";
  std::error_code error;
  fs::create_directories(folder, error);
  const fs::path drawnFile = folder / "drawn.dds", differenceFile = folder / "difference.dds";
  d3d::SaveSurfaceToFile(drawnFile.string(), d3d::ImageFileFormat::Dds, *shot, nullptr);
  d3d::SaveSurfaceToFile(differenceFile.string(), d3d::ImageFileFormat::Dds, *difference, nullptr);
  ADD_FAILURE() << outliers << " pixels differ from " << kGolden.string() << " by more than " << kTolerance
                << " in a channel (at most " << allowed << " may; the largest difference is " << largest
                << "); the picture drawn is " << drawnFile.string() << ", the difference " << differenceFile.string();
}

}  // namespace
