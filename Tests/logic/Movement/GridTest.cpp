// The grid's cells: sizing, filing units by kind, the two stepping rules and segment crossings.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "logic/Movement/Grid.h"
#include "logic/Movement/GridStepping.h"
#include "tests/logic/Combat/CombatStateFixture.h"

namespace {

using Cells = std::vector<std::pair<int32_t, int32_t>>;

Cells Stepped(logic::GridStepRule rule, float x0, float y0, float x1, float y1) {
  Cells cells;
  logic::StepSegmentCells(x0, y0, x1, y1, 10, 4, 4, rule, [&](int32_t i, int32_t j, float, float, float, float) {
    cells.emplace_back(i, j);
    return false;
  });
  return cells;
}

TEST(GridSize, CellsCoverTheMapWithIntegerDivision) {
  const std::pair<std::pair<int32_t, int32_t>, std::pair<int32_t, int32_t>> cases[] = {
      {{1000, 800}, {200, 160}}, {{1001, 801}, {201, 161}}};
  for (const auto& [map, cells] : cases) {
    logic::Grid grid(map.first, map.second, 5);
    EXPECT_EQ(grid.GetCellsX(), cells.first);
    EXPECT_EQ(grid.GetCellsY(), cells.second);
    // The anonymous first entity, then the border's entity of properties 7.
    ASSERT_FALSE(grid.GetMapEntities().empty());
    EXPECT_EQ(grid.GetMapEntities().front().ID, -1);
    EXPECT_EQ(grid.GetMapEntities().front().nArmorClass, 2);
    EXPECT_EQ(grid.GetObstacleSegmentCount(), 4u);
    EXPECT_FALSE(grid.GetCellSegments(0, 0)->empty());
    EXPECT_TRUE(grid.GetCellSegments(cells.first / 2, cells.second / 2)->empty());
  }
}

TEST(GridStepping, GoldenCellListsOfBothRules) {
  struct Case {
    float x0, y0, x1, y1;
    Cells query, filing;
  } cases[] = {
      {5, 5, 35, 35, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},  // diagonal
      {5, 15, 35, 15, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},  // along x
      {5, 10, 35, 10, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},  // on a border: above it
      {25, 15, 25, 15, {{2, 1}}, {{2, 1}}},                                                 // zero length
      {-5, 15, 15, 15, {{0, 1}, {0, 1}, {1, 1}}, {{0, 1}, {1, 1}}},  // truncation keeps (-1, 0) in cell 0
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Stepped(logic::kQueryStepRule, c.x0, c.y0, c.x1, c.y1), c.query) << c.x0 << "," << c.y0;
    EXPECT_EQ(Stepped(logic::kFilingStepRule, c.x0, c.y0, c.x1, c.y1), c.filing) << c.x0 << "," << c.y0;
  }
}

TEST(GridStepping, HugeAndNotANumberSegmentsEnd) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const logic::GridStepRule rule : {logic::kQueryStepRule, logic::kFilingStepRule}) {
    EXPECT_TRUE(Stepped(rule, nan, 5, 5, 5).empty());
    EXPECT_TRUE(Stepped(rule, 5, 5, std::numeric_limits<float>::infinity(), 5).empty());
    EXPECT_EQ(Stepped(rule, 5, 5, 1e30f, 5).size(), 4u);
    EXPECT_TRUE(Stepped(rule, 3e38f, 3e38f, -3e38f, -3e38f).empty());
    EXPECT_TRUE(Stepped(rule, 1e9f, 5, 1e9f + 64.0f, 5).empty());  // the nudge vanishes in float
  }
  logic::Grid grid(40, 40, 10);
  std::vector<common::PointT<float>> out{{1, 1}};
  grid.intersectSegment(nan, nan, 5, 5, 0, 0, out);
  EXPECT_TRUE(out.empty());
  out.push_back({1, 1});
  grid.intersectSegment(-1e30f, 5, 1e30f, 5, 0, 0, out);  // no step advances from so far out
  EXPECT_TRUE(out.empty());
}

