// Scythe scene instantiation: the handedness conversion, shape sizes, joint ends and limits, and
// a revolute joint that holds its limit under gravity.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Physics/ScytheInstantiator.h"
#include "engine/Physics/ScytheScene.h"
#include "platform/PhysX/PhysX.h"
#include "platform/PhysX/PhysXJoints.h"
#include "platform/PhysX/PhysXMeshes.h"
#include "tests/Support/LogCapture.h"
#include "tests/engine/Physics/PhysicsFilesFixture.h"

namespace {

using crv::ScytheInstantiator;

// Type 0 makes a box. The size holds full extents, not halves, and the axes and position keep the
// record's defaults.
crv::ScytheShapeRecord Shape(int32_t type, const crvVec3& size) {
  crv::ScytheShapeRecord shape;
  shape.type = type;
  shape.size = size;
  shape.density = 1.0f;
  return shape;
}

// The shape's position is left at its default. It is given in the file's frame and not relative to
// the actor, so a test that needs the shape centred on its actor has to set it. Without a shape
// the actor is refused, which some tests rely on.
crv::ScytheActorRecord Actor(const crvVec3& position, bool withShape = true) {
  crv::ScytheActorRecord actor;
  actor.position = position;
  if (withShape) actor.shapes.push_back(Shape(0, {1.0f, 1.0f, 1.0f}));
  return actor;
}

// The record is raw bytes addressed by offset, with the second end at 108 before the first at 112.
// An end is the index of an actor in the scene's list. The axis starts at 24 and the normal at 12;
// tests overwrite single components to turn them.
crv::ScytheJointRecord Joint(int32_t type, int32_t first, int32_t second) {
  crv::ScytheJointRecord joint;
  joint.setInt(48, type);
  joint.setInt(112, first);
  joint.setInt(108, second);
  joint.setFloat(24, 0.0f);  // axis z
  joint.setFloat(32, 1.0f);
  joint.setFloat(16, 1.0f);  // normal y
  return joint;
}

// What the callbacks saw.
struct Seen {
  // Both lists are in the order of the calls and own nothing; the objects go with the SDK in
  // TearDown.
  std::vector<NxActor*> actors;
  std::vector<NxJoint*> joints;
};

// The user pointer must be a Seen. These scenes are instantiated without a skeleton, so the index
// has to be -1 each time.
void OnActor(NxActor* actor, const crv::ScytheActorRecord&, void* seen, int32_t skeleton) {
  EXPECT_EQ(skeleton, -1);
  static_cast<Seen*>(seen)->actors.push_back(actor);
}

// Called for joints that could not be made too, with null, which is kept so that the list shows
// which one failed.
void OnJoint(NxJoint* joint, const crv::ScytheJointRecord&, void* seen) {
  static_cast<Seen*>(seen)->joints.push_back(joint);
}

class ScytheInstantiatorTest : public testing::Test {
 protected:
  void SetUp() override {
    NxRuntime() = {};
    sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, nullptr, NxPhysicsSDKDesc{});
    ASSERT_NE(sdk, nullptr);
    NxSceneDesc desc;
    desc.gravity = {0.0f, -10.0f, 0.0f};
    physx = sdk->createScene(desc);
    ASSERT_NE(physx, nullptr);
    // The instantiator is a single shared instance, so it keeps this SDK until told otherwise. The
    // 16 is the solver iteration count that its actors get.
    ScytheInstantiator::instance().setPhysics(sdk, 16);
  }
  void TearDown() override {
    // The shared instance has to let go of the SDK before it is released, or the next user would
    // find a dangling pointer in it.
    ScytheInstantiator::instance().setPhysics(nullptr, 4);
    sdk->release();
  }
  // Passes the same Seen to both callbacks; without a pose argument the scene stays where the file
  // puts it.
  bool Instantiate(const crv::ScytheScene& scene, const crv::ScythePose& pose = {}) {
    return ScytheInstantiator::instance().instantiateScene(physx, &scene, pose, &OnActor, &OnJoint, &seen, &seen,
                                                           nullptr);
  }

  NxPhysicsSDK* sdk = nullptr;
  NxScene* physx = nullptr;
  Seen seen;
};

