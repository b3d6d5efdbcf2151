// The forest's scene node and its passes, the selection marker of a tree and the allocator the
// tree library takes its memory from.
#include <gtest/gtest.h>

#include <cstdint>
#include <new>

#include "engine/Core/Pointer.h"
#include "engine/Scene/crvSelectionNode.h"
#include "engine/Scene/Camera1.h"
#include "engine/StandIn/HeadlessRenderer.h"
#include "engine/Vegetation/SpeedTreeGeometryObject.h"
#include "engine/Vegetation/crvSpeedTreeAllocator.h"
#include "engine/Vegetation/crvSpeedTreeSelection.h"
#include "tests/engine/Vegetation/ForestSceneFixture.h"

namespace {

using Forest = crv::crvSpeedTreeForest;

// Plants one oak, joins the forest to a scene node and checks which camera passes reach the
// renderer through that node. Forest and node refer to each other, and whichever is destroyed
// first must clear the other's reference. Drawing is judged by Drawn(), which looks for a
// projection matrix in the first renderer, so a test that repeats it empties the forest and plants
// again between rounds. The closing tests cover the selection marker and the allocator, which need
// no forest drawing.
class SpeedTreeNode : public test::ForestSceneTest {
 protected:
  void SetUp() override {
    ForestSceneTest::SetUp();
    Add(kOak, 0, 10);
    node = new crv::SpeedTreeGeometryObject(forest.get());
    forest->setSceneNode(node.get());
  }
  void TearDown() override {
    // The shadow switch is static, so a test that turns it off would otherwise change the tests
    // that run after it.
    Forest::setTreeShadows(true);
    node = nullptr;
    ForestSceneTest::TearDown();
  }
  // A camera at the origin looking along +z.
  static void Frame(crv::Camera1& camera, int32_t pass, bool orthographic) {
    if (orthographic) {
      camera.setOrthoOffCenter(-1, 1, -0.5f, 0.5f, 1, 500);
    } else {
      camera.setPerspectiveOffCenter(-1, 1, -0.5f, 0.5f, 1, 500);
    }
    camera.setPassType(pass);
  }
  // Whether the last pass reached the renderer: its camera was set.
  bool Drawn() {
    // A projection that was set has some nonzero entry, while an untouched one is all zeros. The
    // matrix stays after a pass, so this tells that some pass has drawn, not which one.
    const float* p = Renderer(0).Projection();
    for (int i = 0; i < 16; ++i) {
      if (p[i] != 0.0f) return true;
    }
    return false;
  }
  crv::Pointer<crv::SpeedTreeGeometryObject> node;
};

TEST_F(SpeedTreeNode, OnlyTheShadowMainAndWaterPassesDrawTheForest) {
  struct Row {
    int32_t pass;
    bool drawn;
  };
  for (const Row& row : {Row{2, false}, Row{0, false}, Row{6, false}, Row{1, true}, Row{3, true}, Row{4, true},
                         Row{5, true}}) {
    SCOPED_TRACE(row.pass);
    forest->clear();
    Add(kOak, 0, 10);
    crv::Camera1 camera;
    Frame(camera, row.pass, false);
    EXPECT_EQ(node->selectLodBody(&camera) != nullptr, row.drawn);
    // Called even when selectLodBody gave null, so the node has to refuse the pass here as well.
    node->renderCurrentLod(&camera, nullptr);
    EXPECT_EQ(Drawn(), row.drawn);
  }
  // The engine keeps names in lower case.
  EXPECT_EQ(std::u16string(node->getName()), u"speedtree node");
}

// A renderer whose drawing stage the test sets.
struct StagedRenderer : crv::HeadlessRenderer {
  using crv::Renderer::setRenderPass;
};

TEST_F(SpeedTreeNode, TheWaterPassDrawsNoTreesWhileTheRendererDrawsItsHazeTexture) {
  StagedRenderer renderer;
  // Stage 4 alone holds the water pass back. The null renderer used in the other tests has no
  // stage and does not block drawing.
  for (const int32_t stage : {4, 3, 5, 0}) {
    SCOPED_TRACE(stage);
    forest->clear();
    Add(kOak, 0, 10);
    crv::Camera1 camera;
    Frame(camera, 5, false);
    renderer.setRenderPass(stage);
    node->renderCurrentLod(&camera, &renderer);
    EXPECT_EQ(Drawn(), stage != 4);
  }
}

TEST_F(SpeedTreeNode, WithTreeShadowsOffTheShadowPassDrawsNothingAndTheMainPassStillDraws) {
  Forest::setTreeShadows(false);
  crv::Camera1 shadow;
  // The shadow pass has to come first: a main pass before it would leave its projection behind and
  // Drawn() would be true.
  Frame(shadow, 1, true);
  node->renderCurrentLod(&shadow, nullptr);
  EXPECT_FALSE(Drawn());
  crv::Camera1 main;
  Frame(main, 3, false);
  node->renderCurrentLod(&main, nullptr);
  EXPECT_TRUE(Drawn());
}

TEST_F(SpeedTreeNode, AnOrthographicMainCameraGetsAnOrthographicProjection) {
  for (bool orthographic : {true, false}) {
    SCOPED_TRACE(orthographic);
    crv::Camera1 camera;
    Frame(camera, 3, orthographic);
    // No clearing is needed between the rounds, since each pass overwrites the matrix: element 15
    // must go from 1 back to 0.
    node->renderCurrentLod(&camera, nullptr);
    // A left-handed orthographic matrix keeps w = 1; a perspective one makes w the depth.
    EXPECT_EQ(Renderer(0).Projection()[15], orthographic ? 1.0f : 0.0f);
  }
}

TEST_F(SpeedTreeNode, AForestDestroyedBeforeItsNodeLeavesTheNodeDrawingNothing) {
  // The node outlives its forest here, the reverse of the next test. The forest's end has to null
  // the node's pointer, or the draw below would follow a dangling one.
  forest.reset();
  EXPECT_EQ(node->forest(), nullptr);
  crv::Camera1 camera;
  Frame(camera, 3, false);
  node->renderCurrentLod(&camera, nullptr);  // nothing to reach
  node = nullptr;
}

TEST_F(SpeedTreeNode, ANodeDestroyedFirstIsForgottenByItsForest) {
  EXPECT_EQ(forest->sceneNode(), node.get());
  // This drops the last reference, which shows that the forest does not own a node given by
  // setSceneNode.
  node = nullptr;
  EXPECT_EQ(forest->sceneNode(), nullptr);
  // The scene holds the node the forest makes; unloading takes it out and empties the forest.
  forest->createSceneNode();
  ASSERT_NE(forest->sceneNode(), nullptr);
  EXPECT_EQ(forest->sceneNode()->forest(), forest.get());
  forest->unload();
  EXPECT_EQ(forest->sceneNode(), nullptr);
  EXPECT_TRUE(forest->groups().empty());
  // The oak from SetUp took one id. Unloading does not wind the counter back, so ids of removed
  // trees are not handed out again.
  EXPECT_EQ(forest->nextId(), 2) << "the next id stays";
}

TEST_F(SpeedTreeNode, TheNodeKeepsDrawingTheForestRebuiltAfterADeviceReset) {
  const int32_t id = Add(kBush, 3, 12);
  forest->saveSnapshot();
  ASSERT_TRUE(forest->hasSnapshot());
  // Restoring rebuilds the trees under their old ids and keeps the link to the node, so the caller
  // has nothing to join again.
  forest->restoreSnapshot();
  EXPECT_EQ(forest->sceneNode(), node.get());
  EXPECT_EQ(node->forest(), forest.get());
  ASSERT_NE(forest->findTree(id), nullptr);
  crv::Camera1 camera;
  Frame(camera, 3, false);
  node->renderCurrentLod(&camera, nullptr);
  EXPECT_TRUE(Drawn());
}

TEST_F(SpeedTreeNode, AMovedMarkerStandsAtItsNewPlace) {
  crv::crvSpeedTreeSelection marker(2.0f, 0xFF00FF00u);
  ASSERT_NE(marker.node(), nullptr);
  const float point[3] = {12, 3, -4};
  marker.setPosition(point);
  // No scene update runs in between, so setPosition itself must bring the world transformation up
  // to date.
  const crvMat34 world = marker.node()->getWorldTransformation();
  EXPECT_EQ(world.translation.x, 12.0f);
  EXPECT_EQ(world.translation.y, 3.0f);
  EXPECT_EQ(world.translation.z, -4.0f);
}

TEST(SpeedTreeAllocator, TheProgramsAllocatorGivesTheSixteenByteBlocksTheLibraryAsksFor) {
  crvSpeedTreeAllocator& allocator = crvSpeedTreeAllocator::global();
  // The sizes lie below, at and above the 16-byte alignment, because a small or uneven request
  // must be aligned just like a large one.
  for (size_t size : {1u, 15u, 16u, 100u, 4096u, 70000u}) {
    void* block = allocator.Alloc(size, 16);
    ASSERT_NE(block, nullptr) << size;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16u, 0u) << size;
    allocator.Free(block);
  }
}

}  // namespace
