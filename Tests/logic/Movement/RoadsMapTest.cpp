// The road graph: building from the scenario's road objects (merged and self-connected points),
// the nearest road point, the route search with its ties and unreachable goals, routing a leg
// along the roads in each of its cases, and the saved form.
#include <gtest/gtest.h>

#include <list>
#include <vector>

#include "logic/Movement/RoadsMap.h"
#include "logic/Orders/GridSegmentWalker.h"
#include "tests/Support/LogCapture.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Stream/kvMemStream.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

using logic::RoadsMap;

std::vector<common::PointT<float>> Points(const std::list<common::PointT<float>>& list) {
  return {list.begin(), list.end()};
}

// A scenario node with objects/roads below it.
class RoadObjects {
 public:
  // m_roads points into the tree held by m_scenario, so it is good only while this object lives.
  // AddChild hands back the new child, which lets scenario/objects/roads be built in one chain.
  RoadObjects() : m_roads(m_scenario.AddChild(new kv::kvDMNode(u"objects"))->AddChild(new kv::kvDMNode(u"roads"))) {}
  void AddRoad(const std::vector<common::PointT<float>>& points) {
    kv::kvDMNode* list = m_roads->AddChild(new kv::kvDMNode(u"road"))->AddChild(new kv::kvDMNode(u"points"));
    for (const common::PointT<float>& p : points) {
      kv::kvDMNode* point = list->AddChild(new kv::kvDMNode(u"point"));
      point->SetValueByPath(u"x", Variant::fromFloat(p.x));
      point->SetValueByPath(u"y", Variant::fromFloat(p.y));
    }
  }
  void AddNode(const char16_t* name) { m_roads->AddChild(new kv::kvDMNode(name)); }
  kv::kvDMNode& Scenario() { return m_scenario; }

 private:
  // Must stay declared before m_roads: members are initialised in declaration order, and the
  // constructor gets m_roads by calling AddChild on this node.
  kv::kvDMNode m_scenario{u"scenario"};
  kv::kvDMNode* m_roads;
};

TEST(RoadsMapBuild, MergesPointsWithinThreeAndConnectsBothWays) {
  RoadObjects objects;
  // These become points 0, 1 and 2. Of the second road, (10, 1) lies 1 away from point 1 and
  // becomes that point, which keeps its place at (10, 0), while (10, 20) is new and becomes point
  // 3.
  objects.AddRoad({{0, 0}, {10, 0}, {20, 0}});
  objects.AddRoad({{10, 1}, {10, 20}});    // starts on the first road's middle point
  objects.AddNode(u"bridge");              // a following sibling without points
  objects.AddRoad({{30, 0}, {31, 0}});     // collapses into one point connected to itself
  RoadsMap roads;
  // Earlier contents that the build has to replace: (99, 99) must not turn up in the expected
  // graph.
  roads.m_RoadPoints = {{99, 99}};
  roads.m_Connections = {{}};
  roads.buildFromNode(objects.Scenario());
  EXPECT_EQ(roads.m_RoadPoints, (std::vector<common::PointT<float>>{{0, 0}, {10, 0}, {20, 0}, {10, 20}, {30, 0}}));
  // A step along a road enters each end in the other's list, in road order: point 1 gets 0 and 2
  // from the first road, then 3 from the second. The collapsed road joins 4 to 4, so both entries
  // land in the same list.
  const std::vector<std::list<int32_t>> expected = {{1}, {0, 2, 3}, {1}, {1}, {4, 4}};
  EXPECT_EQ(roads.m_Connections, expected);
}

TEST(RoadsMapBuild, WithoutTheScenarioNodeTheGraphStaysAsItWas) {
  RoadsMap roads;
  roads.m_RoadPoints = {{1, 1}};
  roads.m_Connections = {{}};
  test::LogCapture log(8, u"test://roads_status");
  // No node answers to this id. The status line is logged all the same, but the old point
  // survives, so the lookup has to succeed before the graph is touched.
  EXPECT_FALSE(roads.buildFromObjects(12345));
  EXPECT_EQ(roads.m_RoadPoints.size(), 1u);
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"Roads Graph..."});
}

TEST(RoadsMapBuild, FindsTheScenarioNodeByItsIdThroughTheDataManager) {
  auto* data = static_cast<kv::kvDataManager*>(kv::SubsystemRegistry::RegisterSubsystem(new kv::kvDataManager));
  RoadObjects objects;
  objects.AddRoad({{0, 0}, {10, 0}});
  const int32_t id = data->AssignNodeId(&objects.Scenario());
  RoadsMap roads;
  EXPECT_TRUE(roads.buildFromObjects(id));
  EXPECT_EQ(roads.m_RoadPoints, (std::vector<common::PointT<float>>{{0, 0}, {10, 0}}));
  EXPECT_FALSE(roads.buildFromObjects(id + 1));
  EXPECT_EQ(roads.m_RoadPoints.size(), 2u);
  // The node belongs to objects, which outlives the manager here, so its id is withdrawn while the
  // manager still exists.
  data->RemoveNodeId(&objects.Scenario());
  kv::SubsystemRegistry::ShutdownSubsystem(data);
}

