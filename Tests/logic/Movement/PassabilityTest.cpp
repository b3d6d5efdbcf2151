// The passability layer's walks: snapping a point into a basin, and the descent chain of a cell to
// its waypoint cell, including chains from a damaged file that loop or leave the layer.
#include <gtest/gtest.h>

#include <limits>
#include <list>
#include <vector>

#include "logic/Combat/Map.h"
#include "tests/logic/Movement/LayerBytes.h"

namespace {

using movement_test::FillLayer;
using movement_test::LayerCell;

std::vector<common::PointT<float>> Points(const std::list<common::PointT<float>>& list) {
  return {list.begin(), list.end()};
}

// A 20 x 5 layer: no basin left of column 5, basin 3 from there on.
class SnapToBasin : public testing::Test {
 protected:
  SnapToBasin() {
    FillLayer(layer, 20, 5, [](uint32_t x, uint32_t) { return LayerCell{int16_t(x < 5 ? -1 : 3), 10, -1}; });
  }
  MapLayer layer;
  int32_t basin = 99;
};

TEST_F(SnapToBasin, APointInABasinStaysWhereItIs) {
  common::PointT<float> p{7.5f, 2.5f};
  EXPECT_TRUE(layer.snapToBasin({1.5f, 2.5f}, p, basin));
  EXPECT_EQ(p, (common::PointT<float>{7.5f, 2.5f}));
  EXPECT_EQ(basin, 3);
}

TEST_F(SnapToBasin, WalksOneUnitAtATimeTowardTheTargetUntilABasin) {
  common::PointT<float> p{1.5f, 2.5f};
  EXPECT_TRUE(layer.snapToBasin({9.5f, 2.5f}, p, basin));
  EXPECT_EQ(p, (common::PointT<float>{5.5f, 2.5f}));
  EXPECT_EQ(basin, 3);
}

TEST_F(SnapToBasin, GivesUpCloserThanTwoToTheTargetAndOnTheTarget) {
  common::PointT<float> p{1.5f, 2.5f};
  EXPECT_FALSE(layer.snapToBasin({3.0f, 2.5f}, p, basin));
  EXPECT_EQ(p, (common::PointT<float>{1.5f, 2.5f}));
  EXPECT_EQ(basin, -1);
  // Walking toward a target inside the basinless part: it stops where it gave up.
  p = {0.5f, 0.5f};
  EXPECT_FALSE(layer.snapToBasin({4.5f, 0.5f}, p, basin));
  EXPECT_EQ(p, (common::PointT<float>{3.5f, 0.5f}));
  // On the target only the start counts, in a basin or not.
  p = {1.5f, 2.5f};
  EXPECT_FALSE(layer.snapToBasin({1.51f, 2.51f}, p, basin));
  p = {6.5f, 2.5f};
  EXPECT_TRUE(layer.snapToBasin({6.51f, 2.5f}, p, basin));
}

TEST_F(SnapToBasin, RefusesNonFinitePointsAndEndsFarWalksWhereFloatsNoLongerMove) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (const auto& [point, target] : std::vector<std::pair<common::PointT<float>, common::PointT<float>>>{
           {{nan, 1.0f}, {6.0f, 1.0f}}, {{1.0f, 1.0f}, {inf, 1.0f}}, {{-inf, 1.0f}, {6.0f, 1.0f}}}) {
    common::PointT<float> p = point;
    EXPECT_FALSE(layer.snapToBasin(target, p, basin));
    EXPECT_EQ(basin, -1);
  }
  // 1e9 away, a step of one unit no longer changes the point: the walk ends instead of spinning.
  common::PointT<float> far{1e9f, 2.5f};
  EXPECT_FALSE(layer.snapToBasin({0.0f, 2.5f}, far, basin));
  EXPECT_EQ(far.x, 1e9f);
}

// A 6 x 3 layer whose chains run left along row 1 to the waypoint cell (0, 1).
class TraceToNode : public testing::Test {
 protected:
  TraceToNode() {
    FillLayer(layer, 6, 3, [](uint32_t x, uint32_t y) {
      if (x == 0 && y == 1) return LayerCell{0, 5, -1};
      return LayerCell{0, 5, int8_t(y == 1 ? 0 : 3)};  // left along row 1, else down (row - 1)
    });
  }
  MapLayer layer;
};

TEST_F(TraceToNode, AppendsTheStartAndTheCellCornersDownToTheWaypointCell) {
  std::list<common::PointT<float>> points;
  layer.traceToNode({2.7f, 1.2f}, points, false);
  EXPECT_EQ(Points(points), (std::vector<common::PointT<float>>{{2.7f, 1.2f}, {1, 1}, {0, 1}}));
  // From row 2 the chain first steps down to row 1.
  points.clear();
  layer.traceToNode({3.5f, 2.5f}, points, false);
  EXPECT_EQ(Points(points), (std::vector<common::PointT<float>>{{3.5f, 2.5f}, {3, 1}, {2, 1}, {1, 1}, {0, 1}}));
}

TEST_F(TraceToNode, AWaypointCellOrAPointOutsideAppendsNothing) {
  std::list<common::PointT<float>> points{{9, 9}};
  layer.traceToNode({0.5f, 1.5f}, points, false);
  layer.traceToNode({-1.5f, 1.5f}, points, false);
  layer.traceToNode({6.0f, 1.5f}, points, true);
  EXPECT_EQ(Points(points), (std::vector<common::PointT<float>>{{9, 9}}));
}

TEST_F(TraceToNode, ReverseTurnsOnlyTheAppendedChain) {
  std::list<common::PointT<float>> points{{9, 9}, {8, 8}};
  layer.traceToNode({2.5f, 1.5f}, points, true);
  EXPECT_EQ(Points(points), (std::vector<common::PointT<float>>{{9, 9}, {8, 8}, {0, 1}, {1, 1}, {2.5f, 1.5f}}));
}

TEST(TraceToNodeOfADamagedFile, ALoopingChainEndsAfterAsManyStepsAsCellsAndALeavingOneAtTheEdge) {
  MapLayer layer;
  // (0, 0) and (1, 0) point at each other; (2, 0) points off the layer.
  FillLayer(layer, 3, 1, [](uint32_t x, uint32_t) { return LayerCell{0, 0, int8_t(x == 0 ? 2 : x == 1 ? 0 : 2)}; });
  std::list<common::PointT<float>> points;
  layer.traceToNode({0.5f, 0.5f}, points, false);
  EXPECT_EQ(Points(points), (std::vector<common::PointT<float>>{{0.5f, 0.5f}, {1, 0}, {0, 0}, {1, 0}}));
  points.clear();
  layer.traceToNode({2.5f, 0.5f}, points, false);
  EXPECT_EQ(Points(points), (std::vector<common::PointT<float>>{{2.5f, 0.5f}}));
}

TEST(TraceToNodeOfADamagedFile, ALoopEndsTheChainSoonAfterItIsEnteredHoweverLargeTheLayer) {
  MapLayer layer;
  // A corridor of 4000 cells leading left into a loop of the two first cells.
  FillLayer(layer, 4000, 1, [](uint32_t x, uint32_t) { return LayerCell{0, 0, int8_t(x == 0 ? 2 : 0)}; });
  std::list<common::PointT<float>> points;
  layer.traceToNode({9.5f, 0.5f}, points, false);
  ASSERT_GE(points.size(), 12u);
  EXPECT_LE(points.size(), 20u) << "the corridor, then the loop at most a few times";
  EXPECT_EQ(Points(points).front(), (common::PointT<float>{9.5f, 0.5f}));
}

}  // namespace
