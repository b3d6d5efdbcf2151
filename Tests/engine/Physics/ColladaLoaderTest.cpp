// COLLADA physics documents: read through the engine file system into collections, and
// instantiated with the manager's notifications (the "rag" binding and the no-item case).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Physics/ColladaLoader.h"
#include "engine/Physics/PhysicsCaches.h"
#include "engine/Physics/ScytheLoader.h"
#include "engine/Physics/PhysicsManager.h"
#include "engine/Physics/UserNotify.h"
#include "platform/PhysX/NxuStream.h"
#include "platform/PhysX/PhysX.h"
#include "platform/PhysX/PhysXJoints.h"
#include "tests/Support/TestData.h"
#include "tests/engine/Physics/PhysicsFilesFixture.h"
#include "tests/engine/Physics/PhysicsManagerFixture.h"

namespace {

// Binary mode and stream buffer iterators keep every byte, whitespace included. If the file can't
// be opened the vector is empty, and the tests then stop at their check for a non-null collection.
std::vector<uint8_t> Fixture() {
  std::ifstream in(test::TestDataPath("Physics/ragdoll.dae"), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using ColladaFiles = test::PhysicsFilesTest;

TEST_F(ColladaFiles, ADocumentBecomesACollectionThroughTheEngineFileSystem) {
  Files()[u"physics/ragdoll.dae"] = Fixture();
  Files()[u"physics/broken.dae"] = {'<', 'C', 'O'};
  Files()[u"physics/other.dae"] = std::vector<uint8_t>{'<', 'a', '/', '>'};
  crv::PhysicsManager physics;
  crv::colladaLoader loader(physics);
  // The same loader and path succeed after initSDK, so this early failure must not be remembered.
  EXPECT_EQ(loader.load("physics/ragdoll.dae"), nullptr) << "no SDK yet";
  physics.initSDK();
  NXU::NxuPhysicsCollection* collection = loader.load("physics/ragdoll.dae");
  ASSERT_NE(collection, nullptr);
  EXPECT_EQ(NXU::getBodyCount(collection), 2u);
  EXPECT_EQ(NXU::getConstraintCount(collection), 1u);
  // In turn: a document cut short, markup with a different root element, a name that is not
  // served, and a path that starts by climbing out of its directory.
  for (const char* bad : {"physics/broken.dae", "physics/other.dae", "physics/none.dae", "../physics/ragdoll.dae"}) {
    EXPECT_EQ(loader.load(bad), nullptr) << bad;
  }
  EXPECT_EQ(loader.load(std::string(259, 'a').c_str()), nullptr);
  // 100000 opening tags of 6 characters make 600000 bytes with no closing tag. The parser has to
  // give up with null, not recurse until the stack runs out.
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<node>";
  EXPECT_EQ(NXU::loadCollection("deep.dae", FT_COLLADA, deep.data(), deep.size()), nullptr) << "nested too deep";

  // No current item: every actor at its document pose converted, in the group, mass 20, listed.
  crv::UserNotify notify(physics);
  // The group is set before instantiation because the notifications apply it while the actors are
  // being created.
  notify.setGroup(crv::PhysicsManager::PCG_Debris);
  ASSERT_TRUE(NXU::instantiateCollection(collection, *physics.sdk(), physics.scene(), nullptr, &notify));
  ASSERT_EQ(notify.actors().size(), 2u);
  // Actors are listed with the body first and the arm second, an order the indices here and in the
  // rag test rely on.
  const NxMat34 body = notify.actors()[0]->getGlobalPose();
  EXPECT_FLOAT_EQ(body.t.x, -1.0f);
  EXPECT_FLOAT_EQ(body.t.y, 2.0f);
  EXPECT_FLOAT_EQ(body.t.z, 3.0f);
  EXPECT_FLOAT_EQ(notify.actors()[1]->getGlobalPose().t.y, 3.0f) << "the arm's node is inside the body's";
  for (NxActor* actor : notify.actors()) {
    EXPECT_FLOAT_EQ(actor->getMass(), 20.0f);
    EXPECT_EQ(actor->getShapes()[0]->getGroup(), crv::PhysicsManager::PCG_Debris);
    EXPECT_EQ(actor->userData, nullptr);
  }
  // The local pose is relative to the actor, so placing the actor in the world must not change it.
  EXPECT_FLOAT_EQ(notify.actors()[1]->getShapes()[0]->getLocalPose().t.y, 0.5f) << "shapes keep their poses";
  ASSERT_EQ(physics.scene()->getNbJoints(), 1u);
  EXPECT_EQ(physics.scene()->getJoint(0)->getType(), NX_JOINT_SPHERICAL);
  NXU::releaseCollection(collection);
}

class ColladaItems : public test::PhysicsTest {};

// The node named "armrag" marks its parent: the arm's actor binds to "arm", and the marker itself
// stays unbound.
TEST_F(ColladaItems, ARagBodyBindsTheNodeBeforeRag) {
  const std::vector<uint8_t> bytes = Fixture();
  NXU::NxuPhysicsCollection* collection = NXU::loadCollection("ragdoll.dae", FT_COLLADA, bytes.data(), bytes.size());
  ASSERT_NE(collection, nullptr);
  crv::Pointer<crv::Item> item = MakeItem(true, u"body");
  crv::Pointer<crv::Node1> arm = test::MakeNode(u"arm");
  crv::Pointer<crv::Node1> armRag = test::MakeNode(u"armrag");
  item->getNode(0)->attachChild(arm.get());
  arm->attachChild(armRag.get());
  // The document alone puts the arm at y = 3, as the test without an item shows. A height of 7 can
  // therefore only come from this node, and adding the two would give 10.
  arm->setPosition({0.0f, 7.0f, 0.0f});
  // Declared after the item and nodes, so it is destroyed before them. The actors' userData points
  // at those nodes.
  crv::PhysicsManager physics;
  physics.initSDK();
  crv::UserNotify notify(physics);
  notify.setGroup(crv::PhysicsManager::PCG_Ragdoll);
  // The current item is what makes the notifications bind nodes, so it has to be set before
  // instantiation. It is cleared right afterwards so that nothing created later binds to this
  // item.
  physics.setCurrentItem(item.get(), false);
  ASSERT_TRUE(NXU::instantiateCollection(collection, *physics.sdk(), physics.scene(), nullptr, &notify));
  physics.setCurrentItem(nullptr, false);
  // The collection is released before the checks, so the actors must not depend on it once they
  // are created.
  NXU::releaseCollection(collection);
  ASSERT_EQ(notify.actors().size(), 2u);
  EXPECT_EQ(notify.actors()[0]->userData, item->getNode(0));
  NxActor* armActor = notify.actors()[1];
  EXPECT_EQ(armActor->userData, arm.get());
  EXPECT_EQ(armActor->getSolverIterationCount(), 32u);
  EXPECT_FLOAT_EQ(armActor->getGlobalPose().t.y, 7.0f) << "only the node's position";
  EXPECT_EQ(armRag->getPhysicsBinding(), nullptr);
}

TEST_F(ColladaItems, TheManagerKeepsItsLoadersAndACollectionOwnsWhatTheyRead) {
  crv::PhysicsManager physics;
  // Comparing addresses shows that each accessor hands out one lasting object and does not build a
  // new one per call.
  EXPECT_EQ(&physics.getScytheLoader(), &physics.getScytheLoader());
  EXPECT_EQ(&physics.getColladaLoader(), &physics.getColladaLoader());
  EXPECT_EQ(&physics.getUserNotify(), &physics.getUserNotify());
  const std::vector<uint8_t> bytes = Fixture();
  crv::PhysicsCollection collection;
  collection.collada = NXU::loadCollection("ragdoll.dae", FT_COLLADA, bytes.data(), bytes.size());
  // The test puts no file under this name, yet expects an object back, whereas colladaLoader
  // returns null for a missing file.
  collection.scythe = crv::scytheLoader::load("physics/none.phs");
  ASSERT_NE(collection.collada, nullptr);
  ASSERT_NE(collection.scythe, nullptr);
  // Both go with the collection (the leak checker watches).
}

}  // namespace
