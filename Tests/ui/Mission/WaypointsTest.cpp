// The waypoint model as plain tables, the collector over fake gatherers and a recording drawing
// back end, and the path display's wireframes and marker items.
#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "dsp/Commands/BaseController.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/UnitEntity.h"
#include "engine/Landscape/crvWireframe.h"
#include "logic/Orders/Layout.h"
#include "logic/Orders/Shape.h"
#include "tests/dsp/Commands/NullGraphics.h"
#include "tests/ui/Mission/PhantomFakes.h"
#include "ui/Gatherers/MissionGatherers.h"
#include "ui/Mission/UIWaypointCollector.h"
#include "ui/Mission/WaypointPathDisplay.h"
#include "zorez/Text/kvString.h"

namespace {

using waypoints::CompanyPath;
using waypoints::CompanyPathContainer;
using waypoints::MapPoint;
using waypoints::PathLine;
using waypoints::Waypoint;

// Leaves every field not named here at its default, so a test can switch on needsPath, passed or
// attackTargets alone. Tests pass confirmed as true for waypoints that stand for the logic's own
// list.
Waypoint At(float x, float y, bool confirmed = false, float heading = 0.0f) {
  Waypoint w;
  w.x = x;
  w.y = y;
  w.heading = heading;
  w.confirmed = confirmed;
  return w;
}

// Reduces a path to its x positions, so that one comparison checks both which waypoints are left
// and their order. Exact float equality works because the merge keeps or copies positions and
// computes none. Passed waypoints are included too, unlike in GetVisibleWaypoints.
std::vector<float> Xs(const CompanyPath& path) {
  std::vector<float> xs;
  for (const Waypoint& w : path.waypoints) xs.push_back(w.x);
  return xs;
}

// ---- the model ----

TEST(WaypointModel, AnEmptyLogicPathDeletesUpToTheLastConfirmedWaypointAndTheNextNeedsItsPath) {
  CompanyPath mine(1);
  // The confirmed waypoint sits in the middle on purpose: 10 is unconfirmed but lies before it, so
  // both go, while 30 was ordered after it and must survive as an order the logic has not reported
  // yet.
  mine.waypoints = {At(10, 0), At(20, 0, true), At(30, 0)};
  mine.displayPoints = {{1, 1}};
  CompanyPath logic(1);
  mine.MergeFromLogic(&logic);
  EXPECT_EQ(Xs(mine), (std::vector<float>{30}));
  // The waypoint at 30 used to be reached from 20. With 20 deleted its old route starts at the
  // wrong place, so it must be routed again, and the display points are emptied and marked dirty
  // for the same reason.
  EXPECT_TRUE(mine.waypoints.front().needsPath);
  EXPECT_TRUE(mine.current.confirmed);
  EXPECT_TRUE(mine.displayPoints.empty());
  EXPECT_TRUE(mine.pointsDirty);

  CompanyPath none(2);
  none.waypoints = {At(10, 0, true)};
  none.MergeFromLogic(nullptr);
  EXPECT_TRUE(none.waypoints.empty()) << "no logic path at all is a finished queue too";
  EXPECT_FALSE(none.current.confirmed);
}

// Each row: the player's waypoint x positions, the logic's, what is left and which are confirmed.
TEST(WaypointModel, TheMergeMatchesWithinAHundredthKeepsUnreportedOrdersAndDropsWhatTheLogicLacks) {
  // All waypoints have y 0, so the x difference alone decides a match. In the third row 10 and
  // 10.011 differ by more than 0.01: the player's waypoint is deleted and the logic's is appended,
  // which leaves one confirmed waypoint at 10.011.
  struct Row {
    const char* what;
    std::vector<float> mine, logic, left;
    std::vector<bool> confirmed;
  } rows[] = {
      {"a shorter logic list keeps the rest", {10, 20, 30}, {10}, {10, 20, 30}, {true, false, false}},
      {"0.009 apart match", {10, 20}, {10.009f, 20}, {10, 20}, {true, true}},
      {"0.011 apart do not: deleted, the logic's appended", {10}, {10.011f}, {10.011f}, {true}},
      {"a dropped waypoint goes, the next matches", {10, 20, 30}, {20, 30}, {20, 30}, {true, true}},
      {"a longer logic list appends", {}, {5, 6}, {5, 6}, {true, true}},
  };
  // Each row gets fresh paths, because a merge changes flags and lists that would leak into the
  // next row.
  for (const Row& row : rows) {
    CompanyPath mine(1), logic(1);
    for (float x : row.mine) mine.waypoints.push_back(At(x, 0));
    for (float x : row.logic) logic.waypoints.push_back(At(x, 0, true));
    mine.MergeFromLogic(&logic);
    EXPECT_EQ(Xs(mine), row.left) << row.what;
    std::vector<bool> confirmed;
    for (const Waypoint& w : mine.waypoints) confirmed.push_back(w.confirmed);
    EXPECT_EQ(confirmed, row.confirmed) << row.what;
  }
  // Here 10 is missing from the logic and is deleted, then 20 matches. The match alone does not
  // keep the old route valid, since that leg began at the deleted waypoint.
  CompanyPath mine(1), logic(1);
  mine.waypoints = {At(10, 0), At(20, 0)};
  logic.waypoints = {At(20, 0, true)};
  mine.MergeFromLogic(&logic);
  EXPECT_TRUE(mine.waypoints.front().needsPath) << "the waypoint after a deleted one is routed again";
}

TEST(WaypointModel, ResetPassesEverythingSoNoLegIsBuiltAndLegsRunFromTheCompanyThenBetweenWaypoints) {
  CompanyPath path(1);
  path.x = 1;
  path.y = 2;
  path.waypoints = {At(10, 0), At(20, 0), At(30, 0)};
  // Every waypoint asks for a route before the reset, so the empty leg list below proves that
  // passed waypoints are skipped, not merely that no route was wanted.
  for (Waypoint& w : path.waypoints) w.needsPath = true;
  path.current.attackTargets = {7};
  path.Reset();
  path.BuildLegs();
  EXPECT_TRUE(path.TakeLegs().empty());
  EXPECT_TRUE(path.current.attackTargets.empty());
  EXPECT_TRUE(path.GetVisibleWaypoints().empty());

  // Fresh waypoints replace the passed ones. Two of three are flagged: index 0 starts at the
  // company (1, 2), index 2 starts at waypoint 1 with x 20, and the unflagged index 1 yields no
  // leg although it supplies that start point.
  path.waypoints = {At(10, 0), At(20, 0), At(30, 0)};
  path.waypoints.back().needsPath = true;
  path.waypoints.front().needsPath = true;
  path.BuildLegs();
  std::vector<waypoints::PathLeg> legs = path.TakeLegs();
  ASSERT_EQ(legs.size(), 2u);
  EXPECT_TRUE(legs[0].fromCompany);
  EXPECT_EQ(legs[0].index, 0);
  EXPECT_FLOAT_EQ(legs[0].from.x, 1.0f);
  EXPECT_FALSE(legs[1].fromCompany);
  EXPECT_EQ(legs[1].index, 2);
  EXPECT_FLOAT_EQ(legs[1].from.x, 20.0f);
  path.BuildLegs();
  EXPECT_TRUE(path.TakeLegs().empty()) << "a leg is handed out once";
  // No BuildLegs call follows: RebuildLegs itself queues a leg for each of the three waypoints,
  // flagged or not.
  path.RebuildLegs();
  EXPECT_EQ(path.TakeLegs().size(), 3u);
}

TEST(WaypointModel, RoutesLandOnTheirLegAndThePointsEndHalfTheDepthShortOfEachWaypoint) {
  CompanyPath path(1);
  path.size = 10.0f;
  path.waypoints = {At(100, 0), At(200, 0)};
  // A route finds its waypoint by the leg's two end points, not by an index, so a reply that
  // arrives after the queue changed cannot land on another leg. The ends may differ slightly, as
  // 100.01 against 100 does here. The last argument is true for the leg that starts at the
  // company.
  path.SetLegPath({0, 0}, {100.01f, 0}, {{50, 5}}, true);
  path.SetLegPath({100, 0}, {200, 0.01f}, {{150, 5}}, false);
  path.SetLegPath({100, 0}, {300, 0}, {{999, 9}}, false);  // matches nothing
  path.RebuildPoints();
  // Each waypoint contributes its route points and then its own end point, pulled back by half of
  // size: 50, 100 - 5 = 95, 150, 200 - 5 = 195. The copy into a vector is for indexing.
  const std::vector<MapPoint> points(path.displayPoints.begin(), path.displayPoints.end());
  ASSERT_EQ(points.size(), 4u);
  EXPECT_FLOAT_EQ(points[0].x, 50.0f);
  EXPECT_FLOAT_EQ(points[1].x, 95.0f) << "heading 0, size 10: 5 short along x";
  EXPECT_FLOAT_EQ(points[2].x, 150.0f);
  EXPECT_FLOAT_EQ(points[3].x, 195.0f);
  // Clearing the list by hand leaves pointsDirty unset, so a rebuild that ignored the flag would
  // fill it again and fail the check.
  path.displayPoints.clear();
  path.RebuildPoints();
  EXPECT_TRUE(path.displayPoints.empty()) << "nothing is rebuilt while the points are clean";
}

TEST(WaypointModel, TrimDropsPointsNearTheCompanyEvenAheadAndThoseItHasLeftBehind) {
  CompanyPath path(1);
  path.waypoints = {At(200, 0)};
  // The company stands at x 0. The display starts with four points, the three route points and the
  // waypoint's end point, and trimming must take the same point off both lists to keep them in
  // step.
  path.waypoints.front().pathPoints = {{29.9f, 0}, {100, 0}, {150, 0}};
  path.pointsDirty = true;
  path.RebuildPoints();
  path.TrimPassedPoints();
  EXPECT_EQ(path.waypoints.front().pathPoints.size(), 2u) << "29.9 away is reached, though ahead";
  EXPECT_EQ(path.displayPoints.size(), 3u);

  // Two rules act at once: 150 is 10 away and counts as reached, while 100 is 40 away and goes
  // because the company has moved past it. What is left on the display is the end point near 200.
  path.x = 140;  // beyond the next point: 100 lies behind
  path.TrimPassedPoints();
  EXPECT_EQ(path.waypoints.front().pathPoints.size(), 0u);
  EXPECT_EQ(path.displayPoints.size(), 1u);

  // A passed waypoint's route is not on the display: trimming it would take another's point.
  CompanyPath reset(2);
  // The display holds two points, 200 and the end point near 300. The passed waypoint's point at 1
  // lies right beside the company, so trimming it would wrongly pop 200 off the display.
  reset.waypoints = {At(50, 0), At(300, 0)};
  reset.waypoints.front().pathPoints = {{1, 0}};
  reset.waypoints.front().passed = true;
  reset.waypoints.back().pathPoints = {{200, 0}};
  reset.pointsDirty = true;
  reset.RebuildPoints();
  reset.TrimPassedPoints();
  EXPECT_EQ(reset.displayPoints.size(), 2u);
}

TEST(WaypointModel, TargetsTheLogicDropsVanishInterfaceTargetsStayAndAnUnsyncedListStopsTheMerge) {
  // The second argument tells whose list is merged: false for the interface, true for the logic. A
  // logic merge replaces the logic's earlier targets, so 3 gives way to 4, while the interface's 1
  // and 2 stay.
  Waypoint w;
  w.MergeAttackTargets({1, 2}, false);
  w.MergeAttackTargets({3}, true);
  w.MergeAttackTargets({4}, true);
  EXPECT_EQ(w.attackTargets, (std::list<int32_t>{1, 2, 4}));
  EXPECT_EQ(w.attackTargetsFromLogic, (std::list<int32_t>{4}));
  w.MergeAttackTargets({}, true);
  EXPECT_EQ(w.attackTargets, (std::list<int32_t>{1, 2}));

  // The rule is that each target in attackTargetsFromLogic is also in attackTargets. Target 5
  // breaks it, and the merge must then leave both lists as they were.
  Waypoint broken;
  broken.attackTargets = {1};
  broken.attackTargetsFromLogic = {5};
  broken.MergeAttackTargets({6}, true);
  EXPECT_EQ(broken.attackTargets, (std::list<int32_t>{1})) << "nothing merged after the error";
  EXPECT_EQ(broken.attackTargetsFromLogic, (std::list<int32_t>{5}));

  CompanyPathContainer paths;
  paths.AddAttackTargets(3, {9});
  EXPECT_EQ(paths.FindPath(3)->current.attackTargets, (std::list<int32_t>{9})) << "no waypoint: the current order";
  paths.AddWaypoint(3, At(1, 1));
  paths.AddAttackTargets(3, {8});
  EXPECT_EQ(paths.FindPath(3)->waypoints.back().attackTargets, (std::list<int32_t>{8}));
  paths.ResetPath(3);
  paths.AddAttackTargets(3, {7});
  EXPECT_EQ(paths.FindPath(3)->current.attackTargets, (std::list<int32_t>{7})) << "the last is passed";
  // CreatePath on an id that already has a path starts it over with an empty one, so the reset
  // waypoint is gone and not merely passed.
  paths.CreatePath(3);
  EXPECT_TRUE(paths.FindPath(3)->waypoints.empty());
  paths.RemovePath(3);
  EXPECT_EQ(paths.FindPath(3), nullptr);
}

// ---- fakes ----

class Gatherers : public waypoints::WaypointHost {
 public:
  // Lets tests play the logic side: the using declaration makes the container public here, so a
  // test can fill in paths directly and then raise the changed flag itself.
  class Logic : public gatherer::WaypointGatherer {
   public:
    Logic() : gatherer::WaypointGatherer(0) {}
    using gatherer::WaypointGatherer::ContainerForTests;
  };
  std::vector<int32_t> GetWaypointSelection() const override { return selection; }
  // With no companies gatherer, nothing overwrites the group and carrier values that the tests set
  // through InfoOf.
  gatherer::CompaniesBase* GetCompaniesGatherer() override { return nullptr; }
  gatherer::WaypointGatherer* GetWaypointGatherer() override { return &logic; }
  gatherer::PathGatherer* GetPathGatherer() override { return &routes; }
  const dsp::CmdDispatcher* GetDisplayEntities() const override { return entities; }

