// Final destinations around obstacles: free spots kept, houses left toward the company, units of
// one destination apart, the map's margin, an empty forced pass, a pass leaving no trace, and
// earlier spots searched again only where a pass's new footprints reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "logic/Movement/Grid.h"
#include "logic/Movement/TrafficController.h"
#include "tests/logic/Movement/MovementFixture.h"

namespace {

using logic::Grid;
using logic::Position;
using logic::TrafficController;

class FinalDestTest : public movement_test::MovementTest {
 protected:
  FinalDestTest() { cs.m_grid->init(200, 200, 5); }
  TrafficController& tc() { return *cs.m_trafficCtrlr; }
  // Queues the unit with its ideal destination p and its company's centre.
  void Queue(int32_t unit, Position p, common::PointT<float> centre) {
    tc().resetUnitDestination(unit, p, TrafficController::kRecomputeFinalDest);
    tc().m_PFData.at(unit).companyCenter = centre;
  }
  const Position& Final(int32_t unit) { return tc().m_PFData.at(unit).finalDest; }
  // A house of side 10 centred on (x, y) that blocks every movement class.
  void AddHouse(int32_t id, float x, float y) {
    Grid::MapEntityData house(0x7, id);
    house.position = {x, y, 0.0f};
    house.HP = 10;
    ASSERT_TRUE(cs.m_grid->addMapEntity(
        house, {{{-5, -5}, {5, -5}}, {{5, -5}, {5, 5}}, {{5, 5}, {-5, 5}}, {{-5, 5}, {-5, -5}}}));
  }
};

TEST_F(FinalDestTest, AFreeReachableDestinationIsKeptExactly) {
  const int32_t tank = AddUnit(Prototype(2, u"Tracks"), 60.0f, 60.0f, 0.0f);
  Queue(tank, {100.25f, 99.5f, 1.0f}, {90.0f, 100.0f});
  tc().updateFinalDestinations(false);
  EXPECT_EQ(Final(tank), (Position{100.25f, 99.5f, 1.0f}));
  EXPECT_TRUE(tc().m_UnitsToUpdateFinalDest.empty());
}

TEST_F(FinalDestTest, ADestinationInsideAHouseMovesOntoItsInflatedOutlineFacingTheCompany) {
  AddHouse(5, 100.0f, 100.0f);
  const auto& tank = Prototype(2, u"Tracks");  // clearance: height 4 + 9 = 13
  const int32_t unit = AddUnit(tank, 60.0f, 100.0f, 0.0f);
  Queue(unit, {100.0f, 100.0f, 0.5f}, {70.0f, 100.0f});
  tc().updateFinalDestinations(false);
  EXPECT_NEAR(Final(unit).x, 100.0f - 5.0f - 13.0f, 0.05f);
  EXPECT_NEAR(Final(unit).y, 100.0f, 0.05f);
  EXPECT_EQ(Final(unit).heading, 0.5f);
}

TEST_F(FinalDestTest, TwoUnitsWithOneDestinationEndApart) {
  const auto& tank = Prototype(2, u"Tracks");
  const int32_t first = AddUnit(tank, 60.0f, 100.0f, 0.0f);
  const int32_t second = AddUnit(tank, 62.0f, 100.0f, 0.0f);
  for (int32_t unit : {first, second}) Queue(unit, {100.0f, 100.0f, 0.0f}, {80.0f, 100.0f});
  tc().updateFinalDestinations(false);
  EXPECT_EQ(Final(second).x, 100.0f);  // the nearer one is placed first, at its ideal spot
  const float apart = std::hypot(Final(first).x - Final(second).x, Final(first).y - Final(second).y);
  // Outside the first footprint grown by the clearance: the polygon's edges move out by 13, its
  // corners are cut, not rounded.
  EXPECT_GT(apart, 11.0f);
}

TEST_F(FinalDestTest, DestinationsStay14FromTheMapEdge) {
  const auto& soldier = Prototype(1, u"Feet");
  const int32_t a = AddUnit(soldier, 30.0f, 100.0f, 0.0f);
  const int32_t b = AddUnit(soldier, 170.0f, 30.0f, 0.0f);
  Queue(a, {3.0f, 100.0f, 0.0f}, {3.0f, 100.0f});
  Queue(b, {190.0f, 195.0f, 0.0f}, {190.0f, 195.0f});
  tc().updateFinalDestinations(false);
  EXPECT_GE(Final(a).x, 14.0f);
  EXPECT_LE(Final(b).x, 186.0f);
  EXPECT_LE(Final(b).y, 186.0f);
}

TEST_F(FinalDestTest, ForceWithAnEmptyQueueChangesNothing) {
  AddHouse(5, 100.0f, 100.0f);
  const int32_t tank = AddUnit(Prototype(2, u"Tracks"), 60.0f, 100.0f, 0.0f);
  tc().resetUnitDestination(tank, {100.0f, 100.0f, 0.0f}, TrafficController::kRecomputeFinalDest);
  tc().m_UnitsToUpdateFinalDest.clear();
  tc().updateFinalDestinations(true);
  EXPECT_EQ(Final(tank), (Position{100.0f, 100.0f, 0.0f}));
}

TEST_F(FinalDestTest, APassLeavesNoTraceInTheGrid) {
  AddHouse(5, 100.0f, 100.0f);
  const auto& tank = Prototype(2, u"Tracks");
  const auto& soldier = Prototype(1, u"Feet");
  const int32_t vehicle = AddUnit(tank, 60.0f, 100.0f, 0.0f);
  const int32_t infantry = AddUnit(soldier, 62.0f, 104.0f, 0.0f);
  Queue(vehicle, {100.0f, 100.0f, 0.0f}, {70.0f, 100.0f});
  Queue(infantry, {99.0f, 101.0f, 0.0f}, {70.0f, 100.0f});
  const size_t removedBefore = cs.m_grid->GetRemovedEntities().size();
  tc().updateFinalDestinations(false);
  EXPECT_FALSE(cs.m_grid->hasMapEntity(TrafficController::kFootprintEntityID));
  EXPECT_EQ(cs.m_grid->GetFigures().count(TrafficController::kFootprintEntityID), 0u);
  for (const auto& [id, figure] : cs.m_grid->GetFigures()) {
    auto* circle = dynamic_cast<logic::Circle*>(figure.get());
    EXPECT_EQ(circle != nullptr ? circle->radius - circle->baseradius : figure->radius, 0.0f) << id;
  }
  EXPECT_EQ(cs.m_grid->GetRemovedEntities().size(), removedBefore);
  // Both were moved out of the house, the infantry clear of the tank.
  EXPECT_LT(Final(vehicle).x, 90.0f);
  EXPECT_LT(Final(infantry).x, 95.0f);
}

TEST_F(FinalDestTest, AVehiclePassMovesTheInfantryItsNewFootprintReachesAndKeepsTheRest) {
  const auto& soldier = Prototype(1, u"Feet");
  const int32_t near = AddUnit(soldier, 60.0f, 100.0f, 0.0f);
  const int32_t far = AddUnit(soldier, 60.0f, 150.0f, 0.0f);
  Queue(near, {100.0f, 100.0f, 0.0f}, {80.0f, 100.0f});
  Queue(far, {150.25f, 150.5f, 0.0f}, {140.0f, 150.0f});
  tc().updateFinalDestinations(false);
  ASSERT_EQ(Final(near), (Position{100.0f, 100.0f, 0.0f}));
  ASSERT_EQ(Final(far), (Position{150.25f, 150.5f, 0.0f}));
  // A tank sent onto the first soldier's spot: vehicles are placed first, so the tank takes it and
  // the soldier, not queued, is searched again and steps out of the tank's grown footprint; the
  // other soldier, out of reach of anything that changed, keeps its spot.
  const int32_t tank = AddUnit(Prototype(2, u"Tracks"), 60.0f, 120.0f, 0.0f);
  Queue(tank, {100.0f, 100.0f, 0.0f}, {80.0f, 100.0f});
  tc().updateFinalDestinations(false);
  EXPECT_EQ(Final(tank), (Position{100.0f, 100.0f, 0.0f}));
  EXPECT_GT(std::hypot(Final(near).x - 100.0f, Final(near).y - 100.0f), 3.0f);
  EXPECT_EQ(Final(far), (Position{150.25f, 150.5f, 0.0f}));
}

TEST_F(FinalDestTest, ThePlacementOrderTakesVehiclesUnqueuedLargerNearerThenSmallerCompanyAndUnitIds) {
  const auto& tracks = [&](float radius) -> const logic::UnitPrototype& {
    return Prototype(2, u"Tracks", 8.0f, 1.0f, 4.0f, radius);
  };
  const auto& feet = Prototype(1, u"Feet", 3.0f);
  const int32_t queuedLarge = AddUnit(tracks(5.0f), 10, 10, 0);
  const int32_t large = AddUnit(tracks(3.0f), 20, 10, 0);
  const int32_t farSmall = AddUnit(tracks(1.0f), 30, 10, 0);
  const int32_t nearSmall = AddUnit(tracks(1.0f), 40, 10, 0);
  const int32_t nearSmallLowCompany = AddUnit(tracks(1.0f), 50, 10, 0);
  const int32_t soldier = AddUnit(feet, 60, 10, 0);
  const int32_t twin = AddUnit(feet, 70, 10, 0);
  const int32_t queuedSoldier = AddUnit(feet, 80, 10, 0);
  U(nearSmall).m_companyID = 5;  // the table's companies are not registered with the battle
  U(nearSmallLowCompany).m_companyID = 3;
  const std::set<int32_t> queued{queuedLarge, queuedSoldier};
  std::vector<TrafficController::PlacementEntry> entries{
      {queuedSoldier, 1.0f}, {twin, 2.0f}, {soldier, 2.0f}, {queuedLarge, 1.0f},
      {farSmall, 10.0f},     {nearSmall, 4.0f}, {nearSmallLowCompany, 4.0f}, {large, 20.0f}};
  std::sort(entries.begin(), entries.end(), [&](const auto& a, const auto& b) { return tc().placementBefore(a, b, queued); });
  std::vector<int32_t> order;
  for (const auto& entry : entries) order.push_back(entry.unitID);
  EXPECT_EQ(order, (std::vector<int32_t>{large, nearSmallLowCompany, nearSmall, farSmall, queuedLarge,
                                         std::min(soldier, twin), std::max(soldier, twin), queuedSoldier}));
}

TEST(MapEntityIds, TheCounterSkipsThePlacementPassId) {
  logic::CombatState cs;
  cs.m_nextMapEntityID = TrafficController::kFootprintEntityID - 1;
  EXPECT_EQ(cs.NextMapEntityId(), TrafficController::kFootprintEntityID - 1);
  EXPECT_EQ(cs.NextMapEntityId(), TrafficController::kFootprintEntityID + 1);
}

}  // namespace
