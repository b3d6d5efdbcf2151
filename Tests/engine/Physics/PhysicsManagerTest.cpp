/*
 * Runs a PhysicsManager through its life against a PhysX runtime whose settings each physics test
 * can change beforehand: start, stepping, switching off and on, failure to start, and release.
 * Installing a height map with setTerrain is what starts the SDK and scene here, so a test sets
 * the runtime's switches first and builds its bodies afterwards. Time then goes in through update,
 * and results are read back from the actors, from the bound nodes and items, and from the captured
 * log. The last test stands apart and exercises the allocator directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Physics/MyAllocator.h"
#include "engine/Scene/Nodes.h"
#include "tests/engine/Physics/PhysicsManagerFixture.h"

namespace {

using test::FlatMap;
using test::PoseAt;

class PhysicsManagerTest : public test::PhysicsTest {
 protected:
  // The captured lines that end with the text (records carry their own prefixes).
  size_t Lines(const std::u16string& text) const {
    // Matching by suffix lets a text be found whatever prefix the record has. The size check has
    // to come first: the subtraction is unsigned, so a line shorter than the text would wrap to a
    // huge position and compare would throw.
    const std::vector<std::u16string> lines = records.Lines();
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&text](const std::u16string& line) {
      return line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0;
    }));
  }
};

TEST_F(PhysicsManagerTest, ASecondTerrainKeepsTheSdkAndTheSceneAndReplacesOnlyThePatches) {
  crv::PhysicsManager physics;
  physics.setTerrain(FlatMap(1.0f));
  NxPhysicsSDK* sdk = physics.sdk();
  NxScene* scene = physics.scene();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(physics.terrainPatchCount(), 1024u);
  EXPECT_EQ(scene->getNbActors(), 1025u) << "the patches and the ground plane";
  // The second map differs in height, so its patches have to be made anew while the SDK and scene
  // pointers stay the same. Patches left over from the first map would show in the actor count:
  // 1024 + 1024 + 1 = 2049 instead of 1025.
  physics.setTerrain(FlatMap(2.0f));
  EXPECT_EQ(physics.sdk(), sdk);
  EXPECT_EQ(physics.scene(), scene);
  EXPECT_EQ(physics.terrainPatchCount(), 1024u);
  EXPECT_EQ(scene->getNbActors(), 1025u);
  // One line after two setTerrain calls shows that the scene was created once, not again for the
  // second map.
  EXPECT_EQ(Lines(u"PhysX: SW simulation"), 1u);
  // A fresh manager starts as the defaults say; the caches, multimaps and debris are empty.
  const crv::PhysicsManager fresh;
  EXPECT_TRUE(fresh.isEnabled());
  EXPECT_FALSE(fresh.showPhysics());
  EXPECT_EQ(fresh.iterationCount(), 64);
  EXPECT_EQ(fresh.sdk(), nullptr);
  // The sizes are unsigned counts, so a sum of 0 means that each of them is 0.
  EXPECT_EQ(physics.collectionCacheSize() + physics.fluidCacheSize() + physics.burstCacheSize() +
                physics.emitterCacheSize() + physics.forceFieldCacheSize() + physics.emitterBindingCount() +
                physics.forceFieldBindingCount(),
            0u);
  EXPECT_EQ(physics.debrisRenderer().scene(), scene);
}

TEST_F(PhysicsManagerTest, TheSceneIsSetUpWithItsGroupsTimingMaterialAndGravity) {
  crv::PhysicsManager physics;
  physics.setTerrain(FlatMap(0.0f));
  NxScene& scene = *physics.scene();
  using M = crv::PhysicsManager;
  EXPECT_FALSE(scene.getGroupCollisionFlag(M::PCG_Debris, M::PCG_Debris));
  EXPECT_FALSE(scene.getGroupCollisionFlag(M::PCG_Ragdoll, M::PCG_Ragdoll));
  EXPECT_FALSE(scene.getGroupCollisionFlag(M::PCG_Ragdoll, M::PCG_Debris));
  EXPECT_FALSE(scene.getGroupCollisionFlag(M::PCG_Kinematic, M::PCG_Default));
  EXPECT_TRUE(scene.getGroupCollisionFlag(M::PCG_Default, M::PCG_Debris));
  EXPECT_TRUE(scene.getGroupCollisionFlag(M::PCG_Kinematic, M::PCG_Kinematic));
  EXPECT_EQ(scene.getMaterialFromIndex(0)->getStaticFriction(), 0.5f);
  EXPECT_EQ(scene.getMaterialFromIndex(0)->getRestitution(), 0.0f);
  EXPECT_EQ(scene.getForceFieldScale(0, physics.forceFieldMaterial()), 0.05f);
  EXPECT_EQ(physics.sdk()->getParameter(NX_SKIN_WIDTH), 0.05f);

  // Gravity of 19.6 (PhysXGravity's default), in steps of 1/30 s, at most 8 a frame.
  crv::Pointer<crv::Node1> node = test::MakeNode(u"ball");
  NxSphereShapeDesc sphere;
  sphere.radius = 0.25f;
  NxBodyDesc body;
  NxActorDesc desc;
  desc.shapes.push_back(&sphere);
  desc.body = &body;
  // High above the flat ground at 0, so nothing but gravity acts on the ball during the frame.
  desc.globalPose = PoseAt(600.0f, 500.0f, 600.0f);
  NxActor* ball = scene.createActor(desc);
  ASSERT_NE(ball, nullptr);
  // 0.3 s holds 9 steps of 1/30 s, one more than the 8 a frame may take, so the expected values
  // below also prove the limit.
  physics.update(0.3f);
  // Eight steps give 19.6 * 8 / 30 = 5.227 downwards; nine would give 5.88 and fail.
  EXPECT_NEAR(ball->getLinearVelocity().y, -19.6f * 8.0f / 30.0f, 1e-3f);
  // Velocity is updated before position, so step k moves the ball by k * 19.6 / 900. Over 8 steps
  // the factors add up to 1 + 2 + ... + 8 = 36, a fall of 0.784.
  EXPECT_NEAR(ball->getGlobalPose().t.y, 500.0f - 19.6f / 900.0f * 36.0f, 1e-3f);
}

TEST_F(PhysicsManagerTest, WhileForcedOffSwitchingOnLeavesPhysicsOffAndMakesNothing) {
  // Set before the manager is constructed, since the first check wants it to start disabled.
  crv::SetPhysicsForcedDisable(true);
  crv::PhysicsManager physics;
  EXPECT_FALSE(physics.isEnabled());
  physics.setEnabled(true);
  EXPECT_FALSE(physics.isEnabled());
  // The map is installed although nothing is simulated; no SDK is made for it, yet height queries
  // are answered from it.
  physics.setTerrain(FlatMap(3.0f));
  EXPECT_EQ(physics.sdk(), nullptr);
  EXPECT_FLOAT_EQ(physics.getPointMapHeight(100.0f, 100.0f), 3.0f) << "the queries need only the maps";
}

TEST_F(PhysicsManagerTest, SwitchingOffReleasesTheBindingsAndKeepsTheItemsMarked) {
  crv::Pointer<crv::Item> item = MakeItem(true);
  crv::Node1& node = *item->roots().front();
  crv::PhysicsManager physics;
  physics.setTerrain(FlatMap(0.0f));
  BindBox(physics, node, PoseAt(10.0f, 5.0f, 10.0f), false);
  item->markPhysicsDriven();
  // Half a second is 15 steps, cut to 8, so the box falls roughly 0.78 and stays well clear of the
  // ground.
  physics.update(0.5f);
  // A copy taken while the binding still exists, to show below that releasing the actor leaves the
  // node where the simulation last put it.
  const crvMat34 last = node.getWorldTransformation();
  EXPECT_LT(last.translation.y, 5.0f) << "the body fell and moved its node";

  physics.setEnabled(false);
  EXPECT_FALSE(physics.isEnabled());
  EXPECT_EQ(physics.sdk(), nullptr);
  EXPECT_EQ(physics.scene(), nullptr);
  EXPECT_FALSE(node.hasPhysicsBinding());
  EXPECT_EQ(node.getWorldTransformation(), last);
  EXPECT_TRUE(item->physicsDriven()) << "the item stays marked as simulated";
  physics.update(0.5f);  // nothing to step

  // On again: only the terrain comes back.
  physics.setEnabled(true);
  ASSERT_NE(physics.scene(), nullptr);
  EXPECT_EQ(physics.terrainPatchCount(), 1024u);
  // The 1024 patches and the ground plane. The box would make it 1026, so bodies bound before the
  // switch-off have to be inserted again by their owner.
  EXPECT_EQ(physics.scene()->getNbActors(), 1025u);
}

TEST_F(PhysicsManagerTest, TheSimulationLineSaysHardwareOrSoftwareAsTheSceneReports) {
  struct Case {
    bool hardware;
    int32_t failures;
    std::vector<std::u16string> lines;  // in order
    bool scene;
  };
  // The number is how many scene creations fail in a row. With hardware found, the first failure
  // leads to a second attempt in software, so it takes two failures to end without a scene.
  // Without hardware there is no fallback, and one failure is enough.
  const Case cases[] = {
      {false, 0, {u"PhysX: SW simulation"}, true},
      {true, 0, {u"PhysX: found HW accelerator", u"PhysX: HW simulation"}, true},
      {true,
       1,
       {u"PhysX: found HW accelerator", u"PhysX: can't create scene", u"PhysX: falling back to SW",
        u"PhysX: SW simulation"},
       true},
      {true,
       2,
       {u"PhysX: found HW accelerator", u"PhysX: can't create scene", u"PhysX: falling back to SW",
        u"PhysX: still failed"},
       false},
      {false, 1, {u"PhysX: can't create scene"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hardware << " " << c.failures);
    // The capture lives as long as the test, so without this the lines of earlier cases would be
    // counted too.
    records.Clear();
    // Both switches have to be in place before setTerrain, which makes the SDK and the scene.
    NxRuntime().reportHardware = c.hardware;
    NxRuntime().failSceneCreations = c.failures;
    crv::PhysicsManager physics;
    physics.setTerrain(FlatMap(0.0f, 5));
    const std::vector<std::u16string> lines = records.Lines();
    // Fatal on purpose: the loop below indexes both lists with one counter and needs them equally
    // long.
    ASSERT_EQ(lines.size(), c.lines.size());
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_NE(lines[i].find(c.lines[i]), std::u16string::npos) << i;
    EXPECT_EQ(physics.hardwareFound(), c.hardware);
    EXPECT_NE(physics.sdk(), nullptr) << "a failed scene keeps the SDK";
    EXPECT_EQ(physics.scene() != nullptr, c.scene);
    // Patches live in the scene, so a failed scene means none, even though a map was given.
    EXPECT_EQ(physics.terrainPatchCount(), c.scene ? 1024u : 0u);
    // Also run for the cases that ended with a null scene, where the update must get by without
    // one.
    physics.update(0.1f);
  }
}

TEST_F(PhysicsManagerTest, AFrameOfNoTimeStillFetchesAndMovesNoNode) {
  crv::Pointer<crv::Item> item = MakeItem(true);
  crv::Node1& node = *item->roots().front();
  crv::PhysicsManager physics;
  physics.setTerrain(FlatMap(0.0f));
  BindBox(physics, node, PoseAt(10.0f, 5.0f, 10.0f), false);
  const crvMat34 before = node.getWorldTransformation();
  physics.update(0.0f);
  // Starts at a value other than 0, so that the 0 below can only have been written by the call.
  uint32_t count = 7;
  physics.scene()->getActiveTransforms(count);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(node.getWorldTransformation(), before);
  EXPECT_EQ(item->physicsMoves(), 0.0f);
  // Exactly one step's worth of time, which makes the move count exact: the earlier frame of no
  // time added nothing to it.
  physics.update(1.0f / 30.0f);
  EXPECT_EQ(item->physicsMoves(), 1.0f) << "one step moved the node once";
}

TEST_F(PhysicsManagerTest, AKinematicActorNeverWritesItsNodeItsFollowedNodeDrivesIt) {
  crv::Pointer<crv::Item> item = MakeItem(true);
  crv::Node1& node = *item->roots().front();
  crv::PhysicsManager physics;
  physics.setTerrain(FlatMap(0.0f));
  // Node and actor start 10 apart on x and z, so the end positions tell which of the two gave way.
  node.setPosition({50.0f, 20.0f, 50.0f});
  NxActor* actor = BindBox(physics, node, PoseAt(40.0f, 20.0f, 40.0f), true);
  physics.followNode(node);
  // Two frames are needed: the actor reaches the node's position in the step after the one in
  // which its target was set.
  physics.update(1.0f / 30.0f);  // the target is set for the next step
  physics.update(1.0f / 30.0f);
  const crvMat34 world = node.getWorldTransformation();
  EXPECT_EQ(world.translation, (crvVec3{50.0f, 20.0f, 50.0f})) << "the node keeps its own pose";
  EXPECT_EQ(actor->getGlobalPose().t.x, 50.0f);
  EXPECT_EQ(actor->getGlobalPose().t.z, 50.0f);
  EXPECT_EQ(item->physicsMoves(), 0.0f);
  EXPECT_FALSE(physics.drivesBinding(actor));
  // Releasing the binding also takes the node off the followed list; an entry left there would
  // keep driving an actor that is gone.
  physics.releaseNodeBinding(node);
  EXPECT_TRUE(physics.followedNodes().empty());
  EXPECT_FALSE(node.hasPhysicsBinding());
}

TEST_F(PhysicsManagerTest, AMissingRuntimeIsReportedAndLeavesEveryLaterCallDoingNothing) {
  // Set before setTerrain, the call that looks for the runtime and logs its absence.
  NxRuntime().runtimeMissing = true;
  crv::Pointer<crv::Item> item = MakeItem(true);
  crv::PhysicsManager physics;
  physics.setTerrain(FlatMap(4.0f));
  EXPECT_EQ(Lines(u"can't find PhysX runtime"), 1u);
  EXPECT_TRUE(physics.isEnabled()) << "wanted, but not running";
  EXPECT_EQ(physics.sdk(), nullptr);
  // Drops the start-up report, so that the check for an empty log covers just the four calls that
  // follow.
  records.Clear();
  physics.update(0.1f);
  physics.releaseNodeBinding(*item->roots().front());
  physics.releaseSDK();
  physics.releaseScene();
  EXPECT_TRUE(records.Lines().empty());
  EXPECT_FLOAT_EQ(physics.getPointMapHeight(10.0f, 10.0f), 4.0f);
}

TEST_F(PhysicsManagerTest, ABoxDroppedOnAPatchComesToRestOnIt) {
  crv::Pointer<crv::Item> item = MakeItem(true);
  crv::Node1& node = *item->roots().front();
  crv::PhysicsManager physics;
  physics.setTerrain(FlatMap(7.0f));
  NxActor* box = BindBox(physics, node, PoseAt(300.3f, 12.0f, 700.6f), false);
  // 90 frames of one step each are 3 s. The fall of about 4.5 to first contact takes about 0.7 s,
  // which leaves the rest for settling.
  for (int frame = 0; frame < 90; ++frame) physics.update(1.0f / 30.0f);
  // The sample stores 7.0 as 458 / 32757 * 500 = 6.9908.
  const float ground = static_cast<float>(crv::PhysicsManager::terrainSample(7.0f)) * crv::PhysicsManager::kTerrainHeightScale;
  // The centre rests half a box above the ground. The tolerance of 0.06 is slightly wider than the
  // skin width of 0.05 that the manager sets.
  EXPECT_NEAR(box->getGlobalPose().t.y, ground + 0.5f, 0.06f);
  EXPECT_NEAR(node.getWorldTransformation().translation.y, ground + 0.5f, 0.06f);
  EXPECT_NEAR(node.getWorldTransformation().translation.x, 300.3f, 0.05f);
  EXPECT_GT(item->physicsMoves(), 0.0f);
  EXPECT_TRUE(physics.drivesBinding(box));
}

TEST(MyAllocatorTest, BlocksAreAlignedKeepTheirSizeAndReallocationCopiesTheSmallerPart) {
  crv::MyAllocator& allocator = crv::MyAllocator::instance();
  auto* block = static_cast<unsigned char*>(allocator.malloc(10));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
  EXPECT_EQ(crv::MyAllocator::blockSize(block), 10u);
  // Gives each byte its own index as value, so a copy that is shifted or cut short shows up.
  for (unsigned char i = 0; i < 10; ++i) block[i] = i;
  // The old pointer is dead after a successful realloc; from here on the block is reached through
  // the returned one.
  auto* grown = static_cast<unsigned char*>(allocator.realloc(block, 100));
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(crv::MyAllocator::blockSize(grown), 100u);
  for (unsigned char i = 0; i < 10; ++i) EXPECT_EQ(grown[i], i);
  // Shrinking from 100 to 4 keeps the first 4 bytes, so index 3 is the last that may be read.
  auto* shrunk = static_cast<unsigned char*>(allocator.realloc(grown, 4));
  EXPECT_EQ(shrunk[3], 3);
  allocator.free(shrunk);
  // Freeing null has to be accepted and do nothing.
  allocator.free(nullptr);
  // A request for 0 bytes still yields a real block, which goes back through the ordinary free.
  void* debug = allocator.mallocDEBUG(0, "file", 1);
  EXPECT_NE(debug, nullptr);
  allocator.free(debug);
}

}  // namespace
