// The saved form of the physics manager: both height maps come back, the terrain's height field
// is built again from the map read (also when the archive breaks off after it), and the switches
// keep their places.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "tests/engine/Archive/EngineArchivePass.h"
#include "tests/engine/Physics/PhysicsManagerFixture.h"

namespace {

using test::FlatMap;

// Tests make their own managers, usually one to save and one to load into, and compare the two
// through getters or through their saved bytes.
class PhysicsManagerArchiveTest : public test::PhysicsTest {
 protected:
  void SetUp() override {
    test::PhysicsTest::SetUp();
    // Done before any pass, because a load has to create the height maps, and in one test the
    // manager itself, as new objects.
    ASSERT_TRUE(crv::RegisterEngineClasses());
  }
  // The water level is set through a free function and so does not go away with a manager. The
  // destructor puts it back even when an assertion ended the test early.
  ~PhysicsManagerArchiveTest() override { crv::setWaterLevel(-1000.0f); }
};

TEST_F(PhysicsManagerArchiveTest, BothMapsComeBackAndTheTerrainIsBuiltAgainFromTheMainOne) {
  crv::PhysicsManager physics;
  // The two maps differ in height, sample count and size, so one loaded in place of the other
  // would be noticed.
  physics.setTerrain(FlatMap(30.0f, 33, 512.0f));
  physics.setHeightMap_Ext(FlatMap(5.0f, 9, 2048.0f));
  physics.setShowPhysics(true);
  const std::vector<uint8_t> bytes = test::SavePass([&](kv::Archive& ar) { physics.serialize(ar); });

  crv::PhysicsManager back;
  ASSERT_TRUE(test::LoadPass(bytes, [&](kv::Archive& ar) { back.serialize(ar); }));
  ASSERT_NE(back.getHeightMap(), nullptr);
  ASSERT_NE(back.getHeightMap_Ext(), nullptr);
  EXPECT_EQ(back.getHeightMap()->sample(4, 4), 30.0f);
  EXPECT_EQ(back.getHeightMap_Ext()->columns(), 9u);
  // 33 samples a side give 32 * 32 = 1024 patches. The extended map with its 9 would give 64, so
  // the count also tells which map was used.
  EXPECT_EQ(back.terrainPatchCount(), 1024u) << "the height field is built from the map read";
  EXPECT_TRUE(back.showPhysics());
  EXPECT_TRUE(back.isEnabled());
  EXPECT_EQ(back.getPointMapHeight(100.0f, 100.0f), physics.getPointMapHeight(100.0f, 100.0f));
  // Saving the loaded manager must give the same bytes, which covers saved values that no getter
  // above reads.
  EXPECT_EQ(test::SavePass([&](kv::Archive& ar) { back.serialize(ar); }), bytes);
}

TEST_F(PhysicsManagerArchiveTest, ALoadWithPhysicsSwitchedOffAndNoSdkStillInstallsTheMaps) {
  crv::PhysicsManager physics;
  // Switched off before the terrain is set, so the saving side has no physics scene either.
  physics.setEnabled(false);
  physics.setTerrain(FlatMap(30.0f, 33, 512.0f));
  physics.setHeightMap_Ext(FlatMap(5.0f, 9, 2048.0f));
  const std::vector<uint8_t> bytes = test::SavePass([&](kv::Archive& ar) { physics.serialize(ar); });

  crv::PhysicsManager back;
  back.setEnabled(false);
  ASSERT_TRUE(test::LoadPass(bytes, [&](kv::Archive& ar) { back.serialize(ar); }));
  // The height field is the only thing a missing scene may cost: the maps are installed whatever
  // the switch says.
  EXPECT_FALSE(back.isEnabled());
  EXPECT_EQ(back.terrainPatchCount(), 0u) << "no physics scene, no height field";
  ASSERT_NE(back.getHeightMap(), nullptr);
  ASSERT_NE(back.getHeightMap_Ext(), nullptr);
  EXPECT_EQ(back.getHeightMap()->sample(4, 4), 30.0f);
  // The terrain queries run on the loaded maps.
  EXPECT_EQ(back.getPointMapHeight(100.0f, 100.0f), physics.getPointMapHeight(100.0f, 100.0f));
  // The line above compares two managers that could both be wrong in the same way; this one
  // compares with the height the map was made with.
  EXPECT_EQ(back.getPointMapHeight(100.0f, 100.0f), 30.0f);
}

TEST_F(PhysicsManagerArchiveTest, AnArchiveEndingAfterTheMainMapStillInstallsIt) {
  crv::PhysicsManager physics;
  physics.setTerrain(FlatMap(30.0f, 33, 512.0f));
  const std::vector<uint8_t> whole = test::SavePass([&](kv::Archive& ar) { physics.serialize(ar); });
  // The extended map's null node is the last 4 bytes.
  const std::vector<uint8_t> cut(whole.begin(), whole.end() - 4);

  crv::PhysicsManager back;
  // The loading manager gets an extended map of its own beforehand, to show what a load that
  // breaks off before that map does to it.
  back.setHeightMap_Ext(FlatMap(1.0f, 9, 64.0f));
  // The load reports failure, yet the main map already read is kept and its height field is built.
  // Installing the map must therefore not wait for the whole archive to succeed.
  EXPECT_FALSE(test::LoadPass(cut, [&](kv::Archive& ar) { back.serialize(ar); }));
  ASSERT_NE(back.getHeightMap(), nullptr);
  EXPECT_EQ(back.getHeightMap()->sample(1, 1), 30.0f);
  EXPECT_EQ(back.terrainPatchCount(), 1024u);
  ASSERT_NE(back.getHeightMap_Ext(), nullptr) << "a map the archive never reached stays";
  EXPECT_EQ(back.getHeightMap_Ext()->columns(), 9u);
}

TEST_F(PhysicsManagerArchiveTest, TheSwitchesLieInTheirSavedOrder) {
  // The accelerator flag comes second and the debug-drawing switch fifth: with the two different,
  // a swap shows in the bytes.
  for (const bool hardware : {false, true}) {
    // Set before the manager is made, since the manager asks for the accelerator when its SDK
    // starts. The hardwareFound check below makes sure the value arrived.
    NxRuntime().reportHardware = hardware;
    crv::PhysicsManager physics;
    physics.setTerrain(FlatMap(3.0f, 9, 64.0f));
    ASSERT_EQ(physics.hardwareFound(), hardware);
    physics.setShowPhysics(!hardware);
    const std::vector<uint8_t> bytes = test::SavePass([&](kv::Archive& ar) { physics.serialize(ar); });
    // Writes by hand the values that lead the saved form. Their order and types are the format: a
    // field added, moved or given another width in serialize has to show up here as a difference.
    const std::vector<uint8_t> head = test::SavePass([&](kv::Archive& ar) {
      float reserved = 0.0f;
      bool hardwareFound = hardware;
      crv::Item* item = nullptr;
      bool kinematic = false;
      bool show = !hardware;
      bool enabled = true;
      crv::archive::value(ar, reserved);
      crv::archive::value(ar, hardwareFound);
      crv::archive::reference(ar, item);
      crv::archive::value(ar, kinematic);
      crv::archive::value(ar, show);
      crv::archive::value(ar, enabled);
    });
    // Besides showing that more follows the switches, this guards the comparison below, which
    // reads head.size() bytes from the saved form.
    ASSERT_GT(bytes.size(), head.size());
    EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin())) << "accelerator " << hardware;

