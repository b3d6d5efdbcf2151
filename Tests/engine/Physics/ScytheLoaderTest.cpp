// The actor-to-node binding of Scythe scenes: which node an actor binds, where the pass after
// instantiation puts it ("rag" actors and others), and what a kinematic insertion changes.
#include <gtest/gtest.h>

#include "engine/Physics/PhysicsManager.h"
#include "engine/Physics/ScytheLoader.h"
#include "engine/Physics/ScytheScene.h"
#include "platform/PhysX/PhysX.h"
#include "tests/engine/Physics/PhysicsManagerFixture.h"

namespace {

// The actor and its single box get the same position, so a test sets the pose in one place. The
// default (1, 2, 3) has three different values, which makes a flipped or swapped axis show in the
// result.
crv::ScytheActorRecord Named(const char* name, const crvVec3& position = {1.0f, 2.0f, 3.0f}) {
  crv::ScytheActorRecord actor;
  actor.name.assign(name);
  actor.position = position;
  crv::ScytheShapeRecord box;
  box.size = {1.0f, 1.0f, 1.0f};
  box.density = 1.0f;
  box.position = position;
  actor.shapes.push_back(box);
  return actor;
}

class ScytheLoaderTest : public test::PhysicsTest {
 protected:
  // body (at x = 10) > turret > turret_gun, then body > gun.
  crv::Pointer<crv::Item> Tank() {
    crv::Pointer<crv::Item> item = MakeItem(true, u"body");
    crv::Node1* root = item->getNode(0);
    turret = test::MakeNode(u"turret");
    turretGun = test::MakeNode(u"turret_gun");
    gun = test::MakeNode(u"gun");
    // Attachment order matters: a depth-first walk goes body, turret, turret_gun, gun, so it meets
    // "turret_gun" before the node named exactly "gun".
    root->attachChild(turret.get());
    turret->attachChild(turretGun.get());
    root->attachChild(gun.get());
    // The children have no position of their own, so they too stand at x = 10 in the world, which
    // the kinematic test reads back for the turret.
    root->setPosition({10.0f, 0.0f, 0.0f});
    return item;
  }
  // Kept as members so that the tests can compare an actor's userData with the very node it should
  // bind.
  crv::Pointer<crv::Node1> turret;
  crv::Pointer<crv::Node1> turretGun;
  crv::Pointer<crv::Node1> gun;
};

TEST_F(ScytheLoaderTest, AnActorBindsTheFirstNodeHoldingItsNameOrTheRoot) {
  crv::Pointer<crv::Item> item = Tank();
  crv::PhysicsManager physics;
  physics.initSDK();
  ASSERT_NE(physics.scene(), nullptr);
  crv::scytheLoader loader(physics);
  crv::ScytheScene scene;
  scene.actors.push_back(Named("wheel"));
  scene.actors.push_back(Named("gun"));
  scene.actors.push_back(Named("turret"));
  // The loader looks for nodes in the current item, so the item is set just before instantiate and
  // cleared just after. The second argument chooses the insertion: false is simulated, true is
  // kinematic.
  physics.setCurrentItem(item.get(), false);
  loader.instantiate(scene, crv::PhysicsManager::PCG_Ragdoll);
  physics.setCurrentItem(nullptr, false);
  ASSERT_EQ(loader.actors().size(), 3u);
  // The pairs come in the order of scene.actors, so index 0 is "wheel", 1 is "gun" and 2 is
  // "turret".
  NxActor* wheel = loader.actors()[0].first;
  NxActor* gunActor = loader.actors()[1].first;
  NxActor* turretActor = loader.actors()[2].first;
  EXPECT_EQ(wheel->userData, item->getNode(0)) << "no node holds \"wheel\": the root";
  // The binding runs both ways: the actor's userData names the node and the node names the actor.
  EXPECT_EQ(item->getNode(0)->getPhysicsBinding(), wheel);
  EXPECT_EQ(gunActor->userData, turretGun.get()) << "\"turret_gun\" comes first depth first";
  EXPECT_EQ(turretActor->userData, turret.get());
  for (const auto& [actor, record] : loader.actors()) {
    EXPECT_FLOAT_EQ(actor->getAngularDamping(), 0.4f);
    EXPECT_FLOAT_EQ(actor->getLinearDamping(), 0.25f);
    EXPECT_FLOAT_EQ(actor->getSleepEnergyThreshold(), 0.25f);
    EXPECT_EQ(actor->getShapes()[0]->getGroup(), crv::PhysicsManager::PCG_Ragdoll);
    EXPECT_FALSE(actor->readBodyFlag(NX_BF_KINEMATIC));
  }
  // Simulated actors drive their nodes, so none of the three nodes is registered as one to follow.
  EXPECT_TRUE(physics.followedNodes().empty());
}

// A simulated insertion: the node's old offset is saved and its offset becomes the inverse of the
// actor's first pose (-1, 2, 3). "rag" actors then stand at W * saved * offset^-1, the others at
// W * saved, W being the node's world transform (10, 0, 0).
TEST_F(ScytheLoaderTest, RagActorsKeepTheirModelPlaceOthersTakeTheNodes) {
  struct Case {
    const char* name;
    NxVec3 expected;
  };
  // For "body_rag" the offset is (1, -2, -3) and its inverse (-1, 2, 3), so the actor stands at 10
  // - 1 = 9, 2, 3. "bodyRAG" ends at the node like "body", because "rag" is matched in lower case
  // only.
  const Case cases[] = {{"body_rag", {9.0f, 2.0f, 3.0f}}, {"bodyRAG", {10.0f, 0.0f, 0.0f}}, {"body", {10.0f, 0.0f, 0.0f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The root's name contains all three actor names, so each case binds the root by a real match.
    // Item and manager are made anew per case, so no binding or offset carries over.
    crv::Pointer<crv::Item> item = MakeItem(true, u"body_rag_bodyRAG");
    crv::Node1* root = item->getNode(0);
    root->setPosition({10.0f, 0.0f, 0.0f});
    crv::PhysicsManager physics;
    physics.initSDK();
    crv::scytheLoader loader(physics);
    crv::ScytheScene scene;
    scene.actors.push_back(Named(c.name));
    physics.setCurrentItem(item.get(), false);
    loader.instantiate(scene, crv::PhysicsManager::PCG_Ragdoll);
    physics.setCurrentItem(nullptr, false);
    ASSERT_EQ(loader.actors().size(), 1u);
    NxActor* actor = loader.actors()[0].first;
    ASSERT_EQ(actor->userData, root);
    EXPECT_EQ(root->savedOffsetTransform(), crvMat34{}) << "the offset from before the binding";
    EXPECT_FLOAT_EQ(root->inverseOffsetTransform().translation.x, 1.0f);
    EXPECT_FLOAT_EQ(root->inverseOffsetTransform().translation.y, -2.0f);
    const NxMat34 pose = actor->getGlobalPose();
    EXPECT_NEAR(pose.t.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(pose.t.y, c.expected.y, 1e-5f);
    EXPECT_NEAR(pose.t.z, c.expected.z, 1e-5f);
  }
}

TEST_F(ScytheLoaderTest, AKinematicInsertionMakesTheActorFollowItsNode) {
  crv::Pointer<crv::Item> item = Tank();
  crv::PhysicsManager physics;
  physics.initSDK();
  crv::scytheLoader loader(physics);
  crv::ScytheScene scene;
  scene.actors.push_back(Named("turret"));
  // With true the same calls give a kinematic actor, which takes its place from the node.
  physics.setCurrentItem(item.get(), true);
  loader.instantiate(scene, crv::PhysicsManager::PCG_Kinematic);
  physics.setCurrentItem(nullptr, false);
  ASSERT_EQ(loader.actors().size(), 1u);
  NxActor* actor = loader.actors()[0].first;
  EXPECT_EQ(actor->userData, turret.get());
  EXPECT_TRUE(actor->readBodyFlag(NX_BF_KINEMATIC));
  EXPECT_EQ(actor->getShapes()[0]->getGroup(), crv::PhysicsManager::PCG_Kinematic);
  EXPECT_EQ(physics.followedNodes().count(turret.get()), 1u);
  EXPECT_EQ(turret->inverseOffsetTransform(), crvMat34{}) << "the node keeps its offset";
  EXPECT_EQ(turret->savedOffsetTransform(), crvMat34{});
  // The turret stands at x = 10 through its parent. The record's own position, which would give x
  // = -1, has no part in the pose.
  const NxMat34 pose = actor->getGlobalPose();
  EXPECT_NEAR(pose.t.x, 10.0f, 1e-5f) << "at the node";
}

TEST_F(ScytheLoaderTest, LoadGivesAnEmptySceneForAFileThatCannotBeRead) {
  // A failed load still returns a scene, not a null pointer, so a caller sees the failure only as
  // a scene without actors.
  const std::unique_ptr<crv::ScytheScene> scene = crv::scytheLoader::load("physics/none.phs");
  ASSERT_NE(scene, nullptr);
  EXPECT_TRUE(scene->actors.empty());
  EXPECT_FLOAT_EQ(scene->version, 1.4f);
}

}  // namespace
