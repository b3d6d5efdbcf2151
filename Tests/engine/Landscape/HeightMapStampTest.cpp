// Stamps into crv::HeightMap: one triangle by mode, the triangles that change nothing, and an
// item's "h_map" mesh pressed in and taken off its root.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Landscape/HeightMap.h"
#include "engine/Landscape/LineTriangle.h"
#include "engine/Renderer/Vertices.h"
#include "tests/engine/Landscape/HeightMapFiles.h"
#include "tests/engine/Landscape/HeightMapMeshes.h"
#include "tests/engine/Scene/ItemFixture.h"

namespace {

// An 11 x 11 grid of heights 5 over 110 x 110: cells of 10, grid points at multiples of 10.
crv::HeightMap FlatMap() {
  crv::HeightMap map;
  const std::vector<uint8_t> file = test::HeightMapFile(11, 11, std::vector<float>(121, 5.0f));
  EXPECT_TRUE(map.loadFromFileData(file.data(), file.size(), 110.0f, 110.0f, u"flat.hmap"));
  return map;
}

// A triangle facing up ((p1 - p0) x (p2 - p0) has a positive y) over grid points (2..6, 2..6),
// at height `y` everywhere.
struct Triangle {
  crvVec3 p0, p1, p2;
};
Triangle UpwardAt(float y) { return {{20.0f, y, 20.0f}, {20.0f, y, 60.0f}, {60.0f, y, 20.0f}}; }

TEST(LineTriangle, TheTestIsOneSidedAndGivesBarycentricWeights) {
  const Triangle t = UpwardAt(0.0f);
  float w0 = 0.0f;
  float w1 = 0.0f;
  float w2 = 0.0f;
  ASSERT_TRUE(crv::lineHitsTriangle({30.0f, 10.0f, 25.0f}, {30.0f, -10.0f, 25.0f}, t.p0, t.p1, t.p2, w0, w1, w2));
  EXPECT_FLOAT_EQ(w0 + w1 + w2, 1.0f);
  EXPECT_FLOAT_EQ(w1, 0.125f);  // z: 5 of 40 towards p1
  EXPECT_FLOAT_EQ(w2, 0.25f);   // x: 10 of 40 towards p2
  // From below, or outside the triangle, it misses.
  EXPECT_FALSE(crv::lineHitsTriangle({30.0f, -10.0f, 25.0f}, {30.0f, 10.0f, 25.0f}, t.p0, t.p1, t.p2, w0, w1, w2));
  EXPECT_FALSE(crv::lineHitsTriangle({50.0f, 10.0f, 50.0f}, {50.0f, -10.0f, 50.0f}, t.p0, t.p1, t.p2, w0, w1, w2));
}

TEST(HeightMapStamp, ModesRaiseLowerOrReplaceTheHeightsUnderTheTriangle) {
  struct Case {
    int32_t mode;
    float triangleHeight;
    float expected;
  };
  const Case cases[] = {
      {crv::HeightMap::kStampRaise, 8.0f, 8.0f},   {crv::HeightMap::kStampRaise, 2.0f, 5.0f},
      {crv::HeightMap::kStampLower, 2.0f, 2.0f},   {crv::HeightMap::kStampLower, 8.0f, 5.0f},
      {crv::HeightMap::kStampReplace, 8.0f, 8.0f}, {crv::HeightMap::kStampReplace, 2.0f, 2.0f},
      {7, 2.0f, 5.0f},  // an unknown mode changes nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " at " << c.triangleHeight);
    crv::HeightMap map = FlatMap();
    const Triangle t = UpwardAt(c.triangleHeight);
    EXPECT_TRUE(map.stampTriangle(t.p0, t.p1, t.p2, c.mode));
    EXPECT_EQ(map.sample(3, 3), c.expected);
    EXPECT_EQ(map.sample(2, 6), c.expected);  // a corner of the triangle
    EXPECT_EQ(map.sample(5, 5), 5.0f);        // beyond the hypotenuse
    EXPECT_EQ(map.sample(1, 3), 5.0f);        // beside it
  }
}

TEST(HeightMapStamp, ADownwardTriangleOrOneLeavingTheGridChangesNothing) {
  const Triangle up = UpwardAt(9.0f);
  const Triangle cases[] = {
      {up.p0, up.p2, up.p1},                                                      // wound downward
      {{20.0f, 9.0f, 20.0f}, {20.0f, 9.0f, 100.0f}, {60.0f, 9.0f, 20.0f}},        // reaches the last row
      {{-20.0f, 9.0f, 20.0f}, {-20.0f, 9.0f, 60.0f}, {60.0f, 9.0f, 20.0f}},       // starts before the grid
  };
  for (const Triangle& t : cases) {
    crv::HeightMap map = FlatMap();
    const uint32_t normalBefore = map.packedNormal(3, 3);
    map.stampTriangle(t.p0, t.p1, t.p2, crv::HeightMap::kStampReplace);
    for (uint32_t r = 0; r < map.rows(); ++r) {
      for (uint32_t c = 0; c < map.columns(); ++c) ASSERT_EQ(map.sample(c, r), 5.0f) << c << ", " << r;
    }
    EXPECT_EQ(map.packedNormal(3, 3), normalBefore);
  }
}

TEST(HeightMapStamp, TheNormalsFollowTheStampedHeights) {
  crv::HeightMap map = FlatMap();
  const uint32_t flat = map.packedNormal(1, 3);
  const Triangle t = UpwardAt(15.0f);
  map.stampTriangle(t.p0, t.p1, t.p2, crv::HeightMap::kStampReplace);
  // Point (1, 3) now sees a rise towards +x; a point far away still lies flat.
  EXPECT_NE(map.packedNormal(1, 3), flat);
  EXPECT_EQ(map.packedNormal(9, 9), flat);
}

class HeightMapItemStamp : public test::ItemTest {
 protected:
  // An item whose root carries a mesh named `name` with the triangles (vertex numbers) given.
  crv::Pointer<crv::Item> MeshItem(const char16_t* name, const std::vector<uint16_t>& indices) {
    crv::Pointer<crv::Item> item = MakeItem(false);
    const Triangle t = UpwardAt(1.0f);
    test::AttachMesh(*item, name, {t.p0, t.p1, t.p2}, indices);
    return item;
  }
};

TEST_F(HeightMapItemStamp, AnItemPressesItsHeightMapMeshInAndDropsIt) {
  crv::HeightMap map = FlatMap();
  crv::Pointer<crv::Item> item = MeshItem(u"trench_h_map", {0, 1, 2});
  ASSERT_EQ(item->getNode(0)->geometryNodes().size(), 2u);
  EXPECT_TRUE(map.addItem(item.get(), crv::HeightMap::kStampReplace, true));
  EXPECT_EQ(map.sample(3, 3), 1.0f);
  EXPECT_EQ(item->getNode(0)->geometryNodes().size(), 1u);
  // Kept: the mesh stays on the root.
  crv::Pointer<crv::Item> kept = MeshItem(u"mound_h_map", {0, 1, 2});
  EXPECT_TRUE(map.addItem(kept.get(), crv::HeightMap::kStampReplace, false));
  EXPECT_EQ(kept->getNode(0)->geometryNodes().size(), 2u);
}

TEST_F(HeightMapItemStamp, MeshesWithoutTheNameOrWithCornersPastTheVerticesStampNothing) {
  crv::HeightMap map = FlatMap();
  crv::Pointer<crv::Item> plain = MeshItem(u"wall", {0, 1, 2});
  EXPECT_FALSE(map.addItem(plain.get(), crv::HeightMap::kStampReplace, true));
  EXPECT_EQ(plain->getNode(0)->geometryNodes().size(), 2u);
  // A triangle naming vertex 3 of three is skipped; the good one after it still stamps.
  crv::Pointer<crv::Item> broken = MeshItem(u"broken_h_map", {0, 1, 3, 0, 1, 2});
  EXPECT_TRUE(map.addItem(broken.get(), crv::HeightMap::kStampLower, true));
  EXPECT_EQ(map.sample(3, 3), 1.0f);
  crv::Pointer<crv::Item> onlyBroken = MeshItem(u"bad_h_map", {0, 9, 2});
  crv::HeightMap untouched = FlatMap();
  EXPECT_TRUE(untouched.addItem(onlyBroken.get(), crv::HeightMap::kStampReplace, false));
  EXPECT_EQ(untouched.sample(3, 3), 5.0f);
}

}  // namespace
