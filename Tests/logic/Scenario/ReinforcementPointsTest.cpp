// Reinforcement points: kept by side (by team in a team game), the nearest enabled one chosen by
// path length with the band below sqrt(200000000) meaning none, and the straight distance where
// the planner finds no path.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Movement/PathPlanner.h"
#include "tests/logic/Scenario/ReinforcementFixture.h"

namespace {

using scenario_test::ReinforcementTest;
using Point = common::PointT<float>;

class PointsTest : public ReinforcementTest {
 protected:
  // The search from the point: the position it gives and the id it reports.
  std::pair<Point, int32_t> Nearest(int32_t combatant, Point from) {
    int32_t id = 12345;
    const Point* found = Tracker().findNearestReinforcementPoint(combatant, &from, &id, 1);
    return {*found, id};
  }
  const Point origin{0.0f, 0.0f};
};

TEST_F(PointsTest, OfTwoPointsAtEqualPathLengthsTheFirstIsChosen) {
  const int32_t buyer = Buyer(allies, 1, 0.0f).id;
  Tracker().CreateReinforcementPoint(buyer, 4, {0.0f, 300.0f});
  Tracker().CreateReinforcementPoint(buyer, 3, {300.0f, 0.0f});
  EXPECT_EQ(Nearest(buyer, origin), std::make_pair(Point{0.0f, 300.0f}, 4));
}

TEST_F(PointsTest, ADisabledPointIsSkippedAndWithAllDisabledTheGivenPositionComesBack) {
  const int32_t buyer = Buyer(allies, 1, 0.0f).id;
  Tracker().CreateReinforcementPoint(buyer, 1, {100.0f, 0.0f});
  Tracker().CreateReinforcementPoint(buyer, 2, {500.0f, 0.0f});
  Tracker().EnableReinforcementPoint(buyer, 1, false);
  EXPECT_EQ(Nearest(buyer, origin), std::make_pair(Point{500.0f, 0.0f}, 2));
  Tracker().EnableReinforcementPoint(buyer, 2, false);
  EXPECT_EQ(Nearest(buyer, {7.0f, 8.0f}), std::make_pair(Point{7.0f, 8.0f}, -1));
}

TEST_F(PointsTest, TeamMatesShareTheirPointsInATeamGameAndAStrangerHasNone) {
  PlayUnder(logic::kRuleTeamGame);
  const int32_t first = Buyer(allies, 5, 0.0f).id;
  const int32_t mate = Buyer(allies, 5, 0.0f).id;
  const int32_t enemy = Buyer(axis, 6, 0.0f).id;
  Tracker().CreateReinforcementPoint(first, 9, {50.0f, 50.0f});
  EXPECT_EQ(Nearest(mate, origin), std::make_pair(Point{50.0f, 50.0f}, 9));
  EXPECT_EQ(Nearest(enemy, origin), std::make_pair(origin, -1));

  Tracker().CreateReinforcementPoint(77, 1, {1.0f, 1.0f});
  EXPECT_EQ(Lines(), std::vector<std::u16string>{
                         u"ERROR: ScenarioTracker::CreateReinforcementPoint: Invalid combatant or team ID."});
  EXPECT_EQ(Nearest(77, origin), std::make_pair(origin, -1));
}

// Lengths in the band just below sqrt(200000000) count as no point: an improvement into the band
// still reports its id, one beyond reports none.
TEST_F(PointsTest, APointInTheBandBelowTheLongestLengthIsNotReturned) {
  const struct {
    float length;
    bool returned;
    int32_t reportedId;
  } cases[] = {{14142.2f, false, -1}, {14142.12f, false, 6}, {14142.0f, true, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    const int32_t buyer = Buyer(allies, 1, 0.0f).id;  // a side of its own
    Tracker().CreateReinforcementPoint(buyer, 6, {c.length, 0.0f});
    int32_t id = 12345;
    const Point* found = Tracker().findNearestReinforcementPoint(buyer, &origin, &id, 1);
    EXPECT_EQ(*found, (c.returned ? Point{c.length, 0.0f} : origin));
    EXPECT_EQ(id, c.reportedId);
  }
}

TEST_F(PointsTest, WithoutAPathTheStraightDistanceCountsSoAnUnreachableClosePointWins) {
  // No map and no layer graphs: the planner finds no path to any point.
  EXPECT_FLOAT_EQ(PathPlanner::pathLength(cs, {0.0f, 0.0f}, {30.0f, 40.0f}, 1), 50.0f);
  const int32_t buyer = Buyer(allies, 1, 0.0f).id;
  Tracker().CreateReinforcementPoint(buyer, 1, {900.0f, 0.0f});
  Tracker().CreateReinforcementPoint(buyer, 2, {0.0f, 40.0f});
  EXPECT_EQ(Nearest(buyer, origin), std::make_pair(Point{0.0f, 40.0f}, 2));
}

TEST_F(PointsTest, PendingPurchasesAndTheLastPurchaseTimeLiveOnThePoint) {
  logic::CombatantInfo& limited = Buyer(allies, 1, 0.0f);
  limited.companyLimit = 10;
  const int32_t unlimited = Buyer(allies, 1, 0.0f).id;
  Tracker().CreateReinforcementPoint(limited.id, 3, {1.0f, 2.0f});
  Tracker().addPendingPurchase(limited.id, 3);
  Tracker().addPendingPurchase(unlimited, 3);  // no point of its own, no limit: nothing counts
  EXPECT_EQ(limited.countBuyingCmd, 1);
  EXPECT_EQ(Tracker().getCombatantInfo(unlimited)->countBuyingCmd, 0);
  EXPECT_EQ(Tracker().getReinforcementPoint(limited.id, 3)->cmdCount, 1);
  Tracker().removePendingPurchase(limited.id, 3);
  EXPECT_EQ(limited.countBuyingCmd, 0);
  EXPECT_EQ(Tracker().getReinforcementPoint(limited.id, 3)->cmdCount, 0);

  cs.m_evaluationQueue->RunUntil(2500);
  EXPECT_EQ(Tracker().getPointLastBuyTime(limited.id, 3), 0) << "a new point served none yet";
  Tracker().setPointLastBuyTime(limited.id, 3);
  EXPECT_EQ(Tracker().getPointLastBuyTime(limited.id, 3), 2500);
  EXPECT_EQ(Tracker().getPointLastBuyTime(limited.id, 99), 2500 - 6000 - 1) << "a missing point never holds a purchase";
}

}  // namespace
