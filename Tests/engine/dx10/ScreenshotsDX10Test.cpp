// The Direct3D 10 renderer's screenshots: the next free "screen%05d" name of the format (never
// one taken, nothing written when all of screen00000 .. screen99999 are), the back buffer saved
// as BMP, JPEG or DDS, a multisampled one through a resolve; and the two operations this build
// does not have, which only log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/D3D9/ImageCodec.h"
#include "platform/System/Files.h"
#include "tests/engine/dx10/RendererDX10Fixture.h"

namespace {

namespace d3d = platform::d3d9;

class ScreenshotsDX10 : public test::RendererDX10Test {
 protected:
  void StartAndDraw() {
    ASSERT_TRUE(Start());
    Renderer().setScreenshotFolder(Home());
    Renderer().frame();
  }
  void Touch(const std::string& name) {
    std::FILE* file = std::fopen(InHome(name).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputc('x', file);
    std::fclose(file);
  }
  std::string Bytes(const std::string& name) { return platform::ReadWholeFile(InHome(name)).value_or(""); }
  // The saved DDS's size, or 0 x 0 when it is none.
  std::pair<uint32_t, uint32_t> DdsSize(const std::string& name) {
    const std::string dds = Bytes(name);
    const auto image = d3d::ReadDds({reinterpret_cast<const uint8_t*>(dds.data()), dds.size()});
    return image ? std::pair{image->width, image->height} : std::pair{0u, 0u};
  }
};

TEST_F(ScreenshotsDX10, TheNextFreeNameOfEachFormatIsWrittenAndNoneTakenIsReplaced) {
  StartAndDraw();
  Touch("screen00000.bmp");
  Touch("screen00001.bmp");
  EXPECT_EQ(Renderer().saveScreen(nullptr, 0), 1);
  EXPECT_TRUE(Bytes("screen00002.bmp").starts_with("BM"));
  EXPECT_EQ(Bytes("screen00000.bmp"), "x");
  EXPECT_EQ(Bytes("screen00001.bmp"), "x");

  EXPECT_EQ(Renderer().saveScreen(nullptr, 1), 1);
  const std::string jpeg = Bytes("screen00000.jpg");
  ASSERT_GE(jpeg.size(), 2u);
  EXPECT_EQ(static_cast<uint8_t>(jpeg[0]), 0xFF);
  EXPECT_EQ(static_cast<uint8_t>(jpeg[1]), 0xD8);

  EXPECT_EQ(Renderer().saveScreen(nullptr, 2), 1);
  EXPECT_EQ(DdsSize("screen00000.dds"), (std::pair{800u, 600u}));

  EXPECT_EQ(Renderer().saveScreen(nullptr, 3), 0);
  EXPECT_TRUE(Logged(u"RendererDX9::saveScreen: no screenshot format 3"));
}

TEST_F(ScreenshotsDX10, WhenEveryNameIsTakenNothingIsWritten) {
  StartAndDraw();
  for (int i = 0; i < 100000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "screen%05d.dds", i);
    Touch(name);
  }
  EXPECT_EQ(Renderer().saveScreen(nullptr, 2), 0);
  EXPECT_TRUE(Logged(u"RendererDX9::saveScreen: every screenshot name up to screen99999 is taken, nothing written"));
  EXPECT_EQ(Bytes("screen99999.dds"), "x");
  EXPECT_EQ(Bytes("screen00999.dds"), "x");
}

TEST_F(ScreenshotsDX10, AGivenNameStaysInsideTheFolder) {
  StartAndDraw();
  EXPECT_EQ(Renderer().saveScreen(u"shot.dds", 2), 1);
  EXPECT_EQ(DdsSize("shot.dds"), (std::pair{800u, 600u}));
  EXPECT_EQ(Renderer().saveScreen(u"../outside.dds", 2), 0);
  EXPECT_TRUE(Logged(u"RendererDX9::saveScreen: refused the file name ../outside.dds"));
}

TEST_F(ScreenshotsDX10, AMultisampledBackBufferIsSavedThroughAResolve) {
  adapter.multisampleTypes = {{d3d::MultisampleType::Samples4, 2}};
  params.multisampling = 4;
  StartAndDraw();
  ASSERT_GT(Renderer().framework().GetBackBufferSurfaceDesc().sampleDesc.count, 1u);
  EXPECT_EQ(Renderer().saveScreen(nullptr, 2), 1);
  EXPECT_EQ(DdsSize("screen00000.dds"), (std::pair{800u, 600u}));
}

TEST_F(ScreenshotsDX10, TheOperationsThisBuildLacksOnlyLog) {
  ASSERT_TRUE(Start());
  EXPECT_FALSE(Renderer().copyRect(nullptr, u"a.dds", nullptr, nullptr));
  EXPECT_TRUE(Logged(u"RendererDX9::copyRect"));
  const crvVec3 points[2] = {};
  const uint32_t colours[2] = {};
  EXPECT_EQ(Renderer().renderBuffer(points, colours, 0, 2), 0);
  EXPECT_TRUE(Logged(u"RendererDX9::renderBuffer FVF"));

  // A top-down snapshot: nothing without a request, one record for a request, which is dropped.
  log.Clear();
  Renderer().renderSceneUpSnapshot(nullptr);
  EXPECT_TRUE(log.Lines().empty());
  crv::UpSnapshotRequest request;
  request.fileName = u"top.bmp";
  request.side = 512;
  Renderer().requestUpSnapshot(request);
  Renderer().renderSceneUpSnapshot(nullptr);
  Renderer().renderSceneUpSnapshot(nullptr);
  EXPECT_EQ(std::count(log.Lines().begin(), log.Lines().end(), u"UPSHOT not impemented"), 1);
  EXPECT_EQ(Renderer().upSnapshot().requested, 0);

  // The material map: one record at every call.
  log.Clear();
  Renderer().renderSceneMaterialMap(nullptr);
  Renderer().renderSceneMaterialMap(nullptr);
  EXPECT_EQ(std::count(log.Lines().begin(), log.Lines().end(), u"SceneMaterialMap not impemented"), 2);
}

}  // namespace
