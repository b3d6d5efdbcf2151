// The passable-point search on small hand-made maps, each filled by a rule giving every cell its
// node and clearance.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "logic/Combat/CombatState.h"
#include "tests/logic/Combat/HandMadeMap.h"

namespace {

using combat_test::CellValue;

class PassablePointTest : public testing::Test {
 protected:
  // Sizes the map and fills it by rule (x, y) -> cell.
  void MakeMap(uint32_t width, uint32_t height, const std::function<CellValue(uint32_t, uint32_t)>& rule) {
    ASSERT_TRUE(combat_test::FillMap(map, width, height, rule));
    cs.m_pMap = &map;
  }
  ~PassablePointTest() override { cs.m_pMap = nullptr; }

  Map map;
  logic::CombatState cs;
};

constexpr CellValue kBlocked{-1, 10};

TEST_F(PassablePointTest, ClearPointsStayAndAreClampedIntoTheMargin) {
  MakeMap(100, 600, [](uint32_t, uint32_t) { return CellValue{0, 10}; });
  EXPECT_EQ(cs.FindPassablePoint(0, 50.5f, 300.25f, 1.0f), (common::PointT<float>{50.5f, 300.25f}));
  EXPECT_EQ(cs.FindPassablePoint(0, 3.0f, 500.0f, 1.0f), (common::PointT<float>{14.0f, 500.0f}));
  EXPECT_EQ(cs.FindPassablePoint(0, 99.0f, 599.0f, 1.0f), (common::PointT<float>{86.0f, 586.0f}));
}

TEST_F(PassablePointTest, BelowTheSmallestRadiusAnyPassableCellWithRoomWill) {
  MakeMap(100, 100, [](uint32_t, uint32_t) { return CellValue{0, 1}; });
  EXPECT_EQ(cs.FindPassablePoint(0, 50.0f, 50.0f, 0.02f), (common::PointT<float>{50.0f, 50.0f}));
  // Clearance 0 passes the refinement but never the choice: the toward point is the fallback.
  MakeMap(100, 100, [](uint32_t, uint32_t) { return CellValue{0, 0}; });
  EXPECT_EQ(cs.FindPassablePoint(0, 50.0f, 50.0f, 0.02f, 60.0f, 61.0f), (common::PointT<float>{60.0f, 61.0f}));
}

TEST_F(PassablePointTest, BlockedPointMovesToTheNearestClearGroundWithAMargin) {
  // Clear with room from x = 70 on; the point at x = 50 is 20 units short of it.
  MakeMap(200, 600, [](uint32_t x, uint32_t) { return x >= 70 ? CellValue{0, 10} : kBlocked; });
  const common::PointT<float> p = cs.FindPassablePoint(0, 50.0f, 300.0f, 1.0f);
  EXPECT_NEAR(p.x, 74.0f, 0.6f);
  EXPECT_NEAR(p.y, 300.0f, 0.01f);
  EXPECT_GE(p.x, 70.0f);
}

TEST_F(PassablePointTest, WithoutFreeGroundTheFallbackIsClamped) {
  MakeMap(100, 600, [](uint32_t, uint32_t) { return kBlocked; });
  EXPECT_EQ(cs.FindPassablePoint(0, 3.0f, 700.0f, 1.0f), (common::PointT<float>{14.0f, 586.0f}));
  EXPECT_EQ(cs.FindPassablePoint(0, 50.0f, 50.0f, 1.0f, 60.0f, 700.0f), (common::PointT<float>{60.0f, 586.0f}));
  // (0, 0) is a toward point, yet never the fallback.
  EXPECT_EQ(cs.FindPassablePoint(0, 50.0f, 50.0f, 1.0f, 0.0f, 0.0f), (common::PointT<float>{50.0f, 50.0f}));
}

TEST_F(PassablePointTest, TowardTheOriginCornerIsACandidate) {
  MakeMap(100, 100, [](uint32_t x, uint32_t y) { return x < 30 && y < 30 ? CellValue{0, 10} : kBlocked; });
  const common::PointT<float> p = cs.FindPassablePoint(0, 50.0f, 50.0f, 1.0f, 0.0f, 0.0f);
  EXPECT_LT(p.x, 30.0f);
  EXPECT_LT(p.y, 30.0f);
  EXPECT_GT(p.x, 20.0f);  // pulled back toward the origin, not left at (0, 0)
}

}  // namespace
