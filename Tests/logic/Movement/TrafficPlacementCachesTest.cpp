// What the placement passes keep from pass to pass (footprints with their grid cells, pair
// crossings by shape) never changes a placement: two battles alike, one keeping them and one
// forgetting them before every pass, place every unit on the same bits and draw the same random
// numbers, while units move and turn between passes and infantry and vehicle passes alternate.
// A kept footprint goes back into the grid in the cells a fresh one is filed in.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Core/CombatStateAccessor.h"
#include "logic/Movement/Grid.h"
#include "logic/Movement/PlacementFootprints.h"
#include "logic/Movement/TrafficController.h"
#include "tests/logic/Movement/MovementFixture.h"

namespace {

using logic::Grid;
using logic::Position;
using logic::TrafficController;

// One battle of the comparison: houses, two infantry companies and a vehicle company.
struct PlacementBattle {
  std::unique_ptr<logic::CombatState> state = std::make_unique<logic::CombatState>();
  std::vector<int32_t> first, second, vehicles;  // the companies' units

  PlacementBattle(const logic::UnitPrototype& soldier, const logic::UnitPrototype& tank) {
    logic::SetCurrentCombatState(state.get());
    state->m_grid->init(300, 300, 5);
    int32_t id = 5;
    for (const float x : {120.0f, 150.0f})
      for (const float y : {120.0f, 150.0f}) {
        Grid::MapEntityData house(0x7, id++);
        house.position = {x, y, 0.0f};
        house.HP = 10;
        state->m_grid->addMapEntity(
            house, {{{-5, -5}, {5, -5}}, {{5, -5}, {5, 5}}, {{5, 5}, {-5, 5}}, {{-5, 5}, {-5, -5}}});
      }
    for (int32_t k = 0; k < 8; ++k) {
      first.push_back(movement_test::AddMovingUnit(*state, soldier, {60.0f + 2.0f * float(k), 60.0f, 0.0f}));
      second.push_back(movement_test::AddMovingUnit(*state, soldier, {60.0f, 80.0f + 2.0f * float(k), 1.0f}));
    }
    for (int32_t k = 0; k < 3; ++k)
      vehicles.push_back(movement_test::AddMovingUnit(*state, tank, {200.0f, 60.0f + 8.0f * float(k), 0.5f}));
  }
  TrafficController& tc() { return *state->m_trafficCtrlr; }
  // Queues the units for spots around (x, y) between the houses, the company gathered at centre.
  void Queue(const std::vector<int32_t>& units, float x, float y, common::PointT<float> centre) {
    for (size_t k = 0; k < units.size(); ++k) {
      tc().resetUnitDestination(units[k], {x + float(k % 3), y + float(k / 3), 0.25f},
                                TrafficController::kRecomputeFinalDest);
      tc().m_PFData.at(units[k]).companyCenter = centre;
    }
  }
  // Every unit's final destination, as bits, in unit id order.
  std::vector<uint32_t> Finals() {
    std::vector<uint32_t> bits;
    for (const auto& [id, data] : tc().m_PFData)
      for (const float v : {data.finalDest.x, data.finalDest.y, data.finalDest.heading})
        bits.push_back(std::bit_cast<uint32_t>(v));
    return bits;
  }
};

class PlacementCachesTest : public movement_test::MovementTest {
 protected:
  PlacementCachesTest()
      : soldier(Prototype(1, u"Feet", 3.0f, 1.0f, 4.0f, 0.3f, 0.6f, 0.6f)),
        tank(Prototype(2, u"Tracks", 8.0f, 1.0f, 4.0f, 1.5f, 3.0f, 6.0f)),
        kept(soldier, tank),
        fresh(soldier, tank) {}
  ~PlacementCachesTest() override { logic::SetCurrentCombatState(&cs); }

  // Runs the same step in both battles (the fresh one forgetting the caches first) and expects the
  // same final destinations and random draws.
  template <class Step>
  void ExpectAlike(const char* what, Step step) {
    logic::SetCurrentCombatState(kept.state.get());
    step(kept);
    kept.tc().updateFinalDestinations(false);
    logic::SetCurrentCombatState(fresh.state.get());
    step(fresh);
    fresh.tc().forgetPlacementCaches();
    fresh.tc().updateFinalDestinations(false);
    EXPECT_EQ(kept.Finals(), fresh.Finals()) << what;
    logic::SetCurrentCombatState(kept.state.get());
    const int32_t keptDraw = kept.state->RandomInt();
    logic::SetCurrentCombatState(fresh.state.get());
    EXPECT_EQ(keptDraw, fresh.state->RandomInt()) << what;
  }

