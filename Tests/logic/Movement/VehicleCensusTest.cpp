// The vehicle census against the grid's rectangle query it stands in for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "logic/Movement/Grid.h"
#include "logic/Movement/VehicleCensus.h"
#include "logic/Units/Unit.h"
#include "tests/logic/Combat/CombatStateFixture.h"

namespace {

// Units of every kind filed in a grid of 12 x 9 cells of 5, with the entries a live battle leaves:
// two entries of one unit, an entry whose unit is gone, entries written through a cell.
class VehicleCensusTest : public combat_test::CombatStateTest {
 protected:
  VehicleCensusTest() {
    kinds[0].unit_class = 0x21;  // infantry
    kinds[1].unit_class = 2;     // heavy vehicle
    kinds[2].unit_class = 3;     // light vehicle
    kinds[3].unit_class = 4;     // aircraft: filed with the vehicles, never a neighbour
    const int32_t company = AddCompany(AddCombatant());
    uint32_t seed = 7;
    for (int32_t k = 0; k < 160; ++k) {
      seed = seed * 1103515245u + 12345u;
      const float x = static_cast<float>((seed >> 8) % 620) / 10.0f - 1.0f;
      const float y = static_cast<float>((seed >> 18) % 470) / 10.0f - 1.0f;
      const int32_t id = AddUnit(company, x, y);
      logic::Unit& unit = *cs.GetUnit(id);
      unit.m_pPrototype = &kinds[k % 4];
      if (k % 7 == 3) unit.m_abilitiesMask |= logic::Unit::kNotANeighbour;
      grid.refreshUnit(id);
      ids.push_back(id);
    }
    grid.refreshUnit(ids[1]);  // filed twice
    const int32_t gone = ids[5];
    cs.RemoveUnit(gone);       // its entry stays
    grid.GetCell(3, 2)->m_units.push_back({ids[9]});
    grid.GetCell(3, 2)->m_units.push_back({12345});  // no such unit
    grid.GetCell(11, 8)->m_units_vehicle.push_back({ids[13]});
  }
  // The neighbour candidates as the rectangle query and the filter before the census gave them.
  std::vector<int32_t> Queried(float ax, float ay, float bx, float by) const {
    logic::GridCollector found;
    grid.collectInRect(ax, ay, bx, by, found, 1);
    std::vector<int32_t> kept;
    for (const int32_t id : found.units) {
      const logic::Unit* unit = cs.GetUnit(id);
      if (unit == nullptr || unit->hasFlags(logic::Unit::kNotANeighbour)) continue;
      const uint32_t kind = unit->getPassabilityClass();
      if (kind == logic::Unit::kHeavyVehicle || kind == logic::Unit::kLightVehicle) kept.push_back(id);
    }
    return kept;
  }
  std::vector<int32_t> Counted(const logic::VehicleCensus& census, float ax, float ay, float bx, float by) const {
    std::vector<int32_t> seen;
    census.forEachInRect(grid, ax, ay, bx, by, [&](int32_t id, const logic::Unit& unit) {
      EXPECT_EQ(&unit, cs.GetUnit(id));
      seen.push_back(id);
    });
    return seen;
  }

