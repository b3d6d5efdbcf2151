// The traffic controller's records: destinations, goals, the queue, and the footprint overlap.
#include <gtest/gtest.h>

#include <cmath>

#include <vector>

#include "app/Random/Random.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Movement/TrafficController.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Movement/MovementFixture.h"

namespace {

using logic::Position;
using logic::TrafficController;

// Tests of the records call the controller's setters directly and read back what was stored.
// Random draws are counted through FreshDraw: if the battle's next random float equals
// FreshDraw(n), n draws were used up before it. That check takes a draw itself, so it comes after
// the calls it measures.
class TrafficRecordsTest : public movement_test::MovementTest {
 protected:
  TrafficController& tc() { return *cs.m_trafficCtrlr; }
  // The draw after skip draws of a generator seeded like the battle's.
  static float FreshDraw(int skip) {
    app::RandomCongruent generator(logic::CombatState::kRandomSeed);
    for (int i = 0; i < skip; ++i) generator.NextUnit();
    return static_cast<float>(generator.NextUnit());
  }
};

TEST_F(TrafficRecordsTest, WithinTheArrivalRadiusTheUnitStopsWhereItStandsAndOnlyTurns) {
  const int32_t unit = AddUnit(Prototype(2, u"Tracks", 8.0f, 1.0f, 4.0f, /*radius*/ 2.0f), 10.0f, 10.0f, 0.0f);
  tc().setUnitDestination(unit, {13.3f, 10.0f, 1.0f}, 0, {1.0f, 2.0f});  // 3.3 < 1.7 * 2
  const auto& data = tc().getUnitData(unit);
  // The unit's own place with the requested heading becomes the destination; the place asked for
  // survives only in originalIdealDest.
  EXPECT_EQ(data.finalDest, (Position{10.0f, 10.0f, 1.0f}));
  EXPECT_EQ(data.idealFinalDest, (Position{10.0f, 10.0f, 1.0f}));
  EXPECT_EQ(data.originalIdealDest, (Position{13.3f, 10.0f, 1.0f}));
  EXPECT_EQ(data.companyCenter, (common::PointT<float>{1.0f, 2.0f}));
  EXPECT_EQ(cs.GetRandomFloat(), FreshDraw(0));  // nothing drawn
  // The radius is never below 2.5, whatever the prototype's.
  const int32_t small = AddUnit(Prototype(1, u"Feet", 2.0f, 1.0f, 4.0f, 0.1f), 50.0f, 50.0f, 0.0f);
  // 1.7 x 0.1 = 0.17 would leave a destination 2.4 away out of reach, but the lower bound of 2.5
  // takes it in.
  tc().setUnitDestination(small, {52.4f, 50.0f, 0.5f});
  EXPECT_EQ(tc().getUnitData(small).finalDest, (Position{50.0f, 50.0f, 0.5f}));
}

TEST_F(TrafficRecordsTest, ANewDestinationDrawsTwoJittersAndTheSameOneDrawsNothing) {
  const int32_t unit = AddUnit(Prototype(2, u"Tracks"), 0.0f, 0.0f, 0.0f);
  // Moves the clock off zero, so that resetTime below is seen to take the current time.
  cs.m_evaluationQueue->RunUntil(700);
  tc().setUnitDestination(unit, {50.0f, 40.0f, 0.5f}, 0, {});
  const float u = FreshDraw(0);
  const float v = FreshDraw(1);
  // The first draw shifts x and the second y, each by up to 1.25 either way: a draw of 0 gives
  // -1.25, a draw of 0.5 gives no shift. The comparison is exact, so the arithmetic here has to
  // round as the controller's does.
  const Position want{50.0f + (2.0f * u - 1.0f) * 1.25f, 40.0f + (2.0f * v - 1.0f) * 1.25f, 0.5f};
  EXPECT_EQ(tc().getUnitData(unit).finalDest, want);
  EXPECT_EQ(tc().getUnitData(unit).idealFinalDest, want);
  EXPECT_EQ(tc().getUnitData(unit).resetTime, 700);
  EXPECT_EQ(tc().getUnitData(unit).prevUnitPoint, (common::PointT<float>{0.0f, 0.0f}));
  // 0.01 off on each axis still counts as the same destination: the jittered point is kept and
  // just the heading is replaced. With fresh jitter, each repeated order would move the goal.
  tc().setUnitDestination(unit, {50.01f, 40.01f, -0.5f}, 0, {});
  EXPECT_EQ(tc().getUnitData(unit).finalDest, (Position{want.x, want.y, -0.5f}));
  EXPECT_EQ(cs.GetRandomFloat(), FreshDraw(2));  // two drawn in all
}

TEST_F(TrafficRecordsTest, StandingAtTheDestinationAlreadyChangesOnlyTheHeadings) {
  const int32_t unit = AddUnit(Prototype(2, u"Tracks"), 5.0f, 5.0f, 0.0f);
  // No step has run yet, so this call creates the record itself. It stores flags 2, and the
  // company centre comes out as (5, 5).
  tc().resetUnitDestination(unit, {5.0f, 5.0f, 0.0f}, 2);
  cs.m_evaluationQueue->RunUntil(1000);
  // Everything but the heading is ignored here: flags stay 2 instead of 1, resetTime stays 0
  // although the clock shows 1000, the centre does not become (9, 9), and bit 0 queues nothing.
  tc().setUnitDestination(unit, {5.0f, 5.0f, 2.0f}, 1, {9.0f, 9.0f});
  const auto& data = tc().getUnitData(unit);
  EXPECT_EQ(data.finalDest, (Position{5.0f, 5.0f, 2.0f}));
  EXPECT_EQ(data.fdfFlags, 2u);
  EXPECT_EQ(data.resetTime, 0);
  EXPECT_EQ(data.companyCenter, (common::PointT<float>{5.0f, 5.0f}));
  EXPECT_TRUE(tc().m_UnitsToUpdateFinalDest.empty());
}

TEST_F(TrafficRecordsTest, FlagBit0QueuesOnceWhileTheRecordKeepsIt) {
  const int32_t unit = AddUnit(Prototype(2, u"Tracks"), 0.0f, 0.0f, 0.0f);
  tc().setUnitDestination(unit, {50.0f, 0.0f, 0.0f}, 1);
  // The record already has bit 0, so the unit is not queued a second time.
  tc().setUnitDestination(unit, {50.0f, 0.0f, 0.0f}, 1);
  EXPECT_EQ(tc().m_UnitsToUpdateFinalDest, std::vector<int32_t>{unit});
  tc().setUnitDestination(unit, {50.0f, 0.0f, 0.0f}, 0);
  tc().setUnitDestination(unit, {50.0f, 0.0f, 0.0f}, 1);  // bit 0 was cleared in between
  // The queue itself does not filter duplicates: the unit stands in it twice. What prevents
  // repeats is bit 0 in the record.
  EXPECT_EQ(tc().m_UnitsToUpdateFinalDest, (std::vector<int32_t>{unit, unit}));
  // Unlike setUnitDestination, the reset queues the unit even though the record still has bit 0
  // from the call before.
  tc().resetUnitDestination(unit, {1.0f, 0.0f, 0.0f}, 1);
  EXPECT_EQ(tc().m_UnitsToUpdateFinalDest.size(), 3u);
}

TEST_F(TrafficRecordsTest, AnUnregisteredIdLogsAndKeepsNothing) {
  test::LogCapture log;
  // An unknown id still yields a record that can be written to, but the write is lost: the next
  // call shows 0 again, and m_PFData gains no entry.
  tc().getUnitData(42).moveProblemsFlags = 7;
  tc().setUnitGoal(42, {1.0f, 2.0f, 0.0f}, 5, 100);
  tc().limitResetTime(42, -5);
  EXPECT_EQ(tc().getUnitData(42).moveProblemsFlags, 0u);
  EXPECT_EQ(tc().getUnitData(42).attractionPoint, (common::PointT<float>{0.0f, 0.0f}));
  tc().setUnitDestination(42, {1.0f, 2.0f, 0.0f}, 1);
  tc().resetUnitDestination(42, {1.0f, 2.0f, 0.0f}, 1);
  EXPECT_TRUE(tc().m_PFData.empty());
  EXPECT_TRUE(tc().m_UnitsToUpdateFinalDest.empty());
  EXPECT_NE(log.Text().find(u"TrafficController::getUnitData unit ID=42 is not registered yet"), std::u16string::npos);
}

TEST_F(TrafficRecordsTest, GoalsAndResetTimesOfRegisteredUnits) {
  const int32_t unit = AddUnit(Prototype(2, u"Tracks"), 3.0f, 4.0f, 0.0f);
  cs.m_evaluationQueue->RunUntil(0);  // the first step registers it
  EXPECT_EQ(tc().getUnitData(unit).attractionPoint, (common::PointT<float>{3.0f, 4.0f}));
  // Only x and y of the goal reach attractionPoint, which has no heading.
  tc().setUnitGoal(unit, {7.0f, 8.0f, 1.0f}, 512, 9000);
  EXPECT_EQ(tc().getUnitData(unit).attractionPoint, (common::PointT<float>{7.0f, 8.0f}));
  EXPECT_EQ(tc().getUnitData(unit).movementFlags, 512u);
  EXPECT_EQ(tc().getUnitData(unit).arrivalTime, 9000);
  tc().getUnitData(unit).resetTime = 5000;
  // The limit only ever lowers: 6000 leaves 5000 alone, 4000 replaces it.
  tc().limitResetTime(unit, 6000);
  EXPECT_EQ(tc().getUnitData(unit).resetTime, 5000);
  tc().limitResetTime(unit, 4000);
  EXPECT_EQ(tc().getUnitData(unit).resetTime, 4000);
}

TEST(SegmentsIntersect, TouchingAndCollinearTouchingSegmentsCross) {
  EXPECT_TRUE(logic::SegmentsIntersect({0, 0}, {2, 0}, {2, 0}, {4, 0}));      // collinear, touching
  EXPECT_TRUE(logic::SegmentsIntersect({0, 0}, {2, 2}, {0, 2}, {2, 0}));      // crossing
  EXPECT_TRUE(logic::SegmentsIntersect({0, 0}, {2, 0}, {1, 0}, {1, 3}));      // T
  // All four points lie on one line, so a side test cannot part the segments; the gap between x =
  // 2 and x = 2.1 does.
  EXPECT_FALSE(logic::SegmentsIntersect({0, 0}, {2, 0}, {2.1f, 0}, {4, 0}));  // collinear, apart
  EXPECT_FALSE(logic::SegmentsIntersect({0, 0}, {2, 0}, {0, 1}, {2, 1}));     // parallel
  // The boxes touch at x = 2, but (3, 0) and (2, 1) are both below the line y = x, so the second
  // segment never reaches the first.
  EXPECT_FALSE(logic::SegmentsIntersect({0, 0}, {2, 2}, {3, 0}, {2, 1}));     // ranges overlap, one side
}

TEST(PointInConvexPolygon, EitherWindingWorksAndAnEdgeCountsAsInsideOnlyCounterClockwise) {
  // The last entry repeats the first corner to close the outline, while the count passed is 4.
  const common::PointT<float> ccw[] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}};
  const common::PointT<float> cw[] = {{0, 0}, {0, 2}, {2, 2}, {2, 0}, {0, 0}};
  for (const common::PointT<float>* p : {ccw, cw}) {
    EXPECT_TRUE(logic::PointInConvexPolygon(p, 4, {1, 1}));
    EXPECT_FALSE(logic::PointInConvexPolygon(p, 4, {3, 1}));
  }
  // A zero cross product counts with the non-negative ones: on an edge of a clockwise polygon the
  // point is outside.
  EXPECT_TRUE(logic::PointInConvexPolygon(ccw, 4, {2, 1}));
  // Against the edge from (2, 2) to (2, 0) the cross product is 0, against the edge from (0, 0) to
  // (0, 2) it is -4. The zero sides with the positives, so the signs are mixed and the point is
  // outside.
  EXPECT_FALSE(logic::PointInConvexPolygon(cw, 4, {2, 1}));
}

