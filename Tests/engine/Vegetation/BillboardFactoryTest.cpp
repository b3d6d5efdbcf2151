// The billboard factory: identifiers, lists by kind and texture, placement on the ground and on
// the water, the per-frame side-plane culling into shared vertices, picking and description files,
// and the factory's saved form.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Scene/Camera1.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Vegetation/crvBillboardFactory.h"
#include "tests/engine/Archive/EngineArchivePass.h"
#include "tests/engine/Script/ScriptEngineFixture.h"

namespace {

class BillboardFactoryTest : public test::ScriptEngineTest {
 protected:
  // The factory under test is the one the scene manager holds, so it is wired to the same renderer
  // and camera as the rest of the fixture's engine.
  crv::crvBillboardFactory& Factory() { return crvMain::pSceneManager->billboardFactory(); }
  // Answers the new identifier, or 0 when the factory could make no list for the kind and texture.
  // The defaults give a billboard 2 wide and 6 high with no height offset.
  int32_t Add(int32_t type, const char16_t* texture, float width = 2.0f, float height = 6.0f, float offset = 0.0f) {
    BILLBOARD_INFO info;
    info.type = type;
    info.texture = texture;
    info.width = width;
    info.height = height;
    info.heightOffset = offset;
    return Factory().addBillboard(info);
  }
  // The camera at the origin looking along +z, 90 degrees wide and high.
  crv::Camera1& LookAlongZ() {
    crv::Camera1& camera = *crvMain::pRenderer->getCurrentCamera();
    camera.setPositionAndRotation({0, 0, 0}, crvMat33());
    // The window reaches 1 to each side at a near distance of 1, which is 45 degrees either way.
    // At depth 50 the view is therefore 50 wide to each side, which the culling test relies on.
    camera.setPerspectiveOffCenter(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 1000.0f);
    return camera;
  }
  // The id must belong to a billboard the factory holds, because the list found for it is
  // dereferenced. The vertices belong to the list's body and are shared by every billboard of that
  // list.
  const crv::Vertices& VerticesOf(int32_t id) {
    crv::crvBillboardFactory::BBList* list = nullptr;
    int32_t index = -1;
    EXPECT_TRUE(Factory().findBillboard(id, &list, &index));
    return *list->node->bodies()[0]->vertices;
  }
};

TEST_F(BillboardFactoryTest, IdentifiersRunFromOneAndAreNotReusedAfterAClear) {
  EXPECT_EQ(Add(0, u"tree.dds"), 1);
  EXPECT_EQ(Add(0, u"tree.dds"), 2);
  EXPECT_EQ(Add(1, u"lily.dds"), 3);
  // This extra reference keeps the node alive across clear, so the test can see that the factory
  // detached itself from it.
  const crv::Pointer<crv::BillboardGeometryNode> node = Factory().lists().begin()->second->node;
  Factory().clear();
  EXPECT_TRUE(Factory().lists().empty());
  EXPECT_EQ(node->factory(), nullptr) << "a released node outliving the factory selects nothing";
  EXPECT_EQ(node->bodyFor(nullptr), nullptr);
  // Clearing empties the lists but leaves the counter at 3, so the next identifier is 4. An
  // identifier kept from before the clear cannot come to mean another billboard.
  EXPECT_EQ(Add(0, u"tree.dds"), 4);
}

TEST_F(BillboardFactoryTest, ListsAreKeyedByKindAndTextureIgnoringCaseAndAnUnknownKindOrShaderMakesNone) {
  // With its shader missing, kind 1 gets the answer 0 and leaves no empty list behind. The failure
  // is not remembered either: the same request succeeds further down once the shader is back.
  backEnd.missingShaders.insert(u"water_decal.msd");
  EXPECT_EQ(Add(1, u"tree.dds"), 0) << "no list without its shader";
  EXPECT_TRUE(Factory().lists().empty());
  backEnd.missingShaders.clear();
  // The two spellings share one list, and the spelling that came first stays: the stage texture
  // below is still Tree.dds.
  Add(0, u"Tree.dds");
  Add(0, u"TREE.DDS");
  Add(1, u"tree.dds");
  ASSERT_EQ(Factory().lists().size(), 2u);
  // Lists are ordered by kind first, so begin is the kind 0 list, whatever the textures are
  // called.
  EXPECT_EQ(Factory().lists().begin()->second->billboards.size(), 2u);
  crv::Renderer& renderer = *crvMain::pRenderer;
  const crv::ShaderParametersSet* forest = renderer.getShaderParametersSet(u"BB_0_Tree.dds");
  const crv::ShaderParametersSet* decal = renderer.getShaderParametersSet(u"BB_1_tree.dds");
  ASSERT_NE(forest, nullptr);
  ASSERT_NE(decal, nullptr);
  EXPECT_NE(forest, decal);
  EXPECT_EQ(forest->stageTexture(0), u"Tree.dds");
  const crv::GeometryBody& body = *Factory().lists().begin()->second->node->bodies()[0];
  EXPECT_EQ(body.getType(), crv::CRV_BILLBOARD);
  EXPECT_EQ(body.priority, 10);
  EXPECT_EQ(std::u16string(body.shader->getName()), u"data\\shaders\\forest_bb.fx");

  // Kind 2 is unknown: the answer is 0 and the two existing lists are untouched.
  EXPECT_EQ(Add(2, u"tree.dds"), 0);
  EXPECT_EQ(Factory().lists().size(), 2u);
}

TEST_F(BillboardFactoryTest, ADecalLiesOnTheWaterAndFlag64LiftsItByATenthOfTwo) {
  const int32_t decal = Add(1, u"lily.dds", 2.0f, 2.0f, 0.5f);
  const int32_t tree = Add(0, u"tree.dds", 2.0f, 6.0f, 0.5f);
  crvVec3 at{5.0f, 9.0f, 5.0f};
  float angle = -1.0f;
  float scale = -1.0f;
  Factory().getBillboardTransform(decal, &at, &angle, &scale);
  // The getter takes the height offset off the stored height, so a decal never placed reads 0 -
  // 0.5 = -0.5.
  EXPECT_EQ(at, (crvVec3{0.0f, -0.5f, 0.0f})) << "at the origin until it is placed";
  crvMain::pRenderer->water().height = 3.0f;
  // Changing the renderer's water height alone is not relied on; this call hands the new level to
  // the factory before the decal is placed.
  Factory().updateWaterLevel();
  // The height of 40 is ignored for a decal, which goes to the water level plus its offset: 3.0 +
  // 0.5 = 3.5. The tree given the same position keeps its 40.
  Factory().setBillboardTransform(decal, {1.0f, 40.0f, 2.0f}, 0.0f, 1.0f);
  Factory().setBillboardTransform(tree, {1.0f, 40.0f, 2.0f}, 0.0f, 1.0f);
  crv::crvBillboardFactory::BBList* list = nullptr;
  int32_t index = -1;
  ASSERT_TRUE(Factory().findBillboard(decal, &list, &index));
  EXPECT_FLOAT_EQ(list->billboards[0].position.y, 3.5f);
  Factory().getBillboardTransform(tree, &at, &angle, &scale);
  EXPECT_FLOAT_EQ(at.y, 40.0f);

  // The flag raises the level by 0.1 * 2 = 0.2, from 3.0 to 3.2. Decals already placed follow
  // without being set again, so the stored height becomes 3.2 + 0.5 = 3.7.
  engine->setDebugFlag(64);
  EXPECT_FLOAT_EQ(Factory().waterLevel(), 3.2f);
  EXPECT_FLOAT_EQ(list->billboards[0].position.y, 3.7f);
}

TEST_F(BillboardFactoryTest, ASmallTurnKeepsAForestAngleButNotADecalsAndTheRadiusFollowsTheScale) {
  const int32_t tree = Add(0, u"tree.dds", 2.0f, 6.0f);
  const int32_t decal = Add(1, u"lily.dds", 2.0f, 6.0f);
  Factory().setBillboardTransform(tree, {}, 1.0f, 1.0f);
  // What counts as small is the new angle itself, not the difference from the old one: 0.0005 is
  // far from 1.0, yet the forest billboard keeps 1.0. The scale in the same call is still taken.
  Factory().setBillboardTransform(tree, {}, 0.0005f, 3.0f);
  Factory().setBillboardTransform(decal, {}, 0.0005f, 1.0f);
  float angle = 0.0f;
  Factory().getBillboardTransform(tree, nullptr, &angle, nullptr);
  EXPECT_EQ(angle, 1.0f);
  Factory().getBillboardTransform(decal, nullptr, &angle, nullptr);
  EXPECT_EQ(angle, 0.0005f);
  // The radius is half the larger side times the scale: 6 / 2 * 3 = 9.
  EXPECT_FLOAT_EQ(Factory().getBillboardRadius(tree), 9.0f);
  // An unknown identifier answers a radius of 1, so the result does not tell whether the billboard
  // exists.
  EXPECT_FLOAT_EQ(Factory().getBillboardRadius(99), 1.0f);
  // The list and the index start with values that look valid, to show that a failed search
  // overwrites both with null and -1.
  crv::crvBillboardFactory::BBList* list = &*Factory().lists().begin()->second;
  int32_t index = 7;
  EXPECT_FALSE(Factory().findBillboard(99, &list, &index));
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(index, -1);
  Factory().removeBillboard(tree);
  // Both output pointers may be null when only the existence of a billboard matters.
  EXPECT_FALSE(Factory().findBillboard(tree, nullptr, nullptr));
  EXPECT_EQ(Factory().lists().size(), 2u) << "the list stays";
}

TEST_F(BillboardFactoryTest, EachFrameWritesSixVerticesPerBillboardInsideTheSidePlanesOnly) {
  LookAlongZ();
  const int32_t ahead = Add(0, u"tree.dds", 2.0f, 6.0f);
  const int32_t behind = Add(0, u"tree.dds", 2.0f, 6.0f);
  Factory().setBillboardTransform(ahead, {0.0f, 0.0f, 50.0f}, 0.0f, 1.0f);
  Factory().setBillboardTransform(behind, {0.0f, 0.0f, -50.0f}, 0.0f, 1.0f);
  // Placing a billboard writes no vertices; they are rebuilt when this event arrives. Both
  // billboards share a list, so culling the one behind leaves 6 vertices instead of 12.
  Factory().handleEvent(crv::EngineEvent::kFrameMoveSceneUpdated, 0, nullptr);
  const crv::Vertices& vertices = VerticesOf(ahead);
  EXPECT_EQ(vertices.getUsedVertices(), 6);
  EXPECT_EQ(vertices.getUsedTriangles(), 2);
  // The position stream holds the place of the billboard itself.
  EXPECT_EQ(vertices.getPosition(0)[5], (crvVec3{0.0f, 0.0f, 50.0f}));
  // The second UV set carries the size: half the width of 2 and the full height of 6.
  EXPECT_EQ(vertices.getUV(1)[1], (crvVec2{1.0f, 6.0f}));
  EXPECT_EQ(vertices.getUV(2)[0], (crvVec2{0.0f, 1.0f}));
  const crv::GeometryNode& node = *Factory().lists().begin()->second->node;
  EXPECT_NE(node.bodyFor(nullptr), nullptr);

  // Both out of view: nothing is written and the node selects nothing.
  Factory().setBillboardTransform(ahead, {500.0f, 0.0f, 50.0f}, 0.0f, 1.0f);
  // At depth 50 the view ends 50 to the side, so a billboard at 500 is outside even with its
  // radius of 3. The same vertex set is rewritten, which is why the reference taken earlier still
  // serves.
  Factory().handleEvent(crv::EngineEvent::kFrameMoveSceneUpdated, 0, nullptr);
  EXPECT_EQ(vertices.getUsedVertices(), 0);
  EXPECT_EQ(vertices.getUsedTriangles(), 0);
  EXPECT_EQ(node.bodyFor(nullptr), nullptr);

  Factory().setBillboardTransform(ahead, {0.0f, 0.0f, 50.0f}, 0.0f, 1.0f);
  // The billboard is back in view, so an enabled factory would write 6 vertices for this event.
  // The count staying at 0 shows the event was ignored.
  Factory().setEnabled(false);
  Factory().handleEvent(crv::EngineEvent::kFrameMoveSceneUpdated, 0, nullptr);
  EXPECT_EQ(vertices.getUsedVertices(), 0) << "a switched-off factory does nothing";
}

TEST_F(BillboardFactoryTest, PicksHitTheRecordsInFrontAndMissParallelAndBackwardRays) {
  LookAlongZ();
  const int32_t tree = Add(0, u"tree.dds", 2.0f, 6.0f);
  const int32_t decal = Add(1, u"lily.dds", 2.0f, 2.0f);
  Factory().setBillboardTransform(tree, {0.0f, 0.0f, 20.0f}, 0.0f, 1.0f);
  Factory().setBillboardTransform(decal, {10.0f, 0.0f, 10.0f}, 0.0f, 1.0f);
  // The 42 must be gone after the pick: each pick replaces the contents of the list instead of
  // adding to it.
  std::vector<int32_t> ids{42};
  // The ray meets the tree's plane at (0, 3, 20), which is on its middle line and halfway up its
  // height of 6.
  Factory().pickBillboards({0.0f, 3.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, ids);
  EXPECT_EQ(ids, (std::vector<int32_t>{tree}));
  // Falling from height 10, the ray meets the water level of 0 exactly at the decal's centre.
  Factory().pickBillboards({10.0f, 10.0f, 10.0f}, {0.0f, -1.0f, 0.0f}, ids);
  EXPECT_EQ(ids, (std::vector<int32_t>{decal}));

  // Parallel to the view plane, level with the water, and pointing away.
  Factory().pickBillboards({0.0f, 3.0f, 20.0f}, {1.0f, 0.0f, 0.0f}, ids);
  EXPECT_TRUE(ids.empty());
  // The ray starts in the decal's own plane and rises by only 0.00005, which still counts as
  // level. A comparison with exactly zero would let it through and report a hit at the starting
  // point.
  Factory().pickBillboards({10.0f, 0.0f, 10.0f}, {1.0f, 0.00005f, 0.0f}, ids);
  EXPECT_TRUE(ids.empty());
  // The ray starts at depth 30, beyond the tree at 20, so the plane lies 10 behind its start. The
  // decal ray below points up from height 10 and likewise has its plane 10 behind it.
  Factory().pickBillboards({0.0f, 3.0f, 30.0f}, {0.0f, 0.0f, 1.0f}, ids);
  Factory().pickBillboards({10.0f, 10.0f, 10.0f}, {0.0f, 1.0f, 0.0f}, ids);
  EXPECT_TRUE(ids.empty());
}

TEST_F(BillboardFactoryTest, ADescriptionFileAnswersItsBillboardGlobalOrMinusOne) {
  Files()[u"bb/none.lua"] = "x = 1";
  Files()[u"bb/seven.lua"] = "billboard = 7.9";
  EXPECT_EQ(Factory().runBillboardScript(u"bb/none.lua"), -1);
  // The number is cut off, not rounded: 7.9 answers 7.
  EXPECT_EQ(Factory().runBillboardScript(u"bb/seven.lua"), 7);
  // This file sets no billboard global, so the 7 of the run before would show up here if it were
  // left standing.
  EXPECT_EQ(Factory().runBillboardScript(u"bb/none.lua"), -1) << "an earlier file's number is no answer";
}

// A list's node comes back with its billboard body; its factory travels by reference (the scene
// manager writes the factory), so a node loaded without it selects nothing, as a released one.
TEST_F(BillboardFactoryTest, AListsNodeComesBackWithItsBillboardBodyAndWithoutAFactorySelectsNothing) {
  // Loading creates the node from its stored class, so the classes have to be registered before
  // the load pass below.
  ASSERT_TRUE(crv::RegisterEngineClasses());
  LookAlongZ();
  const int32_t id = Add(0, u"tree.dds");
  Factory().setBillboardTransform(id, {0.0f, 0.0f, 50.0f}, 0.0f, 1.0f);
  // Running a frame with the billboard in view means the node being saved is one that was
  // selecting its body.
  Factory().handleEvent(crv::EngineEvent::kFrameMoveSceneUpdated, 0, nullptr);
  crv::Object* object = Factory().lists().begin()->second->node.get();
  const std::vector<uint8_t> bytes = test::SavePass([&](kv::Archive& ar) { crv::archive::crossReference(ar, object); });

  crv::Object* loaded = nullptr;
  ASSERT_TRUE(test::LoadPass(bytes, [&](kv::Archive& ar) { crv::archive::crossReference(ar, loaded); }));
  const crv::Pointer<crv::BillboardGeometryNode> back(dynamic_cast<crv::BillboardGeometryNode*>(loaded));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->bodies().size(), 1u);
  const auto* body = dynamic_cast<const crv::BillboardGeometryBody*>(back->bodies()[0].get());
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->priority, crv::BillboardGeometryBody::kPriority);
  EXPECT_EQ(back->factory(), nullptr);
  EXPECT_EQ(back->bodyFor(nullptr), nullptr);
  back->dispose();
}

