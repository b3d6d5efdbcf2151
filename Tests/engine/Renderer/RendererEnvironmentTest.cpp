// The renderer's scene-wide settings on a started headless engine: shadows with the static
// shadow camera, the up-snapshot request, the water set-up and its switches and changes, the
// clouds shadow map, the sun and the scene bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Renderer/crvWaterGeometry.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/TextureLayer.h"
#include "engine/Renderer/UpdatableTextureParams.h"
#include "engine/Scene/CameraWater.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Renderer/tB_Sun.h"
#include "tests/engine/Core/EngineLogCapture.h"
#include "tests/engine/Renderer/RendererFixture.h"

namespace test {
namespace {

// Each test drives a started headless renderer through one scene-wide setting and reads the result
// back from three places: the renderer's own state, its record of calls, and the captured engine
// log. Settings that make cameras (shadows, water) are checked on the camera they leave behind, so
// a camera pointer fetched earlier is fetched again after a step that may replace it. The call
// record and the log accumulate, so a test that counts calls or expects silence clears them first.
class RendererEnvironmentTest : public RendererTest {
 protected:
  crv::CameraWater* WaterCamera() const { return renderer->waterMainCamera(); }
  // Matches a whole line exactly, so an expected message has to carry its numbers and punctuation
  // as logged.
  bool Logged(const std::u16string& text) const {
    return std::find(log.Lines().begin(), log.Lines().end(), text) != log.Lines().end();
  }
  // Counts since the last clearCalls; std::count returns a signed number, and the cast lets it
  // compare with literals such as 1u.
  size_t Calls(const std::string& name) const {
    return static_cast<size_t>(std::count(renderer->calls().begin(), renderer->calls().end(), name));
  }
  // gtest builds a new fixture for each test, so lines logged in one test are not seen by another.
  EngineLogCapture log;
};

TEST_F(RendererEnvironmentTest, EnablingShadowsWithSize0KeepsTheSizeAndPutsANewStaticCamera2rAboveTheCentre) {
  // The radius is half the diagonal of the bounds: sqrt(300² + 400²) / 2 = 250. The projection is
  // expected to reach r to each side and the camera to stand at 2r = 500 over the centre.
  engine->setSceneDimensions({0.0f, 0.0f, 0.0f}, {300.0f, 0.0f, 400.0f});  // centre (150, 0, 200), r 250
  const int32_t side = renderer->shadowTextureSide();
  renderer->journal.clear();
  renderer->activateShadows(true, 0);
  EXPECT_EQ(renderer->shadowTextureSide(), side);
  EXPECT_EQ(renderer->journal, (std::vector<std::string>{"refreshShadowMaps"})) << "no new shadow map size";
  crv::Camera1* top = renderer->getStaticShadowCamera();
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->getPassType(), crv::SHT_STATIC_SHADOW_TEXTURE);
  EXPECT_TRUE(top->orthographic());
  const crv::Camera1::ProjectionBounds b = top->getProjectionBounds();
  EXPECT_FLOAT_EQ(b.left, -250.0f);
  EXPECT_FLOAT_EQ(b.top, 250.0f);
  EXPECT_FLOAT_EQ(b.nearZ, 1.0f);
  EXPECT_FLOAT_EQ(b.farZ, 5000.0f);
  EXPECT_EQ(top->transformation().translation, (crvVec3{150.0f, 500.0f, 200.0f}));
  EXPECT_EQ(top->transformation().z, (crvVec3{0.0f, -1.0f, 0.0f})) << "looking straight down";
  EXPECT_EQ(top->transformation().x, (crvVec3{-1.0f, 0.0f, 0.0f}));
  EXPECT_EQ(renderer->getCurrentCamera()->getPassType(), crv::SHT_W_SHADS_CLDS);
  EXPECT_TRUE(renderer->shadowsActive());
  // A second enable makes another camera; disabling keeps it and draws the default pass.
  renderer->activateShadows(true, 0);
  EXPECT_NE(renderer->getStaticShadowCamera(), top);
  renderer->activateShadows(false, 0);
  EXPECT_EQ(renderer->getCurrentCamera()->getPassType(), crv::SHT_DEFAULT);
  EXPECT_EQ(renderer->sunLightCamera().shadowMode, 0);
  EXPECT_FALSE(renderer->shadowsActive());
}

TEST_F(RendererEnvironmentTest, ANewShadowSizeIsKeptWithItsReciprocal) {
  // The size is applied although shadows are being switched off, and the journal then holds the
  // size change alone, without a refresh.
  renderer->activateShadows(false, 4096);
  EXPECT_EQ(renderer->shadowTextureSide(), 4096);
  EXPECT_FLOAT_EQ(renderer->sunLightCamera().shadowTexelSize, 1.0f / 4096.0f);
  EXPECT_EQ(renderer->journal, (std::vector<std::string>{"setShadowMapSize 4096"}));
}

TEST_F(RendererEnvironmentTest, UpSnapshotRequestsTakeTheirDefaultNamesAndASideAboveTheMaximumIsLogged) {
  EXPECT_EQ(renderer->upSnapshot().fileName, u"upShot_default.bmp");
  crv::UpSnapshotRequest request;  // as the display layer fills it: side 4096, no name, inner
  // An arbitrary marker, to show that the field is carried over into the settings untouched.
  request.unused = 7;
  renderer->requestUpSnapshot(request);
  // Bound as a reference to the renderer's own settings: the checks further down read the values
  // of later requests through it without fetching it again.
  const crv::UpSnapshotSettings& shot = renderer->upSnapshot();
  EXPECT_TRUE(Logged(u"wrong UpSnapShot side '4096'(maximum is '1024')"));
  EXPECT_EQ(shot.side, 1024);
  EXPECT_EQ(shot.fileName, u"upShot_defaultInner.bmp");
  EXPECT_EQ(shot.requested, 1);
  // The sense is inverted between request and settings: noOverlayEvent = 0 in the second request
  // gives raiseOverlayEvent 1.
  EXPECT_EQ(shot.raiseOverlayEvent, 0);
  EXPECT_EQ(shot.unused, 7);
  renderer->upSnapshotDone();
  EXPECT_EQ(renderer->upSnapshot().requested, 0);

  // Without this the warning from the first request would still be there, and the check for an
  // empty log would fail.
  log.Clear();
  // The request holds only a pointer to the characters, so this string has to outlive the call.
  const std::u16string longName(100, u'a');
  request.fileName = longName.c_str();
  request.side = 512;
  request.inner = 0;
  request.noOverlayEvent = 0;
  request.lodScale = 2.0f;
  renderer->requestUpSnapshot(request);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(shot.side, 512);
  EXPECT_EQ(shot.fileName, longName) << "a name of its own length";
  EXPECT_EQ(shot.raiseOverlayEvent, 1);
  EXPECT_EQ(shot.lodScale, 2.0f);
  // With no name the default depends on inner, which is still 0 here, hence the Outer name; the
  // first request had it set and got the Inner one.
  request.fileName = nullptr;
  renderer->requestUpSnapshot(request);
  EXPECT_EQ(shot.fileName, u"upShot_defaultOuter.bmp");
}

TEST_F(RendererEnvironmentTest, WaterWithoutASpeedRecordScrollsAndScalesBy1AndCoversTheSceneWithAMargin) {
  engine->setSceneDimensions({0.0f, 0.0f, 0.0f}, {1024.0f, 100.0f, 2048.0f});
  renderer->setWater(BuildableWater(4.0f));
  crv::CameraWater* camera = WaterCamera();
  ASSERT_NE(camera, nullptr);
  crv::crvWaterGeometry* surface = camera->waterGeometry();
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->waveSpeed(), (crvVec2{1.0f, 1.0f}));
  EXPECT_EQ(surface->scale(), (crvVec2{1.0f, 1.0f}));
  const crv::WaterSettings& kept = *renderer->waterSettings();
  // The speed and scale of 1 are written into the kept settings as well, not just given to the
  // surface.
  EXPECT_EQ(kept.speedX, 1.0f);
  EXPECT_EQ(kept.scaleSecond, 1.0f);
  EXPECT_EQ(kept.parametersSetName, u"water params");
  EXPECT_EQ(waterParameters->colorVector(), (crvQuat{0.1f, 0.2f, 0.3f, 0.5f}));
  // The mesh reaches 1024 beyond the bounds: x -1024 .. 2048, z -1024 .. 3072.
  const crv::Vertices& mesh = *surface->getBody(0)->vertices;
  // The y of 4 is the height handed to BuildableWater; the mesh lies flat at water level.
  EXPECT_EQ(mesh.getPosition(0)[0], (crvVec3{-1024.0f, 4.0f, -1024.0f}));
  // A grid has one more vertex than cells along each side, so 61 by 81 cells give 62 * 82 = 5084
  // vertices.
  EXPECT_EQ(mesh.getUsedVertices(), (61 + 1) * (81 + 1));
  // The camera shows what the old one showed: its placement and level of detail.
  EXPECT_EQ(renderer->getCurrentCamera(), camera);
  EXPECT_FLOAT_EQ(camera->invDepth(), 1.0f / 200.0f);
}

