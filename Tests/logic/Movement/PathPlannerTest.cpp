// The path planner on small hand-made battlefields: the layer graph's A* with its tie rules,
// heavy obstacles in the costs and at corners, the degenerate waypoint lists, straight legs and
// roads, and golden point lists per layer that must come out the same bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/LayerGraph.h"
#include "engine/Math/FloatMath.h"
#include "logic/Movement/Path.h"
#include "logic/Movement/PathPlanner.h"
#include "logic/Movement/RoadsMap.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Movement/PlannerMap.h"

namespace {

using movement_test::PlannerMap;
using movement_test::PlannerMapSpec;

constexpr uint32_t kHeavyGrowing = 2u | PathPlanner::kGrowHeavyGraph;

// The list as source text, to show a difference and to write a golden list.
std::string Text(const std::list<common::PointT<float>>& points) {
  std::string text;
  char buffer[64];
  for (const common::PointT<float>& p : points) {
    std::snprintf(buffer, sizeof buffer, "{%.9gf, %.9gf}, ", double(p.x), double(p.y));
    text += buffer;
  }
  return text;
}

std::list<common::PointT<float>> Plan(const PathPlanner& planner, int32_t layer,
                                      const std::list<common::PointT<float>>& waypoints,
                                      const logic::PathCostContext& context, bool roads = false) {
  std::list<common::PointT<float>> checkPoints;
  return planner.planPoints(layer, waypoints, context, roads, checkPoints);
}

std::list<common::PointT<float>> Route(const PlannerMap& fixture, int32_t layer, int32_t start, int32_t end,
                                       float width = 2.0f) {
  std::list<common::PointT<float>> route;
  fixture.graphs.Get(size_t(layer)).buildRoute(start, end, route, fixture.Context(width, layer));
  return route;
}

// A diamond of four nodes on open ground: both ways from 0 to 3 cost the same.
PlannerMapSpec Diamond(std::vector<std::pair<uint32_t, uint32_t>> edges) {
  return {40, 40, {{10, 20}, {20, 30}, {20, 10}, {30, 20}}, std::move(edges), {}};
}

TEST(LayerGraphRoute, AnEqualCostTieGoesToTheNodeRelaxedFirst) {
  const PlannerMap upperFirst(Diamond({{0, 1}, {0, 2}, {1, 3}, {2, 3}}));
  EXPECT_EQ(Route(upperFirst, 0, 0, 3), (std::list<common::PointT<float>>{{10, 20}, {20, 30}, {30, 20}}));
  const PlannerMap lowerFirst(Diamond({{0, 2}, {0, 1}, {2, 3}, {1, 3}}));
  EXPECT_EQ(Route(lowerFirst, 0, 0, 3), (std::list<common::PointT<float>>{{10, 20}, {20, 10}, {30, 20}}));
  // Re-running gives the same route.
  EXPECT_EQ(Route(lowerFirst, 0, 0, 3), Route(lowerFirst, 0, 0, 3));
}

TEST(LayerGraphRoute, UnreachableEndsGiveTheTwoNodesAndOneNodeGivesItself) {
  const PlannerMap apart({40, 20, {{5.7f, 5.2f}, {25.9f, 5.5f}}, {}, {}});
  EXPECT_EQ(Route(apart, 0, 0, 1), (std::list<common::PointT<float>>{{5, 5}, {25, 5}})) << "truncated node points";
  EXPECT_EQ(Route(apart, 0, 1, 1), (std::list<common::PointT<float>>{{25, 5}}));
}

// Two ways from 0 to 1: straight through an obstacle that is impassable for heavy vehicles and
// grows the heavy graph, or round it by node 2.
PlannerMapSpec HeavyWall() {
  return {60, 50, {{10, 20}, {50, 20}, {30, 40}}, {{0, 1}, {0, 2}, {2, 1}}, {{28, 15, 32, 25, kHeavyGrowing}}};
}

TEST(LayerGraphRoute, AnEdgeAcrossAHeavyGrowingObstacleIsAvoidedOnItsLayerOnly) {
  const PlannerMap fixture(HeavyWall());
  EXPECT_GE(PathPlanner::segmentCost(fixture.Context(2.0f, 1), {10, 20}, {50, 20}), 100000.0f);
  EXPECT_EQ(Route(fixture, 1, 0, 1), (std::list<common::PointT<float>>{{10, 20}, {30, 40}, {50, 20}}));
  EXPECT_EQ(Route(fixture, 0, 0, 1), (std::list<common::PointT<float>>{{10, 20}, {50, 20}}));
}

TEST(PathPlannerStraighten, ACornerWhoseChordCrossesAHeavyObstacleBecomesTwoPointsEightApart) {
  const PlannerMap fixture({60, 50, {{10, 10}}, {}, {{28, 27, 32, 33, kHeavyGrowing}}});
  const PathPlanner planner = fixture.Planner();
  std::list<common::PointT<float>> corner{{10, 30}, {30, 10}, {50, 30}};
  planner.widenHeavyCorners(corner, 1);
  // The bisector at (30, 10) points up; the two points lie 5 below the first place with room
  // across it, 4 to either side.
  EXPECT_EQ(corner, (std::list<common::PointT<float>>{{10, 30}, {26, 9}, {34, 9}, {50, 30}})) << Text(corner);
  // On a layer the obstacle does not block, the corner stays.
  std::list<common::PointT<float>> infantry{{10, 30}, {30, 10}, {50, 30}};
  planner.widenHeavyCorners(infantry, 0);
  EXPECT_EQ(infantry.size(), 3u);
}

// Open ground 130 x 40 with three nodes in a row.
PlannerMapSpec Row() { return {130, 40, {{10, 20}, {60, 20}, {110, 20}}, {{0, 1}, {1, 2}}, {}}; }

TEST(PathPlannerFindPath, AStraightLegWithFullClearanceBecomesItsEndsAndPointsEvery25) {
  const PlannerMap fixture(Row());
  const PathPlanner planner = fixture.Planner();
  const std::list<common::PointT<float>> planned =
      Plan(planner, 0, {{5.5f, 20.5f}, {115.5f, 20.5f}}, fixture.Context(10.0f, 0));
  EXPECT_EQ(planned, (std::list<common::PointT<float>>{
                         {5.5f, 20.5f}, {30.5f, 20.5f}, {55.5f, 20.5f}, {80.5f, 20.5f}, {115.5f, 20.5f}}))
      << Text(planned);
}

TEST(PathPlannerFindPath, FollowsTheRoadOnlyWhenAsked) {
  const PlannerMap fixture(Row());
  logic::RoadsMap roads;
  roads.m_RoadPoints = {{20, 28}, {60, 28}, {100, 28}};
  roads.m_Connections = {{1}, {0, 2}, {1}};
  const PathPlanner planner = fixture.Planner(&roads);
  const std::list<common::PointT<float>> waypoints{{5.5f, 20.5f}, {115.5f, 20.5f}};
  const std::list<common::PointT<float>> off = Plan(planner, 0, waypoints, fixture.Context(10.0f, 0), false);
  for (const common::PointT<float>& road : roads.m_RoadPoints)
    for (const common::PointT<float>& p : off) EXPECT_FALSE(p == road) << Text(off);
  const std::list<common::PointT<float>> on = Plan(planner, 0, waypoints, fixture.Context(10.0f, 0), true);
  EXPECT_EQ(on, (std::list<common::PointT<float>>{{5.5f, 20.5f}, {20, 28}, {60, 28}, {100, 28}, {115.5f, 20.5f}}))
      << Text(on);
}

// A 60 x 40 field: a wall for every layer in the middle, heavy-growing ground below it, and a
// small obstacle above; four nodes round the wall.
PlannerMapSpec Field() {
  return {60,
          40,
          {{10, 20}, {30, 8}, {30, 32}, {50, 20}},
          {{0, 1}, {0, 2}, {1, 3}, {2, 3}},
          {{26, 17, 34, 23, 7u}, {36, 2, 40, 12, kHeavyGrowing}, {20, 27, 24, 29, 1u | PathPlanner::kSmallObstacle}}};
}

TEST(PathPlannerFindPath, DegenerateWaypointListsGiveTheirDocumentedPoints) {
  const PlannerMap fixture(Field());
  const PathPlanner planner = fixture.Planner();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::list<common::PointT<float>> waypoints;
    std::list<common::PointT<float>> planned;
  };
  const Case cases[] = {
      {"no waypoint", {}, {}},
      {"one waypoint", {{4.5f, 20.5f}}, {{4.5f, 20.5f}}},
      {"two closer than 0.025", {{4.5f, 20.5f}, {4.51f, 20.5f}}, {{4.5f, 20.5f}}},
      {"no node near the pair", {{-50, -50}, {-50, -10}}, {{-50, -50}, {-50, -10}}},
      {"an unreachable pair far outside", {{1e9f, 0}, {-1e9f, 0}}, {{1e9f, 0}, {-1e9f, 0}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Plan(planner, 0, c.waypoints, fixture.Context(10, 0)), c.planned) << c.what;

  // Inside the wall: the leg starts where the walk toward the other waypoint found a node.
  const std::list<common::PointT<float>> inside =
      Plan(planner, 0, {{30.5f, 20.5f}, {55.5f, 20.5f}}, fixture.Context(10, 0));
  ASSERT_FALSE(inside.empty());
  EXPECT_EQ(inside.front(), (common::PointT<float>{34.5f, 20.5f})) << Text(inside);
  EXPECT_EQ(inside.back(), (common::PointT<float>{55.5f, 20.5f})) << Text(inside);

  // A non-finite waypoint is left out with one record; its neighbours make the leg.
  test::LogCapture log;
  std::list<common::PointT<float>> checkPoints;
  const std::list<common::PointT<float>> skipped =
      planner.planPoints(0, {{4.5f, 20.5f}, {nan, 3}, {4.51f, 20.5f}}, fixture.Context(10, 0), false, checkPoints);
  EXPECT_EQ(skipped, (std::list<common::PointT<float>>{{4.5f, 20.5f}}));
  EXPECT_EQ(checkPoints, (std::list<common::PointT<float>>{{4.5f, 20.5f}, {4.51f, 20.5f}}));
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{
                             u"ERROR: PathPlanner::findPath skipped a waypoint with a non-finite coordinate"});
  EXPECT_FALSE(PathPlanner::areWaypointsFinite({{1, 2}, {std::numeric_limits<float>::infinity(), 0}}));
  EXPECT_TRUE(PathPlanner::areWaypointsFinite({{1, 2}, {3, 4}}));

  // findPath always gives a path: an empty one for no waypoints.
  const std::unique_ptr<logic::Path> empty = planner.findPath(0, {}, fixture.Context(10, 0), false);
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->m_segments.empty());
}

