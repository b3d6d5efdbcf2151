// The geometry manager: filing objects in the default and the partitioned containers, refiling,
// removal, finding containers, collection, and the once-a-frame flush of inserted objects.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Scene/Camera1.h"
#include "engine/Scene/GeometryManager.h"
#include "engine/StandIn/HeadlessRenderer.h"
#include "tests/engine/Core/EngineLogCapture.h"
#include "tests/engine/Scene/CullingFixture.h"

namespace {

using test::MakeCullable;

// Takes the manager through filing, refiling, removal, collection and the flush, and reads the
// outcome back from the tree's cells, the default container's root and the list of inserted
// objects. A node carries two pieces of state beside these, a cell pointer and an inserted flag,
// and some tests set the two at odds to see which one a call goes by. Tests that need a tree call
// addMainQt first; their usual node, radius 5 at (100, 50, 100), belongs in cell 154. Reports are
// checked against the whole captured log, so an extra record fails too.
class GeometryManagerTest : public testing::Test {
 protected:
  // "main_qt" as the scene manager adds it.
  crv::QTreeContainer& addMainQt() {
    auto tree = test::MakeMainQt();
    // Taken before the move, because the local pointer is null afterwards. The tree itself stays
    // at the same address, now owned by the manager.
    crv::QTreeContainer& kept = *tree;
    manager.addContainer(std::move(tree));
    return kept;
  }