  logic::UnitPrototype kinds[4];
  logic::Grid grid{60, 45, 5};
  std::vector<int32_t> ids;
};

TEST_F(VehicleCensusTest, GivesTheRectangleQuerysVehiclesInItsOrder) {
  logic::VehicleCensus census;
  census.take(grid, cs);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float rectangles[][4] = {
      {0, 0, 59, 44},     {-100, -100, 100, 100}, {12, 7, 33, 21},  {33, 21, 12, 7},  {17, 12, 17, 12},
      {-9, -9, -1, -1},   {70, 50, 90, 60},       {15, 0, 15, 44},  {0, 10, 59, 10},  {54, 39, 80, 80},
      {nan, 3, 20, 30},   {4, nan, 30, nan},      {1e30f, 0, -1e30f, 44}, {24.99f, 24.99f, 25.0f, 25.0f}};
  for (const auto& r : rectangles) {
    EXPECT_EQ(Counted(census, r[0], r[1], r[2], r[3]), Queried(r[0], r[1], r[2], r[3]))
        << r[0] << ", " << r[1] << " - " << r[2] << ", " << r[3];
  }
  EXPECT_GT(Counted(census, 0, 0, 59, 44).size(), 50u);  // the fixture's vehicles are mostly in the grid
}

// The positions the neighbour lists read instead of the units': those of the vehicles counted when
// the census was taken, through the visit and by id, none for any other id.
TEST_F(VehicleCensusTest, KeepsTheCountedVehiclesPositionsAsTaken) {
  logic::VehicleCensus census;
  census.take(grid, cs);
  const std::vector<int32_t> counted = Counted(census, 0, 0, 59, 44);
  size_t visited = 0;
  census.forEachInRect(grid, 0, 0, 59, 44, [&](int32_t id, const logic::Unit& unit, const common::PointT<float>& at) {
    EXPECT_EQ(at.x, unit.m_position.x);
    EXPECT_EQ(at.y, unit.m_position.y);
    ASSERT_NE(census.positionOf(id), nullptr);
    EXPECT_EQ(census.positionOf(id)->x, at.x);
    EXPECT_EQ(census.positionOf(id)->y, at.y);
    ++visited;
  });
  EXPECT_EQ(visited, counted.size());
  for (const int32_t id : ids) {
    const bool isCounted = std::find(counted.begin(), counted.end(), id) != counted.end();
    EXPECT_EQ(census.positionOf(id) != nullptr, isCounted) << id;
  }
  for (const int32_t id : {-1, -12345, 12345, ids.back() + 1000}) EXPECT_EQ(census.positionOf(id), nullptr) << id;

  // A vehicle that moved keeps its taken position until the census is taken again; one no longer
  // filed is no longer counted.
  const int32_t moved = counted.front();
  const common::PointT<float> taken = *census.positionOf(moved);
  logic::Unit& unit = *cs.GetUnit(moved);
  unit.m_position.x += 0.5f;
  EXPECT_EQ(census.positionOf(moved)->x, taken.x);
  census.take(grid, cs);
  EXPECT_EQ(census.positionOf(moved)->x, taken.x + 0.5f);
  // Its one entry, in its own cell (not one of the fixture's written or repeated entries).
  const auto once = std::find_if(counted.begin(), counted.end(), [&](int32_t id) {
    const bool special = id == moved || id == ids[1] || id == ids[9] || id == ids[13];
    return !special && std::count(counted.begin(), counted.end(), id) == 1;
  });
  ASSERT_NE(once, counted.end());
  grid.unfileUnit(*once);
  census.take(grid, cs);
  EXPECT_EQ(census.positionOf(*once), nullptr);
  EXPECT_NE(census.positionOf(moved), nullptr);
}

TEST_F(VehicleCensusTest, ATakenCensusIsRetakenWholeAndAnotherGridsHoldsNothing) {
  logic::VehicleCensus census;
  census.take(grid, cs);
  grid.unfileUnit(ids[1]);
  grid.unfileUnit(ids[1]);
  grid.unfileUnit(ids[2]);
  census.take(grid, cs);
  EXPECT_EQ(Counted(census, 0, 0, 59, 44), Queried(0, 0, 59, 44));

  logic::Grid wider{200, 45, 5};  // more columns than the census was taken for
  std::vector<int32_t> seen;
  census.forEachInRect(wider, 0, 0, 199, 44, [&](int32_t id, const logic::Unit&) { seen.push_back(id); });
  EXPECT_TRUE(seen.empty());
  logic::VehicleCensus empty;
  empty.take(logic::Grid{}, cs);
  EXPECT_TRUE(Counted(empty, 0, 0, 59, 44).empty());
}

}  // namespace