TEST(RoadsMapNearestPoint, TakesTheLowerIndexOnATieAndNothingBeyondTheRadius) {
  RoadsMap roads;
  EXPECT_EQ(roads.findNearestPoint(0, 0, 100), -1);
  // Points 1, 2 and 3 all lie exactly 10 from the origin and point 0 lies 20 away, so radius 10
  // tests both the tie and a distance equal to the radius. From (1, 0) the distances are 19, 9, 11
  // and about 10.05.
  roads.m_RoadPoints = {{20, 0}, {10, 0}, {-10, 0}, {0, 10}};
  EXPECT_EQ(roads.findNearestPoint(0, 0, 10), 1);
  EXPECT_EQ(roads.findNearestPoint(0, 0, 9.9f), -1);
  EXPECT_EQ(roads.findNearestPoint(1, 0, 50), 1);
}

// Road points on a square 0 (0,0), 1 (10,0), 2 (0,10), 3 (10,10), joined 0-1-3 and 0-2-3, and a
// separate pair 4 (50,50) - 5 (60,50).
class RoadRoutes : public testing::Test {
 protected:
  RoadRoutes() {
    roads.m_RoadPoints = {{0, 0}, {10, 0}, {0, 10}, {10, 10}, {50, 50}, {60, 50}};
    // Point 0 lists 2 before 1, against index order, so the tie between 0-2-3 and 0-1-3, both 20
    // long, shows that list order decides.
    roads.m_Connections = {{2, 1}, {0, 3}, {0, 3}, {1, 2}, {5}, {4}};
  }
  RoadsMap roads;
};

TEST_F(RoadRoutes, EqualRoutesKeepTheFirstFoundAndUnreachableGoalsComeBackAlone) {
  std::list<int32_t> route;
  EXPECT_FLOAT_EQ(roads.findRoute(0, 3, route), 20.0f);
  EXPECT_EQ(route, (std::list<int32_t>{0, 2, 3})) << "point 2 comes first in point 0's list";
  route.clear();
  // An unreachable goal inside the graph leaves just the goal in the list, while index 17, outside
  // the six points, leaves it empty. Failure is therefore told by kNoRoute, not by an empty list.
  EXPECT_EQ(roads.findRoute(0, 5, route), RoadsMap::kNoRoute);
  EXPECT_EQ(route, std::list<int32_t>{5});
  route.clear();
  EXPECT_EQ(roads.findRoute(0, 0, route), 0.0f);
  EXPECT_EQ(route, std::list<int32_t>{0});
  route.clear();
  EXPECT_EQ(roads.findRoute(0, 17, route), RoadsMap::kNoRoute);
  EXPECT_TRUE(route.empty());
}

// A leg from (0, 0) to (10, 0) and a road beside it at height h.
class RoadDetour : public testing::Test {
 protected:
  RoadDetour() { cells.resize(10, 10, 10); }
  void RoadAt(float height) {
    roads.m_RoadPoints = {{0, height}, {10, height}};
    roads.m_Connections = {{1}, {0}};
  }
  // Takes the leg by value because routeAlongRoads rewrites it in place; the fixture's own leg
  // stays unrouted for comparison.
  std::list<common::PointT<float>> Route(std::list<common::PointT<float>> leg, int32_t layer = 0) {
    roads.routeAlongRoads(layer, leg, walker);
    return leg;
  }
  RoadsMap roads;
  logic::GridSegmentCells cells;
  logic::GridSegmentWalker walker{cells};
  const std::list<common::PointT<float>> leg{{0, 0}, {10, 0}};
};

TEST_F(RoadDetour, ReplacesTheMiddleUpToTwiceTheLegPlusThirty) {
  RoadAt(15.0f);
  // (-100, 0) and (110, 0) are about 101 from their nearest road points, too far to join, so they
  // stay in the leg. (5, -1) lies between entry and exit and is dropped. The detour is 15 + 10 +
  // 15 = 40 long.
  EXPECT_EQ(Points(Route({{-100, 0}, {0, 0}, {5, -1}, {10, 0}, {110, 0}})),
            (std::vector<common::PointT<float>>{{-100, 0}, {0, 0}, {0, 15}, {10, 15}, {10, 0}, {110, 0}}))
      << "entry and exit are the first and last points near a road";
  RoadAt(20.0f);  // 20 + 10 + 20 = 2 x 10 + 30 exactly
  EXPECT_EQ(Points(Route(leg)), (std::vector<common::PointT<float>>{{0, 0}, {0, 20}, {10, 20}, {10, 0}}));
  // 20.5 + 10 + 20.5 = 51 is over the limit of 50, so the leg comes back as it was.
  RoadAt(20.5f);
  EXPECT_EQ(Points(Route(leg)), Points(leg));
}