  // Declared before the manager and so destroyed after it: the capture is still in place while the
  // manager is torn down.
  test::EngineLogCapture log;
  crv::GeometryManager manager;
};

TEST_F(GeometryManagerTest, StartsWithTheDefaultDistanceBlendParameters) {
  EXPECT_FLOAT_EQ(manager.getDistanceBlendParams().distance, 2.0f);
  EXPECT_TRUE(manager.getDistanceBlendParams().enabled);
  EXPECT_TRUE(manager.containers().empty());
}

TEST_F(GeometryManagerTest, WithoutContainersEveryObjectIsDrawnUnculled) {
  auto node = MakeCullable({0.0f, 0.0f, -500.0f}, 1.0f);  // behind the camera
  ASSERT_TRUE(manager.insert(node.get()));
  EXPECT_EQ(node->containerCell(), &manager.defaultContainer().root());
  crv::Pointer<crv::Camera1> camera(new crv::Camera1());
  // No recount comes before this, and the default root still gives up its node.
  manager.collectVisible(camera.get());
  EXPECT_EQ(camera->getRenderList().size(), 1u);
}

TEST_F(GeometryManagerTest, ASecondInsertChangesNothing) {
  crv::QTreeContainer& tree = addMainQt();
  auto node = MakeCullable({100.0f, 50.0f, 100.0f}, 5.0f);
  ASSERT_TRUE(manager.insert(node.get()));
  // The repeat reports success, but neither the cell nor the inserted list gains a second entry.
  ASSERT_TRUE(manager.insert(node.get()));
  EXPECT_EQ(tree.cells()[154].objects.size(), 1u);
  EXPECT_EQ(manager.insertedObjects().size(), 1u);
  EXPECT_EQ(manager.locate(node->worldVolume()), &tree.cells()[154]);
}

TEST_F(GeometryManagerTest, AnUnpartitionedObjectStaysInTheDefaultContainer) {
  addMainQt();
  auto node = MakeCullable({100.0f, 50.0f, 100.0f}, 5.0f);
  // Set before the insert, which picks the container by this flag; the same position without it
  // lands in cell 154.
  node->setUnpartitioned(true);
  ASSERT_TRUE(manager.insert(node.get()));
  EXPECT_EQ(node->containerCell(), &manager.defaultContainer().root());
  test::PlaceSphere(*node, {-1000.0f, 0.0f, 0.0f}, 5.0f);
  manager.refile(node.get());
  EXPECT_EQ(node->containerCell(), &manager.defaultContainer().root());
  // One object, not two: the refile after the move left no duplicate behind.
  EXPECT_EQ(manager.defaultContainer().countObjects(), 1);
}

TEST_F(GeometryManagerTest, RefileMovesAnObjectAndFilesAClearedOneAgain) {
  crv::QTreeContainer& tree = addMainQt();
  auto node = MakeCullable({100.0f, 50.0f, 100.0f}, 5.0f);
  manager.refile(node.get());  // never inserted: inserted now
  ASSERT_EQ(node->containerCell(), &tree.cells()[154]);
  // Same centre, larger radius: size alone moves the node from cell 154 to cell 1.
  test::PlaceSphere(*node, {100.0f, 50.0f, 100.0f}, 1500.0f);
  manager.refile(node.get());
  EXPECT_EQ(node->containerCell(), &tree.cells()[1]);
  EXPECT_TRUE(tree.cells()[154].objects.empty());
  // Clearing takes the cell away but leaves the inserted flag set, so refile has to cope with an
  // inserted node that is in no cell.
  manager.clear();
  EXPECT_EQ(node->containerCell(), nullptr);
  EXPECT_TRUE(node->inserted());
  manager.refile(node.get());
  EXPECT_EQ(node->containerCell(), &tree.cells()[1]);
}

TEST_F(GeometryManagerTest, RemovingAnObjectNoContainerHoldsOnlyDropsItFromTheInsertedList) {
  // A tree without cells refuses the object: the manager reports it and files it nowhere.
  auto empty = std::make_unique<crv::QTreeContainer>();
  manager.addContainer(std::move(empty));
  auto node = MakeCullable({100.0f, 50.0f, 100.0f}, 5.0f);
  EXPECT_FALSE(manager.insert(node.get()));
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{
                             u"\"cannot insert object into current spatial containers\" && iter != SpatialContainers.end()"}));
  // The refused node is still on the inserted list, although insert returned false.
  EXPECT_EQ(manager.insertedObjects().size(), 1u);
  // Its inserted flag is clear: remove changes nothing.
  manager.remove(node.get());
  EXPECT_EQ(manager.insertedObjects().size(), 1u);
  // Filed in the default container and removed: out of both.
  auto flat = MakeCullable({0.0f, 0.0f, 0.0f}, 1.0f);
  // Goes to the default container, so the tree that refuses objects is not asked and the insert
  // succeeds.
  flat->setUnpartitioned(true);
  ASSERT_TRUE(manager.insert(flat.get()));
  manager.remove(flat.get());
  EXPECT_EQ(flat->containerCell(), nullptr);
  EXPECT_FALSE(flat->inserted());
  EXPECT_EQ(manager.defaultContainer().countObjects(), 0);
  EXPECT_EQ(manager.defaultContainer().root().count, 0);
  // Only the second node's entry went; the one left belongs to the refused node.
  EXPECT_EQ(manager.insertedObjects().size(), 1u);
}

TEST_F(GeometryManagerTest, RemovingAnInsertedObjectWhoseCellWasClearedDropsItFromTheList) {
  crv::QTreeContainer& tree = addMainQt();
  auto node = MakeCullable({100.0f, 50.0f, 100.0f}, 5.0f);
  ASSERT_TRUE(manager.insert(node.get()));
  // Cleared directly on the tree, behind the manager's back. The node is now flagged as inserted
  // with no cell, and remove must still clear the flag and drop the list entry.
  tree.clear();
  ASSERT_TRUE(node->inserted());
  ASSERT_EQ(node->containerCell(), nullptr);
  manager.remove(node.get());
  EXPECT_FALSE(node->inserted());
  EXPECT_TRUE(manager.insertedObjects().empty());
}

TEST_F(GeometryManagerTest, NullObjectsReportObjectAndChangeNothing) {
  EXPECT_FALSE(manager.insert(nullptr));
  manager.refile(nullptr);
  manager.remove(nullptr);
  // One record for each of the three calls, in call order.
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"object", u"object", u"object"}));
  EXPECT_TRUE(manager.insertedObjects().empty());
}

