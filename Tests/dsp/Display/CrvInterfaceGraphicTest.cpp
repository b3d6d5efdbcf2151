// The engine's graphics back end: loading a battle's scene runs its file through the engine and
// tells the engine's listeners, in order, that a scene was loaded and that the view changed; its
// saved block (forest, engine scene, marker 555, particles) and the marker's check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dsp/Display/CrvInterfaceGraphic.h"
#include "engine/Archive/EngineArchive.h"
#include "engine/Core/crvEventHandler.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "engine/StandIn/StandInClassRegistrations.h"
#include "engine/Vegetation/crvSpeedTreeForest.h"
#include "tests/Support/LogCapture.h"
#include "tests/engine/Facade/FacadeReset.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Archive/kvMapVectorArchive.h"
#include "zorez/Stream/kvMemStream.h"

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

namespace {

// The back end with its forest, as Initialize leaves it.
class ForestedGraphics : public dsp::CrvInterfaceGraphic {
 public:
  ForestedGraphics() {
    // The engine's scene state is made of engine classes, created again by name on loading.
    EXPECT_TRUE(crv::RegisterEngineClasses());
    EXPECT_TRUE(crv::RegisterStandInClasses());
    m_SpeedTreeForest = new crv::crvSpeedTreeForest();
  }
};

template <class F>
struct Pass {
  F body;
  void Serialize(kv::Archive& ar) { body(ar); }
};

template <class F>
bool Save(kv::kvMemStream& stream, F body) {
  ArchiveHolder holder;
  Pass<F> root{body};
  return kv::SaveRoot(*holder.CreateBinary(), stream, root);
}

template <class F>
bool Load(kv::kvMemStream& stream, F body) {
  stream.Seek(0, kv::kvSeekBegin);
  ArchiveHolder holder;
  Pass<F> root{body};
  return kv::LoadRoot(*holder.CreateBinary(), stream, root);
}

TEST_F(CrvInterfaceGraphicTest, TheSavedBlockIsTheForestTheSceneTheMarkerAndTheParticles) {
  ForestedGraphics saved;
  kv::kvMemStream stream;
  ASSERT_TRUE(Save(stream, [&](kv::Archive& ar) { saved.Serialize(ar); }));
  ForestedGraphics loaded;
  crv::crvSpeedTreeForest* before = loaded.GetForest();
  test::LogCapture log;
  EXPECT_TRUE(Load(stream, [&](kv::Archive& ar) { loaded.Serialize(ar); }));
  EXPECT_NE(loaded.GetForest(), nullptr);
  EXPECT_NE(loaded.GetForest(), before) << "the loaded forest replaces the one there was";
  EXPECT_EQ(log.Text().find(u"FAILED"), std::u16string::npos);
}

TEST_F(CrvInterfaceGraphicTest, AMarkerOtherThan555StopsBeforeTheParticleBlock) {
  // The same block with 554 where the marker stands and nothing after it.
  kv::kvMemStream stream;
  ForestedGraphics loaded;
  ASSERT_TRUE(Save(stream, [](kv::Archive& ar) {
    crv::crvSpeedTreeForest* forest = new crv::crvSpeedTreeForest();
    crv::archive::owned(ar, forest);
    delete forest;
    corvidEngSerialize(ar);
    int32_t marker = 554;
    ar.Unnamed(marker);
  }));
  test::LogCapture log;
  Load(stream, [&](kv::Archive& ar) { loaded.Serialize(ar); });
  EXPECT_NE(log.Text().find(u"сбойный архив восстановление партикл системы невозможно"), std::u16string::npos);
  EXPECT_EQ(log.Text().find(u"Particles Serialize was FAILED"), std::u16string::npos);
}

TEST_F(CrvInterfaceGraphicTest, AFailedArchiveIsSkippedWithItsRecord) {
  ForestedGraphics graphics;
  kv::kvMemStream stream;
  test::LogCapture log;
  Save(stream, [&](kv::Archive& ar) {
    ar.MarkFailed("test", "failed before");
    graphics.Serialize(ar);
  });
  EXPECT_NE(log.Text().find(u"CrvInterfaceGraphic Serialize was skipped. Archive status FAILED"), std::u16string::npos);
}

}  // namespace