TEST_F(RoadDetour, LeavesLegsThatCannotUseTheRoadUnchanged) {
  RoadAt(15.0f);
  EXPECT_EQ(Points(Route({{0, 0}})), (std::vector<common::PointT<float>>{{0, 0}})) << "one point";
  EXPECT_EQ(Points(Route({{0, 0}, {200, 0}})), (std::vector<common::PointT<float>>{{0, 0}, {200, 0}}))
      << "only one end near";
  // (1, 0) is about 15.03 from road point 0 and 17.5 from point 1, so both ends pick point 0 and
  // no stretch of road lies between them.
  EXPECT_EQ(Points(Route({{0, 0}, {1, 0}})), (std::vector<common::PointT<float>>{{0, 0}, {1, 0}}))
      << "one road point for both";
  roads.m_Connections = {{}, {}};
  EXPECT_EQ(Points(Route(leg)), Points(leg)) << "no route";
}

TEST_F(RoadDetour, JoinsTheRoadAheadOfTheEntryWithoutTurningBack) {
  // From (14, 12), point 1 is 5 away and point 2 about 6.7. Starting at point 1 would lead back
  // from x = 14 to x = 10.
  roads.m_RoadPoints = {{0, 15}, {10, 15}, {20, 15}, {30, 15}};
  roads.m_Connections = {{1}, {0, 2}, {1, 3}, {2}};
  // The entry lies past road point 1, which is nearest to it: the route starts at point 2.
  EXPECT_EQ(Points(Route({{14, 12}, {30, 0}})),
            (std::vector<common::PointT<float>>{{14, 12}, {20, 15}, {30, 15}, {30, 0}}));
}

TEST_F(RoadDetour, AnObstacleOfTheLayerBetweenLegAndRoadKeepsTheLegOffIt) {
  RoadAt(15.0f);
  const uint32_t wall = 1u;
  const uint32_t smallWall = 1u | 0x800000u;
  // The wall cuts the straight way from (0, 0) to the road at (0, 15), but not the one at x = 10:
  // one blocked end is enough. The cell keeps the address of the flags, so the flag variables must
  // live through the checks.
  cells.cells[0].push_back({logic::LineSegmentAndLine::Make(-5, 7, 5, 7), &wall});
  EXPECT_EQ(Points(Route(leg, 0)), Points(leg));
  EXPECT_EQ(Route(leg, 1).size(), 4u) << "not impassable on layer 1";
  cells.cells[0].back().ownerFlags = &smallWall;
  EXPECT_EQ(Route(leg, 0).size(), 4u) << "small obstacles do not count";
}

TEST_F(RoadDetour, ARouteCutAtItsLengthLimitIsNoRoute) {
  for (int32_t i = 0; i < 1100; ++i) {
    roads.m_RoadPoints.push_back({4.0f * float(i), 15.0f});
    roads.m_Connections.push_back({});
    if (i > 0) {
      roads.m_Connections[size_t(i - 1)].push_back(i);
      roads.m_Connections[size_t(i)].push_back(i - 1);
    }
  }
  std::list<int32_t> route;
  roads.findRoute(0, 1099, route);
  ASSERT_EQ(route.size(), RoadsMap::kMaxRouteIndices);
  // The full chain needs 1100 indices. The cut drops those at the start, so the list begins at 100
  // instead of the entry point 0 and cannot be followed from there.
  EXPECT_EQ(route.front(), 100);
  // The detour would be 15 + 4396 + 15 = 4426 long, far below 2 x 4396 + 30 = 8822, so it is the
  // cut and not the length rule that refuses it.
  const std::list<common::PointT<float>> longLeg{{0, 0}, {4396, 0}};
  EXPECT_EQ(Points(Route(longLeg)), Points(longLeg));
}

TEST(RoadsMapArchive, SavesAndLoadsTheGraphAndRefusesConnectionsOutsideIt) {
  RoadsMap saved;
  saved.m_RoadPoints = {{1, 2}, {3, 4}};
  saved.m_Connections = {{1}, {0, 1}};
  ArchiveHolder h;
  kv::kvMemStream out;
  ASSERT_TRUE(kv::SaveRoot(*h.CreateBinary(), out, saved));
  std::vector<uint8_t> bytes = out.ToBytes();
  RoadsMap loaded;
  {
    kv::kvMemStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
    ASSERT_TRUE(kv::LoadRoot(*h.CreateBinary(), in, loaded));
  }
  EXPECT_EQ(loaded.m_RoadPoints, saved.m_RoadPoints);
  EXPECT_EQ(loaded.m_Connections, saved.m_Connections);
  // With two points the valid indices are 0 and 1, so 2 is outside. Saving does not check this;
  // loading does.
  saved.m_Connections = {{1}, {0, 2}};
  kv::kvMemStream bad;
  ASSERT_TRUE(kv::SaveRoot(*h.CreateBinary(), bad, saved));
  bytes = bad.ToBytes();
  // Opened after the save, so the one line counted below comes from the load.
  test::LogCapture log;
  kv::kvMemStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  EXPECT_FALSE(kv::LoadRoot(*h.CreateBinary(), in, loaded));
  // loaded still held the graph of the first load; a refused load leaves it empty rather than with
  // the old points.
  EXPECT_TRUE(loaded.m_RoadPoints.empty());
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find(u"RoadsMap::Serialize"), std::u16string::npos);
}

}  // namespace
