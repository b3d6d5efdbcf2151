// The sample soldier's physics scene (data/Models/Sample/Soldier/Soldier.phs, written by
// scripts/make_sample_models.py): one moving capsule on the item's root, which a push throws and
// which lands on the terrain.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/Physics/ScytheScene.h"
#include "tests/engine/Physics/PhysicsDataFixture.h"
#include "tests/engine/Physics/PhysicsManagerFixture.h"

namespace {

namespace fs = std::filesystem;
using crv::PhysicsManager;

// Reads a whole file below the sample data directory, in binary mode so that no byte is
// translated. A file that can't be opened gives an empty vector without an error, so the caller's
// own checks have to notice it.
std::vector<uint8_t> SampleFile(const char* relative) {
  std::ifstream file(fs::path(FIELDRUN_SAMPLE_DATA) / relative, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

using SamplePhysics = test::PhysicsDataTest;

TEST_F(SamplePhysics, EachSoldierFileIsOneCapsuleOnTheRoot) {
  for (const char* file : {"Models/Sample/Soldier/Soldier.phs", "Models/Sample/Soldier1/Soldier1.phs",
                           "Models/Sample/Soldier2/Soldier2.phs"}) {
    SCOPED_TRACE(file);
    const std::vector<uint8_t> bytes = SampleFile(file);
    crv::ScytheScene scene;
    ASSERT_TRUE(scene.loadFromMemory(bytes.data(), bytes.size()));
    // Fatal, because the record is taken by index right after; the same holds for the shapes
    // further down. A fatal failure ends the whole test, so later files then go unchecked.
    ASSERT_EQ(scene.actors.size(), 1u);
    const crv::ScytheActorRecord& actor = scene.actors[0];
    EXPECT_EQ(actor.name.view(), "root");
    EXPECT_FALSE(actor.isStatic);
    EXPECT_EQ(actor.mass, 80.0f);
    ASSERT_EQ(actor.shapes.size(), 1u);
    EXPECT_EQ(actor.shapes[0].type, crv::kScytheCapsule);
    // The file stores a diameter: the instantiator halves it, which gives a radius of 0.25.
    EXPECT_EQ(actor.shapes[0].size.x, 0.5f);
    EXPECT_TRUE(scene.joints.empty());
  }
}

TEST_F(SamplePhysics, APushedSoldierFliesAndLandsOnTheGround) {
  // Whatever is logged from here on counts as a failure at the end of the test.
  records.Clear();  // the SDK's start-up lines
  // The file has to be in the mounted set before insertToSimulation asks for it by the same path.
  Files()[u"data/Models/Sample/Soldier/Soldier.phs"] = SampleFile("Models/Sample/Soldier/Soldier.phs");
  crv::Pointer<crv::Item> soldier = MakeItem(u"root", {u"spine"});
  soldier->getNode(0)->setPosition({10.0f, 0.95f, 10.0f});
  physics->insertToSimulation(soldier.get(), "data/Models/Sample/Soldier/Soldier.phs", 0, PhysicsManager::PCG_Ragdoll);
  NxActor* body = Actor(soldier->getNode(0));
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->getNbShapes(), 1u);
  EXPECT_EQ(Actor(soldier->getNode(0)->children()[0].get()), nullptr) << "one body, no ragdoll";
  EXPECT_FLOAT_EQ(body->getMass(), 80.0f);
  // The ground is installed after the body is in the scene, so this also shows that setting a
  // terrain leaves existing bodies alone.
  physics->setTerrain(test::FlatMap(0.0f));
  physics->applyForce(soldier.get(), {2.0f, 5.0f, 0.0f});
  // 0.25 s is 7.5 steps of 1/30 s, within the 8 a frame may take.
  physics->update(0.25f);
  // Measured against the start at x 10 and y 0.95: the node must have risen by more than 0.35 and
  // moved by more than 0.2.
  const crvVec3 high = soldier->getNode(0)->getWorldTransformation().translation;
  EXPECT_GT(high.y, 1.3f) << "thrown up";
  EXPECT_GT(high.x, 10.2f) << "and away";
  // Another 4 s, enough to come down and settle. The two bounds below then leave room for the
  // capsule to lie or stand.
  for (int i = 0; i < 16; ++i) physics->update(0.25f);
  const float landed = soldier->getNode(0)->getWorldTransformation().translation.y;
  EXPECT_LT(landed, 1.0f) << "back on the ground";
  EXPECT_GT(landed, -0.5f) << "not through it";
  // Turns each leftover line into a failure that shows its text, which says more than a bare count
  // would.
  for (const std::u16string& line : records.Lines()) ADD_FAILURE() << kv::kvString(line).ToUtf8();
}

}  // namespace