TEST(PathPlannerFindPath, AnUnknownLayerIsLoggedOnceAndPlannedOnLayerZero) {
  const PlannerMap fixture(Field());
  const PathPlanner planner = fixture.Planner();
  const std::list<common::PointT<float>> waypoints{{4.5f, 20.5f}, {55.5f, 20.5f}};
  const std::list<common::PointT<float>> onZero = Plan(planner, 0, waypoints, fixture.Context(10.0f, 0));
  test::LogCapture log;
  EXPECT_EQ(Plan(planner, 3, waypoints, fixture.Context(10.0f, 0)), onZero);
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"ERROR: Map::getMapLayer unknown passability type: 3"});
}

struct Golden {
  int32_t layer;
  float width;
  std::list<common::PointT<float>> waypoints;
  std::list<common::PointT<float>> planned;
};

TEST(PathPlannerFindPath, GoldenPointListsPerLayerComeOutTheSameEveryTime) {
  const PlannerMap fixture(Field());
  const PathPlanner planner = fixture.Planner();
  const std::list<common::PointT<float>> across{{4.5f, 20.5f}, {55.5f, 20.5f}};
  const std::list<common::PointT<float>> round{{4.5f, 35.5f}, {45.5f, 5.5f}, {55.5f, 35.5f}};
  const Golden goldens[] = {
      {0, 10.0f, across, {{4.5f, 20.5f}, {30.4892273f, 12.7132969f}, {51.2537231f, 19.1636181f}, {55.5f, 20.5f}}},
      // The heavy-growing ground below the wall sends heavy vehicles round the top.
      {1, 24.0f, across, {{4.5f, 20.5f}, {28.7245216f, 34.4883003f}, {52.3351326f, 22.2962189f}, {55.5f, 20.5f}}},
      {2, 10.0f, across, {{4.5f, 20.5f}, {30.4892273f, 12.7132969f}, {51.2537231f, 19.1636181f}, {55.5f, 20.5f}}},
      // Two legs: both hold the shared waypoint.
      {0, 24.0f, round, {{4.5f, 35.5f}, {27.1271877f, 5.59163284f}, {45.5f, 5.5f}, {45.5f, 5.5f}, {55.5f, 35.5f}}},
      // clang-format off
      {1, 10.0f, round,
       {{4.5f, 35.5f}, {43.2831802f, 22.6086063f}, {47.9036179f, 16.0777912f}, {45.5f, 5.5f}, {45.5f, 5.5f},
        {55.5f, 35.5f}}},
      // clang-format on
      {2, 20.0f, round, {{4.5f, 35.5f}, {30, 8}, {45.5f, 5.5f}, {45.5f, 5.5f}, {55.5f, 35.5f}}},
  };
  for (const Golden& g : goldens) {
    const std::list<common::PointT<float>> first =
        Plan(planner, g.layer, g.waypoints, fixture.Context(g.width, g.layer));
    EXPECT_EQ(first, g.planned) << "layer " << g.layer << ": " << Text(first);
    EXPECT_EQ(Plan(planner, g.layer, g.waypoints, fixture.Context(g.width, g.layer)), first);
  }
}