TEST_F(TrafficRecordsTest, FootprintsOverlap) {
  // Long thin footprints: 1.5 x 10 with the margin.
  const auto& soldier = Prototype(1, u"Feet", 2.0f, 1.0f, 1.0f, 0.5f, 1.0f, 9.5f);
  const auto& tank = Prototype(2, u"Tracks", 8.0f, 1.0f, 1.0f, 2.0f, 1.0f, 9.5f);
  // Where the units stand does not matter: footprintsOverlap is given the poses of each case.
  const int32_t s1 = AddUnit(soldier, 0, 0, 0);
  const int32_t s2 = AddUnit(soldier, 0, 0, 0);
  const int32_t t1 = AddUnit(tank, 0, 0, 0);
  const int32_t t2 = AddUnit(tank, 0, 0, 0);
  struct Case {
    const char* what;
    int32_t a, b;
    Position pa, pb;
    bool overlap;
  };
  const float q = logic::kHalfPi;
  // Half a footprint is 5 by 0.75. End to end, 9.8 is less than 5 + 5 and 10.2 is more; side by
  // side, 1.6 is more than 0.75 + 0.75. In the rotated case the second footprint covers x from
  // 2.25 to 3.75 and y from -3 to 7, so the edges cross although neither centre is inside the
  // other.
  const Case cases[] = {
      {"two infantry on one spot", s1, s2, {0, 0, 0}, {0, 0, 0}, false},
      {"centres nearer than the inner radii", t1, t2, {0, 0, 0}, {1.4f, 0, q}, true},
      {"too far apart", t1, t2, {0, 0, 0}, {11, 0, 0}, false},
      {"a corner within the other's inner radius", t1, t2, {0, 0, 0}, {5.5f, 0.9f, 0}, true},
      {"a centre inside the other", t1, t2, {0, 0, 0}, {4.0f, 0.5f, q}, true},
      {"rotated crossing rectangles", t1, t2, {0, 0, 0}, {3, 2, q}, true},
      {"infantry never by crossing edges", s1, t2, {0, 0, 0}, {3, 2, q}, false},
      {"infantry by a centre inside", s1, t2, {0, 0, 0}, {4.0f, 0.5f, q}, true},
      {"side by side", t1, t2, {0, 0, 0}, {0, 1.6f, 0}, false},
      {"end to end, a fifth of a unit into each other", t1, t2, {0, 0, 0}, {9.8f, 0, 0}, true},
      {"end to end, apart", t1, t2, {0, 0, 0}, {10.2f, 0, 0}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrafficController::footprintsOverlap(U(c.a), c.pa, U(c.b), c.pb), c.overlap) << c.what;
    // Callers skip the test for poses farther apart than the reach along an axis: no overlap lies there.
    const float reach = TrafficController::footprintReach(U(c.a), U(c.b));
    // The reach is a bound and not a test, so it is checked for overlapping pairs only. The tanks
    // at 9.8 need a reach of at least 9.8, yet the pair side by side at 1.6 lies within it without
    // overlapping.
    if (c.overlap) {
      EXPECT_LE(std::fabs(c.pa.x - c.pb.x), reach) << c.what;
      EXPECT_LE(std::fabs(c.pa.y - c.pb.y), reach) << c.what;
    }
  }
}

}  // namespace
