// The notifications of COLLADA physics collections, called as a collection calls them around the
// creation of each actor: conversion, tuning and binding to the item being inserted.
#include <gtest/gtest.h>

#include <string>

#include "engine/Physics/PhysicsManager.h"
#include "engine/Physics/UserNotify.h"
#include "platform/PhysX/PhysX.h"
#include "platform/PhysX/PhysXJoints.h"
#include "tests/engine/Physics/PhysicsManagerFixture.h"

namespace {

class UserNotifyTest : public test::PhysicsTest {
 protected:
  // What a collection does for one actor: the pre-notification, the creation, the notification.
  NxActor* Make(crv::UserNotify& notify, crv::PhysicsManager& physics, const char* name, NxMat34 pose) {
    // The descriptor holds only pointers to the box and the body, so both must live until
    // createActor has returned.
    NxBoxShapeDesc box;
    box.dimensions = {0.5f, 0.5f, 0.5f};
    // The shape's x and skin width are chosen to show whether the pre-notification rewrote them:
    // with an item the tests expect -1 and 0.01, without one 1 and 0.2.
    box.localPose.t = {1.0f, 0.0f, 0.0f};
    box.skinWidth = 0.2f;
    NxBodyDesc body;
    body.mass = 3.0f;
    NxActorDesc desc;
    desc.shapes.push_back(&box);
    desc.body = &body;
    desc.name = name;
    desc.globalPose = pose;
    // False means the actor is to be skipped: it is neither created nor announced, and localPose
    // and skinWidth keep their earlier values.
    if (!notify.NXU_preNotifyActor(desc, nullptr)) return nullptr;
    // Copied here because the box ends with this call, while the tests check what the
    // pre-notification did to it.
    localPose = box.localPose;
    skinWidth = box.skinWidth;
    NxActor* actor = physics.scene()->createActor(desc);
    notify.NXU_notifyActor(actor, nullptr);
    return actor;
  }
  // Counts the captured log lines that contain the text, so a test can ask for exactly one
  // message.
  size_t Logged(const std::u16string& text) const {
    size_t n = 0;
    for (const std::u16string& line : records.Lines()) n += line.find(text) != std::u16string::npos;
    return n;
  }
  NxMat34 localPose;
  float skinWidth = 0.0f;
};

TEST_F(UserNotifyTest, WithoutACurrentItemActorsKeepTheirDocumentPoseConverted) {
  crv::PhysicsManager physics;
  physics.initSDK();
  crv::UserNotify notify(physics);
  notify.setGroup(crv::PhysicsManager::PCG_Debris);
  NxActor* actor = Make(notify, physics, "piece", test::PoseAt(1.0f, 2.0f, 3.0f));
  ASSERT_NE(actor, nullptr);
  // Conversion mirrors x: the document's (1, 2, 3) becomes (-1, 2, 3).
  EXPECT_FLOAT_EQ(actor->getGlobalPose().t.x, -1.0f);
  EXPECT_FLOAT_EQ(actor->getGlobalPose().t.y, 2.0f);
  // The body asked for a mass of 3, which does not survive the notifications.
  EXPECT_FLOAT_EQ(actor->getMass(), 20.0f);
  EXPECT_EQ(actor->getShapes()[0]->getGroup(), crv::PhysicsManager::PCG_Debris);
  EXPECT_FLOAT_EQ(localPose.t.x, 1.0f) << "shapes keep their local poses";
  EXPECT_FLOAT_EQ(skinWidth, 0.2f) << "and their skin widths";
  EXPECT_FLOAT_EQ(actor->getSleepEnergyThreshold(), 4.0f);
  EXPECT_EQ(actor->userData, nullptr);
  ASSERT_EQ(notify.actors().size(), 1u);
  EXPECT_EQ(notify.actors()[0], actor);
}

// body > arm > armrag: "armrag" needs its whole name before creation, then binds "arm", takes
// only arm's position and 32 solver iterations.
TEST_F(UserNotifyTest, ARagActorBindsTheNodeBeforeRagAndTakesOnlyItsPosition) {
  crv::Pointer<crv::Item> item = MakeItem(true, u"body");
  crv::Pointer<crv::Node1> arm = test::MakeNode(u"arm");
  crv::Pointer<crv::Node1> armRag = test::MakeNode(u"armrag");
  item->getNode(0)->attachChild(arm.get());
  arm->attachChild(armRag.get());
  arm->setPosition({4.0f, 5.0f, 6.0f});
  crv::PhysicsManager physics;
  physics.initSDK();
  crv::UserNotify notify(physics);
  notify.setGroup(crv::PhysicsManager::PCG_Ragdoll);
  physics.setCurrentItem(item.get(), false);
  // A quarter turn about y at the origin, so a position other than zero can only have come from
  // the node.
  NxMat34 turned;
  turned.axisX = {0.0f, 0.0f, -1.0f};
  turned.axisZ = {1.0f, 0.0f, 0.0f};
  NxActor* actor = Make(notify, physics, "armrag", turned);
  physics.setCurrentItem(nullptr, false);
  ASSERT_NE(actor, nullptr);
  EXPECT_EQ(actor->userData, arm.get());
  EXPECT_EQ(arm->getPhysicsBinding(), actor);
  // The node with the actor's whole name only has to exist; it stays unbound and "arm" gets the
  // binding.
  EXPECT_EQ(armRag->getPhysicsBinding(), nullptr);
  EXPECT_EQ(actor->getSolverIterationCount(), 32u);
  const NxMat34 pose = actor->getGlobalPose();
  EXPECT_FLOAT_EQ(pose.t.x, 4.0f);
  EXPECT_FLOAT_EQ(pose.t.y, 5.0f);
  EXPECT_FLOAT_EQ(pose.t.z, 6.0f);
  EXPECT_FLOAT_EQ(skinWidth, 0.01f);
  EXPECT_FLOAT_EQ(localPose.t.x, -1.0f) << "the shape's pose converted";
}

TEST_F(UserNotifyTest, AnActorWithoutAFreeNodeIsNotMade) {
  crv::Pointer<crv::Item> item = MakeItem(true, u"body");
  crv::PhysicsManager physics;
  physics.initSDK();
  crv::UserNotify notify(physics);
  physics.setCurrentItem(item.get(), true);
  // Unlike the Scythe loader, which falls back to the root, a name without a node refuses the
  // actor here.
  EXPECT_EQ(Make(notify, physics, "wheel", {}), nullptr);
  EXPECT_EQ(Logged(u"PhysX: can't find bone for actor wheel"), 1u);
  NxActor* body = Make(notify, physics, "body", {});
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->readBodyFlag(NX_BF_KINEMATIC));
  EXPECT_EQ(physics.followedNodes().count(item->getNode(0)), 1u);
  // The first "body" already holds the root's binding, so a second actor of that name is refused
  // before it is created.
  EXPECT_EQ(Make(notify, physics, "body", {}), nullptr);
  EXPECT_EQ(Logged(u"PhysX: more than one actor for node body"), 1u);
  physics.setCurrentItem(nullptr, false);
  // Only the accepted actor is listed; the two refused ones leave no entry.
  EXPECT_EQ(notify.actors().size(), 1u);
}

