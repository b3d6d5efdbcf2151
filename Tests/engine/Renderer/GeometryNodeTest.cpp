// Geometry bodies and nodes: levels of detail, the water-reflection cull, fading distances,
// shader settings and define variants, transformations.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Core/EngineStartUpValues.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/MetaShader.h"
#include "engine/Renderer/ShaderDefines.h"
#include "engine/Scene/Camera1.h"
#include "tests/engine/Core/EngineLogCapture.h"
#include "tests/engine/Renderer/ShaderVariantFixture.h"
#include "tests/engine/Renderer/MeshSets.h"

namespace {

using crv::Camera1;
using crv::GeometryBody;
using crv::GeometryNode;
using crv::Pointer;

// A body of radius r about the origin drawn by an effect of its own.
Pointer<GeometryBody> BodyOfRadius(float r, crv::Shader* shader) {
  Pointer<crv::Vertices> vertices(new crv::Vertices());
  // Two points at -r and r on the x axis give the body a sphere centred on the origin with radius
  // exactly r, so a test can choose the size its node is measured by. The triangle 0, 1, 0 has no
  // area; it is there to give the mesh indices.
  test::WriteMesh(*vertices, {{-r, 0.0f, 0.0f}, {r, 0.0f, 0.0f}}, {0, 1, 0});
  Pointer<GeometryBody> body(new GeometryBody());
  body->setVertices(vertices.get());
  body->setShader(shader);
  return body;
}

// Adds one shader and one camera of its own to the renderer that the base fixture sets up. Tests
// change the camera's pass type, scale and shift freely, since SetUp makes a new one each time.
class GeometryNodeTest : public test::ShaderVariantTest {
 protected:
  void SetUp() override {
    ShaderVariantTest::SetUp();
    effect = new test::SelfShader();
    camera = new Camera1();
  }
  void TearDown() override {
    // The query is static and would stay set for tests that run later, so it is cleared here. The
    // camera and shader references are then dropped before the base fixture shuts down, the
    // reverse of SetUp.
    GeometryNode::setWaterDistanceQuery(nullptr);
    camera = nullptr;
    effect = nullptr;
    ShaderVariantTest::TearDown();
  }
  // A node at the origin with levels of detail up to 10 and 50.
  Pointer<GeometryNode> TwoLevelNode() {
    Pointer<GeometryNode> node(new GeometryNode());
    // Each level needs a body of its own, because a node refuses a body it already holds. The two
    // may share a shader.
    node->addBody(BodyOfRadius(1.0f, effect.get()).get(), 10.0f);
    node->addBody(BodyOfRadius(1.0f, effect.get()).get(), 50.0f);
    node->setWorldTransformation(crvMat34{});
    return node;
  }
  void PlaceCamera(Camera1& which, const crvVec3& position) { which.setPositionAndRotation(position, crvMat33{}); }
  // The level of detail chosen from that position, -1 for none.
  int32_t LodAt(GeometryNode& node, const crvVec3& position) {
    PlaceCamera(*camera, position);
    // currentLod() keeps its last value when nothing is chosen, so the returned body decides
    // whether the index means anything; -1 stands for no body.
    GeometryBody* body = node.selectLodBody(camera.get());
    return body == nullptr ? -1 : node.currentLod();
  }

