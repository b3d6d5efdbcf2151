// The sample field's decorations drawn by the engine back end on the OpenGL executor from the
// scenario's start camera: its file built by the decorations command, the sample's house and the
// oak and pine of the sample's trees appear where the file puts them, and the field beside them
// is drawn as it was before.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/Engine/EngineResourceFiles.h"
#include "dsp/Display/CrvInterfaceGraphic.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Units/DecorationsBuilder.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Vegetation/CSpeedTreeForest.h"
#include "engine/Vegetation/ForestSettings.h"
#include "engine/Vegetation/crvSpeedTreeForest.h"
#include "logic/Combat/CreateDecorations.h"
#include "tests/engine/dx9/ProgramFrameFixture.h"
#include "zorez/Resource/kvResourceManager.h"

namespace {

namespace fs = std::filesystem;

class DecorationsPicture : public test::ProgramFrameTest {
 protected:
  DecorationsPicture() : ProgramFrameTest(platform::d3d9::DrawBackEnd::OpenGl) {}
  void SetUp() override {
    ProgramFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    graphics.SetInstance(&graphics);
    dispatcher.AttachGraphics();
    dsp::cmd::SetDecorationsBuilder(&dsp::DisplayDecorationsBuilder::Instance());
    dsp::SceneDescription scene;
    scene.m_szSceneFile = u"data/scenes/sample_field.lua";
    ASSERT_TRUE(graphics.LoadScene(&scene));
    // The scenario's start camera (its "camera set" line).
    PlaceCamera({32.0f, 24.0f, 5.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.8292f, 0.559f}, {0.0f, -0.559f, 0.8292f});
  }
  // The engine reads through the resource manager as the program's does: the decorations file
  // names its trees in lower case, which the folder provider finds on disk.
  void Configure(crvEngineInitParams& params) override {
    ASSERT_TRUE(resources.CreateProviders());
    ASSERT_TRUE(resources.AddMount(u"data", u"file", kv::kvString::FromUtf8(FIELDRUN_SAMPLE_DATA)));
    resources.SetInstance(&resources);
    params.getFileCallback = &ReadResourceFile;
    params.findFilesCallback = &ListResourceFiles;
  }
  void TearDown() override {
    dispatcher.DestroyEntities();
    dsp::cmd::SetDecorationsBuilder(nullptr);
    if (!IsSkipped()) graphics.CleanUpScene();
    graphics.SetInstance(nullptr);
    ProgramFrameTest::TearDown();
    resources.SetInstance(nullptr);
  }
  // Where a point of the world is drawn.
  crvVec3 Screen(float x, float y, float z) {
    crvVec3 out;
    graphics.GetScreenPosition(&out, x, y, z);
    return out;
  }
  float Ground(float x, float z) { return graphics.GetHeight(x, z); }
  // The pixel at a screen point (0 outside the frame).
  static uint32_t At(const std::vector<uint32_t>& frame, const crvVec3& screen) {
    if (!(screen.x >= 0.0f && screen.y >= 0.0f)) return 0;
    const auto x = static_cast<uint32_t>(screen.x);
    const auto y = static_cast<uint32_t>(screen.y);
    if (x >= kWidth || y >= kHeight || frame.size() != static_cast<size_t>(kWidth) * kHeight) return 0;
    return frame[static_cast<size_t>(y) * kWidth + x];
  }

