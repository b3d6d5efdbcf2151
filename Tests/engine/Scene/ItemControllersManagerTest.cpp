/*
 * Checks how Lua entity files become items, and how the controllers made from them are listed,
 * found, updated and dropped. Scripts are stored as text in the fixture's file table; the manager
 * runs them on the fixture's Lua VM and picks up the global "item" they leave. The dummy tests
 * also build a model in C++ and pass it to the script through the global "prepared", so that the
 * model's vertices can be compared with those the dummy ends up holding. PrepareModel therefore
 * has to run before the dummy is created.
 */
#include <gtest/gtest.h>
#include <tolua++.h>

#include <limits>

#include "engine/Core/ClassIdFactory.h"
#include "engine/Scene/crvProjectedSprite.h"
#include "engine/Main/crvMain.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Scene/PhantomItem.h"
#include "engine/Scene/SceneManager.h"
#include "tests/engine/Scene/EffectsFixture.h"
#include "tests/engine/Renderer/MeshSets.h"

namespace test {
namespace {

// The manager works on the base fixture's Lua VM, so it is made after the base set-up and
// destroyed before the base tear-down.
class ItemControllersManagerTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    manager = std::make_unique<crv::ItemControllersManager>(Vm());
  }
  void TearDown() override {
    manager.reset();
    EffectsTest::TearDown();
  }
  // Leaves in the global "prepared" a model item: a root whose geometry's level-0 body has the
  // positions; its vertices are returned.
  crv::Vertices* PrepareModel(std::vector<crvVec3> positions) {
    auto* made = new crv::Item();
    crv::Pointer<crv::Node1> node(new crv::Node1());
    crv::Pointer<crv::GeometryNode> geometry(new crv::GeometryNode());
    crv::Pointer<crv::GeometryBody> body(new crv::GeometryBody());
    crv::Pointer<crv::Vertices> vertices(new crv::Vertices());
    // With no positions the vertices are left without a layout, so that a caller can choose the
    // streams through setup() itself.
    if (!positions.empty()) test::WriteMesh(*vertices, std::move(positions));
    body->setVertices(vertices.get());
    geometry->addBody(body.get());
    node->addGeometryNode(geometry.get());
    made->insertNodesTree(node.get());
    tolua_pushusertype(L(), made, "Item");
    lua_setglobal(L(), "prepared");
    // The local pointers let go on return; the vertices live on because the item's tree holds them
    // through node, geometry and body. A caller that needs them after the body switches to other
    // vertices must take its own reference.
    return vertices.get();
  }

  std::unique_ptr<crv::ItemControllersManager> manager;
};

TEST_F(ItemControllersManagerTest, AFileThatMakesNoItemGivesNullAndLeavesNoItemBehind) {
  Files()[u"items/maker.lua"] = "item = CreateItem(); item:insertNodesTree(CreateNode1())";
  Files()[u"items/nothing.lua"] = "x = 1";
  crv::Pointer<crv::Item> made(manager->createItem(u"items/maker.lua"));
  ASSERT_TRUE(made);
  // The manager clears the global once it has taken the item, so the next script starts without
  // it.
  EXPECT_EQ(Type("item"), LUA_TNIL);
  // An earlier script's "item" is never handed over by a file that makes none.
  Run("item = CreateItem(); item:insertNodesTree(CreateNode1())");
  // Puts an item in the global by hand, as a leftover from some other script would, and holds it
  // so that it can be released at the end of the test.
  crv::Pointer<crv::Item> stale(static_cast<crv::Item*>(Vm()->getUserPointer("item", nullptr)));
  // Drops the lines logged so far; the count of two below then covers the failing call alone.
  log.Clear();
  EXPECT_EQ(manager->createItem(u"items/nothing.lua"), nullptr);
  EXPECT_EQ(log.Lines().size(), 2u);
  EXPECT_TRUE(Logged(u"\"ItemsFactory : script execution does not generated item!!!\" && item"));
  EXPECT_TRUE(Logged(u"Item SourceFile: items/nothing.lua"));
  EXPECT_EQ(Type("item"), LUA_TNIL);
}