// The length a reinforcement walks: the legs of the battle's planned path (width 20, no roads),
// round the wall for heavy vehicles, not the straight line.
TEST(PathPlannerLength, IsTheSumOfThePlannedLegsOfTheBattlesPath) {
  PlannerMap fixture(Field());
  logic::CombatState cs;
  cs.m_pMap = &fixture.map;
  cs.m_pLayerGraphs = &fixture.graphs;
  std::swap(cs.m_grid, fixture.grid);
  const common::PointT<float> from{4.5f, 20.5f};
  const common::PointT<float> to{55.5f, 20.5f};
  std::list<common::PointT<float>> checkPoints;
  const std::list<common::PointT<float>> planned =
      cs.GetRoadPathFinder()->planPoints(1, {from, to}, {cs.m_pMap, cs.m_grid.get(), 20.0f, 1}, false, checkPoints);
  ASSERT_GT(planned.size(), 2u) << "a detour";
  float legs = 0.0f;
  for (auto it = planned.begin(); std::next(it) != planned.end(); ++it)
    legs += logic::FloatLength(std::next(it)->x - it->x, std::next(it)->y - it->y);
  const float length = PathPlanner::pathLength(cs, from, to, 1);
  EXPECT_EQ(length, legs);
  EXPECT_GT(length, 51.0f) << "longer than the straight line";
  cs.m_pMap = nullptr;
  cs.m_pLayerGraphs = nullptr;
}

}  // namespace
