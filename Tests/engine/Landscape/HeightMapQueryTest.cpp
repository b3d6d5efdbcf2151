// The terrain queries of crv::HeightMap: heights interpolated on each cell's two triangles, the
// water floor beneath them, and the normals.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "engine/Landscape/HeightMap.h"
#include "engine/Landscape/WaterLevels.h"
#include "tests/engine/Landscape/HeightMapFiles.h"

namespace {

// A 3 x 3 grid over 30 x 60 (cells of 10 x 20): heights 0 1 2 / 10 11 12 / 20 21 22 by rows.
class HeightMapQuery : public testing::Test {
 protected:
  void SetUp() override {
    const std::vector<uint8_t> file = test::HeightMapFile(3, 3, {0, 1, 2, 10, 11, 12, 20, 21, 40});
    ASSERT_TRUE(map.loadFromFileData(file.data(), file.size(), 30.0f, 60.0f, u"grid.hmap"));
  }
  void TearDown() override { crv::setWaterLevel(-1000.0f); }

  crv::HeightMap map;
};

TEST_F(HeightMapQuery, HeightsInterpolateOnTheNearAndTheFarTriangleOfEachCell) {
  struct Case {
    float x;
    float z;
    float height;
  };
  const Case cases[] = {
      {0.0f, 0.0f, 0.0f},     // a grid point is its sample
      {10.0f, 20.0f, 11.0f},  // so is an inner one
      {5.0f, 0.0f, 0.5f},     // along the first row
      {0.0f, 10.0f, 5.0f},    // along the first column
      {2.5f, 5.0f, 2.75f},    // near triangle: 0 + 0.25 x 1 + 0.25 x 10
      {7.5f, 15.0f, 8.25f},   // far triangle: 11 - 0.25 x (11 - 10) - 0.25 x (11 - 1)
      {15.0f, 30.0f, 16.5f},  // the diagonal of the last cell, halfway from 21 to 12
      {17.5f, 35.0f, 28.25f}, // far triangle of the last cell: 0.5 x 40 + 0.25 x 12 + 0.25 x 21
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
    uint8_t out = 7;
    EXPECT_FLOAT_EQ(map.getHeight(c.x, c.z, &out), c.height);
    EXPECT_EQ(out, 0);
  }
}

TEST_F(HeightMapQuery, PointsOutsideTheCellsGiveZeroAndSetTheFlag) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float points[][2] = {{-10.5f, 5.0f}, {5.0f, -20.5f}, {20.0f, 5.0f}, {5.0f, 40.0f}, {25.0f, 50.0f},
                             {nan, 5.0f},    {5.0f, nan},    {inf, 5.0f},  {-inf, 5.0f}, {3e38f, 3e38f}};
  for (const auto& p : points) {
    SCOPED_TRACE(testing::Message() << p[0] << ", " << p[1]);
    uint8_t out = 0;
    EXPECT_EQ(map.getHeight(p[0], p[1], &out), 0.0f);
    EXPECT_EQ(out, 1);
  }
  // A point less than a cell before the origin truncates into the first cell.
  uint8_t out = 1;
  map.getHeight(-5.0f, 5.0f, &out);
  EXPECT_EQ(out, 0);
  EXPECT_EQ(map.getHeight(5.0f, 5.0f, nullptr), map.getHeight(5.0f, 5.0f, &out));
}

TEST_F(HeightMapQuery, AMapWithoutHeightsOrOverNoExtentIsOutsideEverywhere) {
  crv::HeightMap empty;
  uint8_t out = 0;
  EXPECT_EQ(empty.getHeight(1.0f, 1.0f, &out), 0.0f);
  EXPECT_EQ(out, 1);
  const std::vector<uint8_t> file = test::HeightMapFile(2, 2, {1, 2, 3, 4});
  crv::HeightMap flat;
  ASSERT_TRUE(flat.loadFromFileData(file.data(), file.size(), 0.0f, 10.0f, u"thin.hmap"));
  out = 0;
  EXPECT_EQ(flat.getHeight(0.0f, 1.0f, &out), 0.0f);
  EXPECT_EQ(out, 1);
}