TEST_F(ItemControllersManagerTest, AnItemWithoutNodesIsInvalid) {
  Files()[u"items/empty.lua"] = "item = CreateItem()";
  // The script does make an item, but an item with no node tree counts as invalid, so the caller
  // gets null and the log names the file.
  EXPECT_EQ(manager->createItem(u"items/empty.lua"), nullptr);
  EXPECT_TRUE(Logged(u"items/empty.lua -> was loaded as invalid"));
}

TEST_F(ItemControllersManagerTest, EntityFilesRunWithoutIoOrOs) {
  // The item is made only if both libraries are absent, so a non-null result is itself the proof;
  // no log line is needed.
  Files()[u"items/sandbox.lua"] = "if io == nil and os == nil then item = CreateItem(); item:insertNodesTree(CreateNode1()) end";
  crv::Pointer<crv::Item> made(manager->createItem(u"items/sandbox.lua"));
  EXPECT_TRUE(made);
}

TEST_F(ItemControllersManagerTest, ControllersAreListedFoundByExactNameAndRemoved) {
  Files()[u"items/tank.lua"] = "item = CreateItem(); item:insertNodesTree(CreateNode1())";
  crv::ItemController* first = manager->createItemController(u"items/tank.lua");
  // The same file a second time gives a second controller with its own entry, not the first one
  // again.
  crv::ItemController* second = manager->createItemController(u"items/tank.lua");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(manager->controllers().size(), 2u);
  EXPECT_TRUE(first->getItem()->inScene());
  second->setName(u"tank");
  EXPECT_EQ(manager->getControllerByName(u"tank"), second);
  EXPECT_EQ(manager->getControllerByName(u"Tank"), nullptr);

  // A controller the manager did not make: removing it must leave the list as it was. A null one
  // is logged instead.
  crv::Pointer<crv::ItemController> stranger(new crv::ItemController());
  manager->removeItemControllerOnly(stranger.get());
  EXPECT_EQ(manager->controllers().size(), 2u);
  manager->removeItemControllerOnly(nullptr);
  EXPECT_TRUE(Logged(u"controller"));
  EXPECT_TRUE(manager->removeItemWithController(first, false));
  EXPECT_EQ(manager->controllers().size(), 1u);
  manager->disposeAll();
  EXPECT_TRUE(manager->controllers().empty());
}

TEST_F(ItemControllersManagerTest, TheDummyScalesSharedVerticesMadeOnce) {
  // With a null model path the dummy is loaded from this file, which simply passes on the item
  // left in "prepared".
  Files()[u"Data/Dummy/Box/Box_dummyEntity.lua"] = "item = prepared";
  PrepareModel({{1, 1, 1}, {-1, 0.5f, 2}});
  crv::ItemController* first = manager->createDummyItemController(2, 1, 4, 0xFF00FF00u, nullptr);
  ASSERT_NE(first, nullptr);
  // The scaled vertices are kept by the renderer under a name made of the three factors with three
  // decimals and the colour in hex, so equal requests meet at the same entry.
  crv::Vertices* scaled = crvMain::pRenderer->getVertices(u"vertsBoxDummy_2.000_1.000_4.000_0XFF00FF00");
  ASSERT_NE(scaled, nullptr);
  const crv::GeometryBody* body = first->getItem()->roots().front()->geometryNodes().front()->getBody(0);
  EXPECT_EQ(body->vertices.get(), scaled);
  EXPECT_EQ(body->priority, crv::ItemControllersManager::kDummyPriority);
  // Each component is multiplied by its own factor: (-1, 0.5, 2) by (2, 1, 4) gives (-2, 0.5, 8).
  EXPECT_EQ(test::Positions(*scaled), (std::vector<crvVec3>{{2, 1, 4}, {-2, 0.5f, 8}}));
  EXPECT_EQ(test::Colours(*scaled), (std::vector<uint32_t>{0xFF00FF00u, 0xFF00FF00u}));
  // A fresh, unscaled model for the second dummy, so that the two controllers do not share one
  // item.
  PrepareModel({{1, 1, 1}, {-1, 0.5f, 2}});
  crv::ItemController* second = manager->createDummyItemController(2, 1, 4, 0xFF00FF00u, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->getItem()->roots().front()->geometryNodes().front()->getBody(0)->vertices.get(), scaled);
  // Scaling the shared set again would give (4, 1, 16) here.
  EXPECT_EQ(test::Positions(*scaled)[0], (crvVec3{2, 1, 4}));  // scaled once
}