  Pointer<crv::Shader> effect;
  Pointer<Camera1> camera;
};

TEST_F(GeometryNodeTest, LevelsOfDetailSwitchAtTheirDistancesAndNothingIsChosenBeyondTheLast) {
  Pointer<GeometryNode> node = TwoLevelNode();
  // Distances go in as plain lengths and come back squared: 10 gives 100 and 50 gives 2500. The
  // choice compares squared distances, so no root is needed.
  EXPECT_EQ(node->getLodDistance(0), 100.0f);
  EXPECT_EQ(node->getLodDistance(1), 2500.0f);
  // The limit itself still belongs to the nearer level: 10 squared is 100, which is within 100,
  // while 10.01 squared is about 100.2 and falls to the next level.
  EXPECT_EQ(LodAt(*node, {0.0f, 0.0f, 10.0f}), 0);
  EXPECT_EQ(LodAt(*node, {0.0f, 0.0f, 10.01f}), 1);
  EXPECT_EQ(LodAt(*node, {0.0f, 0.0f, 50.0f}), 1);
  EXPECT_EQ(LodAt(*node, {0.0f, 0.0f, 50.01f}), -1);
  EXPECT_EQ(node->currentLod(), 1) << "out of range keeps the last index";
}

TEST_F(GeometryNodeTest, TheCamerasScaleAndShiftMoveTheSwitchingDistances) {
  Pointer<GeometryNode> node = TwoLevelNode();
  // The squared distance is divided by the squared scale: at 20 that is 400 / 4 = 100, still level
  // 0, and at 100 it is 10000 / 4 = 2500, still level 1. A scale of 2 therefore doubles both
  // switching distances.
  camera->setLodDistScale(2.0f);
  EXPECT_EQ(LodAt(*node, {0.0f, 0.0f, 20.0f}), 0);
  EXPECT_EQ(LodAt(*node, {0.0f, 0.0f, 20.01f}), 1);
  EXPECT_EQ(LodAt(*node, {0.0f, 0.0f, 100.0f}), 1);
  EXPECT_EQ(LodAt(*node, {0.0f, 0.0f, 100.1f}), -1);
  // The scale goes back to 1 so that the shift is measured alone; it is subtracted from the
  // squared distance, not from the length.
  camera->setLodDistScale(1.0f);
  camera->setLodDistShift(100.0f);
  // d² 200 less the shift is 100: still the first level.
  EXPECT_EQ(LodAt(*node, {10.0f, 0.0f, 10.0f}), 0);
  // 100 + 102.01 is 202.01, and less the shift 102.01, just over the first level's 100.
  EXPECT_EQ(LodAt(*node, {10.0f, 0.0f, 10.1f}), 1);
}

TEST_F(GeometryNodeTest, AShadowPassMeasuresFromTheMainCamera) {
  Pointer<GeometryNode> node = TwoLevelNode();
  Camera1* main = renderer->getMainCamera();
  ASSERT_NE(main, nullptr);
  PlaceCamera(*main, {0.0f, 0.0f, 30.0f});
  camera->setPassType(crv::SHT_SHADOW);
  // The shadow camera itself stands 1 away, which would give level 0. Level 1 shows that the main
  // camera's 30 was used: 900 lies between 100 and 2500.
  EXPECT_EQ(LodAt(*node, {0.0f, 0.0f, 1.0f}), 1) << "the main camera is 30 away";
  PlaceCamera(*main, {0.0f, 0.0f, 80.0f});
  EXPECT_EQ(LodAt(*node, {0.0f, 0.0f, 1.0f}), -1);
  camera->setPassType(crv::SHT_DEFAULT);
  // The main camera is still 80 away here, so level 0 can come only from the pass's own camera.
  EXPECT_EQ(LodAt(*node, {0.0f, 0.0f, 1.0f}), 0);
}

TEST_F(GeometryNodeTest, ALodPassMeasuresOnceFromTheCameraAShadowPassMeasuresFrom) {
  Pointer<GeometryNode> node = TwoLevelNode();
  Camera1* main = renderer->getMainCamera();
  ASSERT_NE(main, nullptr);
  PlaceCamera(*main, {0.0f, 0.0f, 18.0f});
  // A shadow pass takes the main camera's scale along with its position. With the scale left at 1,
  // 18 squared is 324 and would choose level 1; divided by 4 it is 81, within the first level's
  // 100.
  main->setLodDistScale(2.0f);
  PlaceCamera(*camera, {0.0f, 0.0f, 1.0f});
  camera->setPassType(crv::SHT_SHADOW);
  {
    // The pass lasts as long as this object, so the inner block closes it before the pass type and
    // the main camera's scale are changed below.
    const Camera1::LodPass pass(*camera);
    const Camera1::LodView view = camera->lodView();
    EXPECT_EQ(view.eye, (crvVec3{0.0f, 0.0f, 18.0f}));
    EXPECT_EQ(view.scaleSquared, 4.0f);
    // 18 from the main camera at scale 2 is 9: the first level.
    ASSERT_NE(node->selectLodBody(camera.get()), nullptr);
    EXPECT_EQ(node->currentLod(), 0);
  }
  camera->setPassType(crv::SHT_DEFAULT);
  main->setLodDistScale(1.0f);
  // Closed, the pass leaves nothing behind: the camera measures from itself again.
  EXPECT_EQ(camera->lodView().eye, (crvVec3{0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(LodAt(*node, {0.0f, 0.0f, 30.0f}), 1);
}

// The query lambda captures nothing, so each case hands over its distance through this variable,
// which must be set before the node is asked.
float g_waterDistance = 0.0f;

// One row of the water cull table: the node's radius, its distance from water, its flags, and
// whether the water pass should still draw it.
struct WaterCase {
  float radius;
  float waterDistance;
  uint32_t flags;
  bool drawn;
};

TEST_F(GeometryNodeTest, InAWaterPassSmallNodesFarFromWaterAreNotDrawn) {
  GeometryNode::setWaterDistanceQuery([](float, float) { return g_waterDistance; });
  // A node is left out when its radius is below 100, water is more than 40 away and the skip flag
  // is not set. The first row meets all three conditions; each later row changes one of them,
  // using the exact limits 100 and 40, and is drawn.
  const WaterCase cases[] = {
      {99.0f, 41.0f, 0u, false},
      {100.0f, 41.0f, 0u, true},
      {99.0f, 40.0f, 0u, true},
      {99.0f, 41.0f, GeometryBody::kSkipWaterRenderClip, true},
  };
  for (const WaterCase& c : cases) {
    SCOPED_TRACE(c.radius);
    Pointer<GeometryNode> node(new GeometryNode());
    // A reach of 1000 with the camera 5 away keeps the level of detail out of the result, so a -1
    // comes from the water cull.
    node->addBody(BodyOfRadius(c.radius, effect.get()).get(), 1000.0f);
    node->setWorldTransformation(crvMat34{});
    node->setFlags(c.flags);
    g_waterDistance = c.waterDistance;
    camera->setPassType(crv::SHT_WATER);
    EXPECT_EQ(LodAt(*node, {0.0f, 0.0f, 5.0f}) == 0, c.drawn);
    // Other passes never ask.
    camera->setPassType(crv::SHT_DEFAULT);
    EXPECT_EQ(LodAt(*node, {0.0f, 0.0f, 5.0f}), 0);
  }
}

TEST_F(GeometryNodeTest, ABodyWithoutAShaderForThePassOrAHiddenNodeIsNotChosen) {
  Pointer<crv::MetaShader> material(new crv::MetaShader());
  // The material has an entry for the default pass alone, so it has no shader to give the water
  // pass and the body is passed over, although it is well within its distance.
  material->SetSpecialRenderShader(effect.get(), crv::SHT_DEFAULT, 0);
  Pointer<GeometryNode> node(new GeometryNode());
  node->addBody(BodyOfRadius(1.0f, material.get()).get(), 100.0f);
  EXPECT_EQ(LodAt(*node, {0.0f, 0.0f, 5.0f}), 0);
  camera->setPassType(crv::SHT_WATER);
  EXPECT_EQ(LodAt(*node, {0.0f, 0.0f, 5.0f}), -1);
  camera->setPassType(crv::SHT_DEFAULT);
  node->setHidden(true);
  EXPECT_EQ(LodAt(*node, {0.0f, 0.0f, 5.0f}), -1);
}

TEST_F(GeometryNodeTest, TheSameBodyTwiceIsLoggedAndKeptOnce) {
  test::EngineLogCapture log;
  Pointer<GeometryNode> node(new GeometryNode());
  node->SetName("house");
  // The test keeps its own reference, so the body outlives its removal and its owner can still be
  // read at the end.
  Pointer<GeometryBody> body = BodyOfRadius(1.0f, effect.get());
  node->addBody(body.get(), 10.0f);
  node->addBody(body.get(), 20.0f);
  node->addBody(nullptr, 20.0f);
  // The list holds one body, so positions 0 and 1 would be accepted and 3 is refused. Each of the
  // three refused calls logs one line, in call order, and leaves the list as it was.
  node->setBody(BodyOfRadius(1.0f, effect.get()).get(), 5.0f, 3);
  ASSERT_EQ(node->bodies().size(), 1u);
  EXPECT_EQ(body->owner(), node.get());
  ASSERT_EQ(log.Lines().size(), 3u);
  EXPECT_EQ(log.Lines()[0],
            u"This GeometryBody 'No Name' ( with vertices'No Data' and shaderParameters('No Data') was already set as "
            u"LOD[0] to GeometryNode 'house'!");
  EXPECT_EQ(log.Lines()[1], u"This GeometryBody not found");
  EXPECT_EQ(log.Lines()[2], u"position >= 0 && position <= LODs.size()");
  // Removal outside the list touches nothing; inside it the body leaves its owner.
  node->removeBody(1);
  node->removeBody(-1);
  EXPECT_EQ(node->bodies().size(), 1u);
  node->removeBody(0);
  EXPECT_TRUE(node->bodies().empty());
  EXPECT_EQ(body->owner(), nullptr);
}

TEST_F(GeometryNodeTest, TheFadeDistanceFollowsTheRadiusUpToItsLimit) {
  Pointer<GeometryNode> wide(new GeometryNode());
  wide->addBody(BodyOfRadius(50.0f, effect.get()).get(), 10.0f);
  // The squared fade distance is three times the squared radius: 3 * 2500 = 7500 for radius 50 and
  // 3 * 1600 = 4800 for radius 40. Above the limit the node reports -1 instead of a clamped value.
  EXPECT_EQ(wide->blendDistance(), -1.0f) << "7500 is beyond 6400";
  Pointer<GeometryNode> narrow(new GeometryNode());
  narrow->addBody(BodyOfRadius(40.0f, effect.get()).get(), 10.0f);
  EXPECT_FLOAT_EQ(narrow->blendDistance(), 4800.0f);
  Pointer<GeometryNode> skipping(new GeometryNode());
  skipping->setFlags(GeometryNode::kSkipAlphaDistance);
  skipping->addBody(BodyOfRadius(40.0f, effect.get()).get(), 10.0f);
  EXPECT_EQ(skipping->blendDistance(), 0.0f);
}

TEST_F(GeometryNodeTest, AMaterialWithAFarShadowsPassDrawsAtTheBillboardPriority) {
  Pointer<crv::MetaShader> material(new crv::MetaShader());
  material->SetSpecialRenderShader(effect.get(), crv::SHT_FAR_SHADOWS, 0);
  Pointer<GeometryBody> body(new GeometryBody());
  body->setPriority(4);
  // A stale cached index and a priority of 4 are set first, so that the checks show setShader()
  // replacing both.
  body->shaderIndex = 3;
  body->setShader(material.get());
  EXPECT_EQ(body->priority, 10);
  EXPECT_EQ(body->shaderIndex, -1);
  // A null shader is logged and keeps the cached places.
  test::EngineLogCapture log;
  body->shaderIndex = 3;
  body->setShader(nullptr);
  EXPECT_EQ(body->shaderIndex, 3);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0], u"GeometryBody(verts '')::setShader(NULL)");
}

TEST_F(GeometryNodeTest, EnableMaterialColorMakesItsVariantOnceAndRestoreGivesTheOriginalBack) {
  crv::MetaShader* material = renderer->materialBuilder().buildFromName(u"rn.msd");
  ASSERT_NE(material, nullptr);
  Pointer<GeometryBody> body(new GeometryBody());
  body->setShader(material);
  // Forgets the requests made while building the material, so the count below covers the variant's
  // passes alone.
  backEnd.requests.clear();
  EXPECT_TRUE(body->enableMaterialColor());
  ASSERT_TRUE(body->shader);
  EXPECT_EQ(std::u16string(body->shader->getName()), u"8192_rn.msd");
  // The body remembers the shader it had before the variant; restoreShader() puts that one back
  // and clears the memory.
  EXPECT_EQ(body->originalShader(), material);
  const size_t made = backEnd.requests.size();
  EXPECT_EQ(made, 2u) << "the passes rn.msd has: W_SHADS_CLDS and DEFAULT";
  EXPECT_FALSE(body->enableMaterialColor()) << "the shader carries the mask already";
  EXPECT_EQ(backEnd.requests.size(), made);
  body->restoreShader();
  EXPECT_EQ(body->shader.get(), material);
  EXPECT_EQ(body->originalShader(), nullptr);
  // Made again, the variant is found by its name.
  EXPECT_TRUE(body->enableMaterialColor());
  EXPECT_EQ(backEnd.requests.size(), made);
}

TEST_F(GeometryNodeTest, TheAlphaPresetRaisesThePriorityAndRestoreTakesItBack) {
  crv::MetaShader* material = renderer->materialBuilder().buildFromName(u"rn.msd");
  Pointer<GeometryBody> body(new GeometryBody());
  body->setShader(material);
  body->setPriority(4);
  EXPECT_TRUE(body->enableMaterialColorAlpha(true));
  EXPECT_EQ(body->priority, 16);
  // The priority from before the preset is kept beside the raised one, which lets restoreShader()
  // return 4 together with the shader.
  EXPECT_EQ(body->savedPriority(), 4);
  body->restoreShader();
  EXPECT_EQ(body->priority, 4);
  EXPECT_EQ(body->shader.get(), material);
  // An effect of its own (no ".msd") takes no variant.
  Pointer<GeometryBody> plain = BodyOfRadius(1.0f, effect.get());
  EXPECT_FALSE(plain->enableMaterialColor());
}

TEST_F(GeometryNodeTest, TransformationsOutsideTheCountAreRefusedOnBothSides) {
  Pointer<GeometryNode> node(new GeometryNode(2));
  crvMat34 pose;
  pose.translation = {1.0f, 2.0f, 3.0f};
  const crvMat34 before = node->bone(0).primary;
  // With two transformations the valid indices are 0 and 1; these are two values below the range
  // and the first one past it. Both setters must leave both bones untouched.
  for (const int32_t index : {-1, -2, 2}) {
    node->setTransformation(pose, index);
    node->setTransformations(pose, index, pose);
  }
  EXPECT_EQ(node->bone(0).primary, before);
  EXPECT_EQ(node->bone(1).primary, before);
  node->setTransformations(pose, 1, pose);
  EXPECT_EQ(node->bone(1).secondary, pose);
  node->setRootTransformation(pose);
  EXPECT_EQ(node->bone(0).primary, pose);
}

TEST_F(GeometryNodeTest, AShadowPassSinksAFadedNodeOnceAndTheNextPassLiftsItBack) {
  Pointer<GeometryNode> node(new GeometryNode());
  Pointer<GeometryBody> body = BodyOfRadius(1.0f, effect.get());
  // The mesh is rewritten before the body is added, because the node takes its volume from the
  // vertices at that moment. The body now reaches from y 0 to 4.
  test::WriteMesh(*body->vertices, {{-1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 4.0f, 0.0f}}, {0, 1, 0});
  node->addBody(body.get(), 10.0f);
  node->setAlpha(0.25f);
  camera->setPassType(crv::SHT_SHADOW);
  node->applyShadowPassOffset(camera.get());
  node->applyShadowPassOffset(camera.get());
  // The sink is the faded share of the height: (1 - 0.25) * 4 = 3. Applied a second time it would
  // read -6, so the node remembers that the offset is in place.
  EXPECT_FLOAT_EQ(node->bone(0).primary.translation.y, -3.0f);
  camera->setPassType(crv::SHT_DEFAULT);
  node->applyShadowPassOffset(camera.get());
  EXPECT_FLOAT_EQ(node->bone(0).primary.translation.y, 0.0f);
  EXPECT_FALSE(node->shadowOffsetApplied());
}

}  // namespace

TEST_F(GeometryNodeTest, TheCombinedMatrixIsTransformationZeroTimesTheWorldMatrixKeptUntilATransformationChanges) {
  Pointer<GeometryNode> node(new GeometryNode(2));
  crv::STRIDE_FLOAT16 world = crv::kIdentityTransform;
  world.m[12] = 10.0f;  // the placement moves x by 10
  // The node keeps the address, not a copy: a later change to `world` shows up in the next
  // recomputation, so the matrix must outlive its use by the node.
  node->setWorldMatrix(&world);
  // Setting the world matrix does not mark the cached product as out of date, so the initial
  // identity is still returned despite the move by 10.
  EXPECT_EQ(node->getCombinedMatrix(), crv::kIdentityTransform) << "valid from the start";
  crvMat34 pose;
  pose.x = {0.0f, 1.0f, 0.0f};  // a quarter turn about z
  pose.y = {-1.0f, 0.0f, 0.0f};
  pose.translation = {1.0f, 2.0f, 3.0f};
  node->setRootTransformation(pose);
  // The rows are the pose's axes followed by its translation; x becomes 1 + 10 = 11.
  crv::STRIDE_FLOAT16 expected{{0.0f, 1.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 11.0f, 2.0f,
                                3.0f, 1.0f}};
  EXPECT_EQ(node->getCombinedMatrix(), expected);
  world.m[12] = 20.0f;
  EXPECT_EQ(node->getCombinedMatrix(), expected) << "cached until a transformation changes";
  // Changing transformation 1 also discards the cache, although transformation 0 alone enters the
  // product. The recomputation picks up the new placement: 1 + 20 = 21.
  node->setTransformation(pose, 1);
  expected.m[12] = 21.0f;
  EXPECT_EQ(node->getCombinedMatrix(), expected);
  // A world transform sets the pose itself.
  crvMat34 placed;
  placed.translation = {5.0f, 0.0f, 0.0f};
  node->setWorldTransformation(placed);
  crv::STRIDE_FLOAT16 moved = crv::kIdentityTransform;
  moved.m[12] = 5.0f;
  // The result is 5 and not 25: once a world transform is set, the earlier matrix with its 20 no
  // longer adds to it.
  EXPECT_EQ(node->getCombinedMatrix(), moved);
}

TEST_F(GeometryNodeTest, EnablingPreviousTransformationsClearsThemOnceWithBoneZeroAtTheIdentity) {
  Pointer<GeometryNode> node(new GeometryNode(3));
  crvMat34 pose;
  pose.translation = {1.0f, 2.0f, 3.0f};
  // Writing a secondary transformation does not switch their use on; it leaves a value in bone 2
  // that the first enabling must wipe.
  node->setTransformations(pose, 2, pose);
  EXPECT_FALSE(node->secondaryTransforms());
  node->enablePreviousTransformations();
  EXPECT_TRUE(node->secondaryTransforms());
  const crvVec3 zero{0.0f, 0.0f, 0.0f};
  EXPECT_EQ(node->bone(0).secondary, crvMat34{});
  // Bones other than 0 are cleared to all zeros, which differs from a default crvMat34, the
  // identity that bone 0 gets.
  EXPECT_EQ(node->bone(2).secondary, (crvMat34{zero, zero, zero, zero}));
  node->setTransformations(pose, 2, pose);
  node->enablePreviousTransformations();
  EXPECT_EQ(node->bone(2).secondary, pose) << "a second call keeps them";
}
