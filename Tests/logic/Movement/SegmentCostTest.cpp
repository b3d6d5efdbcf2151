// The planner's prices and blocked tests: the clearance penalty, the cost of a straight move
// between waypoints with its samples every 5 units, and the obstacle filters of blocked segments
// and legs over the grid's obstacle pieces.
#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "logic/Movement/Grid.h"
#include "logic/Movement/PathPlanner.h"
#include "logic/Orders/GridSegmentWalker.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Movement/LayerBytes.h"

namespace {

using movement_test::LayerCell;

TEST(ClearancePenalty, GrowsBelowTheNeededClearanceAndTakesUnknownGroundAsMinusTwo) {
  struct Case {
    float clearance, width, penalty;
  };
  const Case cases[] = {
      {-1.0f, 2.0f, 1.16f},   // (0.9 + 2) x 0.4
      {0.9f, 2.0f, 0.0f},     // exactly 0.45 w
      {0.5f, 2.0f, 0.16f},
      {-0.001f, 2.0f, 0.3604f},  // not below -0.001: taken as it is
      {12.0f, 2.0f, 0.0f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(PathPlanner::clearancePenaltyOf(c.clearance, c.width), c.penalty, 1e-6f) << c.clearance;
}

// A 40 x 20 map whose clearance is the column number, and a grid of 10-unit cells holding its
// border and one obstacle line filed by the test.
class SegmentCost : public testing::Test {
 protected:
  SegmentCost() {
    movement_test::FillMap(map, 40, 20, [](uint32_t x, uint32_t) { return LayerCell{0, int16_t(x), -1}; });
    grid->init(40, 20, 10);
    context = {&map, grid.get(), 10.0f, 0};
  }
  // Makes the line (ax, ay)-(bx, by) with the entity properties the only obstacle line of a new
  // grid, which the context prices over.
  void File(float ax, float ay, float bx, float by, uint32_t properties) {
    grid = std::make_unique<logic::Grid>();
    grid->init(40, 20, 10);
    grid->addObstacleSegments({{ax, ay, bx, by, properties}});
    context.grid = grid.get();
  }
  Map map;
  std::unique_ptr<logic::Grid> grid = std::make_unique<logic::Grid>();
  logic::PathCostContext context;
};

TEST_F(SegmentCost, IsTheMeanPenaltyOfTheEndsAndOfSamplesFiveApart) {
  // Width 10 needs 4.5: columns 0-4 cost (4.5 - x) x 0.4, from column 5 on nothing.
  // 0.02 apart: only the two ends, columns 2 and 3.
  EXPECT_FLOAT_EQ(PathPlanner::segmentCost(context, {2.99f, 5.5f}, {3.01f, 5.5f}), (1.0f + 0.6f) / 2.0f);
  // 12 apart from column 0: the ends and the samples at 5.5 and 10.5.
  EXPECT_FLOAT_EQ(PathPlanner::segmentCost(context, {0.5f, 5.5f}, {12.5f, 5.5f}), 1.8f / 4.0f);
  // 12 apart on clear ground.
  EXPECT_EQ(PathPlanner::segmentCost(context, {20.5f, 5.5f}, {32.5f, 15.5f}), 0.0f);
  // Outside the map the clearance counts as -2.
  EXPECT_FLOAT_EQ(PathPlanner::segmentCost(context, {-5.0f, 5.5f}, {-5.01f, 5.5f}), (4.5f + 2.0f) * 0.4f);
}

TEST_F(SegmentCost, AHeavyObstacleThatGrowsTheHeavyGraphBlocksOnlyTheHeavyLayer) {
  const uint32_t heavyGrowing = 2u | PathPlanner::kGrowHeavyGraph;
  File(25.0f, 0.0f, 25.0f, 10.0f, heavyGrowing);
  context.type = 1;
  EXPECT_EQ(PathPlanner::segmentCost(context, {20.5f, 5.5f}, {32.5f, 5.5f}), PathPlanner::kBlockedCost);
  context.type = 0;
  EXPECT_EQ(PathPlanner::segmentCost(context, {20.5f, 5.5f}, {32.5f, 5.5f}), 0.0f);
  // Impassable for heavy vehicles without growing the graph: priced normally.
  const uint32_t heavy = 2u;
  File(25.0f, 0.0f, 25.0f, 10.0f, heavy);
  context.type = 1;
  EXPECT_EQ(PathPlanner::segmentCost(context, {20.5f, 5.5f}, {32.5f, 5.5f}), 0.0f);
}

TEST_F(SegmentCost, AnUnknownTypeIsLoggedAtEveryLayerFetchAndPricedOnLayerZero) {
  test::LogCapture log;
  context.type = 3;
  EXPECT_FLOAT_EQ(PathPlanner::segmentCost(context, {2.99f, 5.5f}, {3.01f, 5.5f}), 0.8f);
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>(2, u"ERROR: Map::getMapLayer unknown passability type: 3"));
}

TEST_F(SegmentCost, LegsAreBlockedByObstaclesOfTheirLayerButSmallOnesOnlyWhenTheyGrowTheHeavyGraph) {
  const common::PointT<float> from{20.5f, 5.5f};
  const common::PointT<float> to{32.5f, 5.5f};
  struct Case {
    uint32_t properties;
    uint32_t layerBit;
    bool blocked;
  };
  const Case cases[] = {
      {1u, 1u, true},
      {6u, 1u, false},                                       // another layer's obstacle
      {1u | PathPlanner::kSmallObstacle, 1u, false},          // small
      {1u | PathPlanner::kSmallObstacle | PathPlanner::kGrowHeavyGraph, 1u, true},
      {7u | PathPlanner::kSmallObstacle, 4u, false},
  };
  for (const Case& c : cases) {
    File(25.0f, 0.0f, 25.0f, 10.0f, c.properties);
    const PathPlanner planner(&map, nullptr, grid.get(), nullptr);
    EXPECT_EQ(planner.isLegBlocked(from, to, c.layerBit), c.blocked) << std::hex << c.properties;
  }
  // The plain test takes both masks as given.
  const PathPlanner planner(&map, nullptr, grid.get(), nullptr);
  EXPECT_TRUE(planner.isSegmentBlocked(from, to, 4u, 0u));
  EXPECT_FALSE(planner.isSegmentBlocked(from, to, 4u, PathPlanner::kSmallObstacle));
  EXPECT_FALSE(planner.isSegmentBlocked({20.5f, 5.5f}, {24.0f, 5.5f}, 0u, 0u)) << "the segment stops short";
}

TEST(PathPlannerWithoutStructures, PricesAndBlocksNothing) {
  const PathPlanner planner(nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(planner.isLegBlocked({0, 0}, {10, 0}, 1));
  std::list<common::PointT<float>> leg{{0, 0}, {10, 0}};
  planner.routeAlongRoads(0, leg);
  EXPECT_EQ(leg.size(), 2u);
}

}  // namespace
