// Items entering and leaving the simulation: the collection cache, the actor and joint limits,
// ground pins, gravity and forces on a whole subtree, and the node bindings that go and move.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/Scene/SceneManager.h"
#include "platform/PhysX/PhysXJoints.h"
#include "tests/engine/Physics/PhysicsDataFixture.h"
#include "tests/engine/Physics/PhysicsManagerFixture.h"

namespace {

using PhysicsItems = test::PhysicsDataTest;
using crv::PhysicsManager;

TEST_F(PhysicsItems, AnItemEntersOnceAndItsFileIsLoadedOncePerName) {
  Files()[u"physics/crate.dae"] = Bodies({"body"});
  // The item's root node has the same name as the body in the file. Both items use one file so
  // that the cache can be told from a second load.
  crv::Pointer<crv::Item> first = MakeItem(u"body", {});
  crv::Pointer<crv::Item> second = MakeItem(u"body", {});
  const uint32_t before = physics->scene()->getNbActors();
  physics->insertToSimulation(first.get(), "physics/crate.dae", 1, PhysicsManager::PCG_Ragdoll);
  ASSERT_TRUE(first->physicsDriven());
  ASSERT_NE(Actor(first->getNode(0)), nullptr);
  EXPECT_EQ(Actor(first->getNode(0))->userData, first->getNode(0));
  EXPECT_EQ(Actor(first->getNode(0))->getShapes()[0]->getGroup(), PhysicsManager::PCG_Ragdoll);
  EXPECT_EQ(first->physicsOptions(), 1);
  EXPECT_STREQ(first->physicsSourceName(), "physics/crate.dae");
  // The item is marked as physics driven by now, and that mark makes a second call leave it alone.
  physics->insertToSimulation(first.get(), "physics/crate.dae", 1, PhysicsManager::PCG_Ragdoll);
  EXPECT_EQ(physics->scene()->getNbActors(), before + 1) << "the same item twice makes its actors once";

  // The second item only instantiates: its file is gone from the file system.
  Files()[u"physics/crate.dae"] = {};
  // Options of 0 here against 1 for the first item: the cache goes by file name and is shared
  // whatever the options are.
  physics->insertToSimulation(second.get(), "physics/crate.dae", 0, PhysicsManager::PCG_Ragdoll);
  EXPECT_NE(Actor(second->getNode(0)), nullptr);
  EXPECT_EQ(physics->collectionCacheSize(), 1u);
  EXPECT_EQ(physics->scene()->getNbActors(), before + 2);

  // A file that cannot be read is cached empty and makes nothing, not even a second read.
  crv::Pointer<crv::Item> third = MakeItem(u"body", {});
  physics->insertToSimulation(third.get(), "physics/none.dae", 0, PhysicsManager::PCG_Ragdoll);
  EXPECT_EQ(physics->collectionCacheSize(), 2u);
  // The item counts as inserted although it got no actor, so calling again with it would not try
  // another file either.
  EXPECT_TRUE(third->physicsDriven());
  EXPECT_EQ(Actor(third->getNode(0)), nullptr);
}

TEST_F(PhysicsItems, WithoutSdkOrBeyondTheLimitsNothingIsInsertedAndTheItemStaysUnmarked) {
  Files()[u"physics/crate.dae"] = Bodies({"body"});
  crv::Pointer<crv::Item> item = MakeItem(u"body", {});
  physics->insertToSimulation(nullptr, "physics/crate.dae", 0, PhysicsManager::PCG_Ragdoll);
  // Fill the scene beyond 3996 actors with static boxes.
  NxBoxShapeDesc box;
  NxActorDesc desc;
  desc.shapes.push_back(&box);
  // The loop ends one above the constant, at 3997 actors, because the limit itself still counts as
  // within bounds. The description has no body, which makes the boxes static, and it can be used
  // again for each of them.
  while (physics->scene()->getNbActors() <= PhysicsManager::kMaxSimulatedActors) {
    ASSERT_NE(physics->scene()->createActor(desc), nullptr);
  }
  // The file is valid, so the full scene is the only reason left for the refusal.
  physics->insertToSimulation(item.get(), "physics/crate.dae", 2, PhysicsManager::PCG_Kinematic);
  EXPECT_FALSE(item->physicsDriven()) << "a later call may try again";
  EXPECT_EQ(Actor(item->getNode(0)), nullptr);
  EXPECT_EQ(item->physicsOptions(), 2) << "the flags are stored before the limits are checked";

  physics->setEnabled(false);
  physics->insertToSimulation(item.get(), "physics/crate.dae", 0, PhysicsManager::PCG_Ragdoll);
  EXPECT_FALSE(item->physicsDriven());
  physics->removeFromSimulation(item.get());  // nothing without SDK
}

TEST_F(PhysicsItems, ThreeGroundNodesGetThreeBreakableJointsRaisedTenUnits) {
  Files()[u"physics/gun.dae"] = Bodies({"body", "gnd_a", "gnd_b", "gnd_c"});
  crv::Pointer<crv::Item> item = MakeItem(u"body", {u"gnd_a", u"gnd_b", u"gnd_c"});
  // Moves the middle ground node, gnd_b, so that its anchor can be told from those of the other
  // two.
  item->getNode(0)->children()[1]->setPosition({4.0f, 2.0f, 0.0f});
  // Option 4 asks for the ground pins. Only the three gnd_ nodes get a joint; the root body, which
  // is in the file too, gets none.
  physics->insertToSimulation(item.get(), "physics/gun.dae", 4, PhysicsManager::PCG_Ragdoll);
  ASSERT_EQ(physics->scene()->getNbJoints(), 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    NxJoint* joint = physics->scene()->getJoint(i);
    NxActor* ends[2] = {nullptr, nullptr};
    joint->getActors(&ends[0], &ends[1]);
    // Joints come in the order of the children, which is why joint 1 below belongs to the node
    // moved to (4, 2, 0).
    EXPECT_EQ(ends[0], Actor(item->getNode(0)->children()[i].get()));
    EXPECT_EQ(ends[1], nullptr) << "held against the world";
    float force = 0.0f;
    float torque = 0.0f;
    joint->getBreakable(force, torque);
    EXPECT_EQ(force, 50.0f);
    EXPECT_EQ(torque, 50.0f);
  }
  const NxJointDesc& second = physics->scene()->getJoint(1)->getDesc();
  // With no second actor the joint's second anchor is in world space: y = 2 + 10 = 12, while x
  // stays 4.
  EXPECT_FLOAT_EQ(second.localAnchor[1].y, 12.0f) << "the world anchor is the node raised by 10";
  EXPECT_FLOAT_EQ(second.localAnchor[1].x, 4.0f);

  // Without the pin flag no joint.
  crv::Pointer<crv::Item> free = MakeItem(u"body", {u"gnd_a"});
  // The item has a ground node, but the options are 0, so the joint count stays at 3. The file
  // also names bodies this item has no nodes for, which does no harm.
  physics->insertToSimulation(free.get(), "physics/gun.dae", 0, PhysicsManager::PCG_Ragdoll);
  EXPECT_EQ(physics->scene()->getNbJoints(), 3u);
}

TEST_F(PhysicsItems, AForceSetsEveryVelocityOfTheSubtreeScaledByOneToTwo) {
  Files()[u"physics/man.dae"] = Bodies({"body", "arm"});
  crv::Pointer<crv::Item> item = MakeItem(u"body", {u"arm"});
  physics->insertToSimulation(item.get(), "physics/man.dae", 0, PhysicsManager::PCG_Ragdoll);
  NxActor* body = Actor(item->getNode(0));
  NxActor* arm = Actor(item->getNode(0)->children()[0].get());
  ASSERT_NE(body, nullptr);
  ASSERT_NE(arm, nullptr);
  // The random source is set to a fixed value, which makes the factor exact: 1 + 32767 / 32767 =
  // 2, so the y of 2 becomes a velocity of 4. With 0 the factor is 1.
  random.value = 32767;
  physics->applyForce(item.get(), {1.0f, 2.0f, 3.0f});
  for (NxActor* actor : {body, arm}) {
    EXPECT_FLOAT_EQ(actor->getLinearVelocity().y, 4.0f) << "factor 1 + 32767 / 32767";
  }
  random.value = 0;
  // The velocity is replaced and not added to: a zero force would otherwise leave the actors
  // moving at the speed set above.
  physics->applyForce(item.get(), {0.0f, 0.0f, 0.0f});
  for (NxActor* actor : {body, arm}) {
    const NxVec3 v = actor->getLinearVelocity();
    EXPECT_EQ(v.x * v.x + v.y * v.y + v.z * v.z, 0.0f) << "a zero force stops every actor";
  }
  // A null item must be ignored; there is nothing to check but that the call returns.
  physics->applyForce(nullptr, {1.0f, 0.0f, 0.0f});
}

TEST_F(PhysicsItems, GravityOnAKinematicItemFreesTheWholeSubtreeAndItFallsToTheTerrain) {
  Files()[u"physics/man.dae"] = Bodies({"body", "arm"});
  physics->setTerrain(test::FlatMap(0.0f));
  crv::Pointer<crv::Item> item = MakeItem(u"body", {u"arm"});
  item->getNode(0)->setPosition({100.0f, 20.0f, 100.0f});
  item->getNode(0)->children()[0]->setPosition({3.0f, 0.0f, 0.0f});
  // The root and the arm each get a kinematic actor and enter the followed set, as the actors take
  // their poses from the nodes for as long as they are kinematic.
  physics->insertToSimulation(item.get(), "physics/man.dae", 2, PhysicsManager::PCG_Kinematic);
  crv::Node1* arm = item->getNode(0)->children()[0].get();
  ASSERT_NE(Actor(arm), nullptr);
  EXPECT_TRUE(Actor(arm)->readBodyFlag(NX_BF_KINEMATIC));
  EXPECT_EQ(physics->followedNodes().count(arm), 1u);
  physics->update(0.5f);
  // The arm has no height of its own relative to the root, so its world height is the root's 20.
  // Half a second of simulation has not let it fall.
  EXPECT_FLOAT_EQ(arm->getWorldTransformation().translation.y, 20.0f) << "kinematic actors follow their nodes";

  // From here the direction turns round: the actors are free and the nodes take their poses from
  // them. The call is given the item, yet has to reach the child's actor as well.
  physics->enableGravity(item.get());
  for (crv::Node1* node : {item->getNode(0), arm}) {
    EXPECT_FALSE(Actor(node)->readBodyFlag(NX_BF_KINEMATIC));
    // Clearing the kinematic flag alone is not enough; the shapes also change from the kinematic
    // to the ragdoll group, the one that collides with the terrain.
    EXPECT_EQ(Actor(node)->getShapes()[0]->getGroup(), PhysicsManager::PCG_Ragdoll) << "it lands on the terrain";
  }
  // 3 seconds for a fall from 20. The bounds are wide because the node's origin need not lie
  // exactly at the terrain's height when its body has come to rest.
  for (int i = 0; i < 12; ++i) physics->update(0.25f);
  const float y = arm->getWorldTransformation().translation.y;
  EXPECT_LT(y, 2.0f) << "fell";
  EXPECT_GT(y, -1.0f) << "and lies on the terrain";
}

TEST_F(PhysicsItems, BindingsAreReleasedAndMoved) {
  Files()[u"physics/crate.dae"] = Bodies({"body"});
  crv::Pointer<crv::Node1> loose = test::MakeNode(u"loose");
  // Puts a node without an actor into the followed set, to show that releasing it works with no
  // binding to release.
  physics->followNode(*loose);
  const uint32_t before = physics->scene()->getNbActors();
  physics->releaseNodeBinding(*loose);
  EXPECT_TRUE(physics->followedNodes().empty()) << "a node without binding only leaves the followed set";
  EXPECT_EQ(physics->scene()->getNbActors(), before);

  crv::Pointer<crv::Item> item = MakeItem(u"body", {});
  physics->insertToSimulation(item.get(), "physics/crate.dae", 2, PhysicsManager::PCG_Kinematic);
  crv::Node1* node = item->getNode(0);
  NxActor* actor = Actor(node);
  ASSERT_NE(actor, nullptr);
  crv::Pointer<crv::Node1> copy = test::MakeNode(u"copy");
  // Changes the actor's side only: its userData and the followed set now name the copy. The nodes'
  // own binding pointers are left to the caller, which sets them below.
  physics->rebindActor(actor, node, copy.get());
  EXPECT_EQ(actor->userData, copy.get());
  EXPECT_EQ(physics->followedNodes().count(copy.get()), 1u);
  EXPECT_EQ(physics->followedNodes().count(node), 0u);
  node->setPhysicsBinding(nullptr);
  copy->setPhysicsBinding(actor);
  // The call gets only the actor and finds the node through userData. So the rebinding has to come
  // first, or the old node would be cleared and the copy would keep a pointer to a released actor.
  physics->releaseActor(actor);
  EXPECT_EQ(copy->getPhysicsBinding(), nullptr);
  EXPECT_TRUE(physics->followedNodes().empty());
  EXPECT_EQ(physics->scene()->getNbActors(), before);
}

TEST_F(PhysicsItems, ASkeletonRootConversionHandsTheBindingsToTheNewNodesThroughTheManager) {
  Files()[u"physics/gun.dae"] = Bodies({"body", "barrel"});
  crv::Pointer<crv::Item> item = MakeItem(u"body", {u"barrel"});
  physics->insertToSimulation(item.get(), "physics/gun.dae", 2, PhysicsManager::PCG_Kinematic);
  crv::Node1* oldRoot = item->getNode(0);
  crv::Node1* oldChild = oldRoot->children()[0].get();
  NxActor* rootActor = Actor(oldRoot);
  NxActor* childActor = Actor(oldChild);
  ASSERT_NE(rootActor, nullptr);
  ASSERT_NE(childActor, nullptr);
  ASSERT_EQ(physics->followedNodes().size(), 2u);

  // Both ways: plain nodes become skeleton-root nodes and back, each time as new nodes.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    // Holding the old nodes keeps their memory in use during the conversion. Were they freed, a
    // new node could get the same address and the checks for new nodes would fail by chance.
    const crv::Pointer<crv::Node1> keepRoot(item->getNode(0));
    const crv::Pointer<crv::Node1> keepChild(item->getNode(0)->children()[0].get());
    item->getNode(0)->makeSkeletonRoot();
    // The conversion replaces the item's nodes, so root and child have to be fetched again from
    // the item.
    crv::Node1* root = item->getNode(0);
    crv::Node1* child = root->children()[0].get();
    ASSERT_NE(root, keepRoot.get());
    ASSERT_NE(child, keepChild.get());
    // The actors are the ones made at insertion. They are handed over, not made again, and both
    // directions agree: node to actor through the binding, actor to node through userData.
    EXPECT_EQ(Actor(root), rootActor);
    EXPECT_EQ(Actor(child), childActor);
    EXPECT_EQ(rootActor->userData, root);
    EXPECT_EQ(childActor->userData, child);
    // Comparing the whole set also shows that the replaced nodes have left it; one that stayed
    // would be followed after it is gone.
    EXPECT_EQ(physics->followedNodes(), (std::set<crv::Node1*>{root, child}));
  }
  // The nodes the conversions left behind are gone now; the step drives the live ones only.
  crv::Node1* root = item->getNode(0);
  root->setPosition({3.0f, 4.0f, 5.0f});
  // Two steps, since a kinematic actor arrives at its target pose one step after it is told to
  // move.
  physics->update(1.0f / 30.0f);
  physics->update(1.0f / 30.0f);
  EXPECT_NEAR(rootActor->getGlobalPose().t.x, root->getWorldTransformation().translation.x, 1e-4f);
  physics->removeFromSimulation(item.get());
  EXPECT_TRUE(physics->followedNodes().empty());
}