  std::vector<int32_t> selection;
  Logic logic;
  gatherer::PathGatherer routes;
  const dsp::CmdDispatcher* entities = nullptr;
};

// A marker item that keeps its model, description values, animation and place.
class Marker : public dsp::ActorController {
 public:
  // Enters itself in the set and leaves it on destruction, so the set's size is the number of live
  // markers. The set is held by reference and must outlive every marker.
  Marker(std::set<Marker*>& alive, const dsp::ItemCreateInfo& info)
      : alive(alive), model(kv::kvString(info.m_szModel).ToUtf8()), land(info.m_nLandOrientation), marks(info.m_nMarkFlags) {
    alive.insert(this);
  }
  ~Marker() override { alive.erase(this); }
  void SetPosition(const crvVec3* p) override { position = *p; }
  void PlayAnimation(int32_t index, bool, float speed, float) override {
    animation = index;
    animationSpeed = speed;
  }
  std::set<Marker*>& alive;
  std::string model;
  int32_t land;
  uint32_t marks;
  crvVec3 position{};
  int32_t animation = -1;
  float animationSpeed = 0.0f;
};

class MarkerGraphics : public test::NullGraphics {
 public:
  // The caller gets a raw pointer and gives it back through RemoveController, which deletes it. A
  // marker the display forgets to return therefore stays in the set and fails the emptiness
  // checks.
  dsp::BaseController* CreateItem(const dsp::ItemCreateInfo* info) override { return new Marker(markers, *info); }
  void RemoveController(dsp::BaseController* controller, bool) override { delete controller; }
  // The two axes have different slopes so that swapped coordinates give another height: (40, 44)
  // yields 4 + 8.8 = 12.8, the reverse 12.4.
  float GetHeight(float x, float z) override { return 0.1f * x + 0.2f * z; }
  std::set<Marker*> markers;
};

// Wireframes outside any scene, counted while alive.
class Drawing : public waypoints::PathDrawing {
 public:
  class Wire : public crv::crvWireframe {
   public:
    // Counts construction and destruction in Drawing's counter, so a test sees a leaked or
    // needlessly recreated wireframe as a wrong number in wires.
    explicit Wire(int32_t& alive) : alive(alive) { ++alive; }
    ~Wire() override { --alive; }
    int32_t& alive;
  };
  std::unique_ptr<crv::crvWireframe> CreateWireframe() override { return std::make_unique<Wire>(wires); }
  dsp::InterfaceGraphic* Graphics() override { return &graphics; }
  int32_t wires = 0;
  MarkerGraphics graphics;
};

// Must use the same slopes as MarkerGraphics::GetHeight. Route and attack vertices are lifted by
// kLift above that ground, markers are not.
float Lifted(float x, float y) { return 0.1f * x + 0.2f * y + PathLine::kLift; }

// Map y is the engine's z, and the engine's y is the height, so the expected height is worked out
// from the map point. The index must name an existing vertex; the tests check the vertex count or
// the line count first.
void ExpectPoint(const crv::crvWireframe& wire, int32_t index, float x, float y, const char* what) {
  const crvVec3& p = wire.points[static_cast<size_t>(index)].position;
  EXPECT_NEAR(p.x, x, 1e-4f) << what << " vertex " << index;
  EXPECT_NEAR(p.y, Lifted(x, y), 1e-4f) << what << " vertex " << index;
  EXPECT_NEAR(p.z, y, 1e-4f) << what << " vertex " << index;
}

class WaypointCollector : public testing::Test {
 protected:
  void SetUp() override {
    clock.Set(10.0);
    // The collector works on the fixture's host and drawing, not on copies. It is declared after
    // them and so is destroyed first, which lets it release wireframes and markers while their
    // counters still exist.
    collector = std::make_unique<waypoints::UIWaypointCollector>(nullptr, host, drawing);
  }
  // The clock moves before Run, so the collector sees the whole step as elapsed time in this one
  // frame.
  void Frame(double seconds) {
    clock.Advance(seconds);
    collector->Run();
  }
  // Builds one shape per listed company id, with heading 0. A company left out of the list has no
  // shape, which the carried-company test relies on.
  static std::unique_ptr<logic::Layout> LayoutAt(std::vector<std::pair<int32_t, MapPoint>> shapes) {
    auto layout = std::make_unique<logic::Layout>();
    for (auto& [company, at] : shapes) {
      auto shape = std::make_unique<logic::RectangularShape>();
      shape->setPosition(at.x, at.y, 0.0f);
      layout->setShape(company, std::move(shape));
    }
    return layout;
  }
  // Sends all the companies to the same point, each with a shape of its own, so each of them gets
  // a waypoint.
  void Move(std::vector<int32_t> ids, float x, float y) {
    std::vector<std::pair<int32_t, MapPoint>> shapes;
    for (int32_t id : ids) shapes.push_back({id, {x, y}});
    collector->AddMovement(ids, *LayoutAt(shapes));
  }
  // Dereferences the lookup at once, so the company must already have a path. Where the absence of
  // a path is the point, tests call FindPath instead.
  const CompanyPath& PathOf(int32_t id) { return *collector->GetPaths().FindPath(id); }

