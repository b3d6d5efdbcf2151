// The grid's segment query: the cells the stepping visits, the owner masks, the segment test at
// its tolerance, and segments that end the walk at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "logic/Movement/GridStepping.h"
#include "logic/Orders/GridSegmentWalker.h"

namespace {

using logic::GridSegmentWalker;
using logic::LineSegmentAndLine;
using Cells = std::vector<std::pair<int32_t, int32_t>>;

constexpr int32_t kSize = 4;
constexpr int32_t kInterval = 10;

Cells Visited(float x0, float y0, float x1, float y1, int32_t* steps = nullptr) {
  Cells cells;
  logic::StepGridCells(x0, y0, x1, y1, kInterval, kSize, kSize, [&](int32_t i, int32_t j) {
    cells.emplace_back(i, j);
    return false;
  });
  if (steps) *steps = static_cast<int32_t>(cells.size());
  return cells;
}

// A 4 x 4 grid of 10-unit cells with obstacle pieces filed by hand.
class GridSegmentQuery : public testing::Test {
 protected:
  GridSegmentQuery() { grid.resize(kSize, kSize, kInterval); }
  void File(int32_t i, int32_t j, float ax, float ay, float bx, float by, const uint32_t* flags) {
    grid.cells[static_cast<size_t>(i * kSize + j)].push_back({LineSegmentAndLine::Make(ax, ay, bx, by), flags});
  }
  // The stepping alone over every visited cell: the answer the walk's shortcuts must give.
  bool PlainWalk(float x0, float y0, float x1, float y1, int32_t required = 0, int32_t forbidden = 0) const {
    const LineSegmentAndLine query = LineSegmentAndLine::Make(x0, y0, x1, y1);
    return logic::StepGridCells(x0, y0, x1, y1, kInterval, kSize, kSize, [&](int32_t i, int32_t j) {
      return walker.testCell(i, j, query, required, forbidden);
    });
  }
  // The next float of a fixed sequence (from seed), in [low, high).
  float Next(float low, float high) {
    seed = seed * 1664525u + 1013904223u;
    return low + (high - low) * static_cast<float>(seed >> 8) / 16777216.0f;
  }
  // A segment from a start in and around the grid to an end within reach of it on each axis.
  GridSegmentWalker::Segment RandomSegment(float reach) {
    const float x0 = Next(-10, 50);
    const float y0 = Next(-10, 50);
    const float x1 = x0 + Next(-reach, reach);
    const float y1 = y0 + Next(-reach, reach);
    return {x0, y0, x1, y1};
  }
  logic::GridSegmentCells grid;
  GridSegmentWalker walker{grid};
  uint32_t seed = 12345;
};

TEST(GridStepping, VisitsTheCrossedCellsInOrderFromTheStart) {
  EXPECT_EQ(Visited(5, 5, 35, 5), (Cells{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
  EXPECT_EQ(Visited(35, 25, 5, 5), (Cells{{3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 0}, {0, 0}}));
}

TEST(GridStepping, AZeroLengthSegmentVisitsOnlyItsStartCell) {
  EXPECT_EQ(Visited(25, 15, 25, 15), (Cells{{2, 1}}));
}

TEST(GridStepping, MiddlesBetweenMinusOneAndZeroBelongToTheFirstCell) {
  EXPECT_EQ(Visited(-5, 15, -5, 15), (Cells{{0, 1}}));
  EXPECT_EQ(Visited(15, -5, 15, -5), (Cells{{1, 0}}));
  EXPECT_TRUE(Visited(-15, 15, -15, 15).empty());
}

TEST(GridStepping, HugeAndNonFiniteSegmentsEndAtOnce) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_TRUE(Visited(1e30f, 1e30f, 5, 5).empty());
  EXPECT_TRUE(Visited(5, 5, nan, 5).empty());
  EXPECT_TRUE(Visited(nan, 5, 5, 5).empty());
  EXPECT_TRUE(Visited(5, 5, inf, 5).empty());
  EXPECT_TRUE(Visited(-3e38f, 5, 3e38f, 5).empty());  // the difference overflows
  // Leaving the grid towards a huge end stops once the rest lies beyond the grid.
  EXPECT_EQ(Visited(5, 5, 1e30f, 5), (Cells{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
}

// The box's cells hold every cell the walk of a segment with its ends in the box visits; a box
// with no such cells sees walks that visit nothing.
TEST(GridStepping, TheBoxCellsHoldEveryCellTheWalkVisits) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float segments[][4] = {
      {5, 5, 35, 5},          {35, 25, 5, 5},       {25, 15, 25, 15},   {-5, 15, -5, 15},   {15, -5, 15, -5},
      {-15, 15, -15, 15},     {10, 10, 20, 20},     {20, 20, 10, 10},   {9.999f, 5, 10.001f, 5},
      {0, 0, 0, 0},           {39.99f, 39.99f, 40.01f, 40.01f},         {-9.99f, -9.99f, 0.01f, 0.01f},
      {5, 5, 1e30f, 5},       {1e30f, 1e30f, 5, 5}, {5, 5, nan, 5},     {-3e38f, 5, 3e38f, 5},
      {3e38f, -3e38f, -3e38f, 3e38f},               {19.9f, 0.5f, 20.3f, 9.5f},
      {-0.5f, 39.5f, 0.5f, 40.5f},                  {12, 18, 13, 21},   {30, 30, 29.5f, 30.5f},
      {1, 1, 39, 39},         {39.5f, 0.5f, 0.5f, 39.5f},               {-20, 5, 60, 35},   {0, 0, 0, 9.95f},
      {-40, -40, -10.01f, 20}, {45, 5, 50, 5}};
  for (const auto& s : segments) {
    SCOPED_TRACE(testing::Message() << s[0] << ", " << s[1] << " to " << s[2] << ", " << s[3]);
    bool bounded = false;
    logic::GridCellRange range;
    const bool any = logic::QueryBoxCells(std::fmin(s[0], s[2]), std::fmin(s[1], s[3]), std::fmax(s[0], s[2]),
                                          std::fmax(s[1], s[3]), kInterval, kSize, kSize, bounded, range);
    if (!bounded) continue;
    const Cells visited = Visited(s[0], s[1], s[2], s[3]);
    if (!any) {
      EXPECT_TRUE(visited.empty());
    }
    for (const auto& [i, j] : visited) {
      EXPECT_TRUE(any && i >= range.i0 && i <= range.i1 && j >= range.j0 && j <= range.j1)
          << "cell " << i << ", " << j;
    }
  }
}

TEST_F(GridSegmentQuery, TheBoxCheckSeesOnlyCellsWithEntries) {
  const uint32_t flags = 0x6;
  File(2, 1, 25, 10, 25, 20, &flags);
  EXPECT_FALSE(walker.mayMeetInBox(1, 1, 9, 9));
  EXPECT_TRUE(walker.mayMeetInBox(19, 9, 21, 11));    // the corner of cell (2, 1) is in reach
  EXPECT_FALSE(walker.mayMeetInBox(31, 21, 39, 39));
  EXPECT_TRUE(walker.mayMeetInBox(25, 0, 25, 9.95f));  // a walk may run a hundredth past its end
  EXPECT_TRUE(walker.mayMeetInBox(0, 0, 39, 39));        // the whole grid
  EXPECT_TRUE(walker.mayMeetInBox(5, 5, std::numeric_limits<float>::infinity(), 5));  // the walk decides
  EXPECT_FALSE(walker.mayMeetInBox(-30, -30, -15, -15)); // beyond the grid
}

// The walk that may answer from the cell box against the plain stepping over every visited cell,
// for many short and long segments around two filed pieces, in and beyond the grid; a box around
// several segments answers "nothing met" only when each of them meets nothing.
TEST_F(GridSegmentQuery, TheBoxAnswersAsThePlainWalk) {
  const uint32_t flags = 0;
  File(2, 1, 21, 12, 28, 18, &flags);
  File(0, 3, 2, 31, 8, 31, &flags);
  const auto plainWalk = [&](float x0, float y0, float x1, float y1) { return PlainWalk(x0, y0, x1, y1); };
  const auto next = [&](float low, float high) { return Next(low, high); };
  int32_t met = 0;
  int32_t spared = 0;
  for (int32_t n = 0; n < 4000; ++n) {
    const float reach = n % 2 == 0 ? 6.0f : 30.0f;
    const auto [x0, y0, x1, y1] = RandomSegment(reach);
    const bool plain = plainWalk(x0, y0, x1, y1);
    met += plain ? 1 : 0;
    ASSERT_EQ(walker.walk(x0, y0, x1, y1, 0, 0), plain) << x0 << ", " << y0 << " to " << x1 << ", " << y1;
    const float x2 = x1 + next(-reach, reach);
    const float y2 = y1 + next(-reach, reach);
    if (!walker.mayMeetInBox(std::min({x0, x1, x2}), std::min({y0, y1, y2}), std::max({x0, x1, x2}),
                             std::max({y0, y1, y2}), kSize * kSize)) {
      ASSERT_FALSE(plain || plainWalk(x1, y1, x2, y2) || plainWalk(x2, y2, x0, y0));
      ++spared;
    }
  }
  EXPECT_GT(met, 100);     // the pieces are met often enough to matter
  EXPECT_GT(spared, 400);  // and the box answers often enough
}

// The walk that may answer from the entries of its cell box against the plain stepping, with
// owner masks that take and refuse each piece, and with a piece filed in a cell away from where
// it lies: a segment may meet it without passing that cell, and then only the stepping decides.
TEST_F(GridSegmentQuery, TheEntriesOfTheBoxAnswerAsThePlainWalkForEveryMask) {
  const uint32_t house = 0x1;
  const uint32_t fence = 0x3;
  File(2, 1, 21, 12, 28, 18, &house);
  File(1, 2, 31, 31, 38, 36, &fence);  // lies in cell (3, 3)
  File(1, 2, 12, 22, 12, 28, &house);
  seed = 777;
  const int32_t masks[][2] = {{0, 0}, {0x1, 0}, {0x2, 0}, {0, 0x2}, {0x1, 0x2}, {0x4, 0}};
  int32_t met = 0;
  int32_t missedTheFilingCell = 0;
  for (int32_t n = 0; n < 4000; ++n) {
    const float reach = n % 2 == 0 ? 8.0f : 40.0f;
    const auto [x0, y0, x1, y1] = RandomSegment(reach);
    for (const auto& m : masks) {
      const bool plain = PlainWalk(x0, y0, x1, y1, m[0], m[1]);
      met += plain ? 1 : 0;
      ASSERT_EQ(walker.walk(x0, y0, x1, y1, m[0], m[1]), plain)
          << x0 << ", " << y0 << " to " << x1 << ", " << y1 << " mask " << m[0] << "/" << m[1];
    }
    const LineSegmentAndLine query = LineSegmentAndLine::Make(x0, y0, x1, y1);
    const bool meetsTheFence = grid.cells[1 * kSize + 2][0].segment.intersects(query);
    if (meetsTheFence && !PlainWalk(x0, y0, x1, y1, 0x2, 0)) ++missedTheFilingCell;
  }
  EXPECT_GT(met, 300);
  EXPECT_GT(missedTheFilingCell, 20);
}

// Several walks asked at once answer as the plain walks one by one: groups of one to nine
// segments (nine is past the most whose common box is read), some with ends that are not finite,
// with masks that take and refuse the pieces, and with box limits below and above the grid.
TEST_F(GridSegmentQuery, SeveralWalksAtOnceAnswerAsEachWalkAlone) {
  const uint32_t house = 0x1;
  const uint32_t fence = 0x3;
  File(2, 1, 21, 12, 28, 18, &house);
  File(1, 2, 31, 31, 38, 36, &fence);  // lies in cell (3, 3)
  seed = 4242;
  const int32_t masks[][2] = {{0, 0}, {0x2, 0}, {0, 0x2}};
  const int32_t limits[] = {4, kSize * kSize};
  int32_t met = 0;
  int32_t clear = 0;
  for (int32_t n = 0; n < 3000; ++n) {
    std::vector<GridSegmentWalker::Segment> segments(static_cast<size_t>(1 + n % 9));
    const float reach = n % 3 == 0 ? 30.0f : 5.0f;
    const float x = Next(-10, 50);
    const float y = Next(-10, 50);
    for (auto& s : segments) {
      s = {x + Next(-reach, reach), y + Next(-reach, reach), x + Next(-reach, reach), y + Next(-reach, reach)};
      if (n % 50 == 0) s.x1 = std::numeric_limits<float>::quiet_NaN();
      if (n % 50 == 25) s.y0 = std::numeric_limits<float>::infinity();
    }
    for (const auto& m : masks) {
      bool plain = false;
      for (const auto& s : segments) plain = plain || PlainWalk(s.x0, s.y0, s.x1, s.y1, m[0], m[1]);
      (plain ? met : clear)++;
      for (const int32_t limit : limits) {
        ASSERT_EQ(walker.walkAny(segments.data(), segments.size(), m[0], m[1], limit), plain)
            << "group " << n << " mask " << m[0] << "/" << m[1] << " limit " << limit;
      }
    }
  }
  EXPECT_GT(met, 200);
  EXPECT_GT(clear, 500);
  EXPECT_FALSE(walker.walkAny(nullptr, 0, 0, 0, kSize * kSize));
}

TEST_F(GridSegmentQuery, OwnerMasksSelectTheObstacles) {
  const uint32_t flags = 0x6;
  File(2, 0, 25, 0, 25, 10, &flags);
  const struct {
    int32_t required, forbidden;
    bool found;
  } cases[] = {{0, 0, true}, {0x6, 0, true}, {0x2, 0x1, true}, {0x6, 0x4, false}, {0x8, 0, false}, {0, 0x2, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(walker.walk(5, 5, 35, 5, c.required, c.forbidden), c.found) << c.required << " " << c.forbidden;
  }
  EXPECT_FALSE(walker.walk(5, 5, 15, 5, 0, 0));  // ends before the obstacle's cell
  EXPECT_TRUE(walker.walk(5, 5, 1e30f, 5, 0, 0));  // the huge end still finds it
  EXPECT_FALSE(walker.walk(1e30f, 1e30f, 5, 5, 0, 0));
  EXPECT_FALSE(walker.walk(5, 5, std::numeric_limits<float>::quiet_NaN(), 5, 0, 0));
}

TEST_F(GridSegmentQuery, CollinearObstaclesDoNotCountButTouchingOnesDo) {
  const uint32_t flags = 0;
  File(1, 0, 12, 5, 18, 5, &flags);  // on the query's line
  EXPECT_FALSE(walker.walk(5, 5, 35, 5, 0, 0));
  File(2, 0, 25, 5.1f, 25, 9, &flags);  // ends 0.1 above the query (line value 3)
  EXPECT_FALSE(walker.walk(5, 5, 35, 5, 0, 0));
  File(3, 0, 35, 5.0005f, 35, 9, &flags);  // line value 0.015 at the end: touching
  EXPECT_TRUE(walker.walk(5, 5, 38, 5, 0, 0));
  EXPECT_TRUE(walker.testCell(3, 0, LineSegmentAndLine::Make(5, 5, 38, 5), 0, 0));
  EXPECT_FALSE(walker.testCell(2, 0, LineSegmentAndLine::Make(5, 5, 38, 5), 0, 0));
}

TEST_F(GridSegmentQuery, CellsOutsideTheGridHoldNothing) {
  const LineSegmentAndLine query = LineSegmentAndLine::Make(5, 5, 35, 5);
  for (const auto& [i, j] : Cells{{-1, 0}, {0, -1}, {kSize, 0}, {0, kSize}}) {
    EXPECT_FALSE(walker.testCell(i, j, query, 0, 0)) << i << " " << j;
  }
}

}  // namespace
