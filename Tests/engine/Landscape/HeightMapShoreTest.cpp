// crv::HeightMap's area and shore grid: distances spread from the points under water, the
// four-corner query with its borders, and the extents that build no grid.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/Landscape/HeightMap.h"
#include "engine/Landscape/WaterLevels.h"
#include "tests/engine/Core/EngineLogCapture.h"
#include "tests/engine/Landscape/HeightMapFiles.h"

namespace {

// A 2 x 2 grid over `size` x `size`: heights by rows.
crv::HeightMap SmallMap(float size, std::vector<float> heights) {
  crv::HeightMap map;
  const std::vector<uint8_t> file = test::HeightMapFile(2, 2, heights);
  EXPECT_TRUE(map.loadFromFileData(file.data(), file.size(), size, size, u"small.hmap"));
  return map;
}

class HeightMapShore : public testing::Test {
 protected:
  // The water level is process-wide: start from no water whatever a test before left.
  void SetUp() override { crv::setWaterLevel(-1000.0f); }
  void TearDown() override { crv::setWaterLevel(-1000.0f); }
  test::EngineLogCapture log;
};

TEST_F(HeightMapShore, AMapWithoutWaterIsFarFromWaterEverywhere) {
  crv::HeightMap map = SmallMap(20.0f, {5, 5, 5, 5});
  ASSERT_TRUE(map.buildShoreGrid());
  EXPECT_EQ(map.shoreColumns(), 11);
  EXPECT_EQ(map.shoreRows(), 11);
  for (int32_t i = 0; i < map.shoreColumns(); ++i) {
    for (int32_t j = 0; j < map.shoreRows(); ++j) EXPECT_EQ(map.shoreDistance(i, j), crv::HeightMap::kFarFromWater);
  }
}

TEST_F(HeightMapShore, DistancesGrowFromTheWaterPoints) {
  // One cell of 20 (the grid over 40 has two points a side): the near corner deep under the
  // water at -1, the rest high; beyond the cell the base height is 0, above the water.
  crv::HeightMap map = SmallMap(40.0f, {-10, 10, 10, 10});
  crv::setWaterLevel(-1.0f);
  ASSERT_TRUE(map.buildShoreGrid());
  ASSERT_EQ(map.shoreColumns(), 21);
  EXPECT_EQ(map.shoreDistance(0, 0), 0.0f);
  // Every point's distance is a true distance to some water point, so never more than the
  // distance to point (0, 0); the distances grow away from the water.
  for (int32_t i = 0; i < map.shoreColumns(); ++i) {
    for (int32_t j = 0; j < map.shoreRows(); ++j) {
      const float d = map.shoreDistance(i, j);
      EXPECT_LE(d, std::hypot(2.0f * static_cast<float>(i), 2.0f * static_cast<float>(j)) + 0.01f);
      if (i > 0) {
        EXPECT_GE(d + 2.0f + 0.01f, map.shoreDistance(i - 1, j));
      }
    }
  }
  EXPECT_GT(map.shoreDistance(20, 20), 10.0f);
  EXPECT_LT(map.shoreDistance(20, 20), crv::HeightMap::kFarFromWater);
}

TEST_F(HeightMapShore, TheQueryReadsTheCellCornersAndRefusesPointsOutsideTheGrid) {
  crv::HeightMap map = SmallMap(40.0f, {-10, 10, 10, 10});
  crv::setWaterLevel(-1.0f);
  EXPECT_EQ(map.getWaterDistance(5.0f, 5.0f), 0.0f);  // no grid yet
  ASSERT_TRUE(map.buildShoreGrid());
  const int32_t last = map.shoreColumns() - 1;
  const float cell = 40.0f / static_cast<float>(last);
  const auto cornerMin = [&](int32_t i, int32_t j) {
    return std::min(std::min(map.shoreDistance(i, j), map.shoreDistance(i + 1, j)),
                    std::min(map.shoreDistance(i + 1, j + 1), map.shoreDistance(i, j + 1)));
  };
  EXPECT_EQ(map.getWaterDistance(40.0f, 40.0f), cornerMin(last - 1, last - 1));  // x = W: the last cell
  EXPECT_EQ(map.getWaterDistance(-0.5f * cell, 30.0f), cornerMin(0, 14));          // truncates to column 0
  EXPECT_EQ(map.getWaterDistance(-2.0f * cell, 30.0f), crv::HeightMap::kOutsideShoreGrid);
  EXPECT_EQ(map.getWaterDistance(30.0f, 41.0f), crv::HeightMap::kOutsideShoreGrid);
  EXPECT_EQ(map.getWaterDistance(std::numeric_limits<float>::quiet_NaN(), 3.0f), crv::HeightMap::kOutsideShoreGrid);
}

TEST_F(HeightMapShore, AnExtentThatIsNotAPositiveNumberOrTooLargeBuildsNoGrid) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float extents[] = {nan, inf, -20.0f, 0.0f, 1.0f, 2.0f * crv::HeightMap::kMaxShorePointsPerSide + 10.0f};
  for (const float extent : extents) {
    SCOPED_TRACE(extent);
    crv::HeightMap map = SmallMap(20.0f, {-5, -5, -5, -5});
    ASSERT_TRUE(map.buildShoreGrid());
    log.Clear();
    map.setArea(0.0f, 0.0f, extent, 20.0f);
    EXPECT_FALSE(map.buildShoreGrid());
    EXPECT_EQ(map.shoreColumns(), 0);
    EXPECT_EQ(map.getWaterDistance(1.0f, 1.0f), 0.0f);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find(u"crv::HeightMap::buildShoreGrid"), std::u16string::npos);
  }
  // The largest grid the cap allows is built.
  crv::HeightMap map = SmallMap(20.0f, {5, 5, 5, 5});
  map.setArea(0.0f, 0.0f, 2.0f * (crv::HeightMap::kMaxShorePointsPerSide - 1), 4.0f);
  ASSERT_TRUE(map.buildShoreGrid());
  EXPECT_EQ(map.shoreColumns(), crv::HeightMap::kMaxShorePointsPerSide);
}

TEST_F(HeightMapShore, SetAreaMovesTheGridAndScalesItsCells) {
  crv::HeightMap map = SmallMap(20.0f, {0, 10, 20, 30});
  map.setArea(100.0f, 200.0f, 140.0f, 280.0f);
  EXPECT_FLOAT_EQ(map.cellSizeX(), 20.0f);
  EXPECT_FLOAT_EQ(map.cellSizeZ(), 40.0f);
  uint8_t out = 1;
  EXPECT_FLOAT_EQ(map.getHeight(110.0f, 200.0f, &out), 5.0f);
  EXPECT_EQ(out, 0);
  EXPECT_EQ(map.getHeight(70.0f, 200.0f, &out), 0.0f);  // a cell and a half before the origin
  EXPECT_EQ(out, 1);
}

}  // namespace
