/*
 * Checks how a height map becomes ground to collide with, and how long that ground lives. Heights
 * are first turned into 16-bit samples, and setTerrain builds 1024 patches from them whatever the
 * map's own size. The tests then tell two lifetimes apart: releaseTerrain drops the patches but
 * keeps the map, from which a rebuild or refresh can make them again, while setTerrain(nullptr)
 * lets the map go too. Height, normal and extent queries are answered from the installed map.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/engine/Physics/PhysicsManagerFixture.h"

namespace {

using test::FlatMap;

TEST(TerrainSampleTest, HeightsBecomeSixteenBitSamplesClampedToTheirRange) {
  struct Case {
    float height;
    int16_t sample;
  };
  // The scale is 32757 / 500 = 65.514 a unit, and the fraction is cut towards zero: 1.0 gives 65
  // and -1.0 gives -65, not -66. As 500 maps to 32757, heights up to about 500.15 still fit, hence
  // 32763 for 500.1. Beyond that the value is clamped, infinity included, and NaN becomes 0. The
  // clamp has to precede the conversion, since casting a float outside the target's range is
  // undefined.
  const Case cases[] = {
      {1.0f, 65},       {-1.0f, -65},      {0.0f, 0},          {500.0f, 32757},   {-500.0f, -32757},
      {500.1f, 32763},  {600.0f, 32767},   {-600.0f, -32768},  {1e30f, 32767},    {-1e30f, -32768},
      {std::numeric_limits<float>::infinity(), 32767},          {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(crv::PhysicsManager::terrainSample(c.height), c.sample) << c.height;
  }
}

class PhysicsTerrainTest : public test::PhysicsTest {};

TEST_F(PhysicsTerrainTest, ThePatchesCollideWhereTheMapsHeightsAre) {
  // A map half the terrain's size still gets all 1024 patches; beyond it the map answers 0.
  crv::PhysicsManager physics;
  // 33 samples over 512 put the samples 16 apart, on a map that ends at 512 on both axes.
  physics.setTerrain(FlatMap(30.0f, 33, 512.0f));
  ASSERT_EQ(physics.terrainPatchCount(), 1024u);
  NxScene& scene = *physics.scene();
  // The descriptors are locals that point to one another, so they need to live just until
  // createActor returns; the actor is used long after.
  const auto drop = [&scene](float x, float z) {
    NxSphereShapeDesc sphere;
    sphere.radius = 0.5f;
    NxBodyDesc body;
    NxActorDesc desc;
    desc.shapes.push_back(&sphere);
    desc.body = &body;
    desc.globalPose = test::PoseAt(x, 40.0f, z);
    return scene.createActor(desc);
  };
  // Between the samples on both axes, so the sphere lands inside a cell and not on a grid point.
  NxActor* inside = drop(100.5f, 200.25f);
  // Past 512 on x and z, where the height is 0 and the patches have to be flat at that level.
  NxActor* outside = drop(800.0f, 900.0f);
  // 4 s of steps. The longer fall, 39.5 down to the outside ground, takes about 2 s at a gravity
  // of 19.6.
  for (int frame = 0; frame < 120; ++frame) physics.update(1.0f / 30.0f);
  // 30 * 65.514 = 1965.4 is stored as 1965, which reads back as about 29.994.
  const float stored = static_cast<float>(crv::PhysicsManager::terrainSample(30.0f)) * crv::PhysicsManager::kTerrainHeightScale;
  EXPECT_NEAR(inside->getGlobalPose().t.y, stored + 0.5f, 0.06f);
  EXPECT_NEAR(inside->getGlobalPose().t.x, 100.5f, 0.05f);
  EXPECT_NEAR(outside->getGlobalPose().t.y, 0.5f, 0.06f);
}

// The border and the grass clip to the engine's map dimensions, which are the terrain's extent:
// it follows the installed map, through a rebuild, and is empty again without one.
TEST_F(PhysicsTerrainTest, TheTerrainsExtentIsTheInstalledMapsAndGoesWithIt) {
  crv::PhysicsManager physics;
  physics.setTerrain(FlatMap(2.0f, 33, 64.0f));
  EXPECT_FLOAT_EQ(physics.terrainSize().x, 64.0f);
  EXPECT_FLOAT_EQ(physics.terrainSize().z, 64.0f);
  // The rebuild gets no map as an argument, so the extent must survive from the one already
  // installed.
  physics.rebuildTerrain();
  EXPECT_FLOAT_EQ(physics.terrainSize().x, 64.0f) << "a rebuild keeps the map and its extent";
  physics.setTerrain(nullptr);
  EXPECT_FLOAT_EQ(physics.terrainSize().x, 0.0f);
  EXPECT_FLOAT_EQ(physics.terrainSize().z, 0.0f);
}

TEST_F(PhysicsTerrainTest, AFlatMapsNormalIsUpWithinTheApproximation) {
  crv::PhysicsManager physics;
  physics.setTerrain(FlatMap(12.0f));
  // 300 / 16 = 18.75, so the point lies between samples and the normal has to come from its
  // neighbourhood.
  const crvVec3 normal = physics.getPointMapNormal(300.0f, 300.0f);
  EXPECT_NEAR(normal.x, 0.0f, 1e-3f);
  EXPECT_NEAR(normal.z, 0.0f, 1e-3f);
  EXPECT_NEAR(normal.y, 1.0f, 1e-3f);
}

TEST_F(PhysicsTerrainTest, ARebuildMakesThePatchesAgainFromTheMapItKeeps) {
  crv::PhysicsManager physics;
  physics.setTerrain(FlatMap(7.0f));
  // Kept to compare addresses later: the rebuild has to use this very map, not a copy or a
  // reloaded one.
  const crv::HeightMap* map = physics.getHeightMap();
  // Removing the patches first means that the 1024 counted below were made by the rebuild.
  physics.releaseTerrain();
  physics.rebuildTerrain();
  EXPECT_EQ(physics.terrainPatchCount(), 1024u);
  EXPECT_EQ(physics.getHeightMap(), map);
  EXPECT_FLOAT_EQ(physics.getPointMapHeight(100.0f, 100.0f), 7.0f);
  crv::PhysicsManager empty;
  empty.rebuildTerrain();
  EXPECT_EQ(empty.terrainPatchCount(), 0u) << "no map, no patches";
}

// The scene's set-up refreshes the terrain once the landscape is in: from the map it holds, or
// not at all; without a map it makes no SDK and no scene either.
TEST_F(PhysicsTerrainTest, ARefreshRebuildsFromTheInstalledMapAndDoesNothingWithoutOne) {
  crv::PhysicsManager physics;
  physics.setTerrain(FlatMap(3.0f));
  // Without this the patches from setTerrain would still be there, and the count would prove
  // nothing about the refresh.
  physics.releaseTerrain();
  physics.RefreshTerrain();
  EXPECT_EQ(physics.terrainPatchCount(), 1024u);
  EXPECT_FLOAT_EQ(physics.getPointMapHeight(40.0f, 40.0f), 3.0f);
  crv::PhysicsManager empty;
  empty.RefreshTerrain();
  EXPECT_EQ(empty.terrainPatchCount(), 0u);
  EXPECT_EQ(empty.scene(), nullptr) << "no source, nothing started";
}

TEST_F(PhysicsTerrainTest, ReleasingTheTerrainEmptiesThePatchListAndTheScene) {
  crv::PhysicsManager physics;
  physics.setTerrain(FlatMap(1.0f));
  physics.releaseTerrain();
  EXPECT_EQ(physics.terrainPatchCount(), 0u);
  // 1025 actors less the 1024 patches. The plane belongs to the scene and not to the terrain.
  EXPECT_EQ(physics.scene()->getNbActors(), 1u) << "the ground plane stays";
  // Goes further than releaseTerrain: the map itself is given up, so a later rebuild would have
  // nothing to work from.
  physics.setTerrain(nullptr);
  EXPECT_EQ(physics.terrainPatchCount(), 0u) << "no map, no patches";
  EXPECT_EQ(physics.getHeightMap(), nullptr);
}

}  // namespace
