/*
 * Runs the physics layer's SDK and scene through their public interface and checks allocation,
 * height fields, collision groups and the list of moved actors. The fixture makes one SDK and one
 * scene on a counting allocator, and its TearDown expects every block back once the SDK is
 * released. Tests place spheres, step the scene with Run and compare resting heights with values
 * worked out from the geometry. NxRuntime is global state that simulates a missing runtime,
 * hardware or failed scenes, so it has to be reset between tests.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/PhysX/PhysX.h"

namespace {

// Counts the blocks it hands out, so that the tests see Bullet allocate through it.
class CountingAllocator final : public NxUserAllocator {
 public:
  // Goes through malloc so that blocks asked for by either call are counted alike.
  void* mallocDEBUG(size_t size, const char*, int) override { return malloc(size); }
  void* malloc(size_t size) override {
    ++live;
    ++total;
    return std::malloc(size);
  }
  // A block that changes size is still one block, so the counts stay as they are.
  void* realloc(void* memory, size_t size) override { return std::realloc(memory, size); }
  void free(void* memory) override {
    // Freeing null is allowed and gives nothing back, so it must not lower the count.
    if (memory == nullptr) return;
    --live;
    std::free(memory);
  }
  // Blocks handed out and not yet returned; total below never goes down, so a test can compare it
  // before and after a call.
  int live = 0;
  int total = 0;
};

NxMat34 At(float x, float y, float z) {
  NxMat34 pose;
  pose.t = {x, y, z};
  return pose;
}

class PhysXSceneTest : public testing::Test {
 protected:
  void SetUp() override {
    NxRuntime() = {};
    sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, &allocator, nullptr, NxPhysicsSDKDesc{});
    ASSERT_NE(sdk, nullptr);
    NxSceneDesc desc;
    desc.gravity = {0.0f, -10.0f, 0.0f};
    scene = sdk->createScene(desc);
    ASSERT_NE(scene, nullptr);
    // The step equals the frame time that Run passes, so one frame is one step.
    scene->setTiming(1.0f / 30.0f, 8, NX_TIMESTEP_FIXED);
  }
  void TearDown() override {
    // TearDown also runs when an assertion in SetUp has failed, and then there may be no SDK. The
    // release has to come before the count is checked, since the SDK and its scenes hold blocks
    // until then.
    if (sdk != nullptr) sdk->release();
    EXPECT_EQ(allocator.live, 0) << "every block went back";
    NxRuntime() = {};
  }
  // With moving false no body is passed and the sphere is static. The radius of 0.5 is why a
  // sphere at rest has its centre 0.5 above the surface.
  NxActor* Sphere(float x, float y, float z, uint16_t group = 0, bool moving = true) {
    NxSphereShapeDesc sphere;
    sphere.radius = 0.5f;
    sphere.group = group;
    NxBodyDesc body;
    NxActorDesc desc;
    desc.shapes.push_back(&sphere);
    desc.body = moving ? &body : nullptr;
    desc.globalPose = At(x, y, z);
    return scene->createActor(desc);
  }
  // A failed ASSERT here leaves Run but not the test that called it.
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) {
      scene->simulate(1.0f / 30.0f);
      ASSERT_TRUE(scene->fetchResults(NX_RIGID_BODY_FINISHED, true));
    }
  }

  CountingAllocator allocator;
  NxPhysicsSDK* sdk = nullptr;
  NxScene* scene = nullptr;
};

TEST_F(PhysXSceneTest, LiveSdksShareOneAllocatorThatBulletAllocatesThrough) {
  EXPECT_GT(allocator.total, 0) << "the world's blocks came through the user allocator";
  CountingAllocator other;
  // The fixture's SDK is still alive and uses another allocator, so this request is refused; the
  // same allocator is accepted below.
  EXPECT_EQ(NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, &other, nullptr, NxPhysicsSDKDesc{}), nullptr);
  NxPhysicsSDK* second = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, &allocator, nullptr, NxPhysicsSDKDesc{});
  ASSERT_NE(second, nullptr);
  const int before = allocator.total;
  ASSERT_NE(second->createScene(NxSceneDesc{}), nullptr);
  EXPECT_GT(allocator.total, before);
  second->release();
  EXPECT_EQ(NxCreatePhysicsSDK(0x02070000u, &allocator, nullptr, NxPhysicsSDKDesc{}), nullptr);
  EXPECT_EQ(sdk->getHWVersion(), NX_HW_VERSION_NONE);
  // The switch is read when the question is asked, so it changes the answer of an SDK that already
  // exists.
  NxRuntime().reportHardware = true;
  EXPECT_NE(sdk->getHWVersion(), NX_HW_VERSION_NONE);
  // Counts failures still to come: the next creation fails and uses it up, and the one after
  // succeeds.
  NxRuntime().failSceneCreations = 1;
  EXPECT_EQ(sdk->createScene(NxSceneDesc{}), nullptr);
  EXPECT_NE(sdk->createScene(NxSceneDesc{}), nullptr);
  // The fixture's scene and the one just made; the failed one and the second SDK's scene don't
  // count.
  EXPECT_EQ(sdk->getNbScenes(), 2u);
}

TEST_F(PhysXSceneTest, AHeightFieldsRowsRunAlongXAndItsColumnsAlongZ) {
  // 7 x 7 samples two units apart; a plateau 10 units high over rows 3-6 and columns 0-2, that
  // is over x from 6 to 12 and z from 0 to 4 of the field.
  std::vector<NxHeightFieldSample> samples(49);
  for (uint32_t row = 3; row < 7; ++row) {
    // Samples lie row by row, so row r and column c are at r * 7 + c. A height of 1000 at scale
    // 0.01 is 10 units.
    for (uint32_t column = 0; column < 3; ++column) samples[row * 7 + column].height = 1000;
  }
  NxHeightFieldDesc field;
  field.nbRows = 7;
  field.nbColumns = 7;
  field.samples = samples.data();
  NxHeightField* heights = sdk->createHeightField(field);
  ASSERT_NE(heights, nullptr);
  EXPECT_EQ(heights->getHeight(6, 0), 1000);
  EXPECT_EQ(heights->getHeight(0, 6), 0);
  NxHeightFieldShapeDesc shape;
  shape.heightField = heights;
  shape.heightScale = 0.01f;
  shape.rowScale = 2.0f;
  shape.columnScale = 2.0f;
  NxActorDesc desc;
  desc.shapes.push_back(&shape);
  desc.globalPose = At(100.0f, 5.0f, 200.0f);
  ASSERT_NE(scene->createActor(desc), nullptr);
  sdk->releaseHeightField(*heights);  // the shape keeps it

  // In the field this is x 9 and z 1.5, that is row 4.5 and column 0.75, on the plateau: 5 + 10 +
  // 0.5 = 15.5. The other sphere is at row 0.75 and column 4.5, on the low part: 5 + 0.5 = 5.5.
  // With rows and columns swapped the two heights would change places.
  NxActor* raised = Sphere(109.0f, 30.0f, 201.5f);
  NxActor* low = Sphere(101.5f, 30.0f, 209.0f);
  Run(90);
  EXPECT_NEAR(raised->getGlobalPose().t.y, 15.5f, 0.05f);
  EXPECT_NEAR(low->getGlobalPose().t.y, 5.5f, 0.05f);

  // A single row spans no cell, so there is no surface to build.
  field.nbRows = 1;
  EXPECT_EQ(sdk->createHeightField(field), nullptr);
  NxHeightFieldShapeDesc moving = shape;
  NxBodyDesc body;
  NxActorDesc bad;
  bad.shapes.push_back(&moving);
  bad.body = &body;
  EXPECT_EQ(scene->createActor(bad), nullptr) << "a height field does not move";
}

TEST_F(PhysXSceneTest, GroupPairsSwitchedOffPassThroughEachOther) {
  NxPlaneShapeDesc plane;
  NxActorDesc ground;
  ground.shapes.push_back(&plane);
  ASSERT_NE(scene->createActor(ground), nullptr);
  scene->setGroupCollisionFlag(0, 4, false);
  NxActor* stopped = Sphere(0.0f, 3.0f, 0.0f, 0);
  NxActor* passing = Sphere(10.0f, 3.0f, 0.0f, 4);
  NxActor* lower = Sphere(20.0f, 0.5f, 0.0f, 1, false);
  NxActor* dropped = Sphere(20.0f, 3.0f, 0.0f, 1);
  // Set after both spheres of group 1 exist, so the flag has to reach actors already in the scene.
  // If they still collided, the dropped one would land on the lower one, at about 1.5.
  scene->setGroupCollisionFlag(1, 1, false);
  ASSERT_NE(lower, nullptr);
  Run(30);
  EXPECT_NEAR(stopped->getGlobalPose().t.y, 0.5f, 0.05f);
  // One second of free fall from 3 ends near -2, below the plane.
  EXPECT_LT(passing->getGlobalPose().t.y, -1.0f);
  EXPECT_NEAR(dropped->getGlobalPose().t.y, 0.5f, 0.05f) << "through its own group onto the plane";
  // The pair was switched off as (0, 4) and is read as (4, 0): the order of the groups doesn't
  // matter.
  EXPECT_FALSE(scene->getGroupCollisionFlag(4, 0));
}

TEST_F(PhysXSceneTest, ActiveTransformsListTheActorsThatMovedInTheLastStep) {
  int node = 0;
  NxActor* falling = Sphere(0.0f, 50.0f, 0.0f);
  falling->userData = &node;
  NxActor* fixed = Sphere(5.0f, 50.0f, 0.0f, 0, false);
  ASSERT_NE(fixed, nullptr);
  EXPECT_FALSE(fixed->isDynamic());
  Run(1);
  uint32_t count = 0;
  const NxActiveTransform* moved = scene->getActiveTransforms(count);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(moved[0].actor, falling);
  EXPECT_EQ(moved[0].userData, &node);
  EXPECT_LT(moved[0].actor2World.t.y, 50.0f);
  // No time: a step of nothing, so nothing moved.
  scene->simulate(0.0f);
  ASSERT_TRUE(scene->fetchResults(NX_RIGID_BODY_FINISHED, true));
  scene->getActiveTransforms(count);
  EXPECT_EQ(count, 0u);
  // The call above already took the results of the last simulate, so even a blocking fetch has
  // nothing to return.
  EXPECT_FALSE(scene->fetchResults(NX_RIGID_BODY_FINISHED, true)) << "nothing was simulated";

  // A kinematic actor reaches its target in one step and is listed; a released one is not.
  falling->raiseBodyFlag(NX_BF_KINEMATIC);
  EXPECT_TRUE(falling->readBodyFlag(NX_BF_KINEMATIC));
  // Sets a target that the next step carries out. The position is compared exactly below because
  // the body is put there, not pushed by forces.
  falling->moveGlobalPose(At(7.0f, 8.0f, 9.0f));
  Run(1);
  moved = scene->getActiveTransforms(count);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(moved[0].actor2World.t.x, 7.0f);
  EXPECT_EQ(moved[0].actor2World.t.y, 8.0f);
  scene->releaseActor(*falling);
  EXPECT_EQ(scene->getNbActors(), 1u);
}

// Uses no fixture, since its SetUp needs an SDK to be made. The EXPECT doesn't end the test, so
// the reset below runs even when it fails.
TEST(PhysXRuntimeTest, AMissingRuntimeMakesNoSdk) {
  NxRuntime().runtimeMissing = true;
  EXPECT_EQ(NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, nullptr, NxPhysicsSDKDesc{}), nullptr);
  NxRuntime() = {};
}

}  // namespace
