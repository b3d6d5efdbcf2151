// Joints and cooked meshes of the physics services: the joint kinds hold what they lock and limit
// while gravity pulls, break limits break, releasing an actor takes its joints, and the mesh
// reader takes the layer's format only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/PhysX/PhysX.h"
#include "platform/PhysX/PhysXJoints.h"
#include "platform/PhysX/PhysXMeshes.h"

namespace {

// Sets the translation and leaves the rotation as the default constructor makes it, so bodies
// start with their own axes along the world's.
NxMat34 At(float x, float y, float z) {
  NxMat34 pose;
  pose.t = {x, y, z};
  return pose;
}

// Each test gets a new SDK and one empty scene without ground, so a body that nothing holds keeps
// falling. Tests don't release the scene themselves; TearDown releases the SDK that made it.
class PhysXJointsTest : public testing::Test {
 protected:
  void SetUp() override {
    // The runtime settings are global and outlive a test, so they are put back to their defaults
    // before an SDK is made.
    NxRuntime() = {};
    sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, nullptr, NxPhysicsSDKDesc{});
    ASSERT_NE(sdk, nullptr);
    NxSceneDesc desc;
    desc.gravity = {0.0f, -10.0f, 0.0f};
    scene = sdk->createScene(desc);
    ASSERT_NE(scene, nullptr);
    // Run passes frames of 1/30 s, so each frame is split into two fixed steps of 1/60 s, well
    // within the limit of eight.
    scene->setTiming(1.0f / 60.0f, 8, NX_TIMESTEP_FIXED);
  }
  void TearDown() override { sdk->release(); }

  // The dimensions are half extents: the bar is 1 long and 0.2 thick, with its centre at the given
  // point. The descriptors are locals that point at one another, so they have to stay alive until
  // createActor returns.
  NxActor* Box(float x, float y, float z) {
    NxBoxShapeDesc box;
    box.dimensions = {0.5f, 0.1f, 0.1f};
    NxBodyDesc body;
    NxActorDesc desc;
    desc.shapes.push_back(&box);
    desc.body = &body;
    desc.density = 1.0f;
    desc.globalPose = At(x, y, z);
    return scene->createActor(desc);
  }
  // The frame count is cut to a whole number: 0.5 s gives 15 frames, and less than 1/30 s gives
  // none. The blocking fetchResults ends each step before the next simulate starts.
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 30.0f); ++i) {
      scene->simulate(1.0f / 30.0f);
      scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    }
  }

  NxPhysicsSDK* sdk = nullptr;
  NxScene* scene = nullptr;
};

// A bar along x hinged to the world at its left end about z: it swings down until the limit.
TEST_F(PhysXJointsTest, ARevoluteJointHoldsItsLimitWhileTheBodyFalls) {
  for (const bool limited : {true, false}) {
    SCOPED_TRACE(limited ? "limited" : "free");
    NxActor* bar = Box(0.5f, 5.0f, 0.0f);
    ASSERT_NE(bar, nullptr);
    NxRevoluteJointDesc desc;
    // The actor has to be set before the two calls below, since they turn world values into its
    // local space.
    desc.actor[0] = bar;
    NxGetUtilLib()->NxJointDesc_SetGlobalAnchor(desc, {0.0f, 5.0f, 0.0f});
    NxGetUtilLib()->NxJointDesc_SetGlobalAxis(desc, {0.0f, 0.0f, 1.0f});
    // The bar starts unrotated, so the same local normal on both sides makes the starting pose
    // angle zero, and the limits count from there.
    desc.localNormal[0] = desc.localNormal[1] = {1.0f, 0.0f, 0.0f};
    if (limited) {
      desc.flags = NX_RJF_LIMIT_ENABLED;
      // Limits are in radians. With pi/6 either way the centre, 0.5 from the hinge, can drop by
      // 0.5 * sin(0.5236) = 0.25.
      desc.limit.low.value = -0.5236f;
      desc.limit.high.value = 0.5236f;
    }
    NxJoint* joint = scene->createJoint(desc);
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->getType(), NX_JOINT_REVOLUTE);
    float deepest = 0.0f;
    float reach = 0.0f;
    // Three seconds, looked at after every frame: the bar swings back up, so its last pose alone
    // would not show how deep it went or whether the hinge gave way on the way.
    for (int i = 0; i < 90; ++i) {
      Run(1.0f / 30.0f);
      const NxMat34 pose = bar->getGlobalPose();
      deepest = std::max(deepest, 5.0f - pose.t.y);
      // The hinge holds the end: the centre stays half a bar from the anchor.
      reach = std::max(reach, std::fabs(std::hypot(pose.t.x, pose.t.y - 5.0f) - 0.5f));
    }
    EXPECT_LT(reach, 0.05f);
    if (limited) {
      EXPECT_NEAR(deepest, 0.5f * std::sin(0.5236f), 0.05f) << "30 degrees down at most";
    } else {
      EXPECT_GT(deepest, 0.45f) << "it swings through the bottom";
    }
    // Both passes share the scene, so the bar has to go before the next one is made in the same
    // place.
    scene->releaseActor(*bar);
    EXPECT_EQ(scene->getNbJoints(), 0u) << "the joint went with its actor";
  }
}

