// Force fields from their Lua data files: what a file gives the kernel and the include shapes,
// the files refused, one read per name, the carrier actor and the release with the binding.
#include <gtest/gtest.h>

#include <string>

#include "engine/Physics/PhysicsCaches.h"
#include "platform/PhysX/PhysXForceFields.h"
#include "tests/engine/Physics/PhysicsDataFixture.h"
#include "tests/engine/Physics/PhysicsManagerFixture.h"

namespace {

using PhysicsForceFields = test::PhysicsDataTest;
using crv::PhysicsManager;

// The least a file needs to be usable: one shape at index 1. With no kernel table the kernel keeps
// its defaults.
constexpr const char* kSphere = "force_field = { shapes = { { shape = CRV_SPHERE, radius = 2 } } }";

struct RefusedFile {
  const char* text;
  const char* why;
};

TEST_F(PhysicsForceFields, FilesWithoutAUsableShapeOrKernelAreRefusedAndNotCached) {
  // Shapes are read from index 1 upwards until one is missing, so a list that has only entry 2
  // counts as having no shapes. The last file has a valid shape, which leaves the kernel as the
  // only reason for its refusal.
  const RefusedFile refused[] = {
      {"force_field = { shapes = { [2] = { shape = 2, radius = 1 } } }", "only shape 2"},
      {"force_field = { shapes = { { shape = 4 } } }", "a shape kind other than 2 and 3"},
      {"force_field = { }", "no shapes"},
      {"other = { }", "no force_field table"},
      {"force_field = { kernel = { torusRadius = -1 }, shapes = { { shape = 3 } } }", "negative torus radius"},
  };
  crv::Pointer<crv::Node1> node = test::MakeNode(u"n");
  for (const RefusedFile& file : refused) {
    // Each round puts another text under the same name. That works only because refused files are
    // not cached; otherwise later rounds would be answered from the first.
    Files()[u"ff/bad.lua"] = Text(file.text);
    EXPECT_FALSE(physics->attachForceField("ff/bad.lua", node.get())) << file.why;
    EXPECT_EQ(physics->forceFieldCacheSize(), 0u) << file.why;
  }
  // Only the torus case reaches the kernel check; the other four fail earlier and without this
  // message.
  EXPECT_EQ(Reported(u"PhysX: invalid kernel desc in ff/bad.lua"), 1u);
  EXPECT_EQ(physics->scene()->getNbForceFields(), 0u);
  EXPECT_FALSE(physics->attachForceField("ff/bad.lua", nullptr));
}

TEST_F(PhysicsForceFields, TheFileGivesTheKernelAndTheShapesNumberedWithoutGaps) {
  // One file mixes good and unusable values: a vector with too few components, one with the marker
  // for a missing component, one with a string in it, and a gap in the shape list. A bad vector
  // costs only itself and does not make the file fail.
  Files()[u"ff/wind.lua"] = Text(
      "force_field = { coordinates = CRV_PHYSX_FFC_TOROIDAL,"
      "  kernel = { constant = { 1, 2 }, positionTarget = { 4, 5, 6 }, velocityTarget = { 1, -1000000, 3 },"
      "             positionMultiplier = { 1, 2, 3, 4, 5, 6, 7, 8, 9 }, noise = { 0.5, 0.5, 'x' } },"
      "  shapes = { { shape = CRV_CUBE }, { shape = CRV_SPHERE, radius = 3, exclude = true },"
      "             [4] = { shape = 9 } } }");
  crv::PhysicsForceField description;
  // Fills a description only, without a node or a field, so what the file says can be checked
  // apart from what attachForceField makes of it.
  ASSERT_TRUE(physics->loadForceField("ff/wind.lua", description));
  EXPECT_EQ(description.kernel.constant.x, 0.0f) << "a two-component vector keeps the default";
  EXPECT_EQ(description.kernel.positionTarget.z, 6.0f);
  // The marker stands in y, yet x is the default 0 and not the file's 1: a vector is taken whole
  // or not at all. The string in noise has the same effect.
  EXPECT_EQ(description.kernel.velocityTarget.x, 0.0f) << "-1000000 marks a missing component";
  EXPECT_EQ(description.kernel.noise.x, 0.0f);
  // The nine numbers fill the rows in turn, so row 1 starts with the fourth and row 2 ends with
  // the ninth.
  EXPECT_EQ(description.kernel.positionMultiplier.row[1].x, 4.0f) << "row by row";
  EXPECT_EQ(description.kernel.positionMultiplier.row[2].z, 9.0f);
  // The file leaves this one out, so it shows the default.
  EXPECT_EQ(description.kernel.torusRadius, 1.0f);
  EXPECT_EQ(description.coordinates, NX_FFC_TOROIDAL);
  ASSERT_EQ(description.shapes.size(), 2u) << "shape 4 is never read";
  // std::get throws if the variant holds another kind, so these reads also check that the cube
  // became a box, the sphere a sphere, and that their order was kept.
  const auto& box = std::get<NxBoxForceFieldShapeDesc>(description.shapes[0]);
  EXPECT_EQ(box.dimensions.x, 0.0f) << "a box without dimensions";
  EXPECT_EQ(box.dimensions.y, 0.0f);
  EXPECT_EQ(box.dimensions.z, 0.0f);
  EXPECT_EQ(std::get<NxSphereForceFieldShapeDesc>(description.shapes[1]).radius, 3.0f);

  crv::Pointer<crv::Node1> node = test::MakeNode(u"n");
  ASSERT_TRUE(physics->attachForceField("ff/wind.lua", node.get()));
  NxForceField* field = physics->scene()->getForceField(0);
  ASSERT_NE(field, nullptr);
  // The sphere marked exclude = true is in the include group as well, so both shapes count here.
  EXPECT_EQ(field->getIncludeShapeGroup().getNbShapes(), 2u);
  // The description above still says toroidal. The difference arises when the field is made, not
  // when the file is read.
  EXPECT_EQ(field->getCoordinates(), NX_FFC_SPHERICAL) << "fields are always made spherical";
  EXPECT_EQ(field->getKernel()->getDesc().positionTarget.x, 4.0f);
  EXPECT_EQ(field->getFluidType(), NX_FF_TYPE_OTHER);
  EXPECT_EQ(field->getFlags() & NX_FFF_VOLUMETRIC_SCALING_FLUID, 0u);
  EXPECT_NE(field->getFlags() & NX_FFF_VOLUMETRIC_SCALING_RIGIDBODY, 0u);
}

TEST_F(PhysicsForceFields, OneFileOnTwoNodesIsReadOnceAndEachNodeGetsACarrier) {
  Files()[u"ff/push.lua"] = Text(std::string("reads = (reads or 0) + 1 ") + kSphere);
  crv::Pointer<crv::Node1> first = test::MakeNode(u"a");
  crv::Pointer<crv::Node1> second = test::MakeNode(u"b");
  first->setPosition({5.0f, 1.0f, 2.0f});
  // The scene may hold actors before the test adds its own, so the checks below compare with this
  // count and not with zero.
  const uint32_t actors = physics->scene()->getNbActors();
  ASSERT_TRUE(physics->attachForceField("ff/push.lua", first.get()));
  ASSERT_TRUE(physics->attachForceField("ff/push.lua", second.get()));
  EXPECT_EQ(LuaNumber("reads"), 1.0f);
  EXPECT_EQ(physics->scene()->getNbForceFields(), 2u);
  EXPECT_EQ(physics->forceFieldBindingCount(), 2u);
  // The two nodes share the description read from the file, but each gets an actor of its own that
  // can follow it.
  EXPECT_EQ(physics->scene()->getNbActors(), actors + 2);
  NxActor* carrier = Actor(first.get());
  ASSERT_NE(carrier, nullptr);
  EXPECT_EQ(carrier->userData, first.get());
  EXPECT_TRUE(carrier->readBodyFlag(NX_BF_KINEMATIC));
  ASSERT_EQ(carrier->getNbShapes(), 1u);
  // The carrier has one small sphere in the kinematic group. It is there to move the field and is
  // separate from the field's own sphere of radius 2.
  EXPECT_FLOAT_EQ(carrier->getShapes()[0]->getRadius(), 0.1f);
  EXPECT_EQ(carrier->getShapes()[0]->getGroup(), PhysicsManager::PCG_Kinematic);
  EXPECT_EQ(physics->followedNodes().count(first.get()), 1u);
  // A kinematic actor reaches the pose it is moved to in the step after.
  physics->update(0.1f);
  physics->update(0.1f);
  EXPECT_FLOAT_EQ(carrier->getGlobalPose().t.x, 5.0f) << "the carrier moves with its node";

  // The field goes with the node's binding.
  physics->releaseNodeBinding(*first);
  // Only the released node's field and carrier go; the second node's, made from the same file,
  // stay.
  EXPECT_EQ(physics->scene()->getNbForceFields(), 1u);
  EXPECT_EQ(physics->forceFieldBindingCount(), 1u);
  EXPECT_EQ(physics->scene()->getNbActors(), actors + 1);
}

TEST_F(PhysicsForceFields, ANodeWithAnActorUsesItAndAFailingShapeLeavesNoField) {
  Files()[u"ff/push.lua"] = Text(kSphere);
  crv::Pointer<crv::Node1> node = test::MakeNode(u"n");
  NxBoxShapeDesc box;
  NxBodyDesc body;
  NxActorDesc desc;
  // The description keeps pointers to the local box and body, so both have to live until
  // createActor returns.
  desc.shapes.push_back(&box);
  desc.body = &body;
  desc.density = 1.0f;
  desc.userData = node.get();
  NxActor* actor = physics->scene()->createActor(desc);
  // This binding is how attachForceField learns that the node already has an actor. Without it a
  // carrier would be made.
  node->setPhysicsBinding(actor);
  const uint32_t actors = physics->scene()->getNbActors();
  ASSERT_TRUE(physics->attachForceField("ff/push.lua", node.get()));
  EXPECT_EQ(physics->scene()->getNbActors(), actors) << "no carrier";
  EXPECT_EQ(physics->scene()->getForceField(0)->getActor(), actor);

  Files()[u"ff/broken.lua"] = Text("force_field = { shapes = { { shape = 3, radius = 1 }, { shape = 3, radius = -1 } } }");
  // The first shape is valid and the second has a negative radius, so the failure comes after work
  // has begun. The kernel count is taken to show that this half-made field leaves no kernel behind
  // either.
  const uint32_t kernels = physics->scene()->getNbForceFieldLinearKernels();
  EXPECT_FALSE(physics->attachForceField("ff/broken.lua", node.get()));
  EXPECT_EQ(physics->scene()->getNbForceFields(), 1u) << "released at once";
  EXPECT_EQ(physics->scene()->getNbForceFieldLinearKernels(), kernels);
  EXPECT_EQ(physics->forceFieldBindingCount(), 1u);

  // The file is still valid and was accepted above, so the refusal now comes from physics being
  // off.
  physics->setEnabled(false);
  EXPECT_FALSE(physics->attachForceField("ff/push.lua", node.get()));
}

}  // namespace