TEST_F(RendererEnvironmentTest, WaterThatCannotBeBuiltTurnsAWaterCameraBackIntoAPlainOne) {
  renderer->setWater(BuildableWater());
  crvMat34 pose;
  pose.translation = {5.0f, 60.0f, 7.0f};
  // The pose is put on the water camera, so finding it afterwards shows that it was carried over
  // to the plain replacement.
  renderer->getMainCamera()->setTransformation(pose);
  crv::WaterDescription noColour = BuildableWater();
  noColour.color = nullptr;
  renderer->setWater(noColour);
  EXPECT_FALSE(MainCameraIsWater());
  EXPECT_EQ(renderer->getMainCamera()->transformation().translation, pose.translation);
  EXPECT_NE(renderer->waterSettings(), nullptr) << "kept, so that the water can come back";
  crv::WaterDescription missingSet = BuildableWater();
  missingSet.parametersSetName = u"no such set";
  // The main camera is already plain at this point, so this shows that an unknown parameter set
  // does not bring a water camera back.
  renderer->setWater(missingSet);
  EXPECT_FALSE(MainCameraIsWater());
}

TEST_F(RendererEnvironmentTest, WaterChangesReachTheWaterCameraAndTheKeptSettingsAndNothingWithoutOne) {
  const float colour[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  // No water has been set yet: the changes must be harmless, create no settings, and the pass
  // switch reports false.
  renderer->changeWaterParams(9.0f, colour, 50.0f);
  renderer->changeWaterSpeed(3.0f, 4.0f);
  EXPECT_FALSE(renderer->setWaterPassA(false));
  EXPECT_EQ(renderer->waterSettings(), nullptr);

  renderer->setWater(BuildableWater());
  crv::CameraWater* camera = WaterCamera();
  ASSERT_NE(camera, nullptr);
  // A null colour rejects the whole change, so the height stays at the 3 that BuildableWater gives
  // by default.
  renderer->changeWaterParams(9.0f, nullptr, 50.0f);
  EXPECT_EQ(renderer->waterSettings()->height, 3.0f) << "no colour: nothing";
  renderer->changeWaterParams(9.0f, colour, 50.0f);
  EXPECT_EQ(renderer->waterSettings()->height, 9.0f);
  EXPECT_EQ(renderer->waterSettings()->color[1], 0.0f);
  // The fourth component of the plane carries the water height, so it has to follow the change
  // too.
  EXPECT_EQ(camera->waterPlane()[3], 9.0f);
  EXPECT_EQ(waterParameters->colorVector(), (crvQuat{1.0f, 0.0f, 0.0f, 1.0f}));
  renderer->changeWaterSpeed(3.0f, 4.0f);
  renderer->changeWaterScale(5.0f, 6.0f);
  EXPECT_EQ(camera->waterGeometry()->waveSpeed(), (crvVec2{3.0f, 4.0f}));
  EXPECT_EQ(camera->waterGeometry()->scale(), (crvVec2{5.0f, 6.0f}));
  EXPECT_EQ(renderer->waterSettings()->speedZ, 4.0f);
  EXPECT_EQ(renderer->waterSettings()->scaleFirst, 5.0f);
  // The passes: off sets the camera's bits.
  EXPECT_TRUE(renderer->setWaterPassA(false));
  // Pass A is the underwater pass and pass B the reflection pass, as the camera's answers below
  // show.
  EXPECT_TRUE(renderer->setWaterPassB(false));
  EXPECT_FALSE(camera->isUnderwaterPassOn());
  EXPECT_FALSE(camera->isReflectionPassOn());
  EXPECT_TRUE(renderer->setWaterPassB(true));
  EXPECT_TRUE(camera->isReflectionPassOn());
  // Per frame the surface scrolls.
  renderer->updateWaterCamera(crvMain::pSceneManager, 0.5f);
  // Speed times elapsed time: (3, 4) * 0.5 = (1.5, 2). The scale of (5, 6) has no part in it.
  EXPECT_EQ(camera->waterGeometry()->scrollOffset(), (crvVec2{1.5f, 2.0f}));
}

TEST_F(RendererEnvironmentTest, ANewWaterCameraKeepsThePassesTheFlagsSwitchedOffAndTheLevelOfDetail) {
  // Set before any water camera exists, so the new camera has to pick the flag up when it is made.
  FlagsChanged(crv::RendererFlag::kWaterPassBOff, true);
  renderer->setModelsLodsDistShift(4.0f);
  renderer->setModelsLodsDistScale(2.0f);
  renderer->setWater(BuildableWater());
  ASSERT_NE(WaterCamera(), nullptr);
  EXPECT_TRUE(WaterCamera()->isUnderwaterPassOn());
  EXPECT_FALSE(WaterCamera()->isReflectionPassOn());
  EXPECT_FLOAT_EQ(WaterCamera()->getLodDistScale(), 2.0f);
  // The camera answers the square root of the shift, sqrt(4) = 2. Handing that answer to a
  // replacement camera as if it were the raw shift would give about 1.41, which the last check
  // rules out.
  EXPECT_FLOAT_EQ(WaterCamera()->getLodDistShift(), 2.0f) << "the shift 4 as its camera answers it";
  renderer->setWaterEnabled(false);
  EXPECT_FLOAT_EQ(renderer->getMainCamera()->getLodDistShift(), 2.0f) << "not taken as root twice";
}

TEST_F(RendererEnvironmentTest, TheCloudsShadowMapIsMadeBeforeItsFileIsLoadedWhileFlag512IsSet) {
  // The starting state matters: with the flag set there is no map yet, so naming a file has to
  // clear the flag and create the map for the load to have a target.
  ASSERT_TRUE(engine->checkDebugFlag(crv::RendererFlag::kCloudsOff));
  ASSERT_EQ(renderer->cloudsShadowMap(), nullptr);
  renderer->clearCalls();
  renderer->setCloudsShadowMap(u"clouds.dds");
  EXPECT_FALSE(engine->checkDebugFlag(crv::RendererFlag::kCloudsOff));
  EXPECT_NE(renderer->cloudsShadowMap(), nullptr);
  EXPECT_EQ(Calls("loadTextureInto"), 1u);
}

TEST_F(RendererEnvironmentTest, SceneBoundsAndCloudsVisibilityReachTheCloudsConstants) {
  renderer->clearCalls();
  // The bounds have no extent in z; the reciprocal is expected to be 0 there instead of a division
  // by zero.
  renderer->setSceneDimensions({0.0f, 0.0f, 0.0f}, {100.0f, 0.0f, 0.0f});
  EXPECT_EQ(renderer->sunLightCamera().sceneCentre, (crvVec3{50.0f, 0.0f, 0.0f}));
  EXPECT_FLOAT_EQ(renderer->sunLightCamera().inverseSceneSizeZ, 0.0f);
  renderer->setMaxCloudsVisibility(700.0f);
  EXPECT_EQ(renderer->clouds().maxVisibility, 700.0f);
  // The bounds and the visibility change together send the constants twice.
  EXPECT_EQ(Calls("setCloudsParams"), 2u);
}

TEST_F(RendererEnvironmentTest, TheSunNeedsATextureNameAndFollowsTheSunLightDirection) {
  renderer->addSun(nullptr, 100.0f, 1.0f, 1.0f, 1.0f, 50.0f);
  EXPECT_TRUE(Logged(u"Sun was not created - no TextureName"));
  EXPECT_FALSE(renderer->getSun().created());
  renderer->setSkyParams({0.0f, 0.0f, 0.0f}, 1000.0f);
  renderer->addSun(u"sun.dds", 100.0f, 1.0f, 0.5f, 0.25f, 250.0f);
  const crv::tB_Sun& sun = renderer->getSun();
  ASSERT_TRUE(sun.created());
  // The horizon of 250 passed to addSun is limited to 100, which gives the full factor 1.
  EXPECT_EQ(sun.horizonFactor(), 1.0f) << "a horizon above 100 counts as 100";
  EXPECT_EQ(sun.colour()[3], 1.0f);
  // The direction is stored normalised, (0, -2, 0) becoming (0, -1, 0), and a change of it asks
  // for the static shadows to be drawn again.
  renderer->setSunLightDir({0.0f, -2.0f, 0.0f});
  EXPECT_EQ(renderer->getSunLightDir(), (crvVec3{0.0f, -1.0f, 0.0f}));
  EXPECT_TRUE(renderer->staticShadowsRefreshRequested());
  renderer->addLens(u"flare.dds", 0.5f, 30.0f, 1.0f, 1.0f, 1.0f);
  renderer->addLens(nullptr, 0.5f, 30.0f, 1.0f, 1.0f, 1.0f);
  // Two lenses were added but the one without a texture name is ignored.
  EXPECT_EQ(sun.flares().size(), 1u);
  EXPECT_FALSE(sun.inView()) << "nothing draws the sun here";
  renderer->resetSceneEnvironment();
  EXPECT_TRUE(sun.flares().empty());
}

TEST_F(RendererEnvironmentTest, ClearingTheSceneDropsTheSunTheWaterSurfaceAndBothCamerasLists) {
  renderer->setSkyParams({0.0f, 0.0f, 0.0f}, 1000.0f);
  renderer->addSun(u"sun.dds", 100.0f, 1.0f, 1.0f, 1.0f, 50.0f);
  renderer->addLens(u"flare.dds", 0.5f, 30.0f, 1.0f, 1.0f, 1.0f);
  ASSERT_TRUE(renderer->getSun().created());
  renderer->setWater(BuildableWater());
  ASSERT_NE(WaterCamera(), nullptr);
  ASSERT_NE(WaterCamera()->waterGeometry(), nullptr);
  // Goes further than resetSceneEnvironment is shown to: besides emptying the flares, the sun
  // itself no longer counts as created.
  renderer->clearScene();
  EXPECT_TRUE(renderer->getSun().flares().empty());
  EXPECT_FALSE(renderer->getSun().created());
  ASSERT_NE(WaterCamera(), nullptr) << "the camera stays; its surface goes";
  EXPECT_EQ(WaterCamera()->waterGeometry(), nullptr);
  EXPECT_FALSE(renderer->getMainCamera()->getRenderList().hasContent());
  EXPECT_FALSE(renderer->sunLightCamera().camera().getRenderList().hasContent());
}

TEST_F(RendererEnvironmentTest, ResettingTheEnvironmentForgetsTheTexturesQueuedForConstruction) {
  crv::TextureLayer layer{};
  crv::UpdatableTextureParams params;
  params.width = 8;
  params.height = 8;
  // The parameters point at the local layer, so it is declared first and lives until the end of
  // the test.
  params.layers = &layer;
  params.layerCount = 1;
  renderer->createUpdatableTexture(params);
  // Creating the texture only queues its construction; without an entry here the final check would
  // pass even if the reset did nothing.
  ASSERT_FALSE(renderer->pendingConstructions().empty());
  renderer->resetSceneEnvironment();
  EXPECT_TRUE(renderer->pendingConstructions().empty());
}

}  // namespace
}  // namespace test
