// Fluids, force fields and the culling query of the physics services: validity rules, particles
// with lifetimes and drains that rest on height fields, planes and static shapes, emitters, force
// fields that push bodies and particles inside their shapes, and shapes against planes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/PhysX/PhysX.h"
#include "platform/PhysX/PhysXFluids.h"
#include "platform/PhysX/PhysXForceFields.h"

namespace {

class PhysXFluidsTest : public testing::Test {
 protected:
  void SetUp() override {
    NxRuntime() = {};
    sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, nullptr, NxPhysicsSDKDesc{});
    ASSERT_NE(sdk, nullptr);
    NxSceneDesc desc;
    desc.gravity = {0.0f, -10.0f, 0.0f};
    scene = sdk->createScene(desc);
    ASSERT_NE(scene, nullptr);
    scene->setTiming(0.1f, 8, NX_TIMESTEP_FIXED);
  }
  void TearDown() override { sdk->release(); }
  NxFluidDesc Valid(uint32_t max) {
    NxFluidDesc desc;
    desc.maxParticles = max;
    desc.flags = NX_FF_ENABLED;
    desc.particlesWriteData.numParticlesPtr = &count;
    desc.particlesWriteData.bufferPos = positions;
    desc.particlesWriteData.bufferLife = lives;
    return desc;
  }
  void Step(float seconds) {
    scene->simulate(seconds);
    scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
  }
  NxActor* Box(const NxVec3& at, bool moving, uint16_t group = 0) {
    NxBoxShapeDesc box;
    box.dimensions = {0.5f, 0.5f, 0.5f};
    box.group = group;
    NxBodyDesc body;
    body.flags = NX_BF_KINEMATIC;
    NxActorDesc desc;
    desc.shapes.push_back(&box);
    desc.body = moving ? &body : nullptr;
    desc.density = 1.0f;
    desc.globalPose.t = at;
    return scene->createActor(desc);
  }

  // A static height field of rows x columns samples 2 units apart at `at`; sample (i, j) is
  // height(i, j) units high (stored in steps of 0.01).
  template <typename Height>
  NxActor* Terrain(const NxVec3& at, uint32_t rows, uint32_t columns, Height height, uint16_t group = 0,
                   uint32_t actorFlags = 0) {
    std::vector<NxHeightFieldSample> samples(static_cast<size_t>(rows) * columns);
    for (uint32_t i = 0; i < rows; ++i) {
      for (uint32_t j = 0; j < columns; ++j) {
        samples[i * columns + j].height = static_cast<int16_t>(std::lround(height(i, j) * 100.0f));
      }
    }
    NxHeightFieldDesc fieldDesc;
    fieldDesc.nbRows = rows;
    fieldDesc.nbColumns = columns;
    fieldDesc.samples = samples.data();
    NxHeightField* field = sdk->createHeightField(fieldDesc);
    NxHeightFieldShapeDesc shape;
    shape.heightField = field;
    shape.heightScale = 0.01f;
    shape.rowScale = 2.0f;
    shape.columnScale = 2.0f;
    shape.group = group;
    NxActorDesc desc;
    desc.shapes.push_back(&shape);
    desc.globalPose.t = at;
    desc.flags = actorFlags;
    NxActor* actor = scene->createActor(desc);
    sdk->releaseHeightField(*field);
    return actor;
  }
  // Particles at rest at the points, with the velocities when given.
  void Add(NxFluid& fluid, std::vector<float> at, std::vector<float> velocity = {}) {
    uint32_t n = static_cast<uint32_t>(at.size() / 3);
    velocity.resize(at.size(), 0.0f);
    NxParticleData data;
    data.numParticlesPtr = &n;
    data.bufferPos = at.data();
    data.bufferVel = velocity.data();
    ASSERT_EQ(fluid.addParticles(data), n);
  }
  // A kinematic carrier at the point with a field of the kernel's constant force inside a sphere
  // of the radius.
  NxForceField* Field(const NxVec3& at, const NxVec3& constant, float radius, NxForceFieldCoordinates coordinates) {
    NxForceFieldLinearKernelDesc kernelDesc;
    kernelDesc.constant = constant;
    NxForceFieldDesc desc;
    desc.kernel = scene->createForceFieldLinearKernel(kernelDesc);
    desc.actor = Box(at, true, 4);
    desc.coordinates = coordinates;
    NxForceField* field = scene->createForceField(desc);
    NxSphereForceFieldShapeDesc sphere;
    sphere.radius = radius;
    EXPECT_NE(field->getIncludeShapeGroup().createShape(sphere), nullptr);
    return field;
  }
  // A moving box of half size `half` and the mass, without gravity.
  NxActor* Crate(const NxVec3& at, float half = 0.5f, float mass = 1.0f) {
    NxBoxShapeDesc box;
    box.dimensions = {half, half, half};
    NxBodyDesc body;
    body.mass = mass;
    body.flags = NX_BF_DISABLE_GRAVITY;
    NxActorDesc desc;
    desc.shapes.push_back(&box);
    desc.body = &body;
    desc.density = 1.0f;
    desc.globalPose.t = at;
    return scene->createActor(desc);
  }

