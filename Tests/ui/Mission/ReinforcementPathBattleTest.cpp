// The reinforcement path preview on a lock-step battle of two clients: the HUD's path and combat
// properties gatherers run under the host's client at every logic tick; the battle's tracker
// picks the nearest open point of the side and its planner the route; the grid cells are those of
// the battle's own map.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <mutex>

#include "app/Process/hrxProcess.h"
#include "engine/Landscape/crvWireframe.h"
#include "logic/Combat/CombatState.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "tests/logic/Combat/OpenFieldMap.h"
#include "tests/logic/Game/TwoClientBattle.h"
#include "ui/Gatherers/CombatProperties.h"
#include "ui/Gatherers/Executer.h"
#include "ui/Gatherers/MissionGatherers.h"
#include "ui/Mission/UIReinforcementPath.h"

namespace {

class CommandSink : public hrxProcess {};

class PreviewGatherers : public gatherer::Executer, public waypoints::ReinforcementPathHost {
 public:
  PreviewGatherers() {
    AddGatherer(&properties, 0.0f);
    AddGatherer(&paths, 1000.0f);  // only when asked
  }
  ~PreviewGatherers() override { Retire(); }
  int32_t GetCombatantId() const override { return 0; }
  gatherer::CombatProperties* GetCombatPropertiesGatherer() override { return &properties; }
  gatherer::PathGatherer* GetPathGatherer() override { return &paths; }
  void GatherPathsSoon() override { RequestGather(&paths); }
  void SetHighlightedReinforcementPoint(int32_t id) override { highlighted = id; }
  int32_t GetBattleGridCell(float x, float y) const override { return logic::GetBattleGridCell({x, y}); }

  gatherer::CombatProperties properties;
  gatherer::PathGatherer paths;
  int32_t highlighted = -2;
};

class Drawing : public waypoints::PathDrawing {
 public:
  std::unique_ptr<crv::crvWireframe> CreateWireframe() override { return std::make_unique<crv::crvWireframe>(); }
  dsp::InterfaceGraphic* Graphics() override { return nullptr; }
};

class ReinforcementPathBattle : public test::TwoClientBattleTest {
 protected:
  void SetUp() override {
    TwoClientBattleTest::SetUp();
    gatherer::Executer::SetCommandTargetForTests(&m_sink);
  }
  void TearDown() override {
    gatherer::Executer::SetCommandTargetForTests(nullptr);
    TwoClientBattleTest::TearDown();
  }
  // The same change on both clients' trackers, so that the battles stay alike.
  template <class Change>
  void OnBothTrackers(Change change) {
    for (logic::GameClient* client : {static_cast<logic::GameClient*>(m_host), static_cast<logic::GameClient*>(m_guest)})
      change(*BattleOf(*client).m_scenarioTracker);
  }
  // Turns (each with one frame of the preview) until the preview holds a path starting near the
  // point; false when the turns ran out first.
  bool RunUntilRouteFrom(waypoints::UIReinforcementPath& preview, float x, float y, int32_t turns) {
    for (int32_t i = 0; i < turns; ++i) {
      Turn();
      logic::CurrentGameClientScope scope(m_host);
      preview.Run();
      const waypoints::CompanyPath* path = preview.GetPath();
      if (path != nullptr && std::fabs(path->x - x) + std::fabs(path->y - y) < 0.5f) return true;
    }
    return false;
  }
  CommandSink m_sink;
};

TEST_F(ReinforcementPathBattle, TheRouteStartsAtTheNearestOpenPointAndMovesWhenThatPointCloses) {
  std::ofstream("small.map", std::ios::binary) << combat_test::OpenFieldMapFile(200);
  ASSERT_TRUE(StartBattle());
  ASSERT_TRUE(RunUntilBothPlay(300));
  OnBothTrackers([](logic::ScenarioTracker& tracker) {
    tracker.CreateReinforcementPoint(0, 5, {30.0f, 30.0f});
    tracker.CreateReinforcementPoint(0, 6, {160.0f, 150.0f});
  });
  for (int32_t i = 0; i < 50 && BattleOf(*m_host).PeekRoadPathFinder() == nullptr; ++i) Turn();

  std::unique_ptr<PreviewGatherers> gatherers;
  {
    logic::CurrentGameClientScope scope(m_host);
    gatherers = std::make_unique<PreviewGatherers>();
    gatherers->SetEnabled(true);
    m_sink.Tick();
  }
  ASSERT_NE(gatherers->GetLogicEntryId(), -1);
  for (int32_t i = 0; i < 5; ++i) Turn();  // the open points copied

  Drawing drawing;
  waypoints::UIReinforcementPath preview(nullptr, *gatherers, drawing);
  {
    logic::CurrentGameClientScope scope(m_host);
    preview.ShowPath(140.0f, 120.0f, 0);
  }
  ASSERT_TRUE(RunUntilRouteFrom(preview, 160.0f, 150.0f, 50));
  EXPECT_EQ(gatherers->highlighted, 6);
  preview.onDraw();
  ASSERT_NE(preview.GetRouteLine(), nullptr);
  const crv::crvWireframe* route = preview.GetRouteLine()->GetRoute();
  ASSERT_NE(route, nullptr);
  EXPECT_FLOAT_EQ(route->points.front().position.x, 160.0f);
  EXPECT_FLOAT_EQ(route->points.front().position.z, 150.0f);
  EXPECT_FLOAT_EQ(route->points.front().position.y, waypoints::PathLine::kLift) << "2.0 above the flat ground";
  const waypoints::MapPoint end = preview.GetPath()->displayPoints.back();
  EXPECT_LT(std::fabs(end.x - 139.5f) + std::fabs(end.y - 120.0f), 0.01f) << "0.5 short of the target";

  // The nearer point closes: asked again, from the other one.
  OnBothTrackers([](logic::ScenarioTracker& tracker) { tracker.EnableReinforcementPoint(0, 6, false); });
  ASSERT_TRUE(RunUntilRouteFrom(preview, 30.0f, 30.0f, 50));
  EXPECT_EQ(gatherers->highlighted, 5);

  // The last one closes: the route goes and the blink stops.
  OnBothTrackers([](logic::ScenarioTracker& tracker) { tracker.EnableReinforcementPoint(0, 5, false); });
  for (int32_t i = 0; i < 20 && preview.IsActive(); ++i) {
    Turn();
    preview.Run();
  }
  EXPECT_FALSE(preview.IsActive());
  EXPECT_EQ(preview.GetPath(), nullptr);
  EXPECT_EQ(gatherers->highlighted, -1);
  gatherers.reset();
}

}  // namespace