TEST_F(HeightMapQuery, EveryChangeOfTheGridMovesTheCellsTheQueryAnswersIn) {
  uint8_t out = 0;
  // Set heights: 2 x 2 samples over (1, 1), cells of 0.5 (one between the samples).
  ASSERT_TRUE(map.setHeights(2, 2, {1.0f, 2.0f, 3.0f, 4.0f}));
  EXPECT_FLOAT_EQ(map.getHeight(0.125f, 0.125f, &out), 1.75f);
  EXPECT_EQ(out, 0);
  EXPECT_EQ(map.getHeight(5.0f, 5.0f, &out), 0.0f) << "inside the old grid, outside the new one";
  EXPECT_EQ(out, 1);
  // A new area: the cells are 5 a side now.
  map.setArea(0.0f, 0.0f, 10.0f, 10.0f);
  EXPECT_FLOAT_EQ(map.getHeight(1.25f, 1.25f, &out), 1.75f);
  EXPECT_EQ(out, 0);
  // An unreadable file leaves no heights: outside everywhere.
  const std::vector<uint8_t> shortFile = test::HeightMapFile(2, 3, {1.0f});
  EXPECT_FALSE(map.loadFromFileData(shortFile.data(), shortFile.size(), 10.0f, 10.0f, u"short.hmap"));
  EXPECT_EQ(map.getHeight(2.5f, 2.5f, &out), 0.0f);
  EXPECT_EQ(out, 1);
  // A flat map of 1024 samples a side answers over its whole extent.
  map.makeFlat(1024.0f, 1024.0f);
  EXPECT_EQ(map.getHeight(1020.5f, 3.5f, &out), 0.0f);
  EXPECT_EQ(out, 0);
  // A copy answers as its original.
  const crv::HeightMap copy = map;
  EXPECT_EQ(copy.getHeight(1020.5f, 3.5f, &out), 0.0f);
  EXPECT_EQ(out, 0);
  // A map moved from has no heights left to read: outside everywhere.
  crv::HeightMap moved = std::move(map);
  EXPECT_EQ(moved.getHeight(1020.5f, 3.5f, &out), 0.0f);
  EXPECT_EQ(out, 0);
  EXPECT_EQ(map.getHeight(1020.5f, 3.5f, &out), 0.0f);  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(out, 1);
  crv::HeightMap assigned;
  assigned = std::move(moved);
  EXPECT_EQ(moved.getHeight(2.5f, 2.5f, &out), 0.0f);  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(out, 1);
  EXPECT_EQ(assigned.getHeight(2.5f, 2.5f, &out), 0.0f);
  EXPECT_EQ(out, 0);
}

TEST(HeightMapQueryGrid, ASingleSampleRowOrColumnHasNoCells) {
  // Its cells would need a second sample a side: a point just before the origin, which truncates
  // into cell 0, must not read past the heights.
  struct Case {
    uint16_t columns;
    uint16_t rows;
  };
  for (const Case c : {Case{1, 1}, Case{1, 3}, Case{3, 1}}) {
    SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows);
    crv::HeightMap map;
    ASSERT_TRUE(map.setHeights(c.columns, c.rows, std::vector<float>(size_t{c.columns} * c.rows, 5.0f)));
    for (const float at : {-0.001f, 0.0f, 0.3f}) {
      uint8_t out = 0;
      EXPECT_EQ(map.getHeight(at, at, &out), 0.0f);
      EXPECT_EQ(out, 1);
    }
  }
}

// The rule as plain scalar code: the cell by truncation of the offset scaled by the inverse cell
// size, the place in the cell by division, and the near or the far triangle.
float PlainRuleHeight(const crv::HeightMap& map, float x, float z, bool& outside) {
  x -= map.originX();
  z -= map.originZ();
  const float scaledX = x * (1.0f / map.cellSizeX());
  const float scaledZ = z * (1.0f / map.cellSizeZ());
  outside = !(scaledX > -1.0f) || !(scaledX < static_cast<float>(map.columns() - 1)) || !(scaledZ > -1.0f) ||
            !(scaledZ < static_cast<float>(map.rows() - 1));
  if (outside) return 0.0f;
  const auto column = static_cast<uint32_t>(static_cast<int32_t>(scaledX));
  const auto row = static_cast<uint32_t>(static_cast<int32_t>(scaledZ));
  const float u = (x - static_cast<float>(column) * map.cellSizeX()) / map.cellSizeX();
  const float v = (z - static_cast<float>(row) * map.cellSizeZ()) / map.cellSizeZ();
  const bool far = u + v > 1.0f;
  const float a = far ? 1.0f - v : u;
  const float b = far ? 1.0f - u : v;
  const float base = far ? map.sample(column + 1, row + 1) : map.sample(column, row);
  return (1.0f - a - b) * base + a * map.sample(column + 1, row) + b * map.sample(column, row + 1);
}

