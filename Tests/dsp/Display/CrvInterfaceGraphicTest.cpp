// The engine's graphics back end: loading a battle's scene runs its file through the engine and
// tells the engine's listeners, in order, that a scene was loaded and that the view changed.
#include <gtest/gtest.h>

#include <vector>

#include "dsp/Display/CrvInterfaceGraphic.h"
#include "engine/Core/crvEventHandler.h"
#include "engine/Facade/corvidEng.h"
#include "tests/engine/Facade/FacadeReset.h"

namespace {

class SceneEvents : public crvEventHandler {
 public:
  void handleEvent(int32_t kind, int32_t /*subCommand*/, void* /*userData*/) override {
    if (kind == 18 || kind == 12) heard.push_back(kind);
  }
  std::vector<int32_t> heard;
};

class CrvInterfaceGraphicTest : public testing::Test {
 protected:
  void SetUp() override {
    test::ResetEngineFacade();
    ASSERT_TRUE(test::StartEngineFacade(320, 240));
  }
  void TearDown() override { test::ResetEngineFacade(); }
};

TEST_F(CrvInterfaceGraphicTest, LoadingASceneRaisesSceneLoadedThenViewChanged) {
  dsp::CrvInterfaceGraphic graphics;
  SceneEvents events;
  dsp::SceneDescription scene;
  scene.m_szSceneFile = u"data/scenes/none_here.lua";
  scene.m_nWidth = 64;
  scene.m_nHeight = 64;
  EXPECT_TRUE(graphics.LoadScene(&scene));
  EXPECT_EQ(events.heard, (std::vector<int32_t>{18, 12}));

  // A description without a file loads nothing but still tells the listeners.
  events.heard.clear();
  EXPECT_FALSE(graphics.LoadScene(nullptr));
  const dsp::SceneDescription empty;
  EXPECT_FALSE(graphics.LoadScene(&empty));
  EXPECT_EQ(events.heard, (std::vector<int32_t>{18, 12, 18, 12}));
  graphics.CleanUpScene();
}

}  // namespace