  test::TestClock clock;
  Gatherers host;
  Drawing drawing;
  std::unique_ptr<waypoints::UIWaypointCollector> collector;
};

TEST_F(WaypointCollector, TheResetRuleReplacesOrAppendsTheQueue) {
  // Without Shift every order replaces the queue.
  Move({1}, 10, 0);
  Move({1}, 20, 0);
  EXPECT_EQ(PathOf(1).GetVisibleWaypoints().size(), 1u);

  // With Shift, one group: appended.
  collector->InfoOf(1).groupID = 5;
  collector->InfoOf(2).groupID = 5;
  // SetShown(true) stands for Shift being held; from here on orders can append to a queue.
  collector->SetShown(true);
  Move({1}, 30, 0);
  EXPECT_EQ(PathOf(1).GetVisibleWaypoints().size(), 2u);

  // Two groups: an empty path is reset (its current targets go), a queued one appended to.
  collector->InfoOf(3).groupID = 6;
  collector->GetPaths().CreatePath(3).current.attackTargets = {44};
  // Companies 1 and 3 are in groups 5 and 6, so each path is judged by itself. Company 1 still has
  // pending orders, as no frame has merged the logic, and grows from two waypoints to three.
  Move({1, 3}, 40, 0);
  EXPECT_EQ(PathOf(1).GetVisibleWaypoints().size(), 3u) << "pending orders keep the queue";
  EXPECT_EQ(PathOf(3).GetVisibleWaypoints().size(), 1u);
  EXPECT_TRUE(PathOf(3).current.attackTargets.empty()) << "the empty path was reset";

  // A confirmed last waypoint: reset unless orders are pending.
  CompanyPath& four = collector->GetPaths().CreatePath(4);
  collector->InfoOf(4).groupID = 7;
  four.waypoints = {At(1, 1, true)};
  four.pendingOrders = 1;
  // Naming company 3 as well makes this an order to two groups; for a single group the queue would
  // be kept whatever its state. NoteOrder also counts the order, which is why pendingOrders goes
  // from 0 to 1 in the second call.
  collector->NoteOrder({4, 3});
  EXPECT_EQ(four.GetVisibleWaypoints().size(), 1u) << "pending: kept";
  four.pendingOrders = 0;
  collector->NoteOrder({4, 3});
  EXPECT_TRUE(four.GetVisibleWaypoints().empty()) << "confirmed, nothing pending: reset";
  EXPECT_EQ(four.pendingOrders, 1);

  // A company without a record never counts as one group with the others.
  EXPECT_FALSE(collector->AllInSameGroup({1, 99}));
  EXPECT_TRUE(collector->AllInSameGroup({}));

  // A stop marks everything passed at once.
  collector->AddAttack({1}, 8);
  collector->ResetPaths({1});
  EXPECT_TRUE(PathOf(1).GetVisibleWaypoints().empty());
}

TEST_F(WaypointCollector, ACarriedCompanyGoesToItsTrucksShapeAndOneWithoutAnyGetsNoWaypoint) {
  collector->InfoOf(5).carrierID = 9;
  // The layout holds a shape for the carrier 9 and none for 5 or 6. Company 5 falls back to its
  // carrier's shape; 6 has no carrier to fall back to and must not even get an empty path.
  collector->AddMovement({5, 6}, *LayoutAt({{9, {70, 80}}}));
  ASSERT_NE(collector->GetPaths().FindPath(5), nullptr);
  ASSERT_EQ(PathOf(5).waypoints.size(), 1u);
  EXPECT_FLOAT_EQ(PathOf(5).waypoints.front().x, 70.0f);
  EXPECT_FLOAT_EQ(PathOf(5).waypoints.front().y, 80.0f);
  EXPECT_EQ(PathOf(5).pendingOrders, 1);
  EXPECT_EQ(collector->GetPaths().FindPath(6), nullptr);
}

TEST_F(WaypointCollector, TheLogicIsMergedOnlyWhenChangedAndClearsThePendingOrders) {
  Move({1}, 10, 0);
  CompanyPathContainer& logic = host.logic.ContainerForTests();
  // The first logic waypoint matches the player's own at (10, 0) and confirms it; the second, at
  // 50, is new and is appended, giving two.
  logic.AddWaypoint(1, At(10, 0, true));
  logic.AddWaypoint(1, At(50, 0, true));
  Frame(0.3);
  EXPECT_EQ(PathOf(1).waypoints.size(), 1u) << "the changed flag is not set";
  host.logic.SetChanged(true);
  Frame(0.3);
  EXPECT_FALSE(host.logic.IsChanged());
  ASSERT_EQ(PathOf(1).waypoints.size(), 2u);
  EXPECT_TRUE(PathOf(1).waypoints.front().confirmed);
  EXPECT_EQ(PathOf(1).pendingOrders, 0);
}

TEST_F(WaypointCollector, AShortShiftShowsNothingAndLegsAreRequestedOnceEachReplacingARepeat) {
  host.selection = {1};
  // A frame must run before Shift is pressed, because the collector takes over the host's
  // selection in Run.
  Frame(0.3);
  ASSERT_EQ(collector->GetSelected(), (std::set<int32_t>{1}));
  collector->SetShown(true);
  Move({1}, 100, 0);
  // Shift is held for 0.2 seconds and released before the display's delay is over. The 0.4 seconds
  // that follow must not count towards it.
  Frame(0.2);
  collector->SetShown(false);
  Frame(0.4);
  EXPECT_FALSE(collector->GetDisplay().IsOn());
  EXPECT_EQ(drawing.wires, 0);

  collector->SetShown(true);
  // The delay starts anew with this press: 0.3 seconds are too few, 0.6 are enough. The route
  // request goes out in the frame that turns the display on.
  Frame(0.3);
  EXPECT_FALSE(collector->IsDisplayActive());
  Frame(0.3);
  EXPECT_TRUE(collector->IsDisplayActive());
  ASSERT_EQ(host.routes.GetPending().size(), 1u);
  const gatherer::PathTask& leg = *host.routes.GetPending().front();
  EXPECT_EQ(leg.id, 1);
  EXPECT_TRUE(leg.active);
  EXPECT_EQ(leg.sortKey, 0);
  EXPECT_FLOAT_EQ(leg.endX, 100.0f);
  Frame(1.1);
  EXPECT_EQ(host.routes.GetPending().size(), 1u) << "the leg was handed out once";
  // RebuildLegs queues the leg and the next call throws it away, so the request seen below must
  // come from SetShown routing the legs again. One entry remains since a request for the same leg
  // takes the queued one's place.
  collector->GetPaths().FindPath(1)->RebuildLegs();
  collector->GetPaths().FindPath(1)->legs.clear();
  collector->SetShown(true);  // routes every leg again
  Frame(1.1);
  EXPECT_EQ(host.routes.GetPending().size(), 1u) << "the repeated request replaced the queued one";
  // The release works in two steps: queued requests go at once, but the lines are removed in the
  // next Run, so the chain still counts as visible in between.
  collector->SetShown(false);
  EXPECT_TRUE(host.routes.GetPending().empty()) << "a release drops the queued requests";
  EXPECT_TRUE(collector->IsVisibleChain());
  Frame(0.01);
  EXPECT_EQ(drawing.wires, 0) << "the lines go on the next frame";
  EXPECT_TRUE(drawing.graphics.markers.empty());
}

// ---- the display ----

class PathDisplay : public testing::Test {
 protected:
  // A unit entity of company drawn at map (x, y).
  void AddUnit(int32_t id, int32_t company, float x, float y) {
    auto entity = std::make_unique<dsp::UnitEntity>();
    entity->SetDispatcher(&entities);
    entity->m_companyID = company;
    auto* item = new test::FakeItem(live, "unit", 1, 0);
    crvMat34 t;
    t.translation = {x, 0.0f, y};
    item->SetTransform(&t);
    // SetItemController hands back the controller it replaces, and the caller owns it; deleting
    // the result avoids a leak, and a null result is harmless.
    delete entity->SetItemController(item);
    entities.AddUnitEntity(std::move(entity), id);
  }
  void Show() { display.Update(true, &entities); }
  const PathLine& Line(int32_t company) { return *display.GetLines().at(company); }