TEST_F(UserNotifyTest, JointsAndScenesAreConverted) {
  crv::PhysicsManager physics;
  physics.initSDK();
  crv::UserNotify notify(physics);
  NxSphericalJointDesc joint;
  joint.localAnchor[0] = {1.0f, 2.0f, 3.0f};
  joint.localAxis[1] = {1.0f, 2.0f, 3.0f};
  joint.localNormal[0] = {1.0f, 2.0f, 3.0f};
  joint.jointFlags = NX_JF_COLLISION_ENABLED | NX_JF_VISUALIZATION;
  EXPECT_TRUE(notify.NXU_preNotifyJoint(joint, nullptr));
  // Anchors are points and mirror in x: (1, 2, 3) gives (-1, 2, 3). Axes and normals get the
  // opposite sign of that mirror image, (1, -2, -3), since a reflection also reverses the sense of
  // a turn.
  EXPECT_FLOAT_EQ(joint.localAnchor[0].x, -1.0f);
  EXPECT_FLOAT_EQ(joint.localAnchor[0].y, 2.0f);
  EXPECT_FLOAT_EQ(joint.localAxis[1].x, 1.0f);
  EXPECT_FLOAT_EQ(joint.localAxis[1].y, -2.0f);
  EXPECT_FLOAT_EQ(joint.localNormal[0].z, -3.0f);
  // Both flags set above are cleared, so the joint keeps neither collision between its bodies nor
  // visualization.
  EXPECT_EQ(joint.jointFlags, 0u);

  NxScene* written = nullptr;
  // The scene's userData serves as the address of a pointer, and the notification writes the scene
  // through it. The type is void*, so nothing checks this: whoever sets it must supply an
  // NxScene** or null.
  physics.scene()->userData = &written;
  notify.NXU_notifyScene(0, physics.scene(), nullptr);
  EXPECT_EQ(written, physics.scene());
  physics.scene()->userData = nullptr;
  notify.NXU_notifyScene(0, physics.scene(), nullptr);  // nowhere to write: nothing happens
}

}  // namespace
