/*
 * Checks the camera that renders the sun's shadow map, first on its own and then inside a scene.
 * The plain tests set a direction, scene box or bias and read back the derived values: basis rows,
 * centre, radius, inverse sizes and the shadow texture matrix. The scene tests put a flat height
 * map under a view camera and let fitToView size the shadow volume from the distance to the
 * ground. The last test goes through the engine's setters and reads the result from the renderer's
 * sun camera, the same object that the fitting tests use.
 */
#include "engine/Scene/SunLightCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/Landscape/HeightMap.h"
#include "engine/Renderer/Renderer.h"
#include "tests/engine/Landscape/HeightMapFiles.h"
#include "tests/engine/Scene/SceneManagerFixture.h"

namespace {

// Compares each component with a tolerance of 1e-6, for vectors that come out of normalising and
// cross products and need not be exact.
void ExpectNear(const crvVec3& actual, const crvVec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-6f);
  EXPECT_NEAR(actual.y, expected.y, 1e-6f);
  EXPECT_NEAR(actual.z, expected.z, 1e-6f);
}

TEST(SunLightCamera, StartsAsAShadowCameraLookingDownTheDiagonalWithTheDefaultBox) {
  const crv::SunLightCamera sun;
  EXPECT_EQ(sun.camera().getPassType(), crv::SHT_SHADOW);
  EXPECT_EQ(sun.shadowMode, 0);
  EXPECT_EQ(sun.shadowMapSize, 2048u);
  EXPECT_EQ(sun.sceneBoxMax, (crvVec3{1024.0f, 1024.0f, 1024.0f}));
  const float third = 1.0f / std::sqrt(3.0f);
  const crvVec3 direction = sun.getDirection();
  // The direction is (-1, -1, -1) scaled to unit length, so each component is about -0.577.
  EXPECT_NEAR(direction.x, -third, 1e-6f);
  EXPECT_NEAR(direction.y, -third, 1e-6f);
  EXPECT_NEAR(direction.z, -third, 1e-6f);
  // Mode 0's bias with the 2048 map.
  EXPECT_FLOAT_EQ(sun.shadowTextureMatrix[14], -0.0001f);
  // The offset is one half plus half a texel: 0.5 + 0.5 / 2048, about 0.500244. It follows the map
  // size and has to change with it.
  EXPECT_FLOAT_EQ(sun.shadowTextureMatrix[12], 0.5f + 0.5f / 2048.0f);
}

TEST(SunLightCamera, ASceneBoxOfNoWidthHasAnInverseSizeOf0) {
  crv::SunLightCamera sun;
  // The arguments are the three minimum coordinates followed by the three maximum ones. Both x
  // values are 10, so the width is 0, and its inverse is set to 0 rather than dividing by zero.
  sun.setSceneBox(10.0f, 0.0f, 0.0f, 10.0f, 100.0f, 200.0f);
  EXPECT_EQ(sun.inverseSceneSizeX, 0.0f);
  EXPECT_FLOAT_EQ(sun.inverseSceneSizeZ, 1.0f / 200.0f);
  EXPECT_EQ(sun.sceneCentre, (crvVec3{10.0f, 50.0f, 100.0f}));
  // The radius is half the box's diagonal: the square root of 0 + 10000 + 40000, halved, is about
  // 111.8.
  EXPECT_FLOAT_EQ(sun.sceneRadius, std::sqrt(100.0f * 100.0f + 200.0f * 200.0f) / 2.0f);
  crvVec3 min;
  crvVec3 max;
  sun.getSceneBox(min, max);
  EXPECT_EQ(min, (crvVec3{10.0f, 0.0f, 0.0f}));
  EXPECT_EQ(max, (crvVec3{10.0f, 100.0f, 200.0f}));
}

