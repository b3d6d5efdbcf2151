// Scene items: installation and validity, the function lists and the update set, the collector
// of geometry, flags, bounds, and the removals from the scene.
#include <gtest/gtest.h>

#include "engine/Scene/Item.h"
#include "tests/engine/Scene/ItemFixture.h"

namespace {

using test::ItemTest;
using test::MakeNode;

TEST_F(ItemTest, AnItemIsInvalidUntilATreeIsInstalledAndStaysValidWhileARootRemains) {
  crv::Pointer<crv::Item> item(new crv::Item());
  EXPECT_TRUE(item->isInvalid());
  EXPECT_EQ(item->getType(), crv::CRV_ITEM);
  // A null tree is refused with one log line and does not make the item valid.
  item->insertNodesTree(nullptr);
  EXPECT_TRUE(Count(u"treeRoot") == 1);
  EXPECT_TRUE(item->isInvalid());

  crv::Pointer<crv::Node1> root = MakeNode(u"body");
  crv::Pointer<crv::Node1> child = MakeNode(u"hatch");
  item->insertNodesTree(root.get());
  EXPECT_FALSE(item->isInvalid());
  EXPECT_EQ(item->getNode(0), root.get());
  EXPECT_EQ(item->getNode(1), nullptr);
  item->addChildNode(root.get(), child.get());
  EXPECT_EQ(child->ownerItem(), item.get());
  // False does not mean that the removal failed: the child has lost both its parent and its owner
  // below. The item stays valid because its root is still there.
  EXPECT_FALSE(item->removeChildNode(child.get()));
  EXPECT_FALSE(item->isInvalid());
  EXPECT_EQ(child->parent(), nullptr);
  EXPECT_EQ(child->ownerItem(), nullptr);
}

// Follows the request flag and the scene's queue side by side: the flag changes with the function
// lists at once, while the set of updated items changes only in scene.update().
TEST_F(ItemTest, AWheelListQueuesTheItemForTheUpdateSetOnceAndOtherListsDoNot) {
  crv::Pointer<crv::Item> item = MakeItem(true);
  // An empty list gives null, not an error.
  EXPECT_EQ(item->getFunctionNode(crv::FN_SIMPLEWHEEL, 0), nullptr);
  crv::Pointer<crv::Node1> gun = MakeNode(u"gun");
  item->addFunctionNode(gun.get(), crv::FN_ROTATEVEHICLE);
  EXPECT_TRUE(scene.itemRequests().empty());
  EXPECT_FALSE(item->updateRequested());

  crv::Pointer<crv::Node1> first = MakeNode(u"left");
  crv::Pointer<crv::Node1> second = MakeNode(u"right");
  item->addFunctionNode(first.get(), crv::FN_TURNWHEEL0);
  item->addFunctionNode(second.get(), crv::FN_TURNWHEEL0);
  EXPECT_TRUE(item->updateRequested());
  // Two wheels were added, but the first has already made the request, so the second adds no
  // further entry.
  ASSERT_EQ(scene.itemRequests().size(), 1u);
  EXPECT_EQ(scene.itemRequests()[0].item.get(), item.get());
  EXPECT_EQ(scene.itemRequests()[0].refile, 1);
  EXPECT_EQ(item->getFunctionNode(crv::FN_TURNWHEEL0, 1), second.get());

  // The update files it in the per-frame set; once the wheels go it asks to leave again.
  scene.update(0.0f, 0.0f);
  EXPECT_EQ(scene.updatedItems().count(item), 1u);
  item->removeFunctionNode(first.get(), crv::FN_TURNWHEEL0);
  // One wheel is left in the list, so the item still needs its update; only removing the last one
  // withdraws the request.
  EXPECT_TRUE(item->updateRequested());
  item->removeFunctionNode(second.get(), crv::FN_TURNWHEEL0);
  EXPECT_FALSE(item->updateRequested());
  // The item leaves the set here, not at the removal of the wheel, so code that walks the set
  // between the two still meets it.
  scene.update(0.0f, 0.0f);
  EXPECT_EQ(scene.updatedItems().count(item), 0u);
}

// Removal does not keep the order: [a, b, c] without a becomes [c, b]. An index into a function
// list is therefore not valid across a removal.
TEST_F(ItemTest, RemovingTheFirstOfAListMovesTheLastIntoItsPlace) {
  crv::Pointer<crv::Item> item(new crv::Item());
  crv::Pointer<crv::Node1> a = MakeNode(u"a"), b = MakeNode(u"b"), c = MakeNode(u"c");
  for (crv::Node1* node : {a.get(), b.get(), c.get()}) item->addFunctionNode(node, crv::FN_FIRE0);
  item->removeFunctionNode(a.get(), crv::FN_FIRE0);
  ASSERT_EQ(item->functionNodes(crv::FN_FIRE0).size(), 2u);
  EXPECT_EQ(item->getFunctionNode(crv::FN_FIRE0, 0), c.get());
  EXPECT_EQ(item->getFunctionNode(crv::FN_FIRE0, 1), b.get());
  // Only the test's own pointer is left, so the list has released its reference.
  EXPECT_EQ(a->getRefCount(), 1);
}

// The collector is the item's flat list of the geometries in its tree. The test watches when it is
// replaced, extended and dropped.
TEST_F(ItemTest, TheCollectorIsRebuiltOnlyWhenGeometryComesOrGoes) {
  crv::Pointer<crv::Item> item = MakeItem(false);
  crv::GeomNodeCollector* collector = item->collector();
  ASSERT_NE(collector, nullptr);
  ASSERT_EQ(collector->entryCount(), 1u);
  // Held here because the geometry is removed from the item further down and is still passed by
  // pointer until then.
  crv::Pointer<crv::GeometryNode> only(collector->entry(0));
  // Nothing pending: the same collector.
  item->collectPendingGeometry();
  EXPECT_EQ(item->collector(), collector);

  // A second geometry under a new child: appended after the old entry.
  crv::Pointer<crv::Node1> child = MakeNode(u"turret");
  crv::Pointer<crv::GeometryNode> second = test::MakeBoxGeometry({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  // The geometry is attached before the child joins the item, so it has to be found by way of the
  // added node.
  child->attachGeometry(second.get(), crv::Node1::kRigid);
  item->addChildNode(item->getNode(0), child.get());
  // No explicit collect call is made: asking for the collector already shows the new geometry.
  ASSERT_EQ(item->collector()->entryCount(), 2u);
  EXPECT_EQ(item->collector()->entry(0), only.get());
  EXPECT_EQ(item->collector()->entry(1), second.get());

  // Slot 7: the other entries stay in order; removing the last one leaves no collector.
  item->removeGeometryNode(second.get());
  ASSERT_NE(item->collector(), nullptr);
  EXPECT_EQ(item->collector()->entryCount(), 1u);
  item->removeGeometryNode(only.get());
  // An item without geometry has no collector at all, so callers must be ready for null.
  EXPECT_EQ(item->collector(), nullptr);
}

TEST_F(ItemTest, AnObjectFlagAboveTenBitsIsLoggedPerNodeAndOnlyTheGeometryFlagReachesGeometry) {
  crv::Pointer<crv::Item> item = MakeItem(false);
  crv::Pointer<crv::Node1> child = MakeNode(u"hatch");
  crv::Pointer<crv::GeometryNode> geometry = test::MakeGeometry();
  child->attachGeometry(geometry.get(), crv::Node1::kRigid);
  item->addChildNode(item->getNode(0), child.get());

  // 4096 is bit 12, beyond the ten low bits that end at 1023. The item and its nodes take the
  // flag, but the nodes do not pass it to their geometries.
  item->setItemObjectFlag(4096);
  EXPECT_TRUE(item->testFlags(4096));
  EXPECT_TRUE(item->getNode(0)->testFlags(4096));
  EXPECT_TRUE(child->testFlags(4096));
  EXPECT_FALSE(geometry->testFlags(4096));
  // The line is logged once for each node and carries its name, so the root and the child are
  // counted separately.
  EXPECT_EQ(Count(u"Node1::setNodeObjectFlag <body> ignored flag for geometries:4096"), 1u);
  EXPECT_EQ(Count(u"Node1::setNodeObjectFlag <hatch> ignored flag for geometries:4096"), 1u);

  // The separate geometry call is the way to get such a flag down to the geometries.
  item->setItemGeometryFlag(4096);
  EXPECT_TRUE(geometry->testFlags(4096));
}

TEST_F(ItemTest, WithoutACollectorTheBoundsAreTheItemsPositionAndTheMatrixFollowsTheTransform) {
  crv::Pointer<crv::Item> item(new crv::Item());
  item->setPosition({3.0f, 4.0f, 5.0f});
  // Filled with 9 so that a component the call writes can be told from one it leaves alone.
  crvVec3 first{9.0f, 9.0f, 9.0f};
  crvVec3 second{9.0f, 9.0f, 9.0f};
  // With true the answer is in the item's own space, so its position plays no part and both
  // corners are zero. With false, as below, the position comes into it.
  item->getBoundingBox(&first, &second, true);
  EXPECT_EQ(first, crvVec3{});
  EXPECT_EQ(second, crvVec3{});
  second = {9.0f, 9.0f, 9.0f};
  item->getBoundingBox(&first, &second, false);
  EXPECT_EQ(first, (crvVec3{3.0f, 4.0f, 5.0f}));
  EXPECT_EQ(second, (crvVec3{0.0f, 9.0f, 9.0f}));
  const float* m = item->worldMatrix().m;
  // The translation lies in elements 12 to 14, with 1 in element 15.
  EXPECT_EQ(m[12], 3.0f);
  EXPECT_EQ(m[13], 4.0f);
  EXPECT_EQ(m[14], 5.0f);
  EXPECT_EQ(m[15], 1.0f);
  EXPECT_EQ(m[0], 1.0f);
}

TEST_F(ItemTest, ARemovalQueuesTheRootsOrKeepsThemAsSceneryAndANeverInsertedItemLeavesAtOnce) {
  // One row for each way out of the scene. In the last row keepGeometry is true but has no effect,
  // since an item that was never inserted has no scenery to leave behind.
  struct Case {
    const char* name;
    bool inScene;
    bool keepGeometry;
    bool queued;      // the root waits for the next update
    bool keptInScene; // the root is still a scene root after the update
  };
  const Case cases[] = {
      {"in the scene", true, false, true, false},
      {"kept as scenery", true, true, false, true},
      {"never inserted", false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    crv::Pointer<crv::Item> item = MakeItem(c.inScene);
    // Away from the origin, so that the move of the pose from the item into the root shows in the
    // numbers.
    item->setPosition({10.0f, 0.0f, 0.0f});
    // Held here because the item may release its root during the removal, and the root is examined
    // afterwards.
    crv::Pointer<crv::Node1> root(item->getNode(0));
    item->removeFromScene(&scene, c.keepGeometry);
    EXPECT_FALSE(item->inScene());
    EXPECT_EQ(scene.pendingNodeRemovals().size(), c.queued ? 1u : 0u);
    // The link to the item is cut at once in all three cases, even where the root itself still
    // waits in the queue.
    EXPECT_EQ(root->ownerItem(), nullptr);
    // The queued removal is carried out here; until then the root is only listed as pending.
    scene.update(0.0f, 0.0f);
    EXPECT_EQ(root->inScene(), c.keptInScene);
    if (c.keptInScene) {
      // The world pose became the local one under the identity placement; the item let go.
      EXPECT_EQ(item->getNode(0), nullptr);
      EXPECT_EQ(root->placement().transform, &crv::kIdentityMat34);
      EXPECT_EQ(root->localTransform().translation, (crvVec3{10.0f, 0.0f, 0.0f}));
      EXPECT_TRUE(root->geometryNodes()[0]->inserted());
      // The root no longer belongs to an item, so nothing else would take it out of the scene
      // before the next case.
      scene.removeNode(root.get());
    } else {
      EXPECT_FALSE(root->inScene());
      EXPECT_FALSE(root->geometryNodes()[0]->inserted());
    }
  }
}

TEST_F(ItemTest, DisposeBreaksEveryLinkAndMakesTheItemInvalid) {
  crv::Pointer<crv::Item> item = MakeItem(false);
  // Root and geometry are held by the test, so that they outlive the dispose and their side of the
  // links can be checked too.
  crv::Pointer<crv::Node1> root(item->getNode(0));
  crv::Pointer<crv::GeometryNode> geometry(root->geometryNodes()[0]);
  item->dispose();
  EXPECT_TRUE(item->isInvalid());
  EXPECT_EQ(item->collector(), nullptr);
  EXPECT_EQ(item->getNode(0), nullptr);
  EXPECT_TRUE(item->functionNodes(crv::FN_NONE).empty());
  // The root has let go of its geometry as well: dispose takes the tree itself apart and does not
  // merely drop the item's hold on it.
  EXPECT_TRUE(root->geometryNodes().empty());
  EXPECT_EQ(root->ownerItem(), nullptr);
}

}  // namespace
