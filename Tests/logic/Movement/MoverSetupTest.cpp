// The mover's set-up: moving directly or along a planned path, the units' starts, the staggered
// starts of vehicles, the attack mover's attraction point and the marching centre's start.
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <memory>
#include <vector>

#include "engine/Math/FloatMath.h"
#include "logic/Movement/MoverGeometry.h"
#include "tests/logic/Movement/MoverFixture.h"

namespace {

using logic::Position;
using logic::TrafficController;
using logic::squad::Mover;
using movement_test::MoverTest;
using movement_test::OpenMover;

using MoverSetupTest = MoverTest;

TEST_F(MoverSetupTest, ACompanyCloseToItsSlotsMovesWithoutAPath) {
  const auto& soldier = Infantry();
  const int32_t a = Member(soldier, 10.0f, 10.0f), b = Member(soldier, 14.0f, 10.0f);
  const auto shape = Formation({60.0f, 10.0f, 0.0f}, {{60.0f, 8.0f}, {60.0f, 12.0f}});
  auto mover = Make(*shape);
  mover->Prepare();
  EXPECT_EQ(mover->GetPath(), nullptr);
  EXPECT_EQ(mover->m_shapeTemporary, nullptr);
  EXPECT_FALSE(mover->IsFinished());
  for (int32_t id : {a, b}) {
    EXPECT_EQ(Record(id).fdfFlags & TrafficController::kRecomputeFinalDest, TrafficController::kRecomputeFinalDest);
    EXPECT_EQ(Record(id).companyCenter, (common::PointT<float>{60.0f, 10.0f}));
    EXPECT_EQ(mover->unitData(id).State, Mover::kStateStarted);
    EXPECT_EQ(mover->unitData(id).dwMovementFlags, Mover::kStarted);
  }
}

TEST_F(MoverSetupTest, PathPlanningFollowsTheWaypoints) {
  const auto& soldier = Infantry();
  Member(soldier, 10.0f, 10.0f);
  Member(soldier, 14.0f, 10.0f);
  {
    // One intermediate waypoint plans a path although every slot is in reach.
    const auto shape = Formation({60.0f, 10.0f, 0.0f}, {{60.0f, 8.0f}, {60.0f, 12.0f}});
    auto mover = Make(*shape, {{30.0f, 40.0f}});
    mover->Prepare();
    ASSERT_NE(mover->GetPath(), nullptr);
    EXPECT_NE(mover->m_shapeTemporary, nullptr);
    EXPECT_TRUE(mover->m_bResetShapeIndeces);
    EXPECT_GT(mover->GetPath()->getLength(), 50.0f);
    EXPECT_EQ(mover->m_unitTemporaryShapeIndex.size(), 2u);
  }
  {
    // Slots far away, but the order ends where the company stands: nothing is planned.
    const auto shape = Formation({12.0f, 10.0f, 0.0f}, {{500.0f, 8.0f}, {500.0f, 12.0f}});
    auto mover = Make(*shape);
    mover->Prepare();
    EXPECT_EQ(mover->GetPath(), nullptr);
  }
  {
    // Slots beyond the direct-approach distance: a path.
    const auto shape = Formation({400.0f, 10.0f, 0.0f}, {{400.0f, 8.0f}, {400.0f, 12.0f}});
    auto mover = Make(*shape);
    mover->Prepare();
    EXPECT_NE(mover->GetPath(), nullptr);
  }
}

TEST_F(MoverSetupTest, APathStartAUnitCannotSeeIsRepairedAtMostTwice) {
  const auto& soldier = Infantry();
  // A wall parts the company: the path from its centre is out of sight of the unit behind it.
  const int32_t front = Member(soldier, 100.0f, 150.0f);
  Member(soldier, 100.0f, 300.0f);  // behind the wall
  Wall(0.5f, 250.0f, 900.0f, 250.0f, 0x7);
  const auto shape = Formation({500.0f, 200.0f, 0.0f}, {{500.0f, 198.0f}, {500.0f, 202.0f}});
  auto mover = Make(*shape);
  const std::list<common::PointT<float>> waypoints = mover->m_PathPoints;
  mover->Prepare();
  ASSERT_NE(mover->GetPath(), nullptr);
  // First repair: the start moves to the unit behind the wall; then the front unit lost sight,
  // and the second repair moves it there. No third.
  const common::PointT<float> start = mover->m_path->getPointAt(0.0f, 0.0f);
  EXPECT_NEAR(start.x, U(front).m_position.x, 0.01f);
  EXPECT_NEAR(start.y, U(front).m_position.y, 0.01f);
  EXPECT_EQ(mover->m_PathPoints, waypoints);  // the order's waypoints stay
}

TEST_F(MoverSetupTest, AUnitOnItsSlotStartsAtOnceAndIsNotStaggered) {
  const auto& tank = Tank();
  const int32_t on = Member(tank, 50.0f, 50.0f);
  const int32_t off = Member(tank, 20.0f, 50.0f);
  cs.m_evaluationQueue->RunUntil(1000);
  const auto shape = Formation({50.0f, 50.0f, 0.0f}, {{50.0f, 50.0f}, {60.0f, 50.0f}});
  auto mover = Make(*shape);
  mover->Prepare();
  EXPECT_EQ(Record(on).fdfFlags, TrafficController::kExactFinalDest);
  EXPECT_EQ(mover->unitData(on).nStartDelay, 1000);
  EXPECT_EQ(mover->unitData(on).State, Mover::kStateStarted);
  EXPECT_EQ(Record(on).arrivalTime, -1);
  // The other one waits its random delay (below 500 x radius 3), moved one period earlier.
  EXPECT_GE(mover->unitData(off).nStartDelay, 1000 - Mover::kPeriod);
  EXPECT_LT(mover->unitData(off).nStartDelay, 1000 - Mover::kPeriod + 1500);
  EXPECT_EQ(Record(off).fdfFlags, TrafficController::kRecomputeFinalDest);
}

TEST_F(MoverSetupTest, VehiclesStartRowByRowWithTheBattleGenerator) {
  const auto& tank = Tank();  // radius 3
  // The march goes along +x to (100, 0): two tanks level with the anchor, two 20 behind.
  const int32_t level1 = Member(tank, 100.0f, -10.0f), behind1 = Member(tank, 80.0f, -10.0f);
  const int32_t level2 = Member(tank, 100.0f, 10.0f), behind2 = Member(tank, 80.0f, 10.0f);
  cs.m_evaluationQueue->RunUntil(2000);
  const int32_t now = cs.GetTime();
  const auto shape = Formation({100.0f, 0.0f, 0.0f}, {{100.0f, -10.0f}, {100.0f, 10.0f}, {95.0f, -10.0f}, {95.0f, 10.0f}});
  auto mover = Make(*shape);
  mover->m_PathPoints = {{0.0f, 0.0f}, {100.0f, 0.0f}};
  for (int32_t id : mover->m_units) mover->unitData(id).nStartDelay = now + 1;

  app::RandomCongruent mirror = Mirror();
  const auto below = [&mirror](int32_t n) { return mirror.Next(1 << 30) % n; };
  const int32_t j1 = below(500), j2 = below(500);  // the front row: jitter only
  const int32_t g = below(1000), j3 = below(500);  // a new row: its gap, then its jitter
  const int32_t j4 = below(500);
  mover->staggerStartTimes();

  std::vector<int32_t> expected{now + j1, now + j2, now + j3, now + g + j4};
  const int32_t earliest = *std::min_element(expected.begin(), expected.end()) - now;
  for (int32_t& e : expected) e -= Mover::kPeriod + std::max(earliest, 0);
  EXPECT_EQ(mover->unitData(level1).nStartDelay, expected[0]);
  EXPECT_EQ(mover->unitData(level2).nStartDelay, expected[1]);
  EXPECT_EQ(mover->unitData(behind1).nStartDelay, expected[2]);
  EXPECT_EQ(mover->unitData(behind2).nStartDelay, expected[3]);
  EXPECT_EQ(mover->unitData(behind2).nStateChangeTime, expected[3]);
  EXPECT_EQ(cs.m_random->Value(), mirror.Value());
}

TEST_F(MoverSetupTest, AnAttackMoverAimsInFrontOfAWallBetweenItAndTheTarget) {
  const auto& tank = Tank();
  const int32_t id = Member(tank, 20.0f, 50.0f);
  Wall(50.0f, 0.0f, 50.0f, 100.0f, 0x7);
  // Nearer to the unit, but small obstacles never hold the reference point back.
  Wall(35.0f, 0.0f, 35.0f, 100.0f, 0x7 | logic::squad::kSmallObstacle);
  const auto shape = Formation({30.0f, 50.0f, 0.0f}, {{30.0f, 50.0f}});
  auto mover = Make<logic::squad::AttackMover>(*shape);
  EXPECT_EQ(mover->GetAttractionPoint(U(id)), (common::PointT<float>{30.0f, 50.0f}));  // no forced centre: the anchor
  mover->m_ptForcedCenter = {100.0f, 50.0f};
  const common::PointT<float> attraction = mover->GetAttractionPoint(U(id));
  EXPECT_NEAR(attraction.x, 49.0f, 1e-4f);
  EXPECT_NEAR(attraction.y, 50.0f, 1e-4f);
  mover->Prepare();
  EXPECT_NEAR(Record(id).companyCenter.x, 49.0f, 1e-4f);
  // Without a wall between, the passable point near the attack point itself.
  mover->m_ptForcedCenter = {45.0f, 60.0f};
  EXPECT_EQ(mover->GetAttractionPoint(U(id)), (common::PointT<float>{45.0f, 60.0f}));
}

TEST_F(MoverSetupTest, AMarchAgainstTheUnitsFacingStartsWhereAMarchWithItDoes) {
  const auto& soldier = Infantry();
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < 4; ++i) ids.push_back(Member(soldier, 10.0f, 10.0f + 4.0f * static_cast<float>(i)));
  const auto shape = Formation({300.0f, 16.0f, 0.0f}, {{300.0f, 10.0f}, {300.0f, 14.0f}, {296.0f, 18.0f}, {296.0f, 22.0f}});
  const auto centreFor = [&](float heading) {
    for (int32_t id : ids) U(id).m_position.heading = heading;
    auto mover = Make(*shape);
    mover->Prepare();
    EXPECT_NE(mover->GetPath(), nullptr);
    return mover->m_center;
  };
  const float with = centreFor(0.0f);
  EXPECT_GT(with, 0.0f);
  // Folded: a march backwards counts as aligned (up to the rounding of the headings).
  EXPECT_NEAR(centreFor(logic::kPi), with, 1e-4f);
  EXPECT_NEAR(centreFor(-logic::kPi), with, 1e-4f);
  EXPECT_NE(centreFor(logic::kHalfPi), with);  // across the march its width counts
}

}  // namespace
