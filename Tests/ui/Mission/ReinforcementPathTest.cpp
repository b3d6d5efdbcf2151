// The reinforcement path preview over fake gatherers (the path gatherer's single request served
// as the logic serves it: the nearest open point of the side becomes the start), grid cells of a
// small test map and wireframes outside any scene.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

#include "engine/Landscape/crvWireframe.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Prototypes.h"
#include "tests/dsp/Entities/DisplayDataFixture.h"
#include "ui/Gatherers/CombatProperties.h"
#include "ui/Gatherers/MissionGatherers.h"
#include "ui/Mission/UIReinforcementPath.h"
#include "ui/Mission/WaypointPathDisplay.h"

namespace {

using waypoints::MapPoint;
using waypoints::UIReinforcementPath;

// The tests run UIReinforcementPath on one thread against a fake Host that supplies open points,
// grid cells and both gatherers. ShowPath leaves a request in the path gatherer's single slot and
// calls GatherPathsSoon; Paths::Serve turns it into a result, the window's Run picks that up and
// onDraw builds the line. Step plays these in that order. Host::Open must change the open points,
// because the window watches the combat properties while Serve reads its own map. This class only
// makes CombatantForTests public so that Open can write that record.
class Properties : public gatherer::CombatProperties {
 public:
  using CombatProperties::CombatantForTests;
};

// Serves the single request on the test's thread: the open point nearest to the end (straight
// distance) starts the route, which bends through one middle point.
class Paths : public gatherer::PathGatherer {
 public:
  void Serve() {
    std::lock_guard<std::recursive_mutex> guard(GetLock());
    // A reference to the slot itself, so the reset and the move below empty the gatherer's own
    // slot.
    std::unique_ptr<gatherer::PathTask>& request = RequestSlotForTests();
    if (request == nullptr) return;
    // Counted before the search, so a request dropped for want of an open point counts as served
    // too.
    ++served;
    lastLayer = request->layer;
    lastCombatant = request->id;
    int32_t best = -1;
    float bestLength = 1e9f;
    for (const auto& [id, at] : open) {
      const float length = std::hypot(at.x - request->endX, at.y - request->endY);
      // The map runs by rising id and the comparison is strict, so of two equally near points the
      // lower id wins. For the target (40, 20), point 7 at (10, 20) is 30 away and point 8 at (90,
      // 90) about 86, so 7 is chosen.
      if (length < bestLength) {
        bestLength = length;
        best = id;
      }
    }
    if (best == -1) {
      request.reset();  // no open point: dropped
      return;
    }
    request->startX = open[best].x;
    request->startY = open[best].y;
    request->resultIndex = best;
    // The bend lies halfway in x at the start's y: from (10, 20) to (40, 20) it is (25, 20), the
    // vertex the route test looks for.
    request->points = {{(request->startX + request->endX) / 2, request->startY}};
    // The move hands the task over and leaves the request slot null, so another Serve finds
    // nothing to do until the window asks again.
    ResultSlotForTests() = std::move(request);
  }
  bool HasRequest() { return RequestSlotForTests() != nullptr; }
  std::map<int32_t, MapPoint> open;
  int32_t served = 0;
  int32_t lastLayer = -1;
  int32_t lastCombatant = -1;
};

class Host : public waypoints::ReinforcementPathHost {
 public:
  // Must be the combatant whose record Open fills, or the window would look at a side without
  // points.
  int32_t GetCombatantId() const override { return 2; }
  gatherer::CombatProperties* GetCombatPropertiesGatherer() override { return &properties; }
  gatherer::PathGatherer* GetPathGatherer() override { return &paths; }
  void GatherPathsSoon() override { ++soon; }
  void SetHighlightedReinforcementPoint(int32_t id) override { highlighted = id; }
  // A 100 x 100 map of cells of 10: the listed cells, every other 0; outside -1.
  int32_t GetBattleGridCell(float x, float y) const override {
    // Checked before the division, because -5 / 10 truncates to 0 and would pass for the first
    // cell.
    if (x < 0 || y < 0 || x >= 100 || y >= 100) return -1;
    // Keys are cell indices, x first: the point (55, 55) falls in cell {5, 5}.
    const auto cell = cells.find({static_cast<int32_t>(x) / 10, static_cast<int32_t>(y) / 10});
    return cell != cells.end() ? cell->second : 0;
  }
  // The side's open points, both in the combat properties' record and for the path gatherer.
  void Open(std::map<int32_t, MapPoint> points) {
    // Replaces the whole set, so a point missing from the argument is closed and an empty map
    // closes them all.
    std::set<int32_t> ids;
    for (const auto& [id, at] : points) ids.insert(id);
    {
      // The lock is held just for the write to the shared record and released at the end of the
      // block.
      std::lock_guard<std::recursive_mutex> guard(properties.GetLock());
      properties.CombatantForTests(2).teamControlPoints = ids;
    }
    paths.open = std::move(points);
  }