  test::TestClock clock;
  test::LiveControllers live;
  Drawing drawing;
  dsp::CmdDispatcher entities;
  std::set<int32_t> selected{1};
  CompanyPathContainer paths;
  // Selection, paths and drawing are shared with the fixture, so a test changes them and calls
  // Show to see the effect. Declared last, the display is destroyed before everything it uses.
  waypoints::WaypointPathDisplay display{selected, paths, drawing};
};

TEST_F(PathDisplay, TheRouteStartsAtTheUnitsAndNeverShrinksFoldingExtraVerticesOntoTheLastPoint) {
  CompanyPath& path = paths.CreatePath(1);
  path.x = 500;  // the gathered position, used only without displayed units
  for (int32_t i = 1; i <= 7; ++i) path.displayPoints.push_back({10.0f * i, 1.0f});
  AddUnit(1, 1, 2, 4);
  AddUnit(2, 1, 4, 6);
  Show();
  // Seven display points and the start make eight vertices. The start is the mean of the units at
  // (2, 4) and (4, 6), which is (3, 5), not the gathered x of 500.
  ASSERT_EQ(Line(1).GetVertexCount(), 8);
  // This reference is used across the later Show calls, which works because the display moves the
  // vertices of the existing wireframe and does not make a new one.
  const crv::crvWireframe& route = *Line(1).GetRoute();
  ExpectPoint(route, 0, 3, 5, "the units' mean");
  ExpectPoint(route, 7, 70, 1, "the last point");
  ASSERT_EQ(route.lines.size(), 7u);
  EXPECT_EQ(route.lines[0].color, PathLine::kRouteColour);
  EXPECT_FLOAT_EQ(route.lines[0].width, 0.5f);

  // Three points fill vertices 1 to 3. Vertices 4 to 7 have no point left and collapse onto (30,
  // 1), so their segments have no length.
  path.displayPoints.resize(3);
  Show();
  EXPECT_EQ(Line(1).GetVertexCount(), 8);
  for (int32_t j = 4; j <= 7; ++j) ExpectPoint(route, j, 30, 1, "folded");
  ExpectPoint(route, 3, 30, 1, "point 3");

  entities.DestroyUnitEntity(1);
  entities.DestroyUnitEntity(2);
  path.displayPoints.clear();
  Show();
  for (int32_t j = 0; j <= 7; ++j) ExpectPoint(route, j, 500, 0, "no units and no points: the gathered position");
}

TEST_F(PathDisplay, AMarkerStandsOnTheGroundHalfTheDepthBackAndIsReleasedWithItsWaypoint) {
  CompanyPath& path = paths.CreatePath(1);
  path.size = 12.0f;
  path.waypoints = {At(40, 50, false, std::numbers::pi_v<float> / 2.0f)};
  Show();
  ASSERT_EQ(drawing.graphics.markers.size(), 1u);
  const Marker& marker = **drawing.graphics.markers.begin();
  EXPECT_EQ(marker.model, "Data\\Models\\Models_Rus\\W_Experiment\\pointer3\\pointer3Entity.lua");
  EXPECT_EQ(marker.land, 2);
  EXPECT_EQ(marker.marks, 10u);
  EXPECT_EQ(marker.animation, 0);
  EXPECT_FLOAT_EQ(marker.animationSpeed, 1.0f);
  EXPECT_NEAR(marker.position.x, 40.0f, 1e-4f);
  EXPECT_NEAR(marker.position.z, 44.0f, 1e-4f) << "(x, y - 6) for heading pi/2 and size 12";
  EXPECT_NEAR(marker.position.y, 0.1f * 40.0f + 0.2f * 44.0f, 1e-4f) << "on the ground, no lift";

  path.waypoints.front().passed = true;
  // The marker is destroyed here, so the reference taken above must not be used afterwards; the
  // check reads the set instead.
  Show();
  EXPECT_TRUE(drawing.graphics.markers.empty());
}

TEST_F(PathDisplay, AnAttackLineWaitsForADisplayedTargetAndLinesGoWhenTheCompanyLeavesTheSelection) {
  CompanyPath& path = paths.CreatePath(1);
  path.size = 10.0f;
  // Attack targets are company ids, not unit ids. The target under current gives a line from the
  // company, the one under the waypoint a line from its end point: 60 - 10 / 2 = 55.
  path.current.attackTargets = {2};
  path.waypoints = {At(60, 20)};
  path.waypoints.front().attackTargets = {2};
  AddUnit(1, 1, 10, 10);
  Show();
  EXPECT_TRUE(Line(1).GetAttackWireframes().empty()) << "the target has no displayed unit";
  AddUnit(5, 2, 30, 40);
  Show();
  ASSERT_EQ(Line(1).GetAttackWireframes().size(), 2u);
  const crv::crvWireframe& fromCompany = *Line(1).GetAttackWireframes().front();
  const crv::crvWireframe& fromWaypoint = *Line(1).GetAttackWireframes().back();
  ExpectPoint(fromCompany, 0, 10, 10, "from the company");
  ExpectPoint(fromCompany, 1, 30, 40, "to the target");
  ExpectPoint(fromWaypoint, 0, 55, 20, "from the waypoint's end point");
  ASSERT_EQ(fromCompany.lines.size(), 1u);
  EXPECT_EQ(fromCompany.lines[0].color, PathLine::kAttackColour);

  const int32_t before = drawing.wires;
  // One route and two attack lines. After the selection changes all three must be destroyed, and
  // company 4 gets a route of its own even though it has no path.
  EXPECT_EQ(before, 3);
  selected.clear();
  selected.insert(4);  // a company without a path: its line stays untouched
  Show();
  EXPECT_EQ(display.GetLines().count(1), 0u);
  EXPECT_EQ(drawing.wires, 1) << "company 1's route and attack lines are gone; 4's route was made";
  EXPECT_TRUE(drawing.graphics.markers.empty());
  display.Update(false, &entities);
  EXPECT_EQ(drawing.wires, 0);
  EXPECT_FALSE(display.IsOn());
}

}  // namespace