TEST_F(ScytheInstantiatorTest, NothingIsMadeWithoutAScene) {
  crv::ScytheScene scene;
  scene.actors.push_back(Actor({0, 0, 0}));
  // Checked with the scene to build in missing, then with the records missing. Either way the
  // answer is false and no callback runs.
  EXPECT_FALSE(ScytheInstantiator::instance().instantiateScene(nullptr, &scene, {}, &OnActor, nullptr, &seen,
                                                               nullptr, nullptr));
  EXPECT_FALSE(ScytheInstantiator::instance().instantiateScene(physx, nullptr, {}, &OnActor, nullptr, &seen,
                                                               nullptr, nullptr));
  EXPECT_TRUE(seen.actors.empty());
  EXPECT_EQ(physx->getNbActors(), 0u);
}

TEST_F(ScytheInstantiatorTest, PositionsAndRotationsTakeTheOtherHandedness) {
  crv::ScytheScene scene;
  crv::ScytheActorRecord actor = Actor({1.0f, 2.0f, 3.0f}, false);
  crv::ScytheShapeRecord turned = Shape(0, {2.0f, 2.0f, 2.0f});
  // 90 degrees about the file's y axis: x goes to -z, z to x.
  turned.axes = {{0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};
  // In the file's frame: less the actor's (1, 2, 3) this leaves the offset (0, 0, 1) that is
  // checked below.
  turned.position = {1.0f, 2.0f, 4.0f};
  actor.shapes.push_back(turned);
  actor.noGravity = true;
  // Differs from the 16 given in SetUp, so the check at the end shows which of the two is used.
  actor.solverIterations = 99;
  scene.actors.push_back(actor);
  ASSERT_TRUE(Instantiate(scene));
  ASSERT_EQ(seen.actors.size(), 1u);
  // The mirror negates x and leaves y and z: (1, 2, 3) becomes (-1, 2, 3).
  const NxMat34 pose = seen.actors[0]->getGlobalPose();
  EXPECT_FLOAT_EQ(pose.t.x, -1.0f);
  EXPECT_FLOAT_EQ(pose.t.y, 2.0f);
  EXPECT_FLOAT_EQ(pose.t.z, 3.0f);
  const NxMat34 local = seen.actors[0]->getShapes()[0]->getLocalPose();
  // -90 degrees about y: x goes to +z, z to -x; the offset (0, 0, 1) keeps its z.
  EXPECT_NEAR(local.axisX.z, 1.0f, 1e-6f);
  EXPECT_NEAR(local.axisZ.x, -1.0f, 1e-6f);
  EXPECT_NEAR(local.axisY.y, 1.0f, 1e-6f);
  EXPECT_FLOAT_EQ(local.t.z, 1.0f);
  EXPECT_EQ(seen.actors[0]->getShapes()[0]->getGroup(), 1);
  EXPECT_TRUE(seen.actors[0]->readBodyFlag(NX_BF_DISABLE_GRAVITY));
  EXPECT_EQ(seen.actors[0]->getSolverIterationCount(), 16u) << "the manager's count, not the file's";
}

TEST_F(ScytheInstantiatorTest, MirrorPoseXNegatesXAndMirrorsTheRotation) {
  NxMat34 pose;
  pose.t = {1.0f, 2.0f, 3.0f};
  // The rotation is the identity here, which mirrors to itself, so just the translation may
  // change.
  crv::MirrorPoseX(pose);
  EXPECT_FLOAT_EQ(pose.t.x, -1.0f);
  EXPECT_FLOAT_EQ(pose.axisX.x, 1.0f);
  // A half turn about x (negative trace) comes back the same: (1, 0, 0, 0) is its own mirror.
  NxMat34 half;
  // The trace is 1 - 1 - 1 = -1, and the matching quaternion has w = 0. A conversion that divides
  // by w would break on this pose, which is why it has a check of its own.
  half.axisY = {0.0f, -1.0f, 0.0f};
  half.axisZ = {0.0f, 0.0f, -1.0f};
  crv::MirrorPoseX(half);
  EXPECT_NEAR(half.axisY.y, -1.0f, 1e-6f);
  EXPECT_NEAR(half.axisZ.z, -1.0f, 1e-6f);
}

TEST_F(ScytheInstantiatorTest, ShapeSizesFollowTheirTypes) {
  crv::ScytheScene scene;
  crv::ScytheActorRecord actor = Actor({0, 0, 0}, false);
  // Full extents (2, 4, 6) become the half sizes (1, 2, 3).
  actor.shapes.push_back(Shape(0, {2.0f, 4.0f, 6.0f}));
  // x is the diameter, so 3 gives a radius of 1.5.
  actor.shapes.push_back(Shape(crv::kScytheSphere, {3.0f, 0.0f, 0.0f}));
  // x is the diameter and y the height, taken as it is. The 9 in z must have no effect.
  actor.shapes.push_back(Shape(crv::kScytheCapsule, {1.0f, 5.0f, 9.0f}));
  actor.shapes.back().fluidDrain = true;
  // The upper half of the value has to be dropped: of 0x12340005 the low 16 bits leave material 5.
  actor.shapes.back().materialIndex = 0x12340005;
  scene.actors.push_back(actor);
  ASSERT_TRUE(Instantiate(scene));
  ASSERT_EQ(seen.actors.size(), 1u);
  NxShape* const* shapes = seen.actors[0]->getShapes();
  ASSERT_EQ(seen.actors[0]->getNbShapes(), 3u);
  EXPECT_EQ(shapes[0]->getType(), NX_SHAPE_BOX);
  EXPECT_FLOAT_EQ(shapes[0]->getBoxDimensions().x, 1.0f);
  EXPECT_FLOAT_EQ(shapes[0]->getBoxDimensions().y, 2.0f);
  EXPECT_FLOAT_EQ(shapes[0]->getBoxDimensions().z, 3.0f);
  EXPECT_EQ(shapes[1]->getType(), NX_SHAPE_SPHERE);
  EXPECT_FLOAT_EQ(shapes[1]->getRadius(), 1.5f);
  EXPECT_EQ(shapes[2]->getType(), NX_SHAPE_CAPSULE);
  EXPECT_FLOAT_EQ(shapes[2]->getRadius(), 0.5f);
  EXPECT_FLOAT_EQ(shapes[2]->getHeight(), 5.0f);
  EXPECT_EQ(shapes[2]->getMaterial(), 5);
  // The capsule has the same flags as the box below plus 256, which comes from its fluidDrain.
  EXPECT_EQ(shapes[2]->getFlags(), 8u | 131072u | 1048576u | 256u);
  EXPECT_EQ(shapes[0]->getFlags(), 8u | 131072u | 1048576u);
}

TEST_F(ScytheInstantiatorTest, AType9ShapeWithoutItsMeshIsABoxOrLeftOut) {
  // No mesh block (a 1.1 file whose has-mesh byte is false): a box.
  crv::ScytheScene scene;
  crv::ScytheActorRecord boxed = Actor({0, 0, 0}, false);
  boxed.shapes.push_back(Shape(crv::kScytheMesh, {2.0f, 2.0f, 2.0f}));
  scene.actors.push_back(boxed);
  // A mesh block but no mesh file (files before 1.2 name none): left out, and an actor of
  // nothing else is refused.
  crv::ScytheActorRecord meshOnly = Actor({0, 0, 0}, false);
  meshOnly.shapes.push_back(Shape(crv::kScytheMesh, {2.0f, 2.0f, 2.0f}));
  meshOnly.shapes.back().hasMeshBlock = true;
  scene.actors.push_back(meshOnly);
  // A copy of the actor that is refused, with a sphere added: the mesh shape is still left out,
  // but one good shape is enough to make the actor.
  crv::ScytheActorRecord mixed = meshOnly;
  mixed.shapes.push_back(Shape(crv::kScytheSphere, {1.0f, 0.0f, 0.0f}));
  scene.actors.push_back(mixed);
  // Capturing starts right before the call, so the lines counted below come from this
  // instantiation.
  test::LogCapture records;
  // True even though one actor is refused: a bad actor is reported and passed over, and the rest
  // of the scene is still made.
  ASSERT_TRUE(Instantiate(scene));
  // Two of three: index 0 is the box and index 1 the mixed actor, as the refused one between them
  // gets no callback.
  ASSERT_EQ(seen.actors.size(), 2u);
  EXPECT_EQ(seen.actors[0]->getShapes()[0]->getType(), NX_SHAPE_BOX);
  ASSERT_EQ(seen.actors[1]->getNbShapes(), 1u);
  EXPECT_EQ(seen.actors[1]->getShapes()[0]->getType(), NX_SHAPE_SPHERE);
  size_t refused = 0;
  for (const std::u16string& line : records.Lines()) refused += line.find(u"can't create PhysX actor") != std::u16string::npos;
  EXPECT_EQ(refused, 1u);
}

TEST_F(ScytheInstantiatorTest, JointEndsThatAreNoLiveActorAreTheWorld) {
  crv::ScytheScene scene;
  scene.actors.push_back(Actor({0, 5, 0}, false));  // 0: no shape, no actor
  scene.actors.push_back(Actor({0, 5, 0}));         // 1
  crv::ScytheActorRecord wall = Actor({3, 5, 0});   // 2: static
  wall.isStatic = true;
  scene.actors.push_back(wall);
  scene.actors.push_back(Actor({0, 8, 0}));  // 3
  // Ends count the records in the file, not the actors made. The callback list starts at record 1,
  // so record n is seen.actors[n - 1].
  scene.joints.push_back(Joint(crv::kScytheSpherical, 0, 1));
  scene.joints.push_back(Joint(crv::kScytheFixed, 2, 3));
  scene.joints.push_back(Joint(crv::kScytheFixed, 0, 2));   // both the world: skipped
  scene.joints.push_back(Joint(crv::kScytheFixed, 1, 1));   // one actor twice: null
  scene.joints.push_back(Joint(42, 1, 3));                  // no such kind: null
  scene.joints.push_back(Joint(crv::kScytheDistance, 17, 3));  // outside the list: the world
  ASSERT_TRUE(Instantiate(scene));
  ASSERT_EQ(seen.actors.size(), 3u);
  // Six records but five calls: the joint between world and world is passed over without one. From
  // there on, seen.joints[i] belongs to record i + 1.
  ASSERT_EQ(seen.joints.size(), 5u);
  NxActor* first = nullptr;
  NxActor* second = nullptr;
  ASSERT_NE(seen.joints[0], nullptr);
  // A null actor stands for the world. Here the first end names an actor that was refused for
  // having no shape.
  seen.joints[0]->getActors(&first, &second);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(second, seen.actors[0]);
  ASSERT_NE(seen.joints[1], nullptr);
  seen.joints[1]->getActors(&first, &second);
  EXPECT_EQ(first, nullptr) << "a static end is the world";
  EXPECT_EQ(second, seen.actors[2]);
  EXPECT_EQ(seen.joints[2], nullptr);
  EXPECT_EQ(seen.joints[3], nullptr);
  ASSERT_NE(seen.joints[4], nullptr);
  EXPECT_EQ(seen.joints[4]->getType(), NX_JOINT_DISTANCE);
  // Three of the five reported joints exist; the other two were reported as null.
  EXPECT_EQ(physx->getNbJoints(), 3u);
}

TEST_F(ScytheInstantiatorTest, JointValuesConvertAnglesAndHandedness) {
  crv::ScytheScene scene;
  scene.actors.push_back(Actor({0, 5, 0}));
  // Second end -1 is no index in the list, so the hinge ties the actor to the world.
  crv::ScytheJointRecord hinge = Joint(crv::kScytheRevolute, 0, -1);
  hinge.setFloat(0, 2.0f);  // anchor (2, 5, 0)
  hinge.setFloat(4, 5.0f);
  // The high limit comes first and the low one after it, both in degrees: 30 becomes 30 * pi / 180
  // = 0.5236.
  hinge.setFloat(88, 30.0f);
  hinge.setFloat(92, -30.0f);
  // Switches the limits on. The bytes at 248 and 264 do the same for the motor and the spring, and
  // the three together give the flags checked below.
  hinge.bytes[104] = 1;
  hinge.setFloat(116, 50.0f);
  hinge.setFloat(120, -1.0f);  // not above 0: unlimited
  hinge.bytes[248] = 1;
  hinge.setFloat(252, 2.0f);
  hinge.setFloat(256, 7.0f);
  hinge.bytes[264] = 1;
  // Degrees as well: 90 becomes 1.5708. The motor's velocity above is passed on unchanged.
  hinge.setFloat(268, 90.0f);
  hinge.setInt(220, 1);
  hinge.setFloat(224, 0.25f);
  // The axis (0, 1, 1) leans on the normal (0, 1, 0): it is made perpendicular, then mirrored.
  hinge.setFloat(28, 1.0f);
  scene.joints.push_back(hinge);
  ASSERT_TRUE(Instantiate(scene));
  ASSERT_EQ(seen.joints.size(), 1u);
  ASSERT_NE(seen.joints[0], nullptr);
  // The cast holds because the joint was made from a revolute record; the reference is valid as
  // long as the joint is.
  const auto& desc = static_cast<const NxRevoluteJointDesc&>(seen.joints[0]->getDesc());
  EXPECT_NEAR(desc.limit.high.value, 0.5236f, 1e-4f);
  EXPECT_NEAR(desc.limit.low.value, -0.5236f, 1e-4f);
  EXPECT_FLOAT_EQ(desc.limit.low.hardness, 1.0f);
  EXPECT_EQ(desc.flags, NX_RJF_LIMIT_ENABLED | NX_RJF_MOTOR_ENABLED | NX_RJF_SPRING_ENABLED);
  EXPECT_FLOAT_EQ(desc.motor.velTarget, 2.0f);
  EXPECT_FLOAT_EQ(desc.motor.maxForce, 7.0f);
  EXPECT_NEAR(desc.spring.targetValue, 1.5708f, 1e-4f);
  EXPECT_EQ(desc.projectionMode, NX_JPM_POINT_MINDIST);
  EXPECT_FLOAT_EQ(desc.projectionDistance, 0.25f);
  EXPECT_FLOAT_EQ(desc.maxForce, 50.0f);
  EXPECT_EQ(desc.maxTorque, FLT_MAX);
  EXPECT_EQ(desc.jointFlags & NX_JF_COLLISION_ENABLED, 0u);
  // Taking the part along the normal out of (0, 1, 1) leaves (0, 0, 1), and the mirror turns that
  // into (0, 0, -1). The normal goes from (0, 1, 0) to (0, -1, 0) in the same way.
  EXPECT_NEAR(desc.localAxis[0].z, -1.0f, 1e-6f);
  EXPECT_NEAR(desc.localAxis[0].y, 0.0f, 1e-6f);
  EXPECT_NEAR(desc.localNormal[0].y, -1.0f, 1e-6f);
  // The world end keeps the world anchor, x negated; the actor's is relative to it at (0, 5, 0).
  EXPECT_FLOAT_EQ(desc.localAnchor[1].x, -2.0f);
  EXPECT_FLOAT_EQ(desc.localAnchor[1].y, 5.0f);
  // End 0 is the actor: the mirrored anchor (-2, 5, 0) less the actor's (0, 5, 0) is (-2, 0, 0).
  EXPECT_FLOAT_EQ(desc.localAnchor[0].x, -2.0f);
  EXPECT_FLOAT_EQ(desc.localAnchor[0].y, 0.0f);
}

// A bar hinged at its end to the world about the file's z axis, limited to 30 degrees each way:
// it falls against the limit and stays there.
TEST_F(ScytheInstantiatorTest, ARevoluteJointHoldsItsLimitWhileItsBodyFalls) {
  crv::ScytheScene scene;
  crv::ScytheActorRecord bar = Actor({-0.5f, 5.0f, 0.0f}, false);
  // One unit long and centred half a unit from the hinge, so its end lies on the anchor.
  bar.shapes.push_back(Shape(0, {1.0f, 0.2f, 0.2f}));
  // Shape positions are in the file's frame. Repeating the bar's position gives a local offset of
  // 0; otherwise the box would hang away from its actor.
  bar.shapes.back().position = bar.position;
  scene.actors.push_back(bar);
  crv::ScytheJointRecord hinge = Joint(crv::kScytheRevolute, 0, -1);
  hinge.setFloat(0, 0.0f);
  hinge.setFloat(4, 5.0f);
  // Clears the y that Joint() put into the normal, so that setting x below leaves a normal along
  // the bar and across the axis.
  hinge.setFloat(16, 0.0f);
  hinge.setFloat(12, 1.0f);  // normal along x
  hinge.setFloat(88, 30.0f);
  hinge.setFloat(92, -30.0f);
  hinge.bytes[104] = 1;
  scene.joints.push_back(hinge);
  ASSERT_TRUE(Instantiate(scene));
  ASSERT_EQ(seen.actors.size(), 1u);
  NxActor* actor = seen.actors[0];
  // -0.5 in the file is 0.5 in the scene.
  EXPECT_FLOAT_EQ(actor->getGlobalPose().t.x, 0.5f);
  float deepest = 0.0f;
  // 2 s in steps of 1/60 s, time to fall onto the limit and settle.
  for (int i = 0; i < 120; ++i) {
    physx->simulate(1.0f / 60.0f);
    // Waits for the step to finish; the pose read next belongs to it, and the following simulate
    // needs the results to have been fetched.
    physx->fetchResults(NX_RIGID_BODY_FINISHED, true);
    // The deepest point over the whole run. The final pose alone would not show a bar that swung
    // through its limit and came back.
    deepest = std::max(deepest, 5.0f - actor->getGlobalPose().t.y);
  }
  const NxMat34 pose = actor->getGlobalPose();
  EXPECT_NEAR(std::hypot(pose.t.x, pose.t.y - 5.0f), 0.5f, 0.05f) << "the hinge holds the end";
  // The centre is 0.5 from the hinge, so at 30 degrees it hangs 0.5 * sin(30) = 0.25 below.
  EXPECT_NEAR(5.0f - pose.t.y, 0.25f, 0.05f) << "resting on the 30-degree limit";
  // Allows a small overshoot: a drop of 0.3 would be about 37 degrees.
  EXPECT_LT(deepest, 0.3f);
}

// Cooked meshes named by a scene file come through the engine file system and stay inside it.
class ScytheMeshFiles : public test::PhysicsFilesTest {};

TEST_F(ScytheMeshFiles, MeshShapesReadTheirCookedFileThroughTheMounts) {
  const std::vector<NxVec3> tetra = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Files()[u"physics/hull.mesh"] = NxWriteCookedMesh(NX_COOKED_CONVEX, tetra, {});
  Files()[u"physics/ground.mesh"] = NxWriteCookedMesh(NX_COOKED_TRIANGLES, tetra, {0, 1, 2, 0, 2, 3});
  // The same good bytes under a path that climbs out of the mounts, so leaving this shape out can
  // only be due to the path and not to a missing or broken file.
  Files()[u"../hull.mesh"] = Files()[u"physics/hull.mesh"];
  NxPhysicsSDK* sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, nullptr, NxPhysicsSDKDesc{});
  ASSERT_NE(sdk, nullptr);
  NxScene* physx = sdk->createScene(NxSceneDesc{});
  ScytheInstantiator::instance().setPhysics(sdk, 4);
  struct Case {
    const char* file;
    bool convex;
    bool isStatic;
    NxShapeType made;  // NX_SHAPE_PLANE: left out
  };
  // The first two rows are the good pairs of file kind and convex flag. The others fail in turn on
  // a triangle file asked for as convex, a path going up, a path from the root, and a file that
  // isn't there.
  const Case cases[] = {{"physics/hull.mesh", true, false, NX_SHAPE_CONVEX},
                        {"physics/ground.mesh", false, true, NX_SHAPE_MESH},
                        {"physics/ground.mesh", true, false, NX_SHAPE_PLANE},  // not a convex file
                        {"../hull.mesh", true, false, NX_SHAPE_PLANE},
                        {"/physics/hull.mesh", true, false, NX_SHAPE_PLANE},
                        {"physics/none.mesh", true, false, NX_SHAPE_PLANE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    crv::ScytheActorRecord actor = Actor({0, 0, 0}, false);
    actor.isStatic = c.isStatic;
    actor.shapes.push_back(Shape(crv::kScytheMesh, {1.0f, 1.0f, 1.0f}));
    actor.shapes.back().hasMeshBlock = true;
    actor.shapes.back().mesh.convex = c.convex;
    actor.shapes.back().mesh.doubleSided = true;
    actor.shapes.back().meshFile.assign(c.file);
    // The sphere keeps the actor alive when the mesh shape is left out; with no shape at all it
    // would be refused and there would be nothing to inspect.
    actor.shapes.push_back(Shape(crv::kScytheSphere, {1.0f, 0.0f, 0.0f}));
    // Goes straight to createActor, so one record is made at a time and no callbacks are involved.
    NxActor* made = ScytheInstantiator::instance().createActor(actor, {}, *physx);
    ASSERT_NE(made, nullptr);
    if (c.made == NX_SHAPE_PLANE) {
      EXPECT_EQ(made->getNbShapes(), 1u) << "the mesh shape is left out";
    } else {
      // The mesh shape was listed first, so it has index 0 and the sphere index 1.
      ASSERT_EQ(made->getNbShapes(), 2u);
      EXPECT_EQ(made->getShapes()[0]->getType(), c.made);
    }
  }
  // This fixture made its own SDK, so the test itself has to detach the shared instance and then
  // release it, in that order.
  ScytheInstantiator::instance().setPhysics(nullptr, 4);
  sdk->release();
}

}  // namespace