TEST(SunLightCamera, TheBiasFollowsTheShadowModeAndTheOffsetsTheMapSize) {
  struct Case {
    int32_t mode;
    float scale;
    float bias;
  };
  // Each bias is a per-mode base times the offset factor 2, for example 2 * -0.000041 = -0.000082
  // in modes 3 and 4. Mode 1 multiplies both depth scale and bias by the same number, so their
  // ratio is that of mode 2.
  const Case cases[] = {
      {1, 16777215.0f, 2.0f * -7e-6f * 16777215.0f}, {2, 1.0f, 2.0f * -7e-6f}, {3, 1.0f, -0.000082f},
      {4, 1.0f, -0.000082f}, {5, 1.0f, -0.02f}, {0, 1.0f, -0.0002f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    crv::SunLightCamera sun;
    sun.shadowMode = c.mode;
    sun.shadowMapSize = 1024;
    // Mode and map size must be assigned first. They are plain fields, and it is this call that
    // builds the matrix from them.
    sun.setShadowBias(2.0f);
    const crv::SunLightCamera::Matrix4& m = sun.shadowTextureMatrix;
    EXPECT_FLOAT_EQ(m[0], 0.5f);
    // The negative scale turns y over, because clip space has y pointing up while texture rows run
    // downwards.
    EXPECT_FLOAT_EQ(m[5], -0.5f);
    EXPECT_FLOAT_EQ(m[10], c.scale);
    EXPECT_FLOAT_EQ(m[12], 0.5f + 0.5f / 1024.0f);
    EXPECT_FLOAT_EQ(m[13], 0.5f + 0.5f / 1024.0f);
    EXPECT_FLOAT_EQ(m[14], c.bias);
    EXPECT_FLOAT_EQ(m[15], 1.0f);
  }
}

TEST(SunLightCamera, AVerticalSunLeansItsHelperSidewaysNotUp) {
  crv::SunLightCamera sun;
  sun.setDirection({0.0f, -1.0f, 0.0f});
  // The helper (1, -1, 0): side (0, 0, -1), up (1, 0, 0). An upward helper would have
  // cancelled the direction and left no side at all.
  const crvMat34& rows = sun.camera().localTransform();
  // With the helper above, helper x direction gives the side (0, 0, -1), and direction x side
  // gives the up vector (1, 0, 0). The three rows are then at right angles, and the sun's
  // direction is the third.
  ExpectNear(rows.x, {0.0f, 0.0f, -1.0f});
  ExpectNear(rows.y, {1.0f, 0.0f, 0.0f});
  EXPECT_EQ(rows.z, (crvVec3{0.0f, -1.0f, 0.0f}));
  EXPECT_EQ(rows.translation, crvVec3{});
  EXPECT_EQ(sun.getDirection(), (crvVec3{0.0f, -1.0f, 0.0f}));
}

using SunFitTest = test::SceneManagerTest;

TEST_F(SunFitTest, AViewWhoseGroundIsCloseGetsTheSmallestShadowVolume) {
  std::vector<float> flat(64 * 64, 0.0f);
  const std::vector<uint8_t> bytes = test::HeightMapFile(64, 64, flat);
  auto map = std::make_unique<crv::HeightMap>();
  ASSERT_TRUE(map->loadFromFileData(bytes.data(), bytes.size(), 1024.0f, 1024.0f, u"flat"));
  scene->setHeightMap(std::move(map));
  // Five units above the ground, looking straight down.
  crvMat34 view;
  view.x = {1.0f, 0.0f, 0.0f};
  view.y = {0.0f, 0.0f, 1.0f};
  // The third row is the viewing direction, so this camera looks straight down at ground that has
  // height 0 everywhere.
  view.z = {0.0f, -1.0f, 0.0f};
  view.translation = {500.0f, 5.0f, 500.0f};
  camera->setTransformation(view);

  crv::SunLightCamera& sun = crvMain::pRenderer->sunLightCamera();
  // The refusals come before the successful fit: the shadow mode is still 0 in the first call, and
  // the scene is null in the second. Both return false.
  EXPECT_FALSE(sun.fitToView(*crvMain::pRenderer, scene));  // shadows off
  sun.shadowMode = 3;
  EXPECT_FALSE(sun.fitToView(*crvMain::pRenderer, nullptr));
  ASSERT_TRUE(sun.fitToView(*crvMain::pRenderer, scene));
  // Three times the nearest ground distance (about 6) would be 18: the volume keeps its 25.
  EXPECT_EQ(sun.shadowDistance, 25.0f);
  EXPECT_EQ(sun.shadowCentre.y, 0.0f);
  const crv::Camera1::ProjectionBounds bounds = sun.camera().getProjectionBounds();
  EXPECT_EQ(bounds.left, -25.0f);
  EXPECT_EQ(bounds.top, 25.0f);
  EXPECT_TRUE(sun.camera().orthographic());
  // The bias of a 25-unit volume, by the offset factor.
  EXPECT_FLOAT_EQ(sun.shadowTextureMatrix[14], -0.000041f);
  // The camera stands back from the centre along the sun by the scene's diameter.
  const crvMat34& light = sun.camera().localTransform();
  const crvVec3 back = sun.shadowCentre - light.translation;
  EXPECT_NEAR(std::sqrt(back.dot(back)), 2.0f * sun.sceneRadius, 1e-2f);
}

TEST_F(SunFitTest, TheVolumeFitsTheCameraTheFrameIsDrawnFrom) {
  std::vector<float> flat(64 * 64, 0.0f);
  const std::vector<uint8_t> bytes = test::HeightMapFile(64, 64, flat);
  auto map = std::make_unique<crv::HeightMap>();
  ASSERT_TRUE(map->loadFromFileData(bytes.data(), bytes.size(), 1024.0f, 1024.0f, u"flat"));
  scene->setHeightMap(std::move(map));
  crvMat34 view;
  view.x = {1.0f, 0.0f, 0.0f};
  view.y = {0.0f, 0.0f, 1.0f};
  view.z = {0.0f, -1.0f, 0.0f};
  view.translation = {500.0f, 5.0f, 500.0f};
  camera->setTransformation(view);
  // The frame is drawn from 200 above the same ground: its ground lies about 200 away.
  crv::Pointer<crv::Camera1> drawing(new crv::Camera1());
  drawing->setPerspective(60.0f, 1.0f, 1.0f, 5000.0f);
  view.translation.y = 200.0f;
  drawing->setTransformation(view);
  crv::Renderer& renderer = *crvMain::pRenderer;
  renderer.setCurrentCamera(drawing.get());
  crv::SunLightCamera& sun = renderer.sunLightCamera();
  sun.shadowMode = 3;
  const bool fitted = sun.fitToView(renderer, scene);
  // The fixture's camera goes back before the assertion. ASSERT_TRUE leaves the test at once on
  // failure, and the renderer would otherwise still be set to a camera whose owner here is going
  // out of scope.
  renderer.setCurrentCamera(camera);
  ASSERT_TRUE(fitted);
  EXPECT_GT(sun.shadowDistance, 3.0f * 199.0f);
  EXPECT_LT(sun.shadowDistance, 3.0f * 202.0f);
}

TEST_F(SunFitTest, TheEnginesSunSettersReachTheSunLightCamera) {
  // The length of 2 is deliberate input: the getter must return the unit vector (0, -1, 0).
  engine->setSunLightDir({0.0f, -2.0f, 0.0f});
  EXPECT_EQ(engine->getSunLightDir(), (crvVec3{0.0f, -1.0f, 0.0f}));
  engine->setSunLightDiffuse({0.5f, 0.6f, 0.7f});
  engine->setShadowLightAmbient({0.1f, 0.1f, 0.2f});
  engine->setShadowDarkMin(0.3f);
  engine->setShadowsOffset(2.0f);
  engine->setSceneDimensions({0.0f, 0.0f, 0.0f}, {2048.0f, 200.0f, 1024.0f});
  const crv::SunLightCamera& sun = crvMain::pRenderer->sunLightCamera();
  EXPECT_EQ(sun.sunLightDiffuse, (crvVec3{0.5f, 0.6f, 0.7f}));
  EXPECT_EQ(sun.shadowLightAmbient, (crvVec3{0.1f, 0.1f, 0.2f}));
  EXPECT_EQ(sun.shadowDarkMin, 0.3f);
  EXPECT_EQ(sun.shadowsOffset, 2.0f);
  EXPECT_FLOAT_EQ(sun.inverseSceneSizeX, 1.0f / 2048.0f);
  // The centre is the midpoint of the two corners: (2048 / 2, 200 / 2, 1024 / 2).
  EXPECT_EQ(sun.sceneCentre, (crvVec3{1024.0f, 100.0f, 512.0f}));
}

}  // namespace