  Properties properties;
  Paths paths;
  int32_t soon = 0;
  // Starts at -2 because the window reports -1 for no highlight; this way a reported -1 differs
  // from no call at all.
  int32_t highlighted = -2;
  std::map<std::pair<int32_t, int32_t>, int32_t> cells;
};

class Drawing : public waypoints::PathDrawing {
 public:
  std::unique_ptr<crv::crvWireframe> CreateWireframe() override { return std::make_unique<crv::crvWireframe>(); }
  dsp::InterfaceGraphic* Graphics() override { return nullptr; }
};

class ReinforcementPath : public test::DisplayDataTest {
 protected:
  void SetUp() override {
    // Two companies of different movement layers: the rifle company's requests carry layer 0,
    // while the jeep company is tested against the block bit of layer 2.
    Load(R"(<root><preferences><prototypes>
      <units>
        <unit name="Rifleman"><unit_class>1</unit_class></unit>
        <unit name="Jeep"><unit_class>3</unit_class></unit>
      </units>
      <companies>
        <company name="Riflemen"><primary_unit>Rifleman</primary_unit><units_count>4</units_count><reinf_type>3</reinf_type></company>
        <company name="Jeeps"><primary_unit>Jeep</primary_unit><units_count>2</units_count><reinf_type>3</reinf_type></company>
      </companies>
    </prototypes></preferences></root>)");
    riflemen = logic::GetCompanyPrototype(u"Riflemen")->prototypeID;
    jeeps = logic::GetCompanyPrototype(u"Jeeps")->prototypeID;
    // The window keeps working with host and drawing, so both must outlive it. The prototypes are
    // loaded first because ShowPath is given their ids.
    preview = std::make_unique<UIReinforcementPath>(nullptr, host, drawing);
  }
  void TearDown() override {
    // The window goes before the base fixture takes the display data down.
    preview.reset();
    test::DisplayDataTest::TearDown();
  }
  // One logic step of the path gatherer, then one frame of the window.
  void Step() {
    // Serving first lets a request from ShowPath become a drawn route within one step. A request
    // that Run itself makes has to wait for the next step.
    host.paths.Serve();
    preview->Run();
    preview->onDraw();
  }
  // The route's first vertex (x, z).
  MapPoint RouteStart() const {
    // Needs a drawn route, as nothing is checked for null. The map's y is the wireframe's z; the
    // wireframe's y is height.
    const crv::crvWireframe* route = preview->GetRouteLine()->GetRoute();
    return {route->points.front().position.x, route->points.front().position.z};
  }