TEST_F(GeometryManagerTest, FindsMainQtByItsExactNameUntilTheContainersAreDestroyed) {
  crv::QTreeContainer& tree = addMainQt();
  manager.addContainer(std::make_unique<crv::QuadTreeContainer>());  // unnamed
  EXPECT_EQ(manager.findContainer(u"main_qt"), &tree);
  EXPECT_EQ(manager.findContainer(u"main_q"), nullptr);
  EXPECT_EQ(manager.findContainer(u"MAIN_QT"), nullptr);
  // A null name finds nothing, even with an unnamed container in the list.
  EXPECT_EQ(manager.findContainer(nullptr), nullptr);
  auto node = MakeCullable({100.0f, 50.0f, 100.0f}, 5.0f);
  ASSERT_TRUE(manager.insert(node.get()));
  // The tree reference is not used beyond this point. The node outlives the containers, so its
  // cell pointer has to be reset, and the inserted list is emptied as well.
  manager.destroyContainers();
  EXPECT_EQ(manager.findContainer(u"main_qt"), nullptr);
  EXPECT_TRUE(manager.containers().empty());
  EXPECT_EQ(node->containerCell(), nullptr);
  EXPECT_TRUE(manager.insertedObjects().empty());
}

TEST_F(GeometryManagerTest, RemoveContainerGivesItBackUnharmed) {
  crv::QTreeContainer& tree = addMainQt();
  std::unique_ptr<crv::SpatialContainer> back = manager.removeContainer(&tree);
  EXPECT_EQ(back.get(), &tree);
  EXPECT_TRUE(manager.containers().empty());
  // The returned pointer still keeps the tree alive here; the call gives null because the tree is
  // no longer listed.
  EXPECT_EQ(manager.removeContainer(&tree), nullptr);
}

TEST_F(GeometryManagerTest, AStaticShadowCasterRefreshesTheShadowsOnceAtTheFirstFlush) {
  crv::HeadlessRenderer renderer;
  addMainQt();
  auto caster = MakeCullable({100.0f, 50.0f, 100.0f}, 5.0f);
  auto plain = MakeCullable({200.0f, 50.0f, 100.0f}, 5.0f);
  caster->setStaticShadow(true);
  plain->setStaticShadow(false);  // its effect draws every pass, the static-shadow one too
  ASSERT_TRUE(manager.insert(caster.get()));
  ASSERT_TRUE(manager.insert(plain.get()));
  manager.flushInserted();
  EXPECT_EQ(renderer.staticShadowRefreshes(), 1);
  // The flush clears the caster's flag, which is why filing it again later asks for no further
  // refresh.
  EXPECT_FALSE(caster->staticShadow());
  EXPECT_TRUE(manager.insertedObjects().empty());
  manager.flushInserted();
  manager.refile(caster.get());
  manager.flushInserted();
  EXPECT_EQ(renderer.staticShadowRefreshes(), 1);
}

TEST_F(GeometryManagerTest, CountsAreBroughtUpToDateByRecount) {
  crv::QTreeContainer& tree = addMainQt();
  auto node = MakeCullable({100.0f, 50.0f, 100.0f}, 5.0f);
  ASSERT_TRUE(manager.insert(node.get()));
  // Inserting files the node but leaves the subtree counts alone. After recount both the node's
  // own cell and cell 0 above it read 1.
  EXPECT_EQ(tree.cells()[0].count, 0);
  manager.recount();
  EXPECT_EQ(tree.cells()[0].count, 1);
  EXPECT_EQ(tree.cells()[154].count, 1);
  crvVec3 point;
  crv::GeometryNode* hit = nullptr;
  // The ray runs along z straight through the centre of the node's sphere, yet no hit is expected:
  // crossing the bounding sphere is not enough.
  EXPECT_FALSE(manager.intersectRay(&hit, &point, {100.0f, 50.0f, -100.0f}, {0.0f, 0.0f, 1.0f}));
}

}  // namespace
