/*
 * Follows a control point item from init to its removal, with test::Ramp as the height of the
 * ground. Init builds the ring mesh and puts a flagstaff and a flag into the scene as items of
 * their own, made by the entity scripts that the fixture supplies. Position and user data pass
 * from the point to these two items, while colours, progress and highlight end up in the shader
 * constants of the ring body, where the tests read them back. The point itself joins the scene
 * through insertItem, and taking all three out needs two updates.
 */
#include "engine/Scene/ControlPointItem.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/Core/EngineServices.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Scene/ControlPointController.h"
#include "engine/Scene/SceneManager.h"
#include "tests/engine/Scene/ControlPointFixture.h"
#include "tests/engine/Scene/TerrainOverlayFixture.h"

namespace {

class ControlPointItemTest : public test::ControlPointTest {
 protected:
  // Gives a reference to the live constants of the ring body. A test that compares them across a
  // change must copy them first.
  static const std::vector<crv::ShaderParametersSet::Constant>& Constants(const crv::ControlPointItem& point) {
    return point.ringBody()->parameters->constants();
  }
};

TEST_F(ControlPointItemTest, InitBuildsTheRingAndPutsTheStaffAndTheHiddenFlagIntoTheScene) {
  crv::Pointer<crv::ControlPointItem> point(new crv::ControlPointItem());
  ASSERT_TRUE(point->init(8.0f, &test::Ramp));
  EXPECT_EQ(point->innerTriangleCount(), 28);
  EXPECT_EQ(point->ringBody()->vertices->getUsedVertices(), 92);
  EXPECT_EQ(point->ringBody()->priority, 10);
  EXPECT_EQ(point->ringBody()->parameters->stageTexture(0), crv::ControlPointItem::kRingTexture);
  ASSERT_EQ(Constants(*point).size(), 3u);
  // The third constant holds the progress and highlight values and is all zero until one of them
  // is set.
  EXPECT_EQ(Constants(*point)[2], (crv::ShaderParametersSet::Constant{}));
  ASSERT_NE(point->flagstaff(), nullptr);
  ASSERT_NE(point->flag(), nullptr);
  EXPECT_NE(point->flag(), point->flagstaff());
  EXPECT_TRUE(point->flagHidden());
  // Init adds the staff and the flag but not the point, so the count is two.
  EXPECT_EQ(ItemsInScene(), 2u);
  EXPECT_TRUE(point->testAllFlags(0x2u | 0x8u));
  // The entity scripts leave their result in the global named item. Init must clear it, or it
  // would stay behind in the script state.
  EXPECT_EQ(Type("item"), LUA_TNIL);
}

TEST_F(ControlPointItemTest, TheFlagWavesInTheSunsLightAndEveryPartCarriesTheFlagsDownToItsGeometry) {
  ASSERT_NE(crv::EngineServices::pRenderer, nullptr);
  // The channels are chosen so that each division differs: 0.6 / 0.5 = 1.2 and 0.6 / 0.25 = 2.4.
  // The zero would divide by zero, so that channel keeps 0.6.
  crv::EngineServices::pRenderer->sun().ambient = {0.5f, 0.25f, 0.0f};
  crv::Pointer<crv::ControlPointItem> point(new crv::ControlPointItem());
  ASSERT_TRUE(point->init(8.0f, &test::Ramp));
  crv::Item& flag = *point->flag();
  // The first state plays at once, so the flag is updated every frame (one frame runs).
  EXPECT_EQ(flag.stateIndex(), 0);
  EXPECT_TRUE(flag.updateRequested());
  crv::SceneManager::instance()->update(0.1f, 0.1f);
  EXPECT_EQ(flag.stateIndex(), 0);
  crv::GeometryNode& cloth = *flag.roots()[0]->geometryNodes()[0];
  EXPECT_EQ(cloth.diffuse(), (crv::GeometryNode::Colour{0.6f, 0.6f, 0.6f, 1.0f}));
  // 0.6 over each channel of the sun's ambient; a black channel keeps 0.6.
  EXPECT_FLOAT_EQ(cloth.ambient().r, 1.2f);
  EXPECT_FLOAT_EQ(cloth.ambient().g, 2.4f);
  EXPECT_FLOAT_EQ(cloth.ambient().b, 0.6f);
  EXPECT_EQ(cloth.ambient().a, 1.0f);
  EXPECT_TRUE(cloth.hidden());
  // The cast gives the list one element type, since the point is a ControlPointItem pointer and
  // the other two are Item pointers.
  for (const crv::Item* part : {static_cast<crv::Item*>(point.get()), point->flagstaff(), point->flag()}) {
    EXPECT_TRUE(test::ItemNodesAndGeometryHave(*part, 0x2u | 0x8u));
  }
}

TEST_F(ControlPointItemTest, AFlagThatFailsToLoadLeavesNoFlagstaffInTheScene) {
  // Just the flag's script is removed, so the staff can still load. The failing init must leave
  // nothing of it in the scene.
  Files().erase(test::WideText(crv::ControlPointItem::kFlagScript));
  crv::Pointer<crv::ControlPointItem> point(new crv::ControlPointItem());
  EXPECT_FALSE(point->init(8.0f, &test::Ramp));
  EXPECT_EQ(ItemsInScene(), 0u);
}

TEST_F(ControlPointItemTest, FlagHeightsRunFromEightToTheFlagTopAndAnEmptyTextureOnlyHides) {
  crv::Pointer<crv::ControlPointItem> point(new crv::ControlPointItem());
  ASSERT_TRUE(point->init(8.0f, &test::Ramp));
  // The last argument runs from 0 to 1 and maps to 8 + 12.5 * t, so 0 gives 8 and 1 gives 20.5.
  point->setFlag(u"flag_red.dds", 0.0f);
  EXPECT_FALSE(point->flagHidden());
  EXPECT_EQ(point->flagHeight(), 8.0f);
  EXPECT_EQ(point->flag()->roots()[0]->geometryNodes()[0]->bodies()[0]->parameters->stageTexture(0), u"flag_red.dds");
  point->setFlag(u"flag_red.dds", 1.0f);
  EXPECT_EQ(point->flagHeight(), 20.5f);
  EXPECT_EQ(crv::FLAG_TOP_HEIGHT, 20.5f);
  // At 0.5 the height would be 14.25. It stays 20.5, because an empty texture name hides the flag
  // and changes nothing else.
  point->setFlag(u"", 0.5f);
  EXPECT_TRUE(point->flagHidden());
  EXPECT_EQ(point->flagHeight(), 20.5f);
}

TEST_F(ControlPointItemTest, ColoursProgressAndHighlightSurviveARadiusChange) {
  crv::Pointer<crv::ControlPointItem> point(new crv::ControlPointItem());
  ASSERT_TRUE(point->init(8.0f, &test::Ramp));
  // The colours are packed as alpha, red, green, blue from the top byte down. 0xFF0000FF is opaque
  // blue, so z is 1. 0x80FF0000 is red with alpha 128, which scales to about 0.502 in w.
  point->setRingColors(0xFF0000FFu, 0x80FF0000u, 0.25f);
  point->setRingHighlight(0.75f);
  // Copied by value, so the comparison after the radius change is made against the old constants.
  const std::vector<crv::ShaderParametersSet::Constant> before = Constants(*point);
  EXPECT_EQ(before[0].z, 1.0f);
  EXPECT_EQ(before[1].x, 1.0f);
  EXPECT_FLOAT_EQ(before[1].w, 128.0f * 0.003921569f);
  // The first term is four times the progress, 4 * 0.25 = 1, and the third is the highlight.
  EXPECT_EQ(before[2], (crv::ShaderParametersSet::Constant{1.0f, 0.5f, 0.75f, 0.0f}));
  crv::Node1* ring = point->ringNode();
  // A new radius replaces the ring's mesh, seen in the larger vertex count, but must keep the node
  // and the constants, or the ring would lose its colours.
  point->setRadius(40.0f);
  EXPECT_EQ(point->ringNode(), ring);
  EXPECT_EQ(point->ringBody()->vertices->getUsedVertices(), 520);
  EXPECT_EQ(Constants(*point), before);
  EXPECT_EQ(point->radius(), 40.0f);
}

TEST_F(ControlPointItemTest, TheControllerForwardsToItsItemAndReadsTheRadiusBack) {
  crv::Pointer<crv::ControlPointItem> point(new crv::ControlPointItem());
  ASSERT_TRUE(point->init(8.0f, &test::Ramp));
  crv::ControlPointController controller(point.get());
  controller.setColors(0xFFFFFFFFu, 0xFFFFFFFFu, 1.0f);
  controller.setHighlight(0.5f);
  controller.setFlag(u"flag.dds", 1.0f);
  // The radius is changed last, so the checks below also show that the forwarded colours and
  // highlight outlast the new mesh.
  controller.setRadius(20.0f);
  EXPECT_EQ(controller.radius(), 20.0f);
  EXPECT_EQ(controller.getLandOrientationType(), 2);
  EXPECT_EQ(controller.getItem(), point.get());
  EXPECT_EQ(Constants(*point)[2], (crv::ShaderParametersSet::Constant{4.0f, 0.5f, 0.5f, 0.0f}));
  EXPECT_EQ(point->flagHeight(), 20.5f);
  EXPECT_EQ(point->ringBody()->vertices->getUsedTriangles(), 512);
}

TEST_F(ControlPointItemTest, MovingThePointKeepsEveryRingVertexHalfAUnitAboveTheRamp) {
  crv::Pointer<crv::ControlPointItem> point(new crv::ControlPointItem());
  ASSERT_TRUE(point->init(20.0f, &test::Ramp));
  // The height of 1234 is ignored: the point takes its height from the ground under x and z.
  point->setPosition({300.0f, 1234.0f, 200.0f});
  const crvVec3 at = point->position();
  EXPECT_EQ(at.y, test::Ramp(300.0f, 200.0f));
  const crv::Vertices& v = *point->ringBody()->vertices;
  for (int32_t i = 0; i < v.getUsedVertices(); ++i) {
    // Ring vertices are stored relative to the point, so the point's position is added before the
    // ground is looked up. On a slope each vertex needs its own height, which must be worked out
    // again after a move.
    const crvVec3 p = v.getPosition(0)[i];
    ASSERT_NEAR(at.y + p.y, test::Ramp(at.x + p.x, at.z + p.z) + 0.5f, 1e-3f) << i;
  }
}

TEST_F(ControlPointItemTest, TheStaffAndTheFlagFollowThePointAndItsUserData) {
  crv::Pointer<crv::ControlPointItem> point(new crv::ControlPointItem());
  ASSERT_TRUE(point->init(8.0f, &test::Ramp));
  point->setFlag(u"flag.dds", 1.0f);
  // A quarter turn about the vertical axis, which the point must drop while it keeps the
  // translation.
  crvMat34 turned;
  turned.x = {0.0f, 0.0f, -1.0f};
  turned.z = {1.0f, 0.0f, 0.0f};
  turned.translation = {40.0f, 0.0f, 60.0f};
  point->setTransform(turned);
  const float ground = test::Ramp(40.0f, 60.0f);
  // Only the translation counts, on the ground.
  EXPECT_EQ(point->getTransform().x, (crvVec3{1.0f, 0.0f, 0.0f}));
  EXPECT_EQ(point->position(), (crvVec3{40.0f, ground, 60.0f}));
  EXPECT_EQ(point->flagstaff()->getTransform().translation, (crvVec3{40.0f, ground, 60.0f}));
  // The staff stands on the ground, and the flag sits its own height of 20.5 above it.
  EXPECT_EQ(point->flag()->getTransform().translation, (crvVec3{40.0f, ground + 20.5f, 60.0f}));
  // A lower flag moves down the staff at once.
  point->setFlag(u"flag.dds", 0.0f);
  // No new transform is set in between: setFlag itself has to place the flag again.
  EXPECT_EQ(point->flag()->getTransform().translation.y, ground + 8.0f);
  int data = 0;
  point->setUserData(&data);
  EXPECT_EQ(point->flagstaff()->userData(), &data);
  EXPECT_EQ(point->flag()->userData(), &data);
}

TEST_F(ControlPointItemTest, RemovingThePointTakesTheFlagAndTheStaffOutOfTheScene) {
  crv::SceneManager& scene = *crv::SceneManager::instance();
  const size_t before = ItemsInScene();
  crv::Pointer<crv::ControlPointItem> point(new crv::ControlPointItem());
  ASSERT_TRUE(point->init(8.0f, &test::Ramp));
  scene.insertItem(point.get());
  // Init already added the staff and the flag, and insertItem adds the point, which makes three.
  ASSERT_EQ(ItemsInScene(), before + 3);
  scene.removeItem(point.get(), false);
  // The point leaves at the next update and queues its flag and staff, which leave at the one after.
  scene.update(1.0f, 0.04f);
  EXPECT_FALSE(point->inScene());
  scene.update(1.04f, 0.04f);
  EXPECT_EQ(ItemsInScene(), before);
  // The point still holds its flag and staff after they have left the scene, so both can be asked
  // here.
  EXPECT_FALSE(point->flag()->inScene());
  EXPECT_FALSE(point->flagstaff()->inScene());
}

}  // namespace