TEST_F(BillboardFactoryTest, TheSavedFactoryLoadsItsListsInTypeOrderWithTheirBillboardsAndNodes) {
  // The decal is added before the forests, and pine before birch, so the order expected after
  // loading cannot simply be the order of adding.
  ASSERT_EQ(Add(1, u"Lily.dds", 3.0f, 1.0f), 1);
  ASSERT_EQ(Add(0, u"pine.dds", 4.0f, 9.0f, 0.5f), 2);
  ASSERT_EQ(Add(0, u"Birch.dds"), 3);
  // A factory is enabled unless told otherwise, so only a false that comes back proves the flag
  // was stored.
  Factory().setEnabled(false);
  // The nodes travel with the scene's geometry; here each is written before the factory.
  std::vector<crv::Pointer<crv::BillboardGeometryNode>> nodes;
  for (const auto& [key, list] : Factory().lists()) nodes.push_back(list->node);
  const std::vector<uint8_t> bytes = test::SavePass([&](kv::Archive& ar) {
    for (const crv::Pointer<crv::BillboardGeometryNode>& node : nodes) crv::archive::identified(ar, *node);
    Factory().serialize(ar);
  });

  crv::crvBillboardFactory loaded;
  std::vector<crv::Pointer<crv::BillboardGeometryNode>> loadedNodes;
  // The nodes are read into existing objects, so there must be as many as were written, and they
  // must be read in the same order and before the factory that refers to them.
  for (size_t i = 0; i < nodes.size(); ++i) loadedNodes.emplace_back(new crv::BillboardGeometryNode());
  ASSERT_TRUE(test::LoadPass(bytes, [&](kv::Archive& ar) {
    for (const crv::Pointer<crv::BillboardGeometryNode>& node : loadedNodes) crv::archive::identified(ar, *node);
    loaded.serialize(ar);
  }));
  // The counter is stored too, so billboards added after a load do not repeat the identifiers of
  // loaded ones.
  EXPECT_EQ(loaded.lastId(), 3);
  EXPECT_FALSE(loaded.enabled());
  ASSERT_EQ(loaded.lists().size(), 3u);
  // Forests before decals; within a kind by texture regardless of case.
  std::vector<std::u16string> keys;
  for (const auto& [key, list] : loaded.lists()) keys.push_back(key.name);
  EXPECT_EQ(keys, (std::vector<std::u16string>{u"Birch.dds", u"pine.dds", u"Lily.dds"}));
  size_t at = 0;
  for (const auto& [key, list] : loaded.lists()) {
    EXPECT_EQ(list->type, key.kind);
    EXPECT_EQ(list->node, loadedNodes[at++]);
    EXPECT_EQ(list->node->factory(), &loaded) << "a loaded list draws for the factory that read it";
  }
  // The second list in key order is pine, after Birch and before the decal.
  const crv::BillboardRecord& pine = std::next(loaded.lists().begin())->second->billboards.at(0);
  EXPECT_EQ(pine.id, 2);
  EXPECT_FLOAT_EQ(pine.width, 4.0f);
  EXPECT_FLOAT_EQ(pine.height, 9.0f);
  EXPECT_FLOAT_EQ(pine.heightOffset, 0.5f);
  // Half the larger side at scale 1: 9 / 2 = 4.5. The cosine of 1 below belongs to the angle 0 of
  // a billboard that was never turned.
  EXPECT_FLOAT_EQ(pine.radius, 4.5f);
  EXPECT_FLOAT_EQ(pine.cosAngle, 1.0f);
}

}  // namespace
