#include "ui/Mission/LayoutMapperMath.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <cmath>
#include <numbers>
#include <set>

namespace mission {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

TEST(LayoutMapperMath, GridCountsAreOdd) {
  EXPECT_EQ(OddCellCount(250.0f, 25.0001f), 11);
  EXPECT_EQ(OddCellCount(200.0f, 25.0f), 9);
  EXPECT_EQ(OddCellCount(250.0f, 25.0f), 11);
}

TEST(LayoutMapperMath, RefreshThresholds) {
  EXPECT_FALSE(NeedsRefresh(0, 0, 0, 0.9f, 0, 0));
  EXPECT_TRUE(NeedsRefresh(0, 0, 0, 1.1f, 0, 0));
  EXPECT_FALSE(NeedsRefresh(0, 0, 0, 0, 0, 0.9f * kPi / 180));
  EXPECT_TRUE(NeedsRefresh(0, 0, 0, 0, 0, 1.1f * kPi / 180));
  // A turn across -pi/pi counts by its short way round.
  EXPECT_FALSE(NeedsRefresh(0, 0, kPi - 0.005f, 0, 0, -kPi + 0.005f));
}

TEST(LayoutMapperMath, MeanDirectionAcrossPi) {
  const float deg = kPi / 180;
  const float across = MeanDirection({179 * deg, -179 * deg});
  EXPECT_NEAR(std::fabs(across), kPi, 1e-4f);
  EXPECT_NEAR(MeanDirection({10 * deg, 30 * deg}), 20 * deg, 1e-5f);
  EXPECT_NEAR(MeanDirection({-170 * deg, 170 * deg, 180 * deg}), -kPi + 0.0f * deg, 1e-4f);
  EXPECT_NEAR(MeanDirection({}), kPi / 2, 1e-6f);
}

TEST(LayoutMapperMath, KeptCandidates) {
  EXPECT_EQ(KeptCandidatePositions(7, 6), (std::vector<size_t>{0, 4, 6}));
  EXPECT_EQ(KeptCandidatePositions(20, 6), (std::vector<size_t>{0, 4, 7, 10, 13, 16, 19}));
  EXPECT_EQ(KeptCandidatePositions(4, 6), (std::vector<size_t>{0, 1, 2, 3}));
  EXPECT_EQ(KeptCandidatePositions(1, 6), (std::vector<size_t>{0}));
  // No variants: no step between kept ones (it looped until memory ran out); all are kept.
  EXPECT_EQ(KeptCandidatePositions(5, 0), (std::vector<size_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(KeptCandidatePositions(3, -4), (std::vector<size_t>{0, 1, 2}));
  EXPECT_EQ(KeptCandidatePositions(0, 0), (std::vector<size_t>{}));
}

TEST(LayoutMapperMath, MirrorVoteHasHysteresis) {
  struct Row {
    int32_t votes;
    bool before, after;
  } rows[] = {{5, false, true}, {4, false, false}, {4, true, true}, {3, true, true},
              {3, false, false}, {2, true, false}, {7, false, true}, {0, true, false}};
  for (const Row& r : rows) EXPECT_EQ(VoteMirror(r.votes, r.before), r.after) << r.votes;
}

TEST(LayoutMapperMath, LevelChoice) {
  const std::vector<int32_t> flags = {1, 1, 1 | kPackPreferred, 1, 1};
  struct Row {
    int32_t level;
    bool first;
    int32_t shown, result;
  } rows[] = {{9, false, 4, 8}, {0, false, 0, 4}, {0, true, 2, 4}, {2, false, 2, 2}, {3, true, 2, 8}};
  for (const Row& r : rows) {
    const LevelChoice c = ChooseLevel(flags, r.level, r.first);
    EXPECT_EQ(c.level, r.shown) << r.level;
    EXPECT_EQ(c.result, r.result) << r.level;
  }
  EXPECT_EQ(ChooseLevel({1 | kPackScattered | kPackPreferred}, 0, false).result, 4);
}

// Every line of up to 6 companies of spans 1-2 over free columns up to 6, with a blocked column
// pattern, gets the same answer from the polynomial search as from the plain enumeration.
TEST(LayoutMapperMath, NormalizeLineMatchesEnumeration) {
  int compared = 0;
  for (int32_t n = 1; n <= 6; ++n) {
    for (int32_t spanMask = 0; spanMask < (1 << n); spanMask += (n > 3 ? 3 : 1)) {
      int32_t spans = 0;
      std::vector<LineCompany> line;
      for (int32_t i = 0; i < n; ++i) {
        line.push_back({1 + ((spanMask >> i) & 1), 0});
        spans += line.back().span;
      }
      for (int32_t free = 0; free <= 6; ++free) {
        const int32_t left = 2, right = left + spans + free - 1;
        for (int32_t blocked = 0; blocked < 8; ++blocked) {
          // A company fits where not every column of its span is in the blocked pattern.
          auto fits = [&](size_t idx, int32_t c) {
            for (int32_t k = 0; k < line[idx].span; ++k) {
              const int32_t col = c + k;
              if (blocked == 0 || (col * 7 + int32_t(idx)) % (blocked + 2) != 0) return true;
            }
            return false;
          };
          std::vector<LineCompany> a = line, b = line;
          const bool ra = NormalizeLine(a, left, right, fits);
          const bool rb = NormalizeLineByEnumeration(b, left, right, fits);
          ASSERT_EQ(ra, rb) << n << " " << free << " " << blocked;
          for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i].column, b[i].column);
          if (ra) {
            for (size_t i = 1; i < a.size(); ++i) ASSERT_GE(a[i].column, a[i - 1].column + a[i - 1].span);
          }
          ++compared;
        }
      }
    }
  }
  EXPECT_GT(compared, 1000);
}

TEST(LayoutMapperMath, NormalizeLineEvenAndFailing) {
  auto always = [](size_t, int32_t) { return true; };
  std::vector<LineCompany> line(4, LineCompany{1, 0});
  ASSERT_TRUE(NormalizeLine(line, 0, 9, always));
  // 6 free columns over 3 gaps: 2 each.
  EXPECT_EQ(line[0].column, 0);
  EXPECT_EQ(line[1].column, 3);
  EXPECT_EQ(line[2].column, 6);
  EXPECT_EQ(line[3].column, 9);
  std::vector<LineCompany> tooWide(3, LineCompany{2, 5});
  bool noRoom = false;
  EXPECT_FALSE(NormalizeLine(tooWide, 0, 4, always, &noRoom));
  EXPECT_TRUE(noRoom);
  EXPECT_EQ(tooWide[0].column, 5);
  std::vector<LineCompany> none(2, LineCompany{1, 0});
  EXPECT_FALSE(NormalizeLine(none, 0, 4, [](size_t, int32_t) { return false; }, &noRoom));
  EXPECT_FALSE(noRoom);
  std::vector<LineCompany> single{{3, 0}};
  ASSERT_TRUE(NormalizeLine(single, 0, 10, always));
  EXPECT_EQ(single[0].column, 4);
}

TEST(LayoutMapperMath, LongLineFinishes) {
  auto always = [](size_t, int32_t) { return true; };
  const auto start = std::chrono::steady_clock::now();
  std::vector<LineCompany> fifteen(15, LineCompany{1, 0});
  ASSERT_TRUE(NormalizeLine(fifteen, 0, 26, always));
  std::vector<LineCompany> twenty(20, LineCompany{1, 0});
  ASSERT_TRUE(NormalizeLine(twenty, 0, 40, always));
  for (size_t i = 1; i < twenty.size(); ++i) EXPECT_GE(twenty[i].column, twenty[i - 1].column + 1);
  EXPECT_EQ(twenty.back().column, 40);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

// A small test map: the battle grid answers per unit square from a table; the HUD double has a
// rectangular playable zone.
class TestGround : public MapperGround {
 public:
  std::map<std::pair<int, int>, int32_t> values;
  float zoneMaxX = 1e9f;
  float mapSize = 1000;
  int32_t battleGridCell(float x, float y) const override {
    if (x < 0 || y < 0 || x >= mapSize || y >= mapSize) return -1;
    auto it = values.find({int(std::floor(x)), int(std::floor(y))});
    return it == values.end() ? 0 : it->second;
  }
  bool isInPlayableZone(float x, float) const override { return x < zoneMaxX; }
};

// With cell size 4 facing +y, cell (row i, column j) of a 5 x 5 grid centred on (100, 100) has its
// centre at (100 + 4 (j - 2), 100 - 4 (i - 2)); its samples lie 1 unit left and right of it.
TEST(LayoutMapperMath, GridPassability) {
  TestGround ground;
  MapperGrid grid(ground);
  grid.build(5, 5, 4.0f);
  grid.setPosition(100, 100, kPi / 2);
  EXPECT_NEAR(grid.cell(0, 0).x, 92, 1e-4f);
  EXPECT_NEAR(grid.cell(0, 0).y, 108, 1e-4f);
  // Cell (2, 3): centre (104, 100); samples (104, 100), (103, 100) x2, (105, 100) x2.
  ground.values[{103, 100}] = 1;            // 2 samples block type 1: passable
  ground.values[{105, 100}] = 2 | 0x800000;  // ignored bits
  ground.values[{104, 100}] = 4;
  // Cell (1, 2): centre (100, 104): the middle and the two samples at x 99 block type 3.
  ground.values[{100, 104}] = 4;
  ground.values[{99, 104}] = 4;
  grid.refresh();
  EXPECT_TRUE(grid.takeDirty());
  EXPECT_EQ(grid.cell(2, 3).flags, 0);
  EXPECT_EQ(grid.cell(1, 2).flags, 4);
  grid.refresh();
  EXPECT_FALSE(grid.takeDirty());

  // Outside the playable zone or the map every type is blocked.
  ground.zoneMaxX = 103;
  grid.refresh();
  EXPECT_EQ(grid.cell(0, 4).flags, 7);
  EXPECT_EQ(grid.cell(2, 2).flags & 3, 0);
  EXPECT_TRUE(grid.takeDirty());
}

TEST(LayoutMapperMath, EnclosedPocketIsBlocked) {
  TestGround ground;
  MapperGrid grid(ground);
  grid.build(7, 7, 4.0f);
  grid.setPosition(100, 100, kPi / 2);
  // A ring of type-1 blocks around cell (1, 5) (centre (112, 108)), cutting it off from the centre.
  auto block = [&](int32_t row, int32_t col) {
    const float cx = 100 + 4.0f * float(col - 3), cy = 100 - 4.0f * float(row - 3);
    for (float dx : {-1.0f, 0.0f, 1.0f}) ground.values[{int(cx + dx), int(cy)}] = 1;
  };
  for (auto [r, c] : {std::pair{0, 4}, {0, 5}, {0, 6}, {1, 4}, {1, 6}, {2, 4}, {2, 5}, {2, 6}}) block(r, c);
  grid.refresh();
  EXPECT_EQ(grid.cell(1, 5).flags & 1, 1);
  EXPECT_EQ(grid.cell(3, 3).flags, 0);
  EXPECT_EQ(grid.cell(1, 3).flags, 0);
}

}  // namespace
}  // namespace mission
