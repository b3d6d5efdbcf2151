// The placement search's marks kept apart give what marking the figures in place gives: the same
// figures found in the same order at every check, and the same tempflag on every figure after the
// search. Two grids alike, one marked in place by the walk the search did before, one through
// logic::PlacementMarks, go through searches of random checks with figures grown among those
// found (short searches that only walk, long ones that keep the marks apart after their first
// checks), while the stamps are drawn so that they meet the figures' earlier marks, repeat within
// a search and equal the search's first stamp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <vector>

#include "logic/Movement/Grid.h"
#include "logic/Movement/PlacementMarks.h"
#include "logic/Orders/Figure.h"

namespace {

using logic::Figure;
using logic::Grid;
using logic::PlacementBox;
using logic::PlacementMarks;

constexpr uint32_t kWanted = 0x1 | 0x400000;

// Houses of three kinds of owner (an obstacle, a fortification, neither) with their corner
// circles, grown after filing so that they reach past their cells; every figure starts marked
// with a small number.
std::unique_ptr<Grid> MakeGrid(uint32_t seed) {
  auto grid = std::make_unique<Grid>(200, 200, 5);
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> place(20.0f, 180.0f);
  std::uniform_real_distribution<float> size(1.0f, 9.0f);
  const uint32_t owners[] = {0x1, 0x400000, 0x2, 0x1 | 0x800000};
  for (int32_t id = 1; id <= 60; ++id) {
    Grid::MapEntityData house(owners[id % 4], id);
    house.position = {place(random), place(random), 0.0f};
    house.HP = 10;
    const float h = size(random);
    grid->addMapEntity(house, {{{-h, -h}, {h, -h}}, {{h, -h}, {h, h}}, {{h, h}, {-h, h}}, {{-h, h}, {-h, -h}}});
  }
  grid->setFigureRadii(4.0f, 1.5f, 0x1);
  for (const auto& [id, figure] : grid->GetFigures()) figure->tempflag = static_cast<int32_t>(random() % 8);
  return grid;
}

std::map<const Figure*, size_t> NumberFigures(const Grid& grid) {
  std::map<const Figure*, size_t> number;
  for (const auto& [id, figure] : grid.GetFigures()) number.emplace(figure.get(), number.size());
  return number;
}

std::vector<int32_t> Marks(const Grid& grid) {
  std::vector<int32_t> marks;
  for (const auto& [id, figure] : grid.GetFigures()) marks.push_back(figure->tempflag);
  return marks;
}

// The walk of one check, marking in place.
void WalkInPlace(const Grid& grid, const PlacementBox& box, int32_t stamp, int32_t first, float x, float y,
                 std::vector<Figure*>& found) {
  for (int32_t i = box.i0; i <= box.i1; ++i)
    for (int32_t j = box.j0; j <= box.j1; ++j) {
      const Grid::Item* cell = grid.GetCell(i, j);
      if (cell == nullptr) continue;
      for (const Grid::GeomEntry& geom : cell->m_geoms) {
        if (geom.figure->tempflag == stamp || geom.figure->tempflag == first) continue;
        const uint32_t properties = geom.entity != nullptr ? geom.entity->mapProperties : 0;
        if (!(properties & kWanted)) continue;
        geom.figure->tempflag = stamp;
        if (logic::InsideBoundsHold(*geom.figure, x, y)) found.push_back(geom.figure);
      }
    }
}

struct StampCase {
  const char* name;
  int32_t pool;        // stamps drawn from [0, pool): small pools repeat stamps and meet earlier marks
  int32_t firstEvery;  // when above 0, one stamp in that many is the first stamp, itself in [0, 8)
  friend void PrintTo(const StampCase& c, std::ostream* out) { *out << c.name; }
};

class PlacementMarksMatch : public testing::TestWithParam<StampCase> {};

TEST_P(PlacementMarksMatch, AsMarkingInPlace) {
  const StampCase& c = GetParam();
  const std::unique_ptr<Grid> inPlace = MakeGrid(7);
  const std::unique_ptr<Grid> keptApart = MakeGrid(7);
  const std::map<const Figure*, size_t> numberInPlace = NumberFigures(*inPlace);
  const std::map<const Figure*, size_t> numberKept = NumberFigures(*keptApart);
  ASSERT_EQ(Marks(*inPlace), Marks(*keptApart));

  std::mt19937 random(11);
  std::uniform_real_distribution<float> place(-10.0f, 210.0f);
  std::uniform_real_distribution<float> step(-6.0f, 6.0f);
  PlacementMarks marks;
  int32_t checksWithFinds = 0;
  for (int32_t search = 0; search < 40; ++search) {
    const int32_t first = c.firstEvery > 0 ? static_cast<int32_t>(random() % 8) : 1000 + search;
    marks.begin(*keptApart, kWanted, first);
    float x = place(random);
    float y = place(random);
    const float half = search % 3 == 0 ? 30.0f : 6.6f;  // a vehicle's box or an infantry unit's
    const int32_t checks = search % 5 == 4 ? 5 : 30;    // a short search walks in place throughout
    for (int32_t check = 0; check < checks; ++check) {
      x += step(random);
      y += step(random);
      const PlacementBox box{std::max(0, static_cast<int32_t>(std::floor((x - half) / 5.0f))),
                             std::min(inPlace->GetCellsX() - 1, static_cast<int32_t>(std::floor((x + half) / 5.0f))),
                             std::max(0, static_cast<int32_t>(std::floor((y - half) / 5.0f))),
                             std::min(inPlace->GetCellsY() - 1, static_cast<int32_t>(std::floor((y + half) / 5.0f)))};
      const bool firstAgain = c.firstEvery > 0 && random() % static_cast<uint32_t>(c.firstEvery) == 0;
      const int32_t stamp = firstAgain ? first : static_cast<int32_t>(random() % static_cast<uint32_t>(c.pool));
      std::vector<Figure*> expected;
      WalkInPlace(*inPlace, box, stamp, first, x, y, expected);
      std::vector<uint32_t> found;
      marks.check(box, stamp, x, y, found);
      ASSERT_EQ(found.size(), expected.size()) << "search " << search << " check " << check;
      for (size_t k = 0; k < found.size(); ++k) {
        ASSERT_EQ(numberKept.at(&marks.figure(found[k])), numberInPlace.at(expected[k]))
            << "search " << search << " check " << check << " find " << k;
        // Every other find is grown, as the search grows those it is inside.
        if ((k + static_cast<size_t>(check)) % 2 == 0) {
          expected[k]->tempflag = first;
          marks.grow(found[k]);
        }
      }
      if (!found.empty()) ++checksWithFinds;
    }
    marks.writeBack();
    ASSERT_EQ(Marks(*inPlace), Marks(*keptApart)) << "after search " << search;
  }
  EXPECT_GT(checksWithFinds, 30);
}

INSTANTIATE_TEST_SUITE_P(Stamps, PlacementMarksMatch,
                         testing::Values(StampCase{"Distinct", 1 << 30, 0}, StampCase{"MeetingEarlierMarks", 12, 0},
                                         StampCase{"EqualToTheFirst", 12, 10}),
                         [](const testing::TestParamInfo<StampCase>& info) { return info.param.name; });

TEST(PlacementMarks, OutOfTheGridOrWithoutCellsNothingIsFoundOrMarked) {
  const std::unique_ptr<Grid> grid = MakeGrid(3);
  const std::vector<int32_t> before = Marks(*grid);
  PlacementMarks marks;
  marks.begin(*grid, kWanted, 99);
  std::vector<uint32_t> found;
  marks.check({0, -1, 0, 5}, 5, 10.0f, 10.0f, found);
  marks.check({40, 39, 0, 0}, 6, 10.0f, 10.0f, found);
  marks.writeBack();
  EXPECT_TRUE(found.empty());
  EXPECT_EQ(Marks(*grid), before);

  Grid empty;  // no cell storage
  marks.begin(empty, kWanted, 99);
  marks.check({0, 0, 0, 0}, 5, 0.5f, 0.5f, found);
  marks.writeBack();
  EXPECT_TRUE(found.empty());
}

}  // namespace
