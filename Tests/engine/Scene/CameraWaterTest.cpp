// The water camera: the mirrored reflection camera, the split of renderables by the water plane,
// the pass bits, the planes' orientation and the water animation.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/MathArchive.h"
#include "engine/Core/EngineStartUpValues.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "engine/Scene/CameraWater.h"
#include "tests/engine/Archive/EngineArchivePass.h"
#include "tests/engine/Landscape/WaterMaterial.h"
#include "tests/engine/Scene/CullingFixture.h"
#include "tests/engine/Renderer/MeshSets.h"

namespace {

using test::kTolerance;
using test::Near;

// Every test starts with the water already at height 10. The plane terms (0, -1, 0, 10) give 10 -
// y for a point, so a point at 20 scores -10 and one at 0 scores 10: positive means below the
// water. The expected sides, mirrored positions and flips in the tests follow from this.
class WaterCamera : public testing::Test {
 protected:
  // Water at height 10.
  void SetUp() override { camera->setWaterGeometry(water.get(), 10.0f, true); }

  crv::Pointer<crv::CameraWater> camera{new crv::CameraWater()};
  crv::Pointer<crv::crvWaterGeometry> water{new crv::crvWaterGeometry()};
};

// Compares a camera that has no water with the fixture's camera, so the defaults and the effect of
// setWaterGeometry are seen side by side.
TEST_F(WaterCamera, StartsWithItsPlanesAndAWaterPassReflectionCamera) {
  const crv::Pointer<crv::CameraWater> fresh(new crv::CameraWater());
  EXPECT_EQ(fresh->getType(), crv::CRV_WATER_CAMERA);
  EXPECT_EQ(fresh->reflectionCamera().getPassType(), crv::SHT_WATER);
  EXPECT_EQ(fresh->waterPlane(), (crv::Camera1::Plane{0.0f, -1.0f, 0.0f, 0.0f}));
  // Compares addresses, not values: activePlane gives a reference to one of the camera's two
  // planes, and the mirror plane is the choice until another is selected.
  EXPECT_EQ(&fresh->activePlane(), &fresh->mirrorPlane());
  EXPECT_FLOAT_EQ(fresh->invScaleU(), 0.05f);
  EXPECT_FLOAT_EQ(fresh->mode(), 1.0f);
  EXPECT_FALSE(fresh->isUnderwaterPassOn());
  EXPECT_FALSE(fresh->isReflectionPassOn());
  // The water sets both planes and the reflection's clip plane.
  EXPECT_EQ(camera->waterPlane(), (crv::Camera1::Plane{0.0f, -1.0f, 0.0f, 10.0f}));
  // The mirror plane is the water plane with each term negated, hence the -0.0 terms. It describes
  // the same surface with the positive side above the water.
  EXPECT_EQ(camera->mirrorPlane(), (crv::Camera1::Plane{-0.0f, 1.0f, -0.0f, -10.0f}));
  // The clip plane is a pointer that may be null, so this must stop the test before the next line
  // dereferences it.
  ASSERT_NE(camera->reflectionCamera().getClipPlane(), nullptr);
  EXPECT_EQ(*camera->reflectionCamera().getClipPlane(), camera->waterPlane());
  EXPECT_FALSE(camera->setWaterGeometry(water.get(), 10.0f, false));
  EXPECT_FLOAT_EQ(camera->mode(), 0.0f);
}

// Every projection change reaches the reflection camera, also the bounds that a camera's set-up
// copied onto the water camera gives (the main camera's near and far of 0.1 and 4000).
TEST_F(WaterCamera, TheReflectionCameraTakesEachProjectionOfTheWaterCamera) {
  // Reads both cameras anew at each call, so it can be repeated after each projection change.
  const auto expectSame = [this] {
    const crv::Camera1::ProjectionBounds own = camera->getProjectionBounds();
    const crv::Camera1::ProjectionBounds mirrored = camera->reflectionCamera().getProjectionBounds();
    EXPECT_FLOAT_EQ(mirrored.left, own.left);
    EXPECT_FLOAT_EQ(mirrored.right, own.right);
    EXPECT_FLOAT_EQ(mirrored.bottom, own.bottom);
    EXPECT_FLOAT_EQ(mirrored.top, own.top);
    EXPECT_FLOAT_EQ(mirrored.nearZ, own.nearZ);
    EXPECT_FLOAT_EQ(mirrored.farZ, own.farZ);
    // The six bounds alone don't tell a perspective from an orthographic projection, so the kind
    // is compared as well.
    EXPECT_EQ(camera->reflectionCamera().orthographic(), camera->orthographic());
  };
  // The two must agree before any projection has been set, not just after the first change.
  expectSame();
  camera->setFov(45.0f, 2.0f, 500.0f);
  camera->setAspect(1.5f);
  EXPECT_FLOAT_EQ(camera->reflectionCamera().fov(), 45.0f);
  EXPECT_FLOAT_EQ(camera->reflectionCamera().aspect(), 1.5f);
  expectSame();
  // A half width of 0.0577 at a near distance of 0.1 is a half angle of about 30 degrees, and
  // 0.0577 / 0.0433 is about 4:3.
  camera->setPerspectiveOffCenter(-0.0577f, 0.0577f, -0.0433f, 0.0433f, 0.1f, 4000.0f);
  EXPECT_FLOAT_EQ(camera->reflectionCamera().farZ(), 4000.0f);
  expectSame();
  camera->setOrthoOffCenter(-50.0f, 50.0f, -40.0f, 40.0f, 1.0f, 300.0f);
  expectSame();
}

// The position is reflected in the plane: a height of 20 over water at 10 gives 2 * 10 - 20 = 0.
// The axes are reflected too, and y is then negated once more, because a bare reflection would
// turn the right-handed axes into left-handed ones.
TEST_F(WaterCamera, TheReflectionCameraIsTheCameraMirroredInTheWater) {
  crvMat34 level;
  level.translation = {0.0f, 20.0f, 0.0f};
  camera->setTransformation(level);
  const crvMat34& mirrored = camera->reflectionCamera().localTransform();
  EXPECT_TRUE(Near(mirrored.translation, {0.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(Near(mirrored.x, {1.0f, 0.0f, 0.0f}));
  // Reflecting (0, 1, 0) gives (0, -1, 0), and the extra negation brings it back to (0, 1, 0).
  EXPECT_TRUE(Near(mirrored.y, {0.0f, 1.0f, 0.0f}));
  EXPECT_TRUE(Near(mirrored.z, {0.0f, 0.0f, 1.0f}));
  // A level camera can't show whether z is reflected, so this one is tilted by 45 degrees. Its z
  // (0, -0.707, 0.707) reflects to (0, 0.707, 0.707). Its y (0, 0.707, 0.707) reflects to (0,
  // -0.707, 0.707) and is negated to (0, 0.707, -0.707).
  crvMat34 down = level;
  down.y = {0.0f, 0.70710678f, 0.70710678f};
  down.z = {0.0f, -0.70710678f, 0.70710678f};
  camera->setTransformation(down);
  EXPECT_TRUE(Near(camera->reflectionCamera().localTransform().z, {0.0f, 0.70710678f, 0.70710678f}));
  EXPECT_TRUE(Near(camera->reflectionCamera().localTransform().y, {0.0f, 0.70710678f, -0.70710678f}));
}

// A set bit means that the pass is off. switchPassA works on bit 2, the underwater pass, and
// switchPassB on bit 1, the reflection pass, and each leaves the other's bit alone: from 1,
// switchPassA(true) gives 3, and from 3, switchPassB(false) gives 2.
TEST_F(WaterCamera, PassSwitchesSetAndClearTheirBitsAndSwapTheWaterPassShaders) {
  const struct {
    int32_t state;
    bool underwater;  // switchPassA, else switchPassB
    bool off;
    int32_t result;
  } cases[] = {{1, true, true, 3}, {3, false, false, 2}, {2, true, false, 0}, {0, false, true, 1},
               {0, true, true, 2}, {1, false, false, 0}};
  // The quality stays 1 for all rows. Going from 3 to 2 therefore swaps (3, 1) and then (1, 2),
  // while going from 1 to 3 swaps just (1, 3).
  camera->setShaderQuality(1);
  test::WaterMaterial table;
  water->addBody(test::MakeDrawableBody(table.material.get()).get());
  for (const auto& c : cases) {
    // The old state is put straight into the water, so a row doesn't depend on the result of the
    // row before it.
    water->setPassState(c.state);
    if (c.underwater) {
      camera->switchPassA(c.off);
    } else {
      camera->switchPassB(c.off);
    }
    EXPECT_EQ(water->passState(), c.result) << c.state;
    EXPECT_EQ(camera->isUnderwaterPassOn(), c.result == 0 || c.result == 1);
    EXPECT_EQ(camera->isReflectionPassOn(), c.result == 0 || c.result == 2);
    // (old state, quality) then (quality, new state), each only when the two differ.
    table.expectSwap(c.state, 1);
    table.expectSwap(1, c.result);
    table.expectTable("pass switch");
  }
}

// The main list takes all three nodes and the underwater list those that reach below the surface.
// With 10 - y for the centres, the node at 30 scores -20 and stays out at size 5, the one at 10
// scores 0 and straddles the plane, and the one at -10 scores 20.
TEST_F(WaterCamera, RenderablesAreSortedByTheWaterPlane) {
  auto above = test::MakeCullable({0.0f, 30.0f, 50.0f}, 5.0f);
  auto across = test::MakeCullable({0.0f, 10.0f, 50.0f}, 5.0f);
  auto below = test::MakeCullable({0.0f, -10.0f, 50.0f}, 5.0f);
  for (auto* node : {above.get(), across.get(), below.get()}) camera->addToRenderList(node, node->selectLodBody(camera.get()));
  const auto nodes = [](const crv::RenderContainer& list) {
    std::vector<const crv::GeometryNode*> out;
    for (const auto& entry : list.entries()) out.push_back(entry.node);
    return out;
  };
  EXPECT_EQ(nodes(camera->getRenderList()),
            (std::vector<const crv::GeometryNode*>{above.get(), across.get(), below.get()}));
  EXPECT_EQ(nodes(camera->underwaterList()), (std::vector<const crv::GeometryNode*>{across.get(), below.get()}));
  // Drawing adds the water surface's body first.
  water->addBody(test::MakeDrawableBody().get());
  camera->renderList();
  // The water's own node joins the main list behind the three nodes added earlier.
  EXPECT_EQ(camera->getRenderList().entries().back().node, water.get());
  camera->clearRenderList();
  EXPECT_EQ(camera->getRenderList().size(), 0u);
  EXPECT_EQ(camera->underwaterList().size(), 0u);
}

// The camera is kept on the negative side of the water plane. At height 20 it scores 10 - 20 = -10
// and nothing changes. At 5 it scores 5, so both planes are negated and it then scores 5 - 10 =
// -5.
TEST_F(WaterCamera, OrientPlanesTurnsThemOverOnlyWhenTheCameraGoesBelowTheWater) {
  const crv::Camera1::Plane water0 = camera->waterPlane();
  crvMat34 high;
  high.translation = {0.0f, 20.0f, 0.0f};
  camera->setTransformation(high);
  camera->orientPlanes();
  EXPECT_EQ(camera->waterPlane(), water0);
  crvMat34 low;
  low.translation = {0.0f, 5.0f, 0.0f};
  camera->setTransformation(low);
  camera->orientPlanes();
  EXPECT_EQ(camera->waterPlane(), (crv::Camera1::Plane{-0.0f, 1.0f, -0.0f, -10.0f}));
  EXPECT_EQ(camera->mirrorPlane(), (crv::Camera1::Plane{0.0f, -1.0f, 0.0f, 10.0f}));
  // A second call from the same place must not turn the planes back, since the camera is already
  // on the negative side.
  camera->orientPlanes();
  EXPECT_EQ(camera->waterPlane(), (crv::Camera1::Plane{-0.0f, 1.0f, -0.0f, -10.0f}));
}

TEST_F(WaterCamera, TheWaterAnimatesItsOffsetsAndKeepsItsScalesSane) {
  water->setScrollOffset({10.5f, 3.0f});
  // No time passes, so this shows the wrap alone: 10 is taken off both offsets, and 10.5 and 3
  // become 0.5 and -7.
  camera->animateWater(0.0f);
  EXPECT_FLOAT_EQ(water->scrollOffset().x, 0.5f);
  EXPECT_FLOAT_EQ(water->scrollOffset().y, -7.0f);
  camera->setWaves(2.0f, -1.0f);
  // Half a second at speeds 2 and -1 moves the offsets by 1 and -0.5, from 0.5 and -7 to 1.5 and
  // -7.5.
  camera->animateWater(0.5f);
  EXPECT_FLOAT_EQ(water->scrollOffset().x, 1.5f);
  EXPECT_FLOAT_EQ(water->scrollOffset().y, -7.5f);
  // A zero scale has no reciprocal. The valid 4 beside it isn't taken either, or invScaleV would
  // read 0.25.
  camera->setScale(0.0f, 4.0f, false);
  EXPECT_FLOAT_EQ(camera->invScaleV(), 0.05f);
  camera->setScale(2.0f, 4.0f, false);
  EXPECT_FLOAT_EQ(camera->invScaleU(), 0.5f);
  EXPECT_FLOAT_EQ(camera->invScaleV(), 0.25f);
  // A zero depth is replaced by a tiny positive one before the division. The result, about 8.5e36,
  // still fits in a float, so no infinity gets into the parameters.
  camera->setDepthScale(0.0f);
  EXPECT_TRUE(std::isfinite(camera->invDepth()));
  EXPECT_FLOAT_EQ(camera->invDepth(), 1.0f / 1.1754944e-37f);
  camera->releaseWaterGeometry();
  // Animating must also work when the camera has no water. The underwater pass then reads as off.
  camera->animateWater(1.0f);
  EXPECT_FALSE(camera->isUnderwaterPassOn());
}

TEST_F(WaterCamera, TheWaterLevelMovesTheSurfaceAndThePlanes) {
  // setWaterLevel writes into the body's vertices and shader parameters, so the body needs both
  // before it joins the water.
  crv::Pointer<crv::GeometryBody> body(new crv::GeometryBody());
  body->setVertices(crv::Pointer<crv::Vertices>(new crv::Vertices()).get());
  body->setShaderParametersSet(crv::Pointer<crv::ShaderParametersSet>(new crv::ShaderParametersSet()).get());
  // The two vertices start at different heights, 0 and 3, so that flattening them to one level is
  // visible.
  test::WriteMesh(*body->vertices, {{0.0f, 0.0f, 0.0f}, {100.0f, 3.0f, 100.0f}});
  water->addBody(body.get());
  const float record[4] = {1.0f, 2.0f, 3.0f, 4.0f};
  camera->setWaterLevel(25.0f, record, 2.0f);
  // Without this check an empty mesh would pass the loop below without testing a vertex.
  ASSERT_EQ(test::Positions(*body->vertices).size(), 2u);
  for (const crvVec3& position : test::Positions(*body->vertices)) EXPECT_FLOAT_EQ(position.y, 25.0f);
  EXPECT_FLOAT_EQ(water->localVolume().centre.y, 25.0f);
  EXPECT_EQ(body->parameters->colorVector(), (crvQuat{1.0f, 2.0f, 3.0f, 4.0f}));
  EXPECT_FLOAT_EQ(camera->invDepth(), 0.5f);
  EXPECT_EQ(camera->waterPlane(), (crv::Camera1::Plane{0.0f, -1.0f, 0.0f, 25.0f}));
  EXPECT_EQ(*camera->reflectionCamera().getClipPlane(), camera->waterPlane());
}

// The shared identities as the scene writes them ahead of the nodes, then the camera.
void Identities(kv::Archive& ar) {
  // Saving and loading both run these two calls ahead of the camera, so the two directions walk
  // the archive in the same order.
  crv::archive::identifiedConstant(ar, crv::kIdentityTransform);
  crv::archive::identifiedConstant(ar, crv::kIdentityMat34);
}
std::vector<uint8_t> SaveCamera(crv::CameraWater& camera) {
  // crossReference takes the pointer itself, which a load fills in, so a named Object pointer is
  // needed here.
  crv::Object* object = &camera;
  return test::SavePass([&](kv::Archive& ar) {
    Identities(ar);
    crv::archive::crossReference(ar, object);
  });
}

// A loaded water camera has its water, planes (the passes' one too), matrices and parameters back,
// no draw record in any list, a reflection camera clipped by the water, and it runs on.
TEST_F(WaterCamera, ALoadedWaterCameraHasItsWaterAndEmptyLists) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  // A new camera has the mirror plane active. Choosing the other one, and scales other than the
  // defaults, shows that the loaded values come from the archive and not from the constructor.
  camera->selectWaterPlane();
  camera->setScale(4.0f, 8.0f, false);
  crv::CameraWater::Matrix matrix{};
  // Each element gets its own value, so one loaded into the wrong place would be noticed.
  for (size_t i = 0; i < matrix.size(); ++i) matrix[i] = static_cast<float>(i);
  camera->setUnderwaterMatrix(matrix);
  const std::vector<uint8_t> bytes = SaveCamera(*camera);

  crv::Object* loaded = nullptr;
  ASSERT_TRUE(test::LoadPass(bytes, [&](kv::Archive& ar) {
    Identities(ar);
    crv::archive::crossReference(ar, loaded);
  }));
  // The cast gives null for an object of another class, which the next line catches.
  const crv::Pointer<crv::CameraWater> back(dynamic_cast<crv::CameraWater*>(loaded));
  ASSERT_TRUE(back);
  ASSERT_NE(back->waterGeometry(), nullptr);
  // The loaded camera must have its own water and not point at the one that was saved.
  EXPECT_NE(back->waterGeometry(), water.get());
  EXPECT_EQ(back->waterPlane(), camera->waterPlane());
  EXPECT_EQ(back->mirrorPlane(), camera->mirrorPlane());
  EXPECT_EQ(&back->activePlane(), &back->waterPlane());
  EXPECT_EQ(back->underwaterMatrix(), matrix);
  EXPECT_FLOAT_EQ(back->invScaleU(), 0.25f);
  EXPECT_FLOAT_EQ(back->invScaleV(), 0.125f);
  EXPECT_FLOAT_EQ(back->mode(), 0.0f);
  EXPECT_EQ(back->reflectionCamera().getPassType(), crv::SHT_WATER);
  ASSERT_NE(back->reflectionCamera().getClipPlane(), nullptr);
  EXPECT_EQ(*back->reflectionCamera().getClipPlane(), back->waterPlane());
  EXPECT_EQ(back->getRenderList().size(), 0u);
  EXPECT_EQ(back->underwaterList().size(), 0u);
  EXPECT_EQ(back->reflectionCamera().getRenderList().size(), 0u);
  // Saving the loaded camera again must give the same bytes, which also covers saved state that
  // has no check of its own above.
  EXPECT_EQ(SaveCamera(*back), bytes);

  // Run on: the reflection follows the loaded camera in the loaded water.
  crvMat34 level;
  level.translation = {0.0f, 20.0f, 0.0f};
  // The reflected height 2 * 10 - 20 = 0 comes out right only if the loaded planes are in use.
  back->setTransformation(level);
  EXPECT_TRUE(Near(back->reflectionCamera().localTransform().translation, {0.0f, 0.0f, 0.0f}));
}

}  // namespace