TEST(HeightMapQueryGrid, EveryPointGetsThePlainRulesHeightBitForBit) {
  // Cells whose sizes are powers of two (their reciprocals exact) and others, with and without
  // an origin, at points inside, on the borders and around the grid.
  struct Case {
    uint16_t columns;
    uint16_t rows;
    float x0;
    float z0;
    float x1;
    float z1;
  };
  const Case cases[] = {
      {9, 5, 0.0f, 0.0f, 9.0f, 5.0f},         // cells of 1
      {17, 9, -8.0f, 4.0f, 0.5f, 40.0f},      // cells of 0.5 x 4 from (-8, 4)
      {7, 11, 0.0f, 0.0f, 70.0f, 220.0f},     // cells of 10 x 20
      {6, 6, 3.25f, -1.5f, 21.25f, 4.5f},     // cells of 3 x 1
      {5, 8, 0.0f, 0.0f, 1.0f, 1.0f},         // cells of 0.2 x 0.125
  };
  uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows << " over " << c.x1 - c.x0 << " x " << c.z1 - c.z0);
    std::vector<float> heights;
    for (int i = 0; i < c.columns * c.rows; ++i) heights.push_back(next() * 100.0f - 20.0f);
    crv::HeightMap map;
    ASSERT_TRUE(map.setHeights(c.columns, c.rows, heights));
    map.setArea(c.x0, c.z0, c.x1, c.z1);
    int inside = 0;
    for (int i = 0; i < 4000; ++i) {
      const float spanX = c.x1 - c.x0;
      const float spanZ = c.z1 - c.z0;
      // Grid points and cell borders now and then, random points otherwise, some around the grid.
      float x = c.x0 + (next() * 1.2f - 0.1f) * spanX;
      float z = c.z0 + (next() * 1.2f - 0.1f) * spanZ;
      if (i % 4 == 0) x = map.originX() + std::floor(next() * c.columns) * map.cellSizeX();
      if (i % 6 == 0) z = map.originZ() + std::floor(next() * c.rows) * map.cellSizeZ();
      bool outside = false;
      const float expected = PlainRuleHeight(map, x, z, outside);
      uint8_t out = 7;
      const float height = map.getHeight(x, z, &out);
      ASSERT_EQ(std::bit_cast<uint32_t>(height), std::bit_cast<uint32_t>(expected))
          << "at " << x << ", " << z << ": " << height << " instead of " << expected;
      ASSERT_EQ(out, outside ? 1 : 0) << "at " << x << ", " << z;
      inside += outside ? 0 : 1;
    }
    EXPECT_GT(inside, 2000);
  }
}

TEST_F(HeightMapQuery, TheWaterFloorAndTheWaterLevelBoundTheTwoQueries) {
  // No water: the floor is -1000, far below the ground.
  EXPECT_FLOAT_EQ(map.heightAt(2.5f, 5.0f, nullptr), 2.75f);
  EXPECT_FLOAT_EQ(map.heightAtNoOffset(2.5f, 5.0f), 2.75f);
  crv::setWaterLevel(10.0f);
  EXPECT_FLOAT_EQ(map.heightAt(2.5f, 5.0f, nullptr), 10.0f);
  EXPECT_FLOAT_EQ(map.heightAtNoOffset(2.5f, 5.0f), 10.0f);
  EXPECT_FLOAT_EQ(map.heightAt(17.5f, 35.0f, nullptr), 28.25f);
  crv::setWaterAdditionLevel(2.0f);
  EXPECT_FLOAT_EQ(crv::getWaterFloor(), 12.0f);
  EXPECT_FLOAT_EQ(map.heightAt(2.5f, 5.0f, nullptr), 12.0f);
  EXPECT_FLOAT_EQ(map.heightAtNoOffset(2.5f, 5.0f), 10.0f);
  // Outside the grid the ground is 0, under the water all the same.
  uint8_t out = 0;
  EXPECT_FLOAT_EQ(map.heightAt(-50.0f, 5.0f, &out), 12.0f);
  EXPECT_EQ(out, 1);
  // A new water level starts the addition again.
  crv::setWaterLevel(1.0f);
  EXPECT_FLOAT_EQ(crv::getWaterAdditionLevel(), 0.0f);
  EXPECT_FLOAT_EQ(map.heightAt(2.5f, 5.0f, nullptr), 2.75f);
}

// The unit normal of the plane rising by sx per x and sz per z.
crvVec3 PlaneNormal(float sx, float sz) {
  const float length = std::sqrt(sx * sx + 1.0f + sz * sz);
  return {-sx / length, 1.0f / length, -sz / length};
}

