// Fluids, force fields and the culling query of the physics services: validity rules, ballistic
// particles with lifetimes and drains, emitters, and shapes against planes.
#include <gtest/gtest.h>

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

}  // namespace