// A house of properties 1 standing from (47, 47) to (57, 57) and a small fence at x = 62.
class GridSegments : public testing::Test {
 protected:
  GridSegments() {
    logic::Grid::MapEntityData house(0x1, 1);
    house.position = {52, 52, 0};
    grid.addMapEntity(house, {{{-5, -5}, {5, -5}}, {{5, -5}, {5, 5}}, {{5, 5}, {-5, 5}}, {{-5, 5}, {-5, -5}}});
    logic::Grid::MapEntityData fence(0x1 | logic::Grid::kSmallObstacle, 2);
    fence.position = {62, 40, 0};
    grid.addMapEntity(fence, {{{0, 0}, {0, 20}}});
  }
  std::vector<common::PointT<float>> Crossings(uint32_t required, uint32_t excluded) {
    std::vector<common::PointT<float>> out;
    grid.intersectSegment(40, 52, 70, 52, required, excluded, out);
    return out;
  }
  static std::vector<float> Xs(const std::vector<common::PointT<float>>& points) {
    std::vector<float> xs;
    for (const auto& p : points) xs.push_back(p.x);
    return xs;
  }
  logic::Grid grid{100, 100, 5};
};

TEST_F(GridSegments, CrossingsComeInSteppingOrderAndObeyTheMasks) {
  const auto all = Crossings(0x1, 0);
  EXPECT_EQ(Xs(all), (std::vector<float>{47, 57, 62}));
  for (const auto& p : all) EXPECT_FLOAT_EQ(p.y, 52.0f);
  EXPECT_EQ(Xs(Crossings(0x1, logic::Grid::kSmallObstacle)), (std::vector<float>{47, 57}));
  EXPECT_EQ(Xs(Crossings(0, 0)), (std::vector<float>{47, 57, 62}));
  EXPECT_TRUE(Crossings(0x2, 0).empty());
}