    crv::PhysicsManager back;
    ASSERT_TRUE(test::LoadPass(bytes, [&](kv::Archive& ar) { back.serialize(ar); }));
    EXPECT_EQ(back.showPhysics(), !hardware) << "the switch is read from its own place";
  }
}

TEST_F(PhysicsManagerArchiveTest, TheSceneHoldsItAsAnOwnedObjectOfItsFixedType) {
  crv::PhysicsManager* physics = new crv::PhysicsManager();
  physics->setTerrain(FlatMap(3.0f, 9, 64.0f));
  const std::vector<uint8_t> bytes = test::SavePass([&](kv::Archive& ar) { crv::archive::owned(ar, physics); });
  crv::PhysicsManager* back = new crv::PhysicsManager();  // replaced by the load
  // The pointer itself is handed to the archive, and the load sets it to the object it created.
  // After this line `back` no longer names the manager made above, and the test deletes the loaded
  // one.
  ASSERT_TRUE(test::LoadPass(bytes, [&](kv::Archive& ar) { crv::archive::owned(ar, back); }));
  ASSERT_NE(back, nullptr);
  ASSERT_NE(back->getHeightMap(), nullptr);
  EXPECT_EQ(back->getHeightMap()->sample(2, 2), 3.0f);
  delete back;
  delete physics;
}

}  // namespace