  NxPhysicsSDK* sdk = nullptr;
  NxScene* scene = nullptr;
  uint32_t count = 99;
  float positions[3 * 8] = {};
  float lives[8] = {};
};

TEST_F(PhysXFluidsTest, DescriptorsFollowTheSdksRules) {
  struct Case {
    void (*change)(NxFluidDesc&);
    bool valid;
  };
  const Case cases[] = {
      {[](NxFluidDesc&) {}, true},
      {[](NxFluidDesc& d) { d.maxParticles = 0; }, false},
      {[](NxFluidDesc& d) { d.maxParticles = 32768; }, false},
      {[](NxFluidDesc& d) { d.packetSizeMultiplier = 6; }, false},
      {[](NxFluidDesc& d) { d.kernelRadiusMultiplier = 0.5f; }, false},
      {[](NxFluidDesc& d) { d.restitutionForStaticShapes = 1.5f; }, false},
      {[](NxFluidDesc& d) { d.stiffness = 0.0f; }, false},
      {[](NxFluidDesc& d) { d.particlesWriteData.numParticlesPtr = nullptr; }, false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    NxFluidDesc desc = Valid(8);
    cases[i].change(desc);
    EXPECT_EQ(desc.isValid(), cases[i].valid) << i;
    EXPECT_EQ(scene->createFluid(desc) != nullptr, cases[i].valid) << i;
  }
  NxFluidDesc hardware = Valid(8);
  hardware.flags |= NX_FF_HARDWARE;
  EXPECT_EQ(scene->createFluid(hardware), nullptr) << "no accelerator";
  NxRuntime().reportHardware = true;
  EXPECT_NE(scene->createFluid(hardware), nullptr);

  NxFluidEmitterDesc emitter;
  EXPECT_FALSE(emitter.isValid()) << "no frame shape";
  emitter.frameShape = Box({}, true)->getShapes()[0];
  EXPECT_TRUE(emitter.isValid());
  emitter.type = 3;
  EXPECT_FALSE(emitter.isValid());
}

TEST_F(PhysXFluidsTest, ParticlesFlyExpireDrainAndAreWrittenToTheBuffers) {
  NxFluid* fluid = scene->createFluid(Valid(3));
  ASSERT_NE(fluid, nullptr);
  EXPECT_EQ(count, 0u) << "written at creation";
  // A draining floor at y = 0.
  NxPlaneShapeDesc plane;
  plane.shapeFlags = NX_SF_FLUID_DRAIN;
  NxActorDesc ground;
  ground.shapes.push_back(&plane);
  ASSERT_NE(scene->createActor(ground), nullptr);

  float in[3 * 4] = {0, 100, 0, 1, 100, 0, 2, 0.5f, 0, 3, 100, 0};
  float velocity[3 * 4] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  float life[4] = {0.0f, 0.25f, 0.0f, 0.0f};
  uint32_t n = 4;
  NxParticleData data;
  data.numParticlesPtr = &n;
  data.bufferPos = in;
  data.bufferVel = velocity;
  data.bufferLife = life;
  EXPECT_EQ(fluid->addParticles(data), 3u) << "room for three";
  EXPECT_EQ(count, 3u);
  Step(0.1f);
  EXPECT_EQ(count, 3u);
  EXPECT_FLOAT_EQ(positions[0], 0.1f);
  EXPECT_LT(positions[1], 100.0f) << "gravity";
  EXPECT_EQ(lives[1], 0.25f - 0.1f);
  Step(0.2f);
  EXPECT_EQ(count, 1u) << "one ran out of life, one drained through the floor";
}

TEST_F(PhysXFluidsTest, EmittersEmitAlongTheirFrameAndGoWithTheirActor) {
  NxFluidDesc desc = Valid(8);
  desc.flags |= NX_FF_DISABLE_GRAVITY;
  NxFluid* fluid = scene->createFluid(desc);
  NxActor* carrier = Box({10.0f, 5.0f, 0.0f}, true);
  NxFluidEmitterDesc emitter;
  emitter.frameShape = carrier->getShapes()[0];
  emitter.type = NX_FE_CONSTANT_FLOW_RATE;
  emitter.rate = 10.0f;
  emitter.dimensionX = 0.0f;
  emitter.dimensionY = 0.0f;
  emitter.fluidVelocityMagnitude = 2.0f;
  ASSERT_NE(fluid->createEmitter(emitter), nullptr);
  Step(0.5f);
  EXPECT_EQ(count, 5u);
  EXPECT_FLOAT_EQ(positions[0], 10.0f);
  EXPECT_FLOAT_EQ(positions[1], 5.0f);
  Step(0.5f);
  EXPECT_EQ(count, 8u) << "up to the maximum";
  EXPECT_GT(positions[2], 0.0f) << "along the frame's z axis";
  scene->releaseActor(*carrier);
  EXPECT_EQ(fluid->getNbEmitters(), 0u);
}

TEST_F(PhysXFluidsTest, CullingAnswersMovingShapesInsideEveryPlaneUpToTheCapacity) {
  Box({0.0f, 0.0f, 5.0f}, true, 1);
  Box({0.0f, 0.0f, -5.0f}, true, 1);
  Box({0.0f, 0.0f, 6.0f}, false, 1);
  Box({1.0f, 0.0f, 7.0f}, true, 2);
  const NxPlane planes[1] = {{{0.0f, 0.0f, -1.0f}, 0.0f}};  // keeps z >= 0
  NxShape* shapes[4] = {};
  EXPECT_EQ(scene->cullShapes(1, planes, 0xFFFFFFFFu, 4, shapes), 2u);
  EXPECT_EQ(scene->cullShapes(1, planes, 1u << 1, 4, shapes), 1u) << "by group";
  EXPECT_EQ(scene->cullShapes(1, planes, 0xFFFFFFFFu, 1, shapes), 1u) << "at most the capacity";
  EXPECT_EQ(scene->cullShapes(0, nullptr, 0xFFFFFFFFu, 4, shapes), 3u);
}

TEST_F(PhysXFluidsTest, ForceFieldsKeepTheirShapesAndGoWithTheirActor) {
  NxForceFieldLinearKernelDesc kernelDesc;
  kernelDesc.torusRadius = -1.0f;
  EXPECT_EQ(scene->createForceFieldLinearKernel(kernelDesc), nullptr);
  kernelDesc.torusRadius = 1.0f;
  NxForceFieldLinearKernel* kernel = scene->createForceFieldLinearKernel(kernelDesc);
  ASSERT_NE(kernel, nullptr);
  NxActor* actor = Box({}, true);
  NxForceFieldDesc desc;
  EXPECT_EQ(scene->createForceField(desc), nullptr) << "no kernel";
  desc.kernel = kernel;
  desc.actor = actor;
  NxForceField* field = scene->createForceField(desc);
  ASSERT_NE(field, nullptr);
  NxSphereForceFieldShapeDesc sphere;
  sphere.radius = -1.0f;
  EXPECT_EQ(field->getIncludeShapeGroup().createShape(sphere), nullptr);
  NxBoxForceFieldShapeDesc box;
  box.dimensions = {1.0f, 2.0f, 3.0f};
  ASSERT_NE(field->getIncludeShapeGroup().createShape(box), nullptr);
  EXPECT_EQ(field->getIncludeShapeGroup().getShape(0)->getBoxDimensions().z, 3.0f);
  scene->releaseForceFieldLinearKernel(*kernel);
  EXPECT_EQ(scene->getNbForceFieldLinearKernels(), 1u) << "kept while a field uses it";
  scene->releaseActor(*actor);
  EXPECT_EQ(scene->getNbForceFields(), 0u);
  const uint16_t material = scene->createForceFieldMaterial();
  EXPECT_NE(material, 0u);
  scene->setForceFieldScale(0, material, 100.0f);
  EXPECT_EQ(scene->getForceFieldScale(0, material), 100.0f);
}

TEST_F(PhysXFluidsTest, ParticlesComeToRestOnAHeightFieldAndFollowItsSlope) {
  NxFluidDesc desc = Valid(8);
  desc.restParticlesPerMeter = 10.0f;
  desc.collisionDistanceMultiplier = 0.1f;  // particles keep 0.01 units off what they touch
  desc.restitutionForStaticShapes = 0.2f;
  NxFluid* fluid = scene->createFluid(desc);
  ASSERT_NE(fluid, nullptr);
  // A flat field 3 units high over (0, 0)-(16, 16); beside it along z a valley whose sides rise 1
  // unit per unit of x from its floor at x = 8, over (0, 20)-(16, 36).
  Terrain({0.0f, 0.0f, 0.0f}, 9, 9, [](uint32_t, uint32_t) { return 3.0f; });
  Terrain({0.0f, 0.0f, 20.0f}, 9, 9,
          [](uint32_t i, uint32_t) { return 2.0f * std::fabs(static_cast<float>(i) - 4.0f); });
  // A draining floor below everything.
  NxPlaneShapeDesc floor;
  floor.shapeFlags = NX_SF_FLUID_DRAIN;
  floor.d = -50.0f;
  NxActorDesc ground;
  ground.shapes.push_back(&floor);
  ASSERT_NE(scene->createActor(ground), nullptr);
  // Falling from 20 units onto the flat field, thrown fast down onto it, dropped on a side of the
  // valley, and one beside every field.
  Add(*fluid, {4, 20, 4, 10, 20, 12, 12, 20, 28, 40, 20, 40}, {0, 0, 0, 0, -80, 0, 0, 0, 0, 0, 0, 0});
  for (int i = 0; i < 80; ++i) Step(0.1f);
  ASSERT_EQ(count, 3u) << "the one beside the fields drained";
  for (int k = 0; k < 2; ++k) {
    EXPECT_NEAR(positions[3 * k + 1], 3.01f, 0.02f) << "at rest on the flat field " << k;
    EXPECT_GE(positions[3 * k + 1], 3.0f) << k;
  }
  EXPECT_NEAR(positions[0], 4.0f, 1e-3f) << "falling straight down it stays where it landed";
  // In the valley the particle slid down towards the floor and keeps to the surface.
  const float x = positions[6];
  EXPECT_LT(std::fabs(x - 8.0f), 3.0f) << "it slid down";
  EXPECT_NEAR(positions[7], std::fabs(x - 8.0f) + 0.01f, 0.05f);
  EXPECT_NEAR(positions[8], 28.0f, 1e-3f) << "across the valley only";
}

TEST_F(PhysXFluidsTest, ParticlesLandOnStaticShapesAndPlanesButNotWhereTheGroupsOrTheActorSayNo) {
  NxFluidDesc desc = Valid(8);
  desc.collisionGroup = 1;
  desc.restitutionForStaticShapes = 0.0f;
  NxFluid* fluid = scene->createFluid(desc);
  ASSERT_NE(fluid, nullptr);
  // A solid floor at y = -10; a static crate on it at x = 0; a field that does not take fluids
  // (group 3 against group 1) and one whose actor refuses them, both at y = 0.
  NxPlaneShapeDesc plane;
  plane.d = -10.0f;
  NxActorDesc ground;
  ground.shapes.push_back(&plane);
  ASSERT_NE(scene->createActor(ground), nullptr);
  Box({0.0f, -9.5f, 0.0f}, false);
  scene->setGroupCollisionFlag(1, 3, false);
  Terrain({10.0f, 0.0f, -8.0f}, 9, 9, [](uint32_t, uint32_t) { return 0.0f; }, 3);
  Terrain({30.0f, 0.0f, -8.0f}, 9, 9, [](uint32_t, uint32_t) { return 0.0f; }, 0, NX_AF_FLUID_DISABLE_COLLISION);
  Add(*fluid, {0, 0, 0, 5, 0, 0, 14, 5, 0, 34, 5, 0});
  for (int i = 0; i < 30; ++i) Step(0.1f);
  ASSERT_EQ(count, 4u);
  const float rest = 0.12f / 50.0f;  // the default collision distance
  EXPECT_NEAR(positions[1], -9.0f + rest, 1e-3f) << "on the crate";
  EXPECT_NEAR(positions[0], 0.0f, 1e-3f);
  EXPECT_NEAR(positions[4], -10.0f + rest, 1e-3f) << "on the floor beside it";
  EXPECT_NEAR(positions[7], -10.0f + rest, 1e-3f) << "through the field of another group";
  EXPECT_NEAR(positions[10], -10.0f + rest, 1e-3f) << "through the field of the refusing actor";
}

TEST_F(PhysXFluidsTest, ATerrainPutElsewhereOrTurnedHoldsParticlesWhereItIsNow) {
  NxFluidDesc desc = Valid(8);
  desc.restitutionForStaticShapes = 0.0f;
  NxFluid* fluid = scene->createFluid(desc);
  ASSERT_NE(fluid, nullptr);
  NxActor* terrain = Terrain({0.0f, 0.0f, 0.0f}, 9, 9, [](uint32_t, uint32_t) { return 1.0f; });
  Step(0.1f);  // the fluid has seen the field where it was made
  // Put 100 units along x and turned a quarter about y: its rows now run along -z.
  NxMat34 pose;
  pose.axisX = {0.0f, 0.0f, -1.0f};
  pose.axisZ = {1.0f, 0.0f, 0.0f};
  pose.t = {100.0f, 0.0f, 16.0f};
  terrain->setGlobalPose(pose);
  // One over its old place, one over its new one (x 100 to 116, z 0 to 16).
  Add(*fluid, {8, 5, 8, 108, 5, 4});
  for (int i = 0; i < 20; ++i) Step(0.1f);
  ASSERT_EQ(count, 2u);
  EXPECT_LT(positions[1], -10.0f) << "nothing holds it where the field was";
  EXPECT_NEAR(positions[4], 1.0f + 0.12f / 50.0f, 1e-3f) << "held where the field is now";
  EXPECT_NEAR(positions[3], 108.0f, 1e-3f);

  // A static shape at the edge of the numbers leaves the colliders usable.
  Box({3e38f, 0.0f, -3e38f}, false);
  Add(*fluid, {110, 5, 12});
  for (int i = 0; i < 20; ++i) Step(0.1f);
  ASSERT_EQ(count, 3u);
  EXPECT_NEAR(positions[7], 1.0f + 0.12f / 50.0f, 1e-3f);
}

TEST_F(PhysXFluidsTest, AForceFieldPushesTheBodiesAndParticlesInsideItsShapesOnly) {
  scene->setGravity({0.0f, 0.0f, 0.0f});
  // Cartesian: a constant push along +x inside a sphere of radius 5 about (0, 0, 0).
  Field({0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, 5.0f, NX_FFC_CARTESIAN);
  NxActor* inside = Crate({2.0f, 0.0f, 0.0f});
  NxActor* outside = Crate({0.0f, 0.0f, 20.0f});
  NxFluidDesc desc = Valid(8);
  NxFluid* fluid = scene->createFluid(desc);
  ASSERT_NE(fluid, nullptr);
  const uint16_t material = scene->createForceFieldMaterial();
  fluid->setForceFieldMaterial(material);
  scene->setForceFieldScale(0, material, 2.0f);
  Add(*fluid, {-1, 1, 0, 0, 0, 30});
  Step(0.1f);
  EXPECT_GT(inside->getLinearVelocity().x, 0.1f) << "the crate inside is pushed";
  EXPECT_EQ(inside->getLinearVelocity().y, 0.0f);
  EXPECT_EQ(outside->getLinearVelocity().x, 0.0f) << "the one outside is not";
  ASSERT_EQ(count, 2u);
  EXPECT_GT(positions[0], -1.0f) << "the particle inside moves along the push";
  EXPECT_EQ(positions[3], 0.0f) << "the one outside does not";
  // Twice the scale of the fluid's material: twice the push, over the particle's mass.
  const float mass = 1000.0f / (50.0f * 50.0f * 50.0f);
  EXPECT_NEAR(positions[0], -1.0f + 10.0f * 2.0f / mass * 0.1f * 0.1f, 1e-2f);
}

TEST_F(PhysXFluidsTest, ASphericalFieldPushesAwayFromItsCentreAndVolumeScalingWeighsTheBody) {
  scene->setGravity({0.0f, 0.0f, 0.0f});
  NxForceField* field = Field({0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, 5.0f, NX_FFC_SPHERICAL);
  ASSERT_NE(field, nullptr);
  NxActor* right = Crate({2.0f, 0.0f, 0.0f});
  NxActor* left = Crate({-2.0f, 0.0f, 0.0f});
  NxActor* above = Crate({0.0f, 3.0f, 0.0f});
  Step(0.1f);
  EXPECT_GT(right->getLinearVelocity().x, 0.1f);
  EXPECT_LT(left->getLinearVelocity().x, -0.1f);
  EXPECT_GT(above->getLinearVelocity().y, 0.1f);
  EXPECT_NEAR(above->getLinearVelocity().x, 0.0f, 1e-5f);
  // A field that leaves bodies alone.
  NxForceField* still = Field({0.0f, 0.0f, 40.0f}, {10.0f, 0.0f, 0.0f}, 5.0f, NX_FFC_CARTESIAN);
  ASSERT_NE(still, nullptr);
  NxForceFieldDesc none;
  none.kernel = scene->createForceFieldLinearKernel({});
  none.actor = Box({0.0f, 0.0f, 80.0f}, true, 4);
  none.rigidBodyType = NX_FF_TYPE_NO_INTERACTION;
  NxForceField* ignoring = scene->createForceField(none);
  NxSphereForceFieldShapeDesc sphere;
  sphere.radius = 5.0f;
  ASSERT_NE(ignoring->getIncludeShapeGroup().createShape(sphere), nullptr);
  NxActor* unmoved = Crate({1.0f, 0.0f, 80.0f});
  // Without volume scaling the push is a force: 8 times the mass, an eighth of the speed.
  NxActor* light = Crate({1.0f, 0.0f, 40.0f});
  NxActor* heavy = Crate({-1.5f, 0.0f, 41.0f}, 0.5f, 8.0f);
  Step(0.1f);
  EXPECT_EQ(unmoved->getLinearVelocity().x, 0.0f) << "a field that leaves bodies alone";
  EXPECT_GT(heavy->getLinearVelocity().x, 0.0f);
  EXPECT_NEAR(heavy->getLinearVelocity().x * 8.0f, light->getLinearVelocity().x, 1e-4f);
  EXPECT_NEAR(light->getLinearVelocity().x, 10.0f * 0.1f, 1e-4f);
  // With it the force grows with the volume: the big crate of 8 times the volume and the mass
  // gains what the small one does.
  NxForceFieldLinearKernelDesc push;
  push.constant = {10.0f, 0.0f, 0.0f};
  NxForceFieldDesc scaled;
  scaled.kernel = scene->createForceFieldLinearKernel(push);
  scaled.actor = Box({0.0f, 0.0f, 120.0f}, true, 4);
  scaled.flags = NX_FFF_VOLUMETRIC_SCALING_RIGIDBODY;
  NxForceField* weighing = scene->createForceField(scaled);
  ASSERT_NE(weighing->getIncludeShapeGroup().createShape(sphere), nullptr);
  NxActor* small = Crate({2.0f, 0.0f, 120.0f}, 0.5f, 1.0f);
  NxActor* big = Crate({-2.0f, 0.0f, 120.0f}, 1.0f, 8.0f);
  Step(0.1f);
  EXPECT_NEAR(small->getLinearVelocity().x, 1.0f, 1e-4f);
  EXPECT_NEAR(big->getLinearVelocity().x, 1.0f, 1e-4f);
}

}  // namespace