TEST_F(PhysicsItems, LeavingTheSimulationKeepsThePoseAndASceneSaveInsertsTheItemAgain) {
  Files()[u"physics/man.dae"] = Bodies({"body", "arm"});
  crv::Pointer<crv::Item> item = MakeItem(u"body", {u"arm"});
  crv::SceneManager* scene = crv::SceneManager::instance();
  ASSERT_NE(scene, nullptr);
  // Parking and restoring go through the scene manager, so the item has to be in its scene, not
  // only in the physics manager.
  scene->insertItem(item.get());
  physics->setTerrain(test::FlatMap(0.0f));
  item->getNode(0)->setPosition({50.0f, 10.0f, 50.0f});
  physics->insertToSimulation(item.get(), "physics/man.dae", 3, PhysicsManager::PCG_Kinematic);
  // Option 3 and the kinematic group put the item in as kinematic; this frees it, so that it has a
  // pose given by physics when it is parked.
  physics->enableGravity(item.get());
  for (int i = 0; i < 4; ++i) physics->update(0.25f);
  const float fallen = item->getNode(0)->getWorldTransformation().translation.y;
  // Starting from 10, the item must have fallen by more than 1. Otherwise the later pose check
  // could pass with the start pose.
  ASSERT_LT(fallen, 9.0f);

  const uint32_t before = physics->scene()->getNbActors();
  scene->parkPhysicsItems();
  EXPECT_FALSE(item->physicsDriven());
  EXPECT_EQ(Actor(item->getNode(0)), nullptr);
  // Two actors, for the body and the arm.
  EXPECT_EQ(physics->scene()->getNbActors(), before - 2);
  EXPECT_FLOAT_EQ(item->getNode(0)->getWorldTransformation().translation.y, fallen) << "the pose physics gave";
  // The item keeps its file name and options while parked, and it is inserted again from these.
  scene->restorePhysicsItems();
  EXPECT_TRUE(item->physicsDriven());
  EXPECT_EQ(item->physicsOptions(), 3);
  EXPECT_STREQ(item->physicsSourceName(), "physics/man.dae");
  ASSERT_NE(Actor(item->getNode(0)), nullptr);
  // The insertion repeats the stored options, not the state at parking: the item had been freed by
  // enableGravity and is kinematic again.
  EXPECT_TRUE(Actor(item->getNode(0))->readBodyFlag(NX_BF_KINEMATIC)) << "inserted again as kinematic";
  EXPECT_EQ(physics->scene()->getNbActors(), before);
  scene->removeItem(item.get(), false);
}

}  // namespace