TEST_F(ItemControllersManagerTest, TheDummysCopyScalesEverySetAddsAColourSetAndResizesTheVolumes) {
  Files()[u"Data/Dummy/Box/Box_dummyEntity.lua"] = "item = prepared";
  // Held here: the dummy's body lets go of the model's vertices.
  const crv::Pointer<crv::Vertices> model(PrepareModel({}));
  // Two vertices with one position set and one colour set; the colour set shows below what the
  // copy adds.
  model->setup(2, -1, crv::VertexStreams::kPosition1 | crv::VertexStreams::kColor1);
  model->SetPosition(0, 1, 1, 1);
  model->SetPosition(1, -1, 0.5f, 2);
  model->setColorValue(0, 0xFF112233u);
  crv::ItemController* dummy = manager->createDummyItemController(2, 1, 4, 0xFF00FF00u, nullptr);
  ASSERT_NE(dummy, nullptr);
  crv::GeometryNode* geometry = dummy->getItem()->roots().front()->geometryNodes().front().get();
  const crv::Vertices* scaled = geometry->getBody(0)->vertices.get();
  // The body now holds a copy, which is why the model's own values can still be checked.
  ASSERT_NE(scaled, model.get());
  // The sets are scaled; the model keeps its own.
  EXPECT_EQ(scaled->getPosition(0)[1], (crvVec3{-2, 0.5f, 8}));
  EXPECT_EQ(model->getPosition(0)[1], (crvVec3{-1, 0.5f, 2}));
  // One colour set more, and every colour set holds the dummy's colour.
  ASSERT_EQ(scaled->colorSets(), 2u);
  for (int32_t set = 0; set < 2; ++set) {
    EXPECT_EQ(scaled->getColor(set)[0], 0xFF00FF00u) << set;
    EXPECT_EQ(scaled->getColor(set)[1], 0xFF00FF00u) << set;
  }
  EXPECT_EQ(model->getColor(0)[0], 0xFF112233u);
  // The body's volume and the item's follow the scaled vertices.
  EXPECT_EQ(geometry->localVolume().minimum, (crvVec3{-2, 0.5f, 4}));
  EXPECT_EQ(geometry->localVolume().maximum, (crvVec3{2, 1, 8}));
  crvVec3 low;
  crvVec3 high;
  dummy->getItem()->getBoundingBox(&low, &high, true);
  EXPECT_EQ(low, (crvVec3{-2, 0.5f, 4}));
  EXPECT_EQ(high, (crvVec3{2, 1, 8}));
}

TEST_F(ItemControllersManagerTest, ADummyWithoutAVerticesClassKeepsTheModelsVertices) {
  // With a null entry the factory has no class to make vertices from. The dummy is still created,
  // but without a scaled copy.
  engine->getClassIdFactory()->registerClass(crv::CRV_VERTICESDX9, nullptr);
  Files()[u"items/model.lua"] = "item = prepared";
  crv::Vertices* corners = PrepareModel({});
  crv::ItemController* dummy = manager->createDummyItemController(1, 1, 1, 0, u"items/model.lua");
  ASSERT_NE(dummy, nullptr);
  EXPECT_EQ(dummy->getItem()->roots().front()->geometryNodes().front()->getBody(0)->vertices.get(), corners);
  EXPECT_TRUE(Logged(u"ItemControllersManager::createDummyItemController: no vertices class"));
}

