/*
 * Exercises how the scene manager files items, nodes and geometry, applies queued requests during
 * its frame update and empties everything at clean-up. A typical test inserts objects, queues a
 * removal or refresh, calls Frame() and then reads the manager's tables or compares the shared log
 * `order` with an expected sequence. Insertions show in the tables at once, while queued requests
 * show there only after Frame(), so the place of that call among the assertions matters. The
 * fixture's camera stands at the origin looking along +z, so an item's z decides whether it is in
 * front.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Landscape/LandscapeBody.h"
#include "engine/Main/crvMain.h"
#include "engine/Physics/PhysicsManager.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Scene/GeometryManager.h"
#include "engine/Scene/SpatialContainers.h"
#include "engine/Vegetation/GrassManager.h"
#include "tests/engine/Scene/SceneManagerFixture.h"

namespace {

using crv::Pointer;
using test::Log;
using test::RecordingItem;
using test::RecordingNode;
using SceneManagerTest = test::SceneManagerTest;

// A geometry node of radius 2 at (100, 10, 100), inside "main_qt".
Pointer<crv::GeometryNode> SmallGeometry() {
  // The sphere reaches from 98 to 102 in x and z and from 8 to 12 in y, so it also lies inside the
  // smaller tree that the rebuild test sets up.
  Pointer<crv::GeometryNode> node(new crv::GeometryNode());
  node->localVolume().centre = {100.0f, 10.0f, 100.0f};
  node->localVolume().radius = 2.0f;
  // With the identity, the local centre is also the world position.
  node->setWorldTransformation(crvMat34{});
  return node;
}

TEST(SceneManagerGrass, TheLiveSceneManagerMakesTheGlobalGrassAndTakesItAway) {
  // No manager or grass may be left from elsewhere: the first manager made here has to be the one
  // that creates the grass.
  ASSERT_EQ(crv::SceneManager::instance(), nullptr);
  ASSERT_EQ(crv::GrassManager::instance(), nullptr);
  auto live = std::make_unique<crv::SceneManager>(nullptr);
  crv::GrassManager* grass = crv::GrassManager::instance();
  ASSERT_NE(grass, nullptr);
  // This entry is a marker. If the second manager cleared the shared grass when it came or went,
  // the size below would not be 1 even though the pointer stayed the same.
  grass->addGrass("map.dds", "mesh", 1, 2, 3, 4, 5, 6, 7, 8);
  // A second manager shares the grass and leaves it to the live one.
  auto second = std::make_unique<crv::SceneManager>(nullptr);
  EXPECT_EQ(crv::GrassManager::instance(), grass);
  second.reset();
  ASSERT_EQ(crv::GrassManager::instance(), grass);
  EXPECT_EQ(grass->grass().size(), 1u);
  // Destroying the manager that made the grass ends the global instance, so a pointer such as
  // `grass` must not be used past this point.
  live.reset();
  EXPECT_EQ(crv::GrassManager::instance(), nullptr);
}

TEST_F(SceneManagerTest, InitBuildsTheSceneGraphThePhysicsAndTheMainTree) {
  ASSERT_NE(scene->sceneGraph(), nullptr);
  EXPECT_NE(scene->getPhysicsManager(), nullptr);
  EXPECT_NE(scene->controllersManager(), nullptr);
  const crv::SpatialContainer* tree = scene->geometryManager().findContainer(u"main_qt");
  ASSERT_NE(tree, nullptr);
  EXPECT_TRUE(tree->hasParameters({-1536.0f, -1536.0f, -1536.0f}, {3584.0f, 2560.0f, 3584.0f}, 120.0f));
  // A second start replaces the tree rather than adding another.
  scene->init(nullptr);
  // Finding the tree by name would succeed even with a duplicate beside it, so the containers are
  // counted.
  EXPECT_EQ(scene->geometryManager().containers().size(), 1u);
}

TEST_F(SceneManagerTest, AnItemInsertedTwiceIsFiledOnce) {
  const Pointer<RecordingItem> still(new RecordingItem());
  const Pointer<RecordingItem> moving(new RecordingItem());
  moving->setUpdateRequested(true);
  // The second pass repeats both insertions, one for an item that belongs in the table and one for
  // an item that belongs in the update set.
  for (int i = 0; i < 2; ++i) {
    scene->insertItem(still.get());
    scene->insertItem(moving.get());
  }
  ASSERT_EQ(scene->items().size(), 1u);
  EXPECT_EQ(scene->items()[0].get(), still.get());
  EXPECT_EQ(still->sceneIndex(), 0);
  EXPECT_EQ(scene->updatedItems().size(), 1u);
  // The scene index is a position in the item table, so an item in the update set has -1 although
  // it is in the scene.
  EXPECT_EQ(moving->sceneIndex(), -1);
  scene->insertItem(nullptr);
  // The null insertion accounts for the single line; the repeated insertions are ignored without a
  // message.
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"item"}));
}

TEST_F(SceneManagerTest, ARemovalQueuedBeforeAnInsertionTakesTheItemOutAtTheNextUpdate) {
  const Pointer<RecordingItem> item(new RecordingItem());
  // The request is queued although the item is not in the scene yet. The insertion that follows
  // takes effect at once but does not cancel it, so the next update still removes the item.
  scene->removeItem(item.get(), false);
  scene->insertItem(item.get());
  EXPECT_EQ(scene->items().size(), 1u);
  Frame();
  EXPECT_TRUE(scene->items().empty());
  EXPECT_EQ(item->sceneIndex(), -1);
  EXPECT_EQ(item->removals, 1);
  EXPECT_FALSE(item->inScene());
}

TEST_F(SceneManagerTest, OnlyItemsInFrontOfTheCameraAreUpdatedAndReplayTheirStateWhenTheyComeBack) {
  const Pointer<RecordingItem> ahead(new RecordingItem());
  const Pointer<RecordingItem> beside(new RecordingItem());
  const Pointer<RecordingItem> behindButForced(new RecordingItem());
  ahead->placeAt({0.0f, 0.0f, 10.0f});
  // The view direction is (0, 0, 1), so the product is 10 for the item ahead and 0 here. Zero does
  // not count as in front.
  beside->placeAt({10.0f, 0.0f, 0.0f});  // (p - eye) . D = 0
  behindButForced->placeAt({0.0f, 0.0f, -10.0f});
  // This flag gets the item updated although its product is -10.
  behindButForced->setFlags(0x4000);
  for (RecordingItem* item : {ahead.get(), beside.get(), behindButForced.get()}) {
    item->setUpdateRequested(true);
    scene->insertItem(item);
  }
  Frame();
  EXPECT_EQ(ahead->updates, 1);
  EXPECT_TRUE(ahead->visibleLastUpdate());
  EXPECT_EQ(beside->updates, 0);
  EXPECT_FALSE(beside->visibleLastUpdate());
  EXPECT_EQ(behindButForced->updates, 1);

  // Back in view with a state waiting: the state is asked for again, once.
  beside->playAnimation(3, 1.0f, 0.0f, 1);
  beside->placeAt({0.0f, 0.0f, 5.0f});
  Frame();
  Frame();
  // Two frames in view, and the queued clip refiles the item, which updates it once more.
  EXPECT_EQ(beside->updates, 3);
  // The first 3 is the test's own call and the second is the replay on coming back into view. The
  // second frame in view adds none.
  EXPECT_EQ(beside->played, (std::vector<int32_t>{3, 3}));
}

TEST_F(SceneManagerTest, ARefiledItemMovesIntoTheUpdateSetAndIsUpdatedOnceThatFrame) {
  const Pointer<RecordingItem> item(new RecordingItem());
  item->placeAt({0.0f, 0.0f, 10.0f});
  scene->insertItem(item.get());
  // The item already sits in the table when it starts asking for updates. The queued refresh makes
  // the next update file it again by what it asks for now.
  item->setUpdateRequested(true);
  scene->queueItemRefresh(item.get());
  Frame();
  EXPECT_TRUE(scene->items().empty());
  EXPECT_EQ(scene->updatedItems().count(item), 1u);
  EXPECT_EQ(item->updates, 1);
  // And back into the table once it asks for no update.
  item->setUpdateRequested(false);
  scene->queueItemRefresh(item.get());
  Frame();
  EXPECT_TRUE(scene->updatedItems().empty());
  // The table was empty, so the returning item takes position 0.
  EXPECT_EQ(item->sceneIndex(), 0);
}

TEST_F(SceneManagerTest, TwoRefreshesQueueOneRequestAndARemovalAfterThemStillQueues) {
  const Pointer<RecordingItem> item(new RecordingItem());
  scene->insertItem(item.get());
  scene->queueItemRefresh(item.get());
  scene->queueItemRefresh(item.get());
  ASSERT_EQ(scene->itemRequests().size(), 1u);
  EXPECT_EQ(scene->itemRequests()[0].refile, 1);
  // A waiting refresh must not swallow a removal. The removal becomes a second request with refile
  // 0, and its true argument is carried along as 1.
  scene->removeItem(item.get(), true);
  ASSERT_EQ(scene->itemRequests().size(), 2u);
  EXPECT_EQ(scene->itemRequests()[1].refile, 0);
  EXPECT_EQ(scene->itemRequests()[1].removalArgument, 1);
  // Both requests are worked off in this one frame, and the item ends up outside the table.
  Frame();
  EXPECT_TRUE(scene->items().empty());
  EXPECT_TRUE(scene->itemRequests().empty());
}

TEST_F(SceneManagerTest, RemovingAMiddleItemMovesTheLastIntoItsPlace) {
  std::vector<Pointer<RecordingItem>> items;
  for (int i = 0; i < 3; ++i) {
    items.emplace_back(new RecordingItem());
    scene->insertItem(items.back().get());
  }
  EXPECT_EQ(scene->itemTableCapacity(), crv::SceneManager::kItemTableStep);
  // The table starts as 0, 1, 2. Taking out position 0 moves item 2 there and rewrites its index
  // from 2 to 0, while item 1 keeps its place. Table order is therefore not insertion order once
  // something has been removed.
  scene->removeItem(items[0].get(), false);
  Frame();
  ASSERT_EQ(scene->items().size(), 2u);
  EXPECT_EQ(scene->items()[0].get(), items[2].get());
  EXPECT_EQ(scene->items()[1].get(), items[1].get());
  EXPECT_EQ(items[2]->sceneIndex(), 0);
  EXPECT_EQ(items[1]->sceneIndex(), 1);
  EXPECT_EQ(items[0]->sceneIndex(), -1);
}

TEST_F(SceneManagerTest, TheItemTableGrowsInStepsOf500) {
  std::vector<Pointer<RecordingItem>> items;
  // The `<=` inserts one item more than a step holds, so the last one gets the index
  // kItemTableStep and forces the second step.
  for (int i = 0; i <= crv::SceneManager::kItemTableStep; ++i) {
    items.emplace_back(new RecordingItem());
    scene->insertItem(items.back().get());
  }
  EXPECT_EQ(scene->itemTableCapacity(), 2 * crv::SceneManager::kItemTableStep);
  EXPECT_EQ(items.back()->sceneIndex(), crv::SceneManager::kItemTableStep);
  engine->cleanUpScene();
  EXPECT_EQ(scene->itemTableCapacity(), 0);
  // The test's pointers keep the items alive past the clean-up, so their indices must be reset or
  // they would refer to a table that is gone.
  EXPECT_EQ(items.back()->sceneIndex(), -1);
}

TEST_F(SceneManagerTest, TheMainTreeIsRebuiltOnlyForNewParametersAndKeepsItsObjects) {
  crv::GeometryManager& geometry = scene->geometryManager();
  const Pointer<crv::GeometryNode> node = SmallGeometry();
  scene->insertGlobalGeometryNode(node.get());
  const crv::SpatialContainer* before = geometry.findContainer(u"main_qt");
  ASSERT_EQ(before->countObjects(), 1);
  // These are the parameters init already used, so the same container object has to remain.
  scene->setMainQTParams({-1536.0f, -1536.0f, -1536.0f}, {3584.0f, 2560.0f, 3584.0f}, 120.0f);
  EXPECT_EQ(geometry.findContainer(u"main_qt"), before);

  // The old tree leaves the container list here, so `before` is not used again.
  scene->setMainQTParams({0.0f, -100.0f, 0.0f}, {1024.0f, 500.0f, 1024.0f}, 64.0f);
  const crv::SpatialContainer* after = geometry.findContainer(u"main_qt");
  ASSERT_NE(after, nullptr);
  EXPECT_TRUE(after->hasParameters({0.0f, -100.0f, 0.0f}, {1024.0f, 500.0f, 1024.0f}, 64.0f));
  EXPECT_EQ(geometry.containers().size(), 1u);
  // The node was not inserted again: the rebuild itself carried it into the new tree.
  EXPECT_EQ(after->countObjects(), 1);
}

TEST_F(SceneManagerTest, TheUpdateRunsItsStepsInOrder) {
  const Pointer<RecordingItem> moving(new RecordingItem(&order, "moving item"));
  moving->placeAt({0.0f, 0.0f, 10.0f});
  moving->setUpdateRequested(true);
  scene->insertItem(moving.get());
  const Pointer<RecordingItem> leaving(new RecordingItem(&order, "leaving item"));
  scene->insertItem(leaving.get());
  const Pointer<RecordingNode> root(new RecordingNode(order, "root"));
  scene->insertNode(root.get());
  const Pointer<RecordingNode> removed(new RecordingNode(order, "removed node"));
  scene->insertNode(removed.get());
  const Pointer<RecordingNode> frameNode(new RecordingNode(order, "frame node"));
  scene->addFrameUpdateNode(frameNode.get());

  scene->removeItem(leaving.get(), false);
  scene->queueNodeRemoval(removed.get());
  // The node counts as out of the scene as soon as its removal is queued, yet it stays among the
  // roots until the frame works off the queue.
  EXPECT_FALSE(removed->inScene());
  // Drops whatever the set-up logged, so that the comparison covers one frame only.
  order.clear();
  Frame();
  // Updates run before removals, which is why the removed node still gets a last update. The
  // leaving item has none because it never asked for updates. The frame node is not a root, so
  // only its frame-list call shows, after the removals.
  EXPECT_EQ(order, (Log{"moving item update", "root update", "removed node update", "leaving item removal",
                        "removed node slot 18", "frame node frame call"}));
  EXPECT_EQ(scene->sceneGraph()->rootNodes().size(), 1u);
  EXPECT_TRUE(scene->pendingNodeRemovals().empty());
}

TEST_F(SceneManagerTest, TheCleanUpRunsItsStepsInOrder) {
  const Pointer<RecordingItem> still(new RecordingItem(&order, "table item"));
  scene->insertItem(still.get());
  const Pointer<RecordingItem> moving(new RecordingItem(&order, "updated item"));
  moving->setUpdateRequested(true);
  scene->insertItem(moving.get());
  const Pointer<RecordingItem> queued(new RecordingItem(&order, "queued item"));
  // This item was never inserted and is known to the manager only through the request. The
  // clean-up still removes it and, unlike the two filed items, disposes it.
  scene->removeItem(queued.get(), false);
  const Pointer<RecordingNode> root(new RecordingNode(order, "root"));
  scene->insertNode(root.get());
  const Pointer<RecordingNode> pending(new RecordingNode(order, "pending node"));
  scene->insertNode(pending.get());
  scene->queueNodeRemoval(pending.get());
  const Pointer<RecordingNode> frameNode(new RecordingNode(order, "frame node"));
  scene->addFrameUpdateNode(frameNode.get());

  // No frame runs before this, so the item request and the node removal are both still waiting
  // when the clean-up starts.
  engine->cleanUpScene();
  // The pending node leaves without its slot 18; the scene graph disposes the roots left.
  EXPECT_EQ(order, (Log{"table item removal", "updated item removal", "queued item removal", "queued item dispose",
                        "root dispose", "frame node dispose"}));
  EXPECT_TRUE(scene->items().empty());
  EXPECT_TRUE(scene->updatedItems().empty());
  EXPECT_TRUE(scene->itemRequests().empty());
  EXPECT_TRUE(scene->pendingNodeRemovals().empty());
  EXPECT_TRUE(scene->frameUpdateNodes().empty());
  EXPECT_TRUE(scene->sceneGraph()->rootNodes().empty());
}

TEST_F(SceneManagerTest, TheItemCountIsDrawnOnlyWithDebugFlag2) {
  const Pointer<RecordingItem> item(new RecordingItem());
  scene->insertItem(item.get());
  Frame();
  EXPECT_TRUE(Headless().queuedTexts().empty());
  // The scene is the same as in the silent frame before, so the flag alone accounts for the texts.
  engine->setDebugFlag(crv::EngineFlag::kDebug);
  Frame();
  // The scene graph's two counter lines follow it.
  ASSERT_EQ(Headless().queuedTexts().size(), 3u);
  const crv::HeadlessRenderer::QueuedText text = Headless().queuedTexts()[0];
  EXPECT_EQ(text.text, u"Items->1");
  EXPECT_EQ(text.rect.left, 10);
  EXPECT_EQ(text.rect.top, 34);
  EXPECT_EQ(text.colour, 0xff0000ffu);
  EXPECT_EQ(text.fontId, 0);
}

TEST_F(SceneManagerTest, AGlobalGeometryNodeRemovedAndReleasedLeavesNoContainerHoldingIt) {
  crv::GeometryManager& geometry = scene->geometryManager();
  {
    // The pointer lives only in this inner block, so leaving it gives up the test's own reference
    // before the cull below.
    const Pointer<crv::GeometryNode> node = SmallGeometry();
    scene->insertGlobalGeometryNode(node.get());
    Frame();  // the inserted list lets its reference go: the root holds the last one
    EXPECT_EQ(geometry.findContainer(u"main_qt")->countObjects(), 1);
    scene->removeGlobalGeometryNode(node.get());
    // The link to the cell must be cleared on removal, along with the container's hold on the
    // node.
    EXPECT_EQ(node->containerCell(), nullptr);
  }
  // The node is gone; the cull must not meet it (the sanitizers watch).
  camera->setTransformation(crvMat34{});
  scene->collectVisible(camera);
  EXPECT_EQ(geometry.findContainer(u"main_qt")->countObjects(), 0);
  EXPECT_TRUE(scene->sceneGraph()->geometryNodes().empty());
  scene->removeGeometryNode(nullptr);
  // The one line belongs to the null removal; the valid insertion and removal log nothing.
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"geometry"}));
}

TEST_F(SceneManagerTest, ALandscapeBodyGetsItsDepthBodyFirst) {
  const Pointer<crv::LandscapeBody> land(new crv::LandscapeBody());
  scene->insertGeometry(land.get());
  EXPECT_TRUE(scene->sceneGraph()->geometryNodes().empty());  // no vertices: nothing

  land->setVertices(Pointer<crv::Vertices>(new crv::Vertices()).get());
  const Pointer<crv::ShaderParametersSet> parameters(new crv::ShaderParametersSet());
  land->setShaderParametersSet(parameters.get());
  scene->insertGeometry(land.get());
  // A reference to the live list, so the later insertion shows up in it without fetching it again.
  const auto& nodes = scene->sceneGraph()->geometryNodes();
  ASSERT_EQ(nodes.size(), 2u);
  const crv::GeometryBody* depth = nodes[0]->getBody(0);
  ASSERT_NE(depth, nullptr);
  EXPECT_EQ(depth->getType(), crv::CRV_LAND_GEOMETRY);
  // The depth body shares the landscape's vertices and parameters by pointer instead of holding
  // copies.
  EXPECT_EQ(depth->vertices.get(), land->vertices.get());
  EXPECT_EQ(depth->parameters.get(), parameters.get());
  ASSERT_NE(depth->shader.get(), nullptr);
  EXPECT_EQ(depth->priority, 2);
  EXPECT_EQ(depth->lodDistance, 10000.0f);
  EXPECT_EQ(nodes[1]->getBody(0), land.get());
  EXPECT_EQ(land->priority, 3);
  // Every patch's depth body has the one depth shader.
  const Pointer<crv::LandscapeBody> another(new crv::LandscapeBody());
  another->setVertices(Pointer<crv::Vertices>(new crv::Vertices()).get());
  scene->insertGeometry(another.get());
  ASSERT_EQ(nodes.size(), 4u);
  EXPECT_EQ(nodes[2]->getBody(0)->shader.get(), depth->shader.get());

  // Without its shader the landscape goes in alone.
  engine->cleanUpScene();
  backEnd.missingShaders.insert(u"data\\shaders\\Land4_Z.fx");
  const Pointer<crv::LandscapeBody> second(new crv::LandscapeBody());
  second->setVertices(land->vertices.get());
  scene->insertGeometry(second.get());
  ASSERT_EQ(scene->sceneGraph()->geometryNodes().size(), 1u);
  EXPECT_EQ(scene->sceneGraph()->geometryNodes()[0]->getBody(0), second.get());
}

TEST_F(SceneManagerTest, PhysicsItemsHandTheirPoseBackAndGetTheirPhysicsRebuiltAroundTheArchive) {
  const Pointer<RecordingItem> still(new RecordingItem());
  still->markPhysicsDriven();
  still->setPhysicsSourceName("tank.phx");
  still->setPhysicsOptions(2);
  scene->insertItem(still.get());
  const Pointer<RecordingItem> plain(new RecordingItem());
  scene->insertItem(plain.get());
  // Only items marked as physics driven are parked, so one of the two is taken, and parking clears
  // its mark.
  scene->parkPhysicsItems();
  ASSERT_EQ(scene->parkedPhysicsItems().size(), 1u);
  EXPECT_FALSE(still->physicsDriven());
  scene->restorePhysicsItems();
  EXPECT_TRUE(scene->parkedPhysicsItems().empty());
  // Without an SDK nothing is inserted again: the item keeps its physics file and flags.
  EXPECT_FALSE(still->physicsDriven());
  EXPECT_EQ(still->physicsOptions(), 2);
  EXPECT_STREQ(still->physicsSourceName(), "tank.phx");
  EXPECT_FALSE(plain->physicsDriven());
}

}  // namespace