  const logic::UnitPrototype& soldier;
  const logic::UnitPrototype& tank;
  PlacementBattle kept;
  PlacementBattle fresh;
};

TEST_F(PlacementCachesTest, KeptFootprintsAndCrossingsPlaceAsEverythingBuiltAfresh) {
  ExpectAlike("the first company", [](PlacementBattle& b) { b.Queue(b.first, 135.0f, 135.0f, {100.0f, 135.0f}); });
  ExpectAlike("the second company", [](PlacementBattle& b) { b.Queue(b.second, 136.0f, 134.0f, {135.0f, 100.0f}); });
  ExpectAlike("the first again", [](PlacementBattle& b) { b.Queue(b.first, 134.0f, 136.0f, {100.0f, 135.0f}); });
  // Between passes a unit of the second company walks onto the first company's next spots and
  // another turns: footprints kept at their old poses would leave those spots free.
  ExpectAlike("one moved, one turned, the first queued where it went", [](PlacementBattle& b) {
    b.tc().m_PFData.at(b.second[0]).finalDest = {134.0f, 136.0f, 0.0f};
    b.tc().m_PFData.at(b.second[1]).finalDest.heading += 1.0f;
    b.Queue(b.first, 134.0f, 136.0f, {100.0f, 135.0f});
  });
  // A vehicle company: every flagged unit is placed again, infantry and vehicle clearances in turn.
  ExpectAlike("the vehicles", [](PlacementBattle& b) { b.Queue(b.vehicles, 135.0f, 130.0f, {200.0f, 130.0f}); });
  ExpectAlike("the vehicles again", [](PlacementBattle& b) { b.Queue(b.vehicles, 133.0f, 131.0f, {200.0f, 130.0f}); });
  ExpectAlike("the second after the vehicles", [](PlacementBattle& b) { b.Queue(b.second, 136.0f, 134.0f, {135.0f, 100.0f}); });
  // A vehicle turned across its old outline, the second company queued beside it.
  ExpectAlike("a vehicle turned, the second queued at its side", [](PlacementBattle& b) {
    Position& dest = b.tc().m_PFData.at(b.vehicles[0]).finalDest;
    dest.heading += 1.5707964f;
    b.Queue(b.second, dest.x - 2.5f * std::sin(dest.heading), dest.y + 2.5f * std::cos(dest.heading), {dest.x, 100.0f});
  });
}

// A footprint outline as the traffic controller builds one.
std::unique_ptr<logic::Polygon> Footprint(float x, float y, float radius) {
  std::vector<logic::FigureSegment> edges{{x, y, x + 3, y}, {x + 3, y, x + 3, y + 6}, {x + 3, y + 6, x, y + 6}, {x, y + 6, x, y}};
  return std::make_unique<logic::Polygon>(edges, radius);
}

logic::FootprintKey KeyOf(float x, float y, float radius, const Grid& grid) {
  return {0, 0, std::bit_cast<uint32_t>(x), std::bit_cast<uint32_t>(y), 0, std::bit_cast<uint32_t>(radius),
          grid.filingLayout()};
}

// The figures of the entity's cells, cell by cell, in filing order.
std::vector<const logic::Figure*> CellFigures(const Grid& grid, int32_t entityID) {
  std::vector<const logic::Figure*> figures;
  for (int32_t i = 0; i < grid.GetCellsX(); ++i)
    for (int32_t j = 0; j < grid.GetCellsY(); ++j)
      for (const Grid::GeomEntry& geom : grid.GetCell(i, j)->m_geoms)
        if (geom.entity != nullptr && geom.entity->ID == entityID) figures.push_back(geom.figure);
  return figures;
}

TEST(PlacementFootprints, AKeptFootprintGoesBackInItsCellsOnlyUnderItsOwnKey) {
  constexpr int32_t kEntity = 900;
  Grid grid(100, 100, 5);
  logic::PlacementFootprints footprints;
  EXPECT_FALSE(footprints.refile(grid, kEntity, 1, KeyOf(20, 20, 2, grid), false));
  footprints.file(grid, kEntity, 1, KeyOf(20, 20, 2, grid), Footprint(20, 20, 2));
  footprints.file(grid, kEntity, 2, KeyOf(23, 21, 2, grid), Footprint(23, 21, 2));
  const std::vector<const logic::Figure*> firstPass = CellFigures(grid, kEntity);
  const std::vector<logic::GridCellIndex> firstCells = grid.findMapEntity(kEntity)->occupiedItems;
  footprints.takeBack(grid, kEntity);
  EXPECT_FALSE(grid.hasMapEntity(kEntity));

  // The same keys: the same polygons in the same cells, in the same order.
  ASSERT_TRUE(footprints.refile(grid, kEntity, 1, KeyOf(20, 20, 2, grid), true));
  ASSERT_TRUE(footprints.refile(grid, kEntity, 2, KeyOf(23, 21, 2, grid), false));
  EXPECT_EQ(CellFigures(grid, kEntity), firstPass);
  EXPECT_EQ(grid.findMapEntity(kEntity)->occupiedItems, firstCells);
  EXPECT_TRUE(grid.GetFigures().find(kEntity)->second->small_obstacle);
  // Refiled once per pass: the record's polygon is in the grid now.
  EXPECT_FALSE(footprints.refile(grid, kEntity, 1, KeyOf(20, 20, 2, grid), false));
  footprints.takeBack(grid, kEntity);

  // Another radius, a moved unit, another grid: built afresh.
  EXPECT_FALSE(footprints.refile(grid, kEntity, 1, KeyOf(20, 20, 3, grid), false));
  EXPECT_FALSE(footprints.refile(grid, kEntity, 2, KeyOf(24, 21, 2, grid), false));
  Grid other(100, 100, 4);
  EXPECT_FALSE(footprints.refile(other, kEntity, 1, KeyOf(20, 20, 2, other), false));
  EXPECT_FALSE(footprints.refile(other, kEntity, 1, KeyOf(20, 20, 2, grid), false));
  // A kept polygon grown to another radius since comes back at its key's radius.
  const std::unique_ptr<logic::Polygon> want = Footprint(20, 20, 2);
  EXPECT_NE(footprints.takeStorage(1), nullptr);  // the unit's own polygon, for a new outline
  footprints.file(grid, kEntity, 1, KeyOf(20, 20, 2, grid), Footprint(20, 20, 2));
  logic::Figure& filed = *grid.GetFigures().find(kEntity)->second;
  filed.setRadius(5.0f);  // as a search's clearance would
  filed.tempflag = 77;    // and its stamps
  footprints.takeBack(grid, kEntity);
  ASSERT_TRUE(footprints.refile(grid, kEntity, 1, KeyOf(20, 20, 2, grid), false));
  const auto* back = static_cast<const logic::Polygon*>(grid.GetFigures().find(kEntity)->second.get());
  EXPECT_EQ(back->radius, want->radius);
  EXPECT_EQ(back->points, want->points);
  EXPECT_EQ(back->tempflag, 0);
  footprints.takeBack(grid, kEntity);
  footprints.forget();
  EXPECT_FALSE(footprints.refile(grid, kEntity, 1, KeyOf(20, 20, 2, grid), false));
}

TEST(PlacementFootprints, AnOutlineFiledUnderTwoRadiiInTurnGoesBackUnderEitherAsFiledAfresh) {
  constexpr int32_t kEntity = 900;
  Grid grid(100, 100, 5);
  // What filing afresh gives under each radius: the cells and the grown outline.
  std::vector<logic::GridCellIndex> freshCells[2];
  std::vector<common::PointT<float>> freshPoints[2];
  const float radii[2] = {0.0f, 6.0f};  // wide enough to reach more cells
  for (int k = 0; k < 2; ++k) {
    logic::PlacementFootprints fresh;
    fresh.file(grid, kEntity, 1, KeyOf(20, 20, radii[k], grid), Footprint(20, 20, radii[k]));
    freshCells[k] = grid.findMapEntity(kEntity)->occupiedItems;
    freshPoints[k] = static_cast<const logic::Polygon*>(grid.GetFigures().find(kEntity)->second.get())->points;
    fresh.takeBack(grid, kEntity);
  }
  ASSERT_NE(freshCells[0], freshCells[1]);

  logic::PlacementFootprints footprints;
  const auto fileEither = [&](int k) {
    if (footprints.refile(grid, kEntity, 1, KeyOf(20, 20, radii[k], grid), false)) return true;
    std::unique_ptr<logic::Polygon> polygon = footprints.takeStorage(1);
    std::vector<logic::FigureSegment> edges{{20, 20, 23, 20}, {23, 20, 23, 26}, {23, 26, 20, 26}, {20, 26, 20, 20}};
    polygon->reshape(edges, radii[k]);
    footprints.file(grid, kEntity, 1, KeyOf(20, 20, radii[k], grid), std::move(polygon));
    return false;
  };
  footprints.file(grid, kEntity, 1, KeyOf(20, 20, radii[0], grid), Footprint(20, 20, radii[0]));
  footprints.takeBack(grid, kEntity);
  EXPECT_FALSE(fileEither(1)) << "no cells of the second radius yet";
  footprints.takeBack(grid, kEntity);
  for (int k : {0, 1, 1, 0, 1}) {
    EXPECT_TRUE(fileEither(k)) << k;
    EXPECT_EQ(grid.findMapEntity(kEntity)->occupiedItems, freshCells[k]) << k;
    const auto* back = static_cast<const logic::Polygon*>(grid.GetFigures().find(kEntity)->second.get());
    EXPECT_EQ(back->points, freshPoints[k]) << k;
    EXPECT_EQ(back->radius, radii[k]);
    footprints.takeBack(grid, kEntity);
  }
  // A moved outline forgets the other radius's cells.
  footprints.file(grid, kEntity, 1, KeyOf(30, 20, radii[0], grid), Footprint(30, 20, radii[0]));
  footprints.takeBack(grid, kEntity);
  EXPECT_FALSE(footprints.refile(grid, kEntity, 1, KeyOf(20, 20, radii[1], grid), false));
  EXPECT_FALSE(footprints.refile(grid, kEntity, 1, KeyOf(30, 20, radii[1], grid), false));
}

}  // namespace
