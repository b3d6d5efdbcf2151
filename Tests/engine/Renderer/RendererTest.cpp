// The abstract renderer's own behaviour: the shader quality with event 11, the engine events 14
// and 18 (the flag-dependent state and its order), the texture divide factor, the hand-over of
// the main camera and what clearScene leaves in the pools.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Core/Pointer.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/AnimationTrack.h"
#include "engine/Scene/Camera1.h"
#include "engine/Scene/CameraWater.h"
#include "tests/engine/Renderer/DrawableBody.h"
#include "tests/engine/Renderer/RendererFixture.h"

namespace {

using test::RendererTest;

// Drives the renderer directly or through engine events on a freshly started engine, then reads
// the outcome back through getters and through two journals: the renderer's own, which lists the
// slots reached, and the event journal, which lists what the engine raised. Both journals only
// grow, so a test empties them right before the step it measures; otherwise entries from its
// preparation would be compared too. The lists are compared whole, so an extra, lacking or
// reordered entry fails the test.
TEST_F(RendererTest, ShaderQualityIsClampedToZeroToThreeAndEvent11CarriesTheClampedLevel) {
  struct Case {
    int32_t asked;
    int32_t level;
  };
  for (const Case c : {Case{-5, 0}, Case{7, 3}, Case{2, 2}}) {
    SCOPED_TRACE(c.asked);
    // The journal outlives one turn of the loop, while the expected list holds a single entry.
    events.events.clear();
    renderer->setShadersQuality(c.asked);
    EXPECT_EQ(renderer->shadersQuality(), c.level);
    EXPECT_EQ(renderer->getMainCamera()->getShaderQuality(), c.level);
    // The event carries the level in force, not the one asked for: -5 gives "11/0" and 7 gives
    // "11/3".
    EXPECT_EQ(events.events, (std::vector<std::string>{"11/" + std::to_string(c.level)}));
  }
}

TEST_F(RendererTest, Event14FreesTheWaterSettingsAndTheFollowingEvent18ReleasesTheCloudsShadowMap) {
  renderer->setWater(BuildableWater(2.0f));
  engine->clearDebugFlag(crv::RendererFlag::kCloudsOff);  // clouds on: the map is made
  ASSERT_NE(renderer->waterSettings(), nullptr);
  ASSERT_NE(renderer->cloudsShadowMap(), nullptr);
  crv::Camera1* camera = renderer->getMainCamera();
  // Drops whatever the preparation raised, so that the list compared below starts with event 14.
  events.events.clear();

  engine->invokeEvent(14, 0, nullptr);
  EXPECT_EQ(renderer->waterSettings(), nullptr);
  EXPECT_TRUE(engine->checkDebugFlag(crv::RendererFlag::kCloudsOff));
  EXPECT_EQ(renderer->cloudsShadowMap(), nullptr);
  // One call gives both entries: handling 14 sets the clouds-off flag, which raises 18 with that
  // flag's bit, 512, and this second event releases the map.
  EXPECT_EQ(events.events, (std::vector<std::string>{"14/0", "18/512"}));
  EXPECT_EQ(renderer->getMainCamera(), camera) << "the main camera stays";
}

TEST_F(RendererTest, Event18With512ReleasesTheCloudsShadowMapWhenSetAndMakesOneOnlyWhenThereIsNone) {
  // The bit means "off", so clearing it switches the clouds on and makes the map.
  FlagsChanged(512, false);
  crv::Texture* made = renderer->cloudsShadowMap();
  ASSERT_NE(made, nullptr);
  FlagsChanged(512, false);
  EXPECT_EQ(renderer->cloudsShadowMap(), made) << "a second clear keeps the map";
  FlagsChanged(512, true);
  EXPECT_EQ(renderer->cloudsShadowMap(), nullptr);
}

TEST_F(RendererTest, Event18With256SwitchesTheStaticShadowsAndAsksForARedraw) {
  // Here too a set bit switches off. Setting it first leaves no map, so the one found after the
  // clear must have been made by the second event.
  FlagsChanged(256, true);
  EXPECT_FALSE(renderer->staticShadowsEnabled());
  EXPECT_EQ(renderer->staticShadowMap(), nullptr);
  FlagsChanged(256, false);
  EXPECT_TRUE(renderer->staticShadowsEnabled());
  EXPECT_NE(renderer->staticShadowMap(), nullptr);
  EXPECT_TRUE(renderer->staticShadowsRefreshRequested());
}

TEST_F(RendererTest, Event18With0AppliesWaterPassesWaterFogAndShadowsInThatOrderAnd1DoesNothing) {
  renderer->setWater(BuildableWater());
  // The flag word: water, water pass B and fog off, shadows on.
  engine->setDebugFlag(crv::RendererFlag::kWaterOff);
  engine->setDebugFlag(crv::RendererFlag::kWaterPassBOff);
  engine->setDebugFlag(crv::RendererFlag::kFogOff);
  engine->activateShadows(true, 0);
  // The next three lines put the renderer at odds with the flag word: pass A off, pass B on, fog
  // on. The values read at the end can then only come from the event that applies the flags.
  renderer->setWaterPassA(false);
  renderer->setWaterPassB(true);
  renderer->enableFog(true);
  renderer->journal.clear();
  events.events.clear();

  // The event itself still goes out and is heard by the event journal; the renderer just does
  // nothing for this bit.
  FlagsChanged(1, true);
  EXPECT_TRUE(renderer->journal.empty());
  EXPECT_EQ(events.events, (std::vector<std::string>{"18/1"}));

  // Sub-command 0 names no single flag: the renderer reads the whole flag word from the engine, so
  // no byte is passed.
  engine->invokeEvent(18, 0, nullptr);
  // Water and fog are flagged off, yet their slots are reached, because switching off is applied
  // through the same operations. No "setShadowMapSize" appears, as the shadows were activated with
  // size 0.
  EXPECT_EQ(renderer->journal, (std::vector<std::string>{"setWater", "setFogColor", "refreshShadowMaps"}));
  EXPECT_TRUE(renderer->waterPassA());
  EXPECT_FALSE(renderer->waterPassB());
  EXPECT_FALSE(renderer->fogEnabled());
  // Fog that is off shows as a zero in the fourth component of the colour vector.
  EXPECT_EQ(renderer->fogColorVector()[3], 0.0f);
  EXPECT_TRUE(renderer->shadowsActive());
  // The list was not emptied between the two halves, so it opens with "18/1". The "10/1" is raised
  // while 18/0 is being handled.
  EXPECT_EQ(events.events, (std::vector<std::string>{"18/1", "18/0", "10/1"}));
}

TEST_F(RendererTest, WaterSwitchedOffAndOnIsRebuiltFromTheKeptSettingsUntilTheyAreReleased) {
  renderer->setWater(BuildableWater(3.0f));
  ASSERT_TRUE(MainCameraIsWater());
  EXPECT_TRUE(renderer->setWaterEnabled(false));
  EXPECT_FALSE(MainCameraIsWater()) << "switched off: a plain main camera";
  ASSERT_NE(renderer->waterSettings(), nullptr) << "the settings stay";
  EXPECT_EQ(renderer->waterSettings()->height, 3.0f);
  EXPECT_TRUE(renderer->setWaterEnabled(true));
  ASSERT_TRUE(MainCameraIsWater());
  // The cast relies on the camera type asserted on the line before; a plain main camera must not
  // be read as a water camera.
  const auto* camera = static_cast<const crv::CameraWater*>(renderer->getMainCamera());
  ASSERT_NE(camera->waterGeometry(), nullptr);
  // The fourth component of the plane carries the height from the kept settings, here 3.0.
  EXPECT_EQ(camera->waterPlane()[3], 3.0f);
  EXPECT_EQ(renderer->waterSettings()->shaderName, u"water.fx");
  EXPECT_EQ(renderer->waterSettings()->color[3], 0.5f);
  renderer->releaseResources();
  EXPECT_EQ(renderer->waterSettings(), nullptr);
  // Brings back a plain camera first, so that the next call really asks for a change from off to
  // on.
  renderer->setWaterEnabled(false);
  EXPECT_FALSE(MainCameraIsWater());
  renderer->journal.clear();
  EXPECT_FALSE(renderer->setWaterEnabled(true));
  EXPECT_TRUE(renderer->journal.empty()) << "nothing is rebuilt without settings";
  EXPECT_FALSE(MainCameraIsWater());
}

TEST_F(RendererTest, TheFogColourPacksEachChannelTruncatedAndStartsBlue) {
  // The bytes are alpha, red, green, blue from the top: FF, 0C, 0C, FF, a nearly pure blue.
  EXPECT_EQ(renderer->fogColorPacked(), 0xFF0C0CFFu);
  renderer->enableFog(false);
  EXPECT_EQ(renderer->fogColorPacked(), 0xFF0C0CFFu) << "switching fog off keeps the packed colour";
  EXPECT_EQ(renderer->fogColorVector()[3], 0.0f);
  renderer->setFogColor(1.0f, 0.5f, 0.0f);
  // 0.5 * 255 is 127.5, which truncates to 7F; rounding up would give 80. Alpha stays FF.
  EXPECT_EQ(renderer->fogColorPacked(), 0xFFFF7F00u);
}

TEST_F(RendererTest, ANewShadowMapSizeReachesTheBackEndOnceAndSize0KeepsTheCurrentOne) {
  renderer->activateShadows(true, 1024);
  renderer->activateShadows(true, 1024);
  renderer->activateShadows(false, 0);
  EXPECT_EQ(renderer->shadowTextureSide(), 1024);
  // Three calls leave one size entry: the second asks for the 1024 already in force, and the 0 of
  // the third means "keep the size".
  EXPECT_EQ(renderer->journal,
            (std::vector<std::string>{"setShadowMapSize 1024", "refreshShadowMaps", "refreshShadowMaps"}));
  EXPECT_FALSE(renderer->shadowsActive());
}

TEST_F(RendererTest, TheTextureDivideFactorTakes0As1) {
  // Going from 4 back to 1 shows that the factor can be lowered again.
  for (const uint32_t factor : {0u, 4u, 1u}) {
    SCOPED_TRACE(factor);
    renderer->setTextureDivideFactor(factor);
    EXPECT_EQ(renderer->textureDivideFactor(), factor == 0 ? 1u : factor);
  }
  // The engine's float scale: below 1 and not a number count as none.
  engine->divideTextures(-3.0f);
  EXPECT_EQ(renderer->textureDivideFactor(), 1u);
  engine->divideTextures(2.5f);
  // The fraction is dropped: 2.5 gives 2.
  EXPECT_EQ(renderer->textureDivideFactor(), 2u);
}

TEST_F(RendererTest, ANewMainCameraCopiesTheOldOnesRenderListBeforeTheOldOneLeaves) {
  crv::Camera1* old = renderer->getMainCamera();
  ASSERT_NE(old, nullptr);
  crv::Pointer<crv::GeometryNode> node(new crv::GeometryNode());
  const crv::Pointer<crv::GeometryBody> body = test::MakeDrawableBody();
  old->addToRenderList(node.get(), body.get());
  // The renderer lets go of the old camera in setMainCamera. This extra reference keeps it alive,
  // so its list and renderer can still be read afterwards.
  const crv::Pointer<crv::Camera1> keepOld(old);
  crv::Pointer<crv::Camera1> next(new crv::Camera1());
  renderer->clearCalls();

  renderer->setMainCamera(next.get());
  EXPECT_EQ(next->getRenderList().entries(), old->getRenderList().entries());
  EXPECT_EQ(next->getRenderList().size(), 1u);
  EXPECT_EQ(old->renderer(), nullptr) << "the old camera no longer reaches the renderer";
  EXPECT_EQ(next->renderer(), renderer);
  EXPECT_EQ(renderer->getMainCamera(), next.get());
  EXPECT_EQ(renderer->getCurrentCamera(), next.get());
  // The new camera has its view and then its projection computed during the hand-over, without
  // waiting for a frame.
  EXPECT_EQ(renderer->calls(), (std::vector<std::string>{"computeView", "computeProjection"}));

  // The screen size gives the main camera its aspect.
  renderer->setScreenSize(1000, 500);
  EXPECT_EQ(renderer->getScreenWidth(), 1000u);
  // 1000 / 500 = 2.
  EXPECT_FLOAT_EQ(next->aspect(), 2.0f);
}

TEST_F(RendererTest, CameraOperationsWithoutACurrentCameraDoNothing) {
  // Null is accepted here and leaves the current camera null as well.
  renderer->setMainCamera(nullptr);
  ASSERT_EQ(renderer->getCurrentCamera(), nullptr);
  crvMat34 out;
  // Recognisable values, so that a write into the matrix would show.
  out.translation = {1.0f, 2.0f, 3.0f};
  renderer->moveCamera(1.0f, 2.0f);
  renderer->climbCamera(3.0f);
  EXPECT_EQ(renderer->getCameraLocalTransformation(out), nullptr);
  EXPECT_EQ(out.translation, (crvVec3{1.0f, 2.0f, 3.0f})) << "nothing is copied";
}

TEST_F(RendererTest, ClearSceneEmptiesTheContainersAndLeavesObjectsReferencedElsewhereInTheirPools) {
  crv::Pointer<crv::AnimationTrack> held(new crv::AnimationTrack());
  held->setName(u"held");
  // A bare pointer on purpose: the test must not add a reference. It dangles after clearScene, so
  // nothing below may use it.
  crv::AnimationTrack* dropped = new crv::AnimationTrack();
  dropped->setName(u"dropped");  // only the container holds it
  crv::Pointer<crv::MetaShader> material(new crv::MetaShader());
  material->setName(u"rock.msd");
  renderer->metaShaders().add(material.get());
  // Nothing was added by hand: a track enters both the container and the pool by being made.
  ASSERT_EQ(renderer->animationTracks().size(), 2u);
  ASSERT_EQ(renderer->liveTracks().size(), 2u);

  renderer->clearScene();
  EXPECT_EQ(renderer->animationTracks().size(), 0u);
  EXPECT_EQ(renderer->metaShaders().size(), 0u);
  EXPECT_EQ(renderer->liveTracks(), (std::vector<crv::AnimationTrack*>{held.get()}))
      << "the unreferenced track died and left its pool";
  // A count of 1 shows that the container gave back its reference and that only the test's own is
  // left.
  EXPECT_EQ(held->getRefCount(), 1);
  EXPECT_EQ(material->getRefCount(), 1);
}

TEST_F(RendererTest, TheLightTableHoldsEightRecordsWithTheirInitialValues) {
  const float* lights = renderer->getLights();
  ASSERT_EQ(renderer->getLightsCount(), 8);
  for (int32_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    // A record is eight floats, so record i starts at i * 8; the last one covers floats 56 to 63.
    const std::vector<float> record(lights + i * 8, lights + i * 8 + 8);
    EXPECT_EQ(record, (std::vector<float>{0, 0, 0, 1, 1, 1, 1, 1}));
  }
}

}  // namespace