TEST(HeightMapNormals, APlaneHasItsNormalEverywhereAndEachGridPointPacksIt) {
  // h = 0.5 x + 0.25 z over cells of 2 x 4: 1 and 1 per grid step.
  std::vector<float> heights;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 5; ++column) heights.push_back(static_cast<float>(column + row));
  }
  const std::vector<uint8_t> file = test::HeightMapFile(5, 4, heights);
  crv::HeightMap map;
  ASSERT_TRUE(map.loadFromFileData(file.data(), file.size(), 10.0f, 16.0f, u"plane.hmap"));
  const crvVec3 expected = PlaneNormal(0.5f, 0.25f);
  for (const auto& p : {crvVec3{0.0f, 0.0f, 0.0f}, crvVec3{3.0f, 0.0f, 5.0f}, crvVec3{7.9f, 0.0f, 11.9f}}) {
    SCOPED_TRACE(testing::Message() << p.x << ", " << p.z);
    const crvVec3 normal = map.normalAt(p.x, p.z);
    EXPECT_NEAR(normal.x, expected.x, 1e-6f);
    EXPECT_NEAR(normal.y, expected.y, 1e-6f);
    EXPECT_NEAR(normal.z, expected.z, 1e-6f);
  }
  // Outside the cells the ground is level.
  EXPECT_EQ(map.normalAt(100.0f, 0.0f), (crvVec3{0.0f, 1.0f, 0.0f}));
  // Corners and edges (one-sided) pack the same normal as the inner points.
  const uint32_t packed = crv::HeightMap::PackNormal(expected);
  for (uint32_t row = 0; row < 4; ++row) {
    for (uint32_t column = 0; column < 5; ++column) EXPECT_EQ(map.packedNormal(column, row), packed) << column << row;
  }
  EXPECT_EQ(map.packedNormal(5, 0), 0u);
}

TEST(HeightMapNormals, GridNormalsPackTheirXAndZComponentsWithPackNormal) {
  // Straight up packs as codes 255 and 255; y is not stored.
  EXPECT_EQ(crv::HeightMap::PackNormal({0.0f, 1.0f, 0.0f}), 255u * 65536u + 255u);
  EXPECT_EQ(crv::HeightMap::PackNormal({-1.0f, 0.0f, 1.0f}), 510u * 65536u);
  // A height file's NaN slope packs as level.
  EXPECT_EQ(crv::HeightMap::PackNormal({std::numeric_limits<float>::quiet_NaN(), 1.0f, 0.0f}), 255u * 65536u + 255u);
  crv::HeightMap flat;
  flat.makeFlat(1024.0f, 1024.0f);
  EXPECT_EQ(flat.packedNormal(1023, 0), 255u * 65536u + 255u);
}

// A block of samples copies out by the grid points inside the rectangle and writes back where it
// came from, the normals around it following; a block that does not fit is refused whole.
TEST_F(HeightMapQuery, ABlockOfSamplesCopiesOutAndWritesBack) {
  const crv::HeightMap::HeightPatch block = map.copyPatch(5.0f, 5.0f, 25.0f, 45.0f);
  EXPECT_EQ(block.column0, 1);
  EXPECT_EQ(block.row0, 1);
  EXPECT_EQ(block.columns, 2);
  EXPECT_EQ(block.rows, 2);
  EXPECT_EQ(block.heights, (std::vector<float>{11, 12, 21, 40}));
  EXPECT_EQ(map.copyPatch(-100.0f, -100.0f, 100.0f, 100.0f).heights.size(), 9u) << "clamped to the grid";
  EXPECT_TRUE(map.copyPatch(31.0f, 0.0f, 50.0f, 60.0f).heights.empty()) << "no grid point there";
  EXPECT_TRUE(map.copyPatch(2.0f, 0.0f, 8.0f, 60.0f).heights.empty()) << "between two columns";

  const uint32_t normal = map.packedNormal(1, 1);
  crv::HeightMap::HeightPatch raised = block;
  for (float& h : raised.heights) h += 100.0f;
  ASSERT_TRUE(map.writePatch(raised));
  EXPECT_EQ(map.sample(2, 2), 140.0f);
  EXPECT_FLOAT_EQ(map.getHeight(10.0f, 20.0f, nullptr), 111.0f);
  EXPECT_NE(map.packedNormal(1, 1), normal);
  ASSERT_TRUE(map.writePatch(block));
  EXPECT_EQ(map.sample(2, 2), 40.0f);
  EXPECT_EQ(map.packedNormal(1, 1), normal);

  crv::HeightMap::HeightPatch misfit = block;
  misfit.column0 = 2;
  EXPECT_FALSE(map.writePatch(misfit)) << "past the last column";
  misfit = block;
  misfit.heights.pop_back();
  EXPECT_FALSE(map.writePatch(misfit)) << "too few samples";
  EXPECT_EQ(map.sample(1, 1), 11.0f);
}

}  // namespace