  Host host;
  Drawing drawing;
  int32_t riflemen = -1;
  int32_t jeeps = -1;
  std::unique_ptr<UIReinforcementPath> preview;
};

// Each row: the cell word under the target, the company, whether a route is asked for.
TEST_F(ReinforcementPath, ATargetBlockedForTheCompanysLayerAsksNothingUnlessTheCellIsMarkedPassable) {
  // In these rows layer n is blocked by the bit 1 << n: 0x1 stops the riflemen on layer 0 and 0x4
  // the jeeps on layer 2. The bit 0x800000 overrides the block, so 0x800001 is open to riflemen.
  struct Row {
    const char* what;
    int32_t cell;
    bool jeep;
    bool asked;
  } rows[] = {
      {"open ground", 0, false, true},
      {"layer 0 blocked by 0x1", 0x1, false, false},
      {"0x1 with 0x800000", 0x800001, false, true},
      {"0x1 does not block layer 2", 0x1, true, true},
      {"layer 2 blocked by 0x4", 0x4, true, false},
      {"0x2 blocks layer 1 only", 0x2, false, true},
  };
  for (const Row& row : rows) {
    // A new host per row starts the request slot empty and the counter at 0, so that one row
    // cannot answer for another.
    Host fresh;
    fresh.Open({{1, {10, 10}}});
    fresh.cells[{5, 5}] = row.cell;
    UIReinforcementPath window(nullptr, fresh, drawing);
    window.ShowPath(55, 55, row.jeep ? jeeps : riflemen);
    // The window becomes active even for a blocked target; only the request is held back.
    EXPECT_TRUE(window.IsActive()) << row.what;
    // Declared last, so the lock is released before the window and the host that owns the mutex
    // are destroyed.
    std::lock_guard<std::recursive_mutex> guard(fresh.paths.GetLock());
    EXPECT_EQ(fresh.paths.HasRequest(), row.asked) << row.what;
    EXPECT_EQ(fresh.soon, row.asked ? 1 : 0) << row.what;
  }
  Host outside;
  UIReinforcementPath window(nullptr, outside, drawing);
  window.ShowPath(150, 50, riflemen);
  EXPECT_FALSE(outside.paths.HasRequest()) << "outside the grid";
}

TEST_F(ReinforcementPath, TheRouteRunsFromTheChosenPointTwoAboveTheGroundAndTheMinimapBlinksIt) {
  host.Open({{7, {10, 20}}, {8, {90, 90}}});
  preview->ShowPath(40, 20, riflemen);
  // The set holds all points open when the route was asked for, not just the chosen one; a later
  // difference from it makes the window ask again.
  EXPECT_EQ(preview->GetRequestedPoints(), (std::set<int32_t>{7, 8}));
  Step();
  EXPECT_EQ(host.paths.lastLayer, 0) << "infantry";
  EXPECT_EQ(host.paths.lastCombatant, 2);
  ASSERT_NE(preview->GetPath(), nullptr);
  EXPECT_EQ(host.highlighted, 7);
  ASSERT_NE(preview->GetRouteLine(), nullptr);
  const crv::crvWireframe* route = preview->GetRouteLine()->GetRoute();
  ASSERT_NE(route, nullptr);
  ASSERT_GE(route->points.size(), 3u);
  EXPECT_FLOAT_EQ(route->points[0].position.x, 10.0f);
  EXPECT_FLOAT_EQ(route->points[0].position.y, waypoints::PathLine::kLift);
  EXPECT_FLOAT_EQ(route->points[0].position.z, 20.0f);
  EXPECT_FLOAT_EQ(route->points[1].position.x, 25.0f) << "through the planned point";
  // The last leg runs from (25, 20) to (40, 20) along x alone, so cutting 0.5 from it ends the
  // line at 39.5.
  EXPECT_FLOAT_EQ(route->points.back().position.x, 39.5f) << "half the path's size short of the target";
  EXPECT_EQ(route->lines.front().color, waypoints::PathLine::kRouteColour);

  // Takes effect at once: route, highlight and remembered points are gone without another Step.
  preview->HidePath();
  EXPECT_FALSE(preview->IsActive());
  EXPECT_EQ(preview->GetPath(), nullptr);
  EXPECT_EQ(preview->GetRouteLine(), nullptr);
  EXPECT_EQ(host.highlighted, -1);
  EXPECT_TRUE(preview->GetRequestedPoints().empty());
}

TEST_F(ReinforcementPath, ClosingTheLastOpenPointHidesTheRouteAndStopsTheBlink) {
  host.Open({{7, {10, 20}}});
  preview->ShowPath(40, 20, riflemen);
  Step();
  ASSERT_NE(preview->GetRouteLine(), nullptr);
  EXPECT_EQ(host.highlighted, 7);
  host.Open({});
  // No request is waiting here, so Serve does nothing; the window itself sees in Run that the side
  // has no open point left.
  Step();
  EXPECT_FALSE(preview->IsActive());
  EXPECT_EQ(preview->GetRouteLine(), nullptr);
  EXPECT_EQ(host.highlighted, -1);
}

TEST_F(ReinforcementPath, OpeningANearerPointAsksAgainAndTheRouteStartsThere) {
  host.Open({{7, {10, 20}}});
  preview->ShowPath(60, 60, riflemen);
  Step();
  EXPECT_EQ(host.highlighted, 7);
  EXPECT_EQ(host.soon, 1);
  Step();
  EXPECT_EQ(host.soon, 1) << "the same points: no new request";
  // From the target (60, 60) the new point 9 is about 14 away and point 7 about 64, so the next
  // answer must start at 9.
  host.Open({{7, {10, 20}}, {9, {70, 70}}});
  Step();  // notices the change and asks
  EXPECT_EQ(host.soon, 2);
  EXPECT_EQ(preview->GetRequestedPoints(), (std::set<int32_t>{7, 9}));
  EXPECT_FLOAT_EQ(RouteStart().x, 10.0f) << "the old route stays drawn while the new one is planned";
  // Now Serve finds the request made during the step before, and the finished result replaces the
  // old route.
  Step();
  EXPECT_EQ(host.highlighted, 9);
  EXPECT_FLOAT_EQ(RouteStart().x, 70.0f);
  EXPECT_FLOAT_EQ(RouteStart().y, 70.0f);
}

TEST_F(ReinforcementPath, TwoShowPathsBeforeTheGathererRunsGiveOneResultForTheSecondTarget) {
  host.Open({{7, {10, 20}}});
  preview->ShowPath(40, 20, riflemen);
  // There is one request slot, so the second target takes the place of the first, and the single
  // result has x = 80.
  preview->ShowPath(80, 20, riflemen);
  Step();
  EXPECT_EQ(host.paths.served, 1);
  ASSERT_NE(preview->GetPath(), nullptr);
  ASSERT_EQ(preview->GetPath()->waypoints.size(), 1u);
  EXPECT_FLOAT_EQ(preview->GetPath()->waypoints.front().x, 80.0f);
  Step();
  EXPECT_EQ(host.paths.served, 1) << "nothing more was asked";
}

}  // namespace