TEST_F(PhysXJointsTest, UnusableJointDescriptorsMakeNoJoint) {
  NxActor* one = Box(0.0f, 5.0f, 0.0f);
  // An actor left null stands for the world, so this descriptor would tie the world to itself.
  NxFixedJointDesc bothWorld;
  EXPECT_EQ(scene->createJoint(bothWorld), nullptr);
  NxFixedJointDesc same;
  same.actor[0] = same.actor[1] = one;
  EXPECT_EQ(scene->createJoint(same), nullptr);
  NxFixedJointDesc fixed;
  fixed.actor[1] = one;
  NxGetUtilLib()->NxJointDesc_SetGlobalAnchor(fixed, {0.0f, 5.0f, 0.0f});
  NxJoint* joint = scene->createJoint(fixed);
  ASSERT_NE(joint, nullptr);
  // Both variables start with the opposite of what is expected, so the checks pass only if
  // getActors writes both, the null for the world included.
  NxActor* first = one;
  NxActor* second = nullptr;
  joint->getActors(&first, &second);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(second, one);
  Run(1.0f);
  // Falling freely for one second at 10 units/s² would take it about 5 units down, far outside the
  // tolerance.
  EXPECT_NEAR(one->getGlobalPose().t.y, 5.0f, 0.05f) << "fixed to the world";
}

TEST_F(PhysXJointsTest, ABreakLimitBreaksTheJointUnderLoad) {
  NxActor* bar = Box(0.0f, 5.0f, 0.0f);
  NxFixedJointDesc desc;
  desc.actor[0] = bar;
  NxGetUtilLib()->NxJointDesc_SetGlobalAnchor(desc, {0.0f, 5.0f, 0.0f});
  NxJoint* joint = scene->createJoint(desc);
  ASSERT_NE(joint, nullptr);
  // The bar has a volume of 1 * 0.2 * 0.2 = 0.04 and density 1, so its weight is about 0.4, some
  // 400 times the force limit. Gravity alone has to break the joint.
  joint->setBreakable(0.001f, 0.001f);
  float force = 0.0f;
  float torque = 0.0f;
  joint->getBreakable(force, torque);
  EXPECT_FLOAT_EQ(force, 0.001f);
  Run(1.0f);
  EXPECT_EQ(joint->getState(), NX_JS_BROKEN);
  EXPECT_LT(bar->getGlobalPose().t.y, 4.0f) << "it fell once broken";
}