TEST_F(ItemControllersManagerTest, UpdatesOnlyControllersInFrontOfTheCamera) {
  Factory().setAppEffectCallback(&Record);
  const int32_t id = Describe(u"fx/sound.lua", "effect_description = { { action_type = 7, param1 = 'a' } }");
  crv::ItemController* controller = manager->createCubeItemController(1, 1, 1, 0xFFFFFFFFu);
  ASSERT_NE(controller, nullptr);
  // Leaves an effect waiting on the controller. It reaches the callback only when the controller
  // is updated, so the recorded calls show whether the view test let the update through.
  controller->playEffectAt(id, false, 0.0f, 1.0f, nullptr);
  crvMat34 camera;  // at the origin, looking along +z
  for (const float z : {-10.0f, 0.0f}) {  // behind, then exactly in the camera plane
    crvMat34 placed;
    // Five units to the side keeps the item away from the camera even at z = 0. What counts is the
    // depth along the camera's forward axis, and a depth of exactly 0 is not in front.
    placed.translation = {5, 0, z};
    controller->placeAt(placed);
    manager->updateControllersInView(2.0f, camera);
    EXPECT_TRUE(Calls().empty()) << z;
  }
  crvMat34 ahead;
  ahead.translation = {0, 0, 10};
  controller->placeAt(ahead);
  manager->updateControllersInView(7.0f, camera);
  EXPECT_EQ(Calls().size(), 1u);
  EXPECT_TRUE(controller->pendingEffects().empty());
}

TEST_F(ItemControllersManagerTest, ThePhantomNeedsFiniteSizesAndBuildsItsRectangle) {
  // Each argument is tried with a bad value while the other is good, so both are checked, and both
  // for NaN or infinity alike lead to null.
  EXPECT_EQ(manager->createPhantomController(std::numeric_limits<float>::quiet_NaN(), 2.0f), nullptr);
  EXPECT_EQ(manager->createPhantomController(3.0f, std::numeric_limits<float>::infinity()), nullptr);
  crv::ItemController* phantom = manager->createPhantomController(3.0f, 2.0f);
  ASSERT_NE(phantom, nullptr);
  auto* item = dynamic_cast<crv::PhantomItem*>(phantom->getItem());
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->cursorNode()->getType(), crv::CRV_PHANTOM_CURSOR_NODE1);
  EXPECT_EQ(item->roots().size(), 1u);
  ASSERT_NE(item->cursorNode()->geometry(), nullptr);
  EXPECT_EQ(item->cursorNode()->geometryNodes().size(), 1u);
  // Free: a tilted placement stays tilted.
  EXPECT_EQ(phantom->getLandOrientationType(), 2);
  crvMat34 tilted;
  // The axes are unit length and perpendicular (0.8 * 0.8 + 0.6 * 0.6 = 1), so this is a pure tilt
  // about X that must come back unchanged.
  tilted.y = {0.0f, 0.8f, 0.6f};
  tilted.z = {0.0f, -0.6f, 0.8f};
  tilted.translation = {4.0f, 1.0f, 2.0f};
  phantom->placeAt(tilted);
  EXPECT_EQ(item->getTransform(), tilted);
}

TEST_F(ItemControllersManagerTest, FindsTheControllerHoldingAGeometry) {
  crv::ItemController* a = manager->createCubeItemController(1, 1, 1, 0xFFFFFFFFu);
  crv::ItemController* b = manager->createCubeItemController(2, 2, 2, 0xFFFFFFFFu);
  ASSERT_NE(b, nullptr);
  const crv::Node1* boxRoot = b->getItem()->roots().front().get();
  ASSERT_FALSE(boxRoot->geometryNodes().empty());
  EXPECT_EQ(manager->findControllerOfGeometry(boxRoot->geometryNodes().front().get()), b);
  EXPECT_NE(a, b);
  // A geometry that belongs to no item has no controller, so the search ends with null.
  crv::Pointer<crv::GeometryNode> loose(new crv::GeometryNode());
  EXPECT_EQ(manager->findControllerOfGeometry(loose.get()), nullptr);
}

// The slot is static, so no manager is needed. Storing null selects a fallback whose calls do
// nothing but report failure: -1 for an effect and null for a node. Callers can use the result
// without a null check.
TEST(ParticleEffectInterface, TheSlotIsNeverEmpty) {
  crv::ItemControllersManager::setParticleEffectInterface(nullptr);
  crv::tPS_Effect_interface* fallback = crv::ItemControllersManager::getParticleEffectInterface();
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(fallback->PlayEffectByName(u"smoke", nullptr), -1);
  EXPECT_EQ(fallback->CreateEffectNode(1, 0), nullptr);
}

}  // namespace
}  // namespace test