// The placement search's question, whether a crossing lies away from the start, answered as the
// full list of crossings answers it: from on, just off and beside a piece (a crossing within
// 0.025 of the start does not count, a later one does), along edges, through corners, with every
// mask, leaving the grid, with ends that are not finite, and on a grid without cells.
TEST_F(GridSegments, ACrossingAwayIsOneOfTheListedCrossingsFartherThanTheSamePoint) {
  const auto listedAway = [](const logic::Grid& g, common::PointT<float> p, common::PointT<float> q, uint32_t required,
                             uint32_t excluded) {
    std::vector<common::PointT<float>> out;
    g.intersectSegment(p.x, p.y, q.x, q.y, required, excluded, out);
    for (const auto& c : out)
      if (std::abs(c.x - p.x) + std::abs(c.y - p.y) > 0.025f) return true;
    return false;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const common::PointT<float> segments[][2] = {
      {{47, 52}, {30, 52}},    {{47, 52}, {70, 52}},      {{47.02f, 52}, {30, 52}}, {{46.97f, 52}, {30, 52}},
      {{40, 52}, {70, 52}},    {{52, 47}, {52, 20}},      {{57, 57}, {80, 80}},     {{47, 47}, {57, 57}},
      {{30, 47}, {70, 47}},    {{62, 45}, {80, 45}},      {{61.99f, 45}, {40, 45}}, {{50, 50}, {54, 54}},
      {{-20, 52}, {120, 52}},  {{nan, 52}, {70, 52}},     {{40, 52}, {1e30f, 52}},  {{10, 10}, {20, 20}}};
  const uint32_t masks[][2] = {{0x1, 0}, {0x1, logic::Grid::kSmallObstacle}, {0, 0}, {0x2, 0}};
  int away = 0, near = 0;
  for (const auto& s : segments) {
    for (const auto& m : masks) {
      const bool expected = listedAway(grid, s[0], s[1], m[0], m[1]);
      EXPECT_EQ(grid.hasCrossingBeyond(s[0].x, s[0].y, s[1].x, s[1].y, m[0], m[1], 0.025f), expected)
          << s[0].x << "," << s[0].y << " - " << s[1].x << "," << s[1].y << " mask " << m[0] << "/" << m[1];
      (expected ? away : near)++;
    }
  }
  EXPECT_GT(away, 10);
  EXPECT_GT(near, 10);
  const logic::Grid bare;
  EXPECT_FALSE(bare.hasCrossingBeyond(0, 0, 0.5f, 0.5f, 0, 0, 0.025f));
}

// The same question over many random segments, short ones that start on, beside and inside the
// house and long ones whose cell box is too large to read first: the answer agrees with the full
// list of crossings for every mask.
TEST_F(GridSegments, ACrossingAwayFromRandomStartsAgreesWithTheListedCrossings) {
  std::vector<common::PointT<float>> out;
  const auto listedAway = [&](float x0, float y0, float x1, float y1, uint32_t required, uint32_t excluded) {
    grid.intersectSegment(x0, y0, x1, y1, required, excluded, out);
    for (const auto& c : out)
      if (std::abs(c.x - x0) + std::abs(c.y - y0) > 0.025f) return true;
    return false;
  };
  uint32_t seed = 2024;
  const auto next = [&seed](float low, float high) {
    seed = seed * 1664525u + 1013904223u;
    return low + (high - low) * static_cast<float>(seed >> 8) / 16777216.0f;
  };
  const uint32_t masks[][2] = {{0x1, 0}, {0x1, logic::Grid::kSmallObstacle}, {0, 0}, {0x2, 0}};
  const float corners[] = {47, 57, 62};
  int32_t away = 0;
  int32_t near = 0;
  for (int32_t n = 0; n < 3000; ++n) {
    // Every third start lies on a house wall or the fence, where a crossing at the start does not count.
    float x0 = next(35, 70);
    float y0 = next(35, 65);
    if (n % 3 == 0) x0 = corners[n % 9 / 3];
    const float reach = n % 4 == 0 ? 120.0f : 12.0f;
    const float x1 = x0 + next(-reach, reach);
    const float y1 = y0 + next(-reach, reach);
    for (const auto& m : masks) {
      const bool expected = listedAway(x0, y0, x1, y1, m[0], m[1]);
      ASSERT_EQ(grid.hasCrossingBeyond(x0, y0, x1, y1, m[0], m[1], 0.025f), expected)
          << x0 << "," << y0 << " - " << x1 << "," << y1 << " mask " << m[0] << "/" << m[1];
      (expected ? away : near)++;
    }
  }
  EXPECT_GT(away, 1000);
  EXPECT_GT(near, 1000);
}

// A soldier and a vehicle of one company, placed by each test.
class GridUnits : public combat_test::CombatStateTest {
 protected:
  void AddSoldierAndVehicle(float soldierX, float soldierY, float vehicleX, float vehicleY) {
    infantry.unit_class = 0x21;
    tank.unit_class = 2;
    const int32_t company = AddCompany(AddCombatant());
    soldier = AddUnit(company, soldierX, soldierY);
    vehicle = AddUnit(company, vehicleX, vehicleY);
    cs.GetUnit(soldier)->m_pPrototype = &infantry;
    cs.GetUnit(vehicle)->m_pPrototype = &tank;
  }
  logic::UnitPrototype infantry;
  logic::UnitPrototype tank;
  int32_t soldier = -1;
  int32_t vehicle = -1;
};

TEST_F(GridUnits, UnitsAreFiledByKindAndPosition) {
  AddSoldierAndVehicle(-2, 3, 12, 3);
  logic::Grid grid(20, 20, 5);

  grid.refreshUnit(soldier);
  grid.refreshUnit(vehicle);
  EXPECT_EQ(grid.GetCell(0, 0)->m_units_infantry.size(), 1u);  // x = -2 lies in column 0
  EXPECT_TRUE(grid.GetCell(0, 0)->m_units_vehicle.empty());
  EXPECT_EQ(grid.GetCell(2, 0)->m_units_vehicle.size(), 1u);
  for (const float x : {-5.0f, 20.0f, std::numeric_limits<float>::quiet_NaN(), 1e30f}) {
    grid.fileUnit(vehicle, x, 3);  // outside: not filed
  }
  size_t entries = 0;
  grid.forEachInRect(-100, -100, 100, 100, [&](const logic::Grid::UnitDescription&) { ++entries; }, 3);
  EXPECT_EQ(entries, 2u);

  grid.moveUnit(vehicle, 13, 4);  // same cell: unchanged
  EXPECT_EQ(grid.GetCell(2, 0)->m_units_vehicle.size(), 1u);
  grid.moveUnit(vehicle, 13, 9);
  EXPECT_TRUE(grid.GetCell(2, 0)->m_units_vehicle.empty());
  EXPECT_EQ(grid.GetCell(2, 1)->m_units_vehicle.size(), 1u);

  grid.refreshUnit(soldier);  // twice filed: one unfile removes one entry
  grid.unfileUnit(soldier);
  EXPECT_EQ(grid.GetCell(0, 0)->m_units_infantry.size(), 1u);

  std::vector<int32_t> seen;
  auto collect = [&](const logic::Grid::UnitDescription& unit) { seen.push_back(unit.m_unitID); };
  grid.forEachInRect(-50, -50, -30, -30, collect, 3);  // both corners beyond one side
  EXPECT_TRUE(seen.empty());
  grid.GetCell(0, 0)->m_units.push_back({99});
  grid.forEachInRect(4, 4, 0, 0, collect, 1);
  EXPECT_EQ(seen, (std::vector<int32_t>{99}));
  grid.forEachInRect(0, 0, 4, 4, collect, 2);
  EXPECT_EQ(seen, (std::vector<int32_t>{99, 99, soldier}));
}

TEST_F(GridUnits, TheRectangleQueryFollowsEveryFilingMoveAndRemoval) {
  AddSoldierAndVehicle(12, 3, 13, 4);
  logic::Grid grid(40, 40, 5);
  // Only the query itself looks at the cells: a cell handed out for writing would be marked.
  const auto units = [&](float ax, float ay, float bx, float by, uint32_t flags) {
    logic::GridCollector collector;
    std::as_const(grid).collectInRect(ax, ay, bx, by, collector, flags);
    return collector.units;
  };
  using Ids = std::vector<int32_t>;
  EXPECT_TRUE(units(0, 0, 39, 39, 3).empty());

  grid.refreshUnit(soldier);
  grid.refreshUnit(vehicle);
  EXPECT_EQ(units(0, 0, 39, 39, 1), Ids{vehicle});
  EXPECT_EQ(units(0, 0, 39, 39, 2), Ids{soldier});
  EXPECT_EQ(units(10, 0, 14, 4, 3), (Ids{vehicle, soldier}));  // one cell: vehicles first

  grid.moveUnit(vehicle, 33, 24);  // to cell (6, 4)
  cs.GetUnit(vehicle)->m_position = {33, 24, 0};
  EXPECT_TRUE(units(10, 0, 14, 4, 1).empty());
  EXPECT_EQ(units(30, 20, 34, 24, 1), Ids{vehicle});
  EXPECT_EQ(units(10, 0, 14, 4, 2), Ids{soldier}) << "the other list of the cell left is kept";

  grid.refreshUnit(vehicle);  // filed twice: one removal leaves one entry
  grid.unfileUnit(vehicle);
  EXPECT_EQ(units(0, 0, 39, 39, 1), Ids{vehicle});
  grid.unfileUnit(vehicle);
  grid.unfileUnit(soldier);
  EXPECT_TRUE(units(0, 0, 39, 39, 3).empty());

  grid.GetCell(7, 7)->m_units.push_back({77});  // written through the cell: seen by both kinds
  EXPECT_EQ(units(35, 35, 39, 39, 1), Ids{77});
  EXPECT_EQ(units(35, 35, 39, 39, 2), Ids{77});
}

}  // namespace