  kv::kvResourceManager resources;
  struct Graphics : dsp::CrvInterfaceGraphic {
    Graphics() { m_SpeedTreeForest = new crv::crvSpeedTreeForest(); }
  };
  Graphics graphics;
  dsp::CmdDispatcher dispatcher;
};

// The decorations file of the sample, built by the command.
std::vector<uint8_t> SampleDecorations() {
  std::ifstream in(fs::path(FIELDRUN_SAMPLE_DATA).parent_path().parent_path() / "game" / "maps" / "sample_field.deco",
                   std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(DecorationsPicture, TheHouseAndTheTwoTreesAppearWhereTheFilePutsThemAndTheFieldBesideStays) {
  const std::vector<uint8_t> bytes = SampleDecorations();
  dsp::cmd::CreateDecorations command;
  ASSERT_TRUE(command.m_data.Read(bytes.data(), bytes.size()));
  ASSERT_EQ(command.m_data.records.size(), 3u);
  const std::vector<uint32_t> before = Frames(3);

  EXPECT_TRUE(command.Process(&dispatcher));
  ASSERT_NE(graphics.GetForest(), nullptr);
  EXPECT_EQ(graphics.GetForest()->treeCount(), 2u);
  const std::vector<uint32_t> after = Frames(3);
  const std::string shot = SaveShot("sample_decorations");

  // Where each tree stands, and the house's wall half way up.
  const struct {
    const char* what;
    float x, z;
    float up;
  } things[] = {{"the oak", 41.0f, 57.0f, 0.0f}, {"the pine", 55.0f, 51.0f, 0.0f}, {"the house", 48.0f, 50.0f, 1.5f}};
  for (const auto& thing : things) {
    SCOPED_TRACE(thing.what);
    const crvVec3 at = Screen(thing.x, Ground(thing.x, thing.z) + thing.up, thing.z);
    EXPECT_NE(At(after, at), At(before, at)) << "nothing drawn there; the frame: " << shot;
  }
  // The house in its own texture's colours (a light brown), not the red box of a missing model.
  const crvVec3 wall = Screen(48.0f, Ground(48.0f, 50.0f) + 1.5f, 50.0f);
  const uint32_t pixel = At(after, wall);
  EXPECT_LT((pixel >> 16) & 0xFF, 2 * ((pixel >> 8) & 0xFF) + 20) << std::hex << pixel << ": the box's red";
  // The field between and beyond them, clear of their shadows' reach.
  for (const crvVec3& field : {crvVec3{32.0f, 0.0f, 40.0f}, crvVec3{48.0f, 0.0f, 75.0f}}) {
    const crvVec3 at = Screen(field.x, Ground(field.x, field.z), field.z);
    EXPECT_EQ(At(after, at), At(before, at)) << "the field changed at " << at.x << ", " << at.y << "; " << shot;
  }
}

// Half way up each tree its trunk or crown is drawn, not only its shadow on the ground: the
// forest's node once took part in the sun's pass alone. The wind (strength 0.2 along x) bends the
// thin trunks a few pixels off the axis, so a short row about the axis point is probed. Drawn one
// draw per tree and with hardware instancing (the default), where the effect places each tree by
// the record of the instance stream: the sample's two trees are of two models, so every instanced
// draw makes one instance, which reads its record as well.
TEST_F(DecorationsPicture, TheTreesStandUprightDrawnOneByOneAndInstanced) {
  const std::vector<uint8_t> bytes = SampleDecorations();
  for (const bool instancing : {false, true}) {
    SCOPED_TRACE(instancing ? "instanced" : "one draw per tree");
    dispatcher.DestroyEntities();
    graphics.CleanUpScene();
    dsp::SceneDescription scene;
    scene.m_szSceneFile = u"data/scenes/sample_field.lua";
    ASSERT_TRUE(graphics.LoadScene(&scene));
    PlaceCamera({32.0f, 24.0f, 5.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.8292f, 0.559f}, {0.0f, -0.559f, 0.8292f});
    dsp::cmd::CreateDecorations command;
    ASSERT_TRUE(command.m_data.Read(bytes.data(), bytes.size()));
    const std::vector<uint32_t> before = Frames(3);
    crv::TheForestSettings().instancing = instancing;  // read when the forest builds its renderer
    EXPECT_TRUE(command.Process(&dispatcher));
    const std::vector<uint32_t> after = Frames(3);
    crv::TheForestSettings().instancing = true;
    ASSERT_NE(graphics.GetForest(), nullptr);
    size_t renderers = 0;
    graphics.GetForest()->forEachRenderer([&](CSpeedTreeForest& renderer) {
      EXPECT_EQ(renderer.Instancing(), instancing);
      ++renderers;
    });
    EXPECT_GT(renderers, 0u);
    for (const crvVec3& tree : {crvVec3{41.0f, 0.0f, 57.0f}, crvVec3{55.0f, 0.0f, 51.0f}}) {
      const crvVec3 at = Screen(tree.x, Ground(tree.x, tree.z) + 4.0f, tree.z);
      int changed = 0;
      for (float dx = -8.0f; dx <= 8.0f; dx += 1.0f) {
        const crvVec3 probe{at.x + dx, at.y, at.z};
        if (At(after, probe) != At(before, probe)) ++changed;
      }
      EXPECT_GT(changed, 0) << "nothing drawn about " << at.x << ", " << at.y
                            << "; the frame: " << SaveShot(instancing ? "sample_trees_instanced" : "sample_trees");
    }
  }
}

}  // namespace