TEST_F(PhysXJointsTest, TheUtilityLibraryTurnsWorldValuesIntoLocalOnes) {
  NxActor* actor = Box(1.0f, 2.0f, 3.0f);
  NxSphericalJointDesc desc;
  desc.actor[0] = actor;
  // The actor is unrotated at (1, 2, 3), so the local anchor is the difference, (1, 0, 0). The
  // second actor is null, the world, whose local space is world space.
  NxGetUtilLib()->NxJointDesc_SetGlobalAnchor(desc, {2.0f, 2.0f, 3.0f});
  EXPECT_FLOAT_EQ(desc.localAnchor[0].x, 1.0f);
  EXPECT_FLOAT_EQ(desc.localAnchor[0].y, 0.0f);
  EXPECT_FLOAT_EQ(desc.localAnchor[1].x, 2.0f) << "the world keeps the world point";
  EXPECT_FLOAT_EQ(desc.localAnchor[1].z, 3.0f);
}

// Cooked meshes: the layer's format of the asked kind, nothing else.
TEST_F(PhysXJointsTest, MeshesComeFromTheLayersFormatOnly) {
  const std::vector<NxVec3> tetra = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const std::vector<uint8_t> convex = NxWriteCookedMesh(NX_COOKED_CONVEX, tetra, {});
  // Six indices make two triangles over the four corners.
  const std::vector<uint8_t> triangles = NxWriteCookedMesh(NX_COOKED_TRIANGLES, tetra, {0, 1, 2, 0, 2, 3});
  NxConvexMesh* hull = sdk->createConvexMesh({convex.data(), convex.size()});
  ASSERT_NE(hull, nullptr);
  EXPECT_EQ(hull->getNbVertices(), 4u);
  NxTriangleMesh* soup = sdk->createTriangleMesh({triangles.data(), triangles.size()});
  ASSERT_NE(soup, nullptr);
  EXPECT_EQ(soup->getNbTriangles(), 2u);

  struct Bad {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Bad> bad = {{"empty", {}}, {"the other kind", triangles}, {"short", convex}, {"foreign", convex}};
  // These positions follow the order of the table above: entries 2 and 3 start as good convex
  // meshes, and each gets a single defect, a missing last byte or a changed first one.
  bad[2].bytes.pop_back();
  bad[3].bytes[0] = 'X';
  // Four vertices allow indices 0 to 3, so 9 points past them although the byte length is
  // consistent.
  std::vector<uint8_t> index = NxWriteCookedMesh(NX_COOKED_TRIANGLES, tetra, {0, 1, 9});
  std::vector<uint8_t> count = convex;
  // Read as little-endian, the four bytes become 0x7FFFFFFF, so the reader has to compare the
  // count with the bytes that are there before relying on it.
  count[12] = 0xFF;
  count[13] = 0xFF;
  count[14] = 0xFF;
  count[15] = 0x7F;
  for (const Bad& file : bad) {
    SCOPED_TRACE(file.what);
    EXPECT_EQ(sdk->createConvexMesh({file.bytes.data(), file.bytes.size()}), nullptr);
  }
  EXPECT_EQ(sdk->createTriangleMesh({index.data(), index.size()}), nullptr) << "an index beyond the vertices";
  EXPECT_EQ(sdk->createConvexMesh({count.data(), count.size()}), nullptr) << "a count beyond the bytes";

  // A moving actor on the hull falls; a static one on the triangles stands.
  NxConvexShapeDesc hullShape;
  hullShape.meshData = hull;
  NxBodyDesc body;
  NxActorDesc moving;
  moving.shapes.push_back(&hullShape);
  moving.body = &body;
  moving.density = 1.0f;
  moving.globalPose = At(0.0f, 10.0f, 0.0f);
  NxActor* falling = scene->createActor(moving);
  ASSERT_NE(falling, nullptr);
  NxTriangleMeshShapeDesc soupShape;
  soupShape.meshData = soup;
  // Without a body descriptor the actor is static, which is how a triangle mesh is used here.
  NxActorDesc still;
  still.shapes.push_back(&soupShape);
  EXPECT_NE(scene->createActor(still), nullptr);
  sdk->releaseConvexMesh(*hull);  // the shape keeps it
  Run(0.5f);
  // Half a second of falling covers about 1.25 units, from 10 to roughly 8.75, still high above
  // the triangles near the origin.
  EXPECT_LT(falling->getGlobalPose().t.y, 9.0f);
}

}  // namespace
