// The line-of-fire cache: regions of projectile-obstacle segments, the pair cache and its steps,
// the delayed rebuild, the nearest crossing and the saved form.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Combat/Map.h"
#include "logic/Movement/Grid.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitsIntersections.h"
#include "logic/Units/WeaponData.h"
#include "tests/logic/Orders/ArchiveRoundTrip.h"

namespace {

// Places obstacle segments in the grid of a real combat state and checks what the line-of-fire
// cache answers about lines, unit pairs and crossings. Answers come from the regions of the last
// build, so a test adds its entities first and then builds, by rebuild() or by raising the margin.
// Pair answers are kept on top of that until a step or a rebuild empties them. Time moves only
// where a test runs the evaluation queue or calls step() itself.
constexpr uint32_t kObstacle = logic::UnitsIntersections::kProjectileObstacle;

class UnitsIntersectionsTest : public testing::Test {
 protected:
  // The grid needs its size before entities are added, and the company needs the side that
  // AddCombatant returns, so the order of these lines matters.
  UnitsIntersectionsTest() {
    map.m_width = 1000;
    map.m_height = 600;
    cs.m_pMap = &map;
    cs.m_grid->init(1000, 600, 5);
    const int32_t side = cs.AddCombatant(std::make_unique<logic::Combatant>());
    company = cs.AddCompany(std::make_unique<logic::Company>(), side, -1);
  }
  // A map entity of the given properties with its segments in map coordinates.
  void AddEntity(uint32_t properties, std::vector<logic::GridSegment> segments) {
    logic::Grid::MapEntityData data(properties, nextEntity++);
    cs.m_grid->addMapEntity(data, segments);
  }
  int32_t AddUnit(float x, float y) {
    auto unit = std::make_unique<logic::Unit>();
    unit->m_position = {x, y, 0.0f};
    return cs.AddUnit(std::move(unit), company);
  }
  logic::UnitsIntersections& cache() { return *cs.m_UnitsIntersections; }

  // Declared before the combat state, which keeps a pointer to it: members are destroyed in
  // reverse order, so the map outlives its user.
  Map map;
  logic::CombatState cs;
  int32_t company = -1;
  int32_t nextEntity = 100;
};

// A wall from (500, 100) to (500, 300).
const std::vector<logic::GridSegment> kWall = {{{500.0f, 100.0f}, {500.0f, 300.0f}}};

TEST_F(UnitsIntersectionsTest, RegionsGatherTheObstaclesWithinTheMarginClampedToTheMap) {
  AddEntity(kObstacle | 7, kWall);
  // The same low bits as the wall but without the obstacle flag, so only that flag can decide who
  // enters a region.
  AddEntity(7, {{{50.0f, 50.0f}, {60.0f, 60.0f}}});                          // no projectile obstacle
  AddEntity(kObstacle, {{{560.0f, 390.0f}, {580.0f, 395.0f}}});             // within 100 of the wall's box
  AddEntity(kObstacle, {{{20.0f, 550.0f}, {40.0f, 560.0f}}});               // far away: its own region
  cache().rebuild();
  const auto& fields = cache().getBattleFields();
  ASSERT_EQ(fields.size(), 2u);
  const logic::BattleField& wall = fields.front();
  EXPECT_EQ(wall.m_segments.size(), 2u);
  // The two boxes together span x 500 to 580 and y 100 to 395. The margin of 100 on each side
  // gives 400 to 680 and 0 to 495.
  EXPECT_EQ(wall.m_bounds.minX, 400.0f);
  EXPECT_EQ(wall.m_bounds.maxX, 680.0f);
  EXPECT_EQ(wall.m_bounds.minY, 0.0f);
  EXPECT_EQ(wall.m_bounds.maxY, 495.0f);
  const logic::BattleField& corner = fields.back();
  // 20 - 100 would be -80 and 560 + 100 would be 660; the map's 0 and 600 cut both off.
  EXPECT_EQ(corner.m_bounds.minX, 0.0f);    // clamped at the map's edges
  EXPECT_EQ(corner.m_bounds.maxY, 600.0f);
  const auto& line = wall.m_segments.front();
  EXPECT_EQ(line.valueAt(500.0f, 200.0f), 0.0f);
  EXPECT_EQ(line.a, 200.0f);   // y2 - y1
  EXPECT_EQ(line.b, 0.0f);     // x1 - x2
}

TEST_F(UnitsIntersectionsTest, LinesAreBlockedByCrossingsAndTouchesButNotAlongOrOutside) {
  AddEntity(kObstacle, kWall);
  cache().rebuild();
  struct Case {
    common::PointT<float> p, q;
    bool blocked;
    const char* what;
  };
  // The wall's region is x 400 to 600, y 0 to 400. The third line stays inside it at y = 350 but
  // passes below the wall's end at 300; the last one does cross the wall at x = 500, yet neither
  // end lies in the region, so it is not examined.
  const Case cases[] = {
      {{450, 200}, {550, 200}, true, "crosses the wall"},
      {{450, 200}, {500, 200}, true, "ends on the wall"},
      {{450, 350}, {550, 350}, false, "passes beyond the wall's end"},
      {{500, 120}, {500, 280}, false, "lies along the wall"},
      {{500, 200}, {500, 200}, false, "a point crosses nothing"},
      {{300, 200}, {700, 200}, false, "both ends outside every region"},
  };
  for (const Case& c : cases) EXPECT_EQ(cache().isLineBlocked(c.p, c.q), c.blocked) << c.what;
}

TEST_F(UnitsIntersectionsTest, APairSharesOneEntryInEitherOrderUntilTheNextStep) {
  AddEntity(kObstacle, kWall);
  cache().rebuild();
  const int32_t a = AddUnit(450, 200), b = AddUnit(550, 200);
  EXPECT_TRUE(cache().test(a, b));
  // From 450 to 480 the line no longer reaches the wall at 500, so a fresh computation would say
  // false.
  cs.GetUnit(b)->m_position.x = 480.0f;  // now on a's side, but the answer is cached
  EXPECT_TRUE(cache().test(b, a));
  EXPECT_FALSE(cs.CanUnitsPass(a, b));
  EXPECT_EQ(cache().getPairCache().size(), 1u);
  // The key holds the second unit's id in the high 32 bits and the first's in the low 32,
  // whichever way round the pair is asked. Ids 1 and 2 would give 2 * 2^32 + 1 = 8589934593.
  EXPECT_EQ(cache().getPairCache().begin()->first, (int64_t(b) << 32) | a);
  EXPECT_FALSE(cache().test(a, a));
  cache().step(cs);
  EXPECT_TRUE(cache().getPairCache().empty());
  // With the cache emptied by the step, the moved position counts at last.
  EXPECT_FALSE(cache().test(a, b));
  EXPECT_FALSE(cache().test(a, 999)) << "an unknown unit is not blocked";
}

TEST_F(UnitsIntersectionsTest, InvalidateRebuildsOnceAtTheFirstStepTwoSecondsAfterTheBuild) {
  cache().rebuild();  // at time 0, no obstacles yet
  cs.m_evaluationQueue->RunUntil(500);
  AddEntity(kObstacle, kWall);
  cache().invalidate();
  cache().invalidate();
  // The build at time 0 holds the request back until 2000, although it was made at 500 and the
  // wall is in the grid since then.
  cs.m_evaluationQueue->RunUntil(1999);  // a step every 250 ms
  EXPECT_TRUE(cache().isRebuildPending());
  EXPECT_TRUE(cache().getBattleFields().empty());
  // With steps 250 ms apart, the first one from 2000 on falls before 2250. A later build for the
  // second request would push the build time past that bound.
  cs.m_evaluationQueue->RunUntil(2800);
  EXPECT_FALSE(cache().isRebuildPending());
  EXPECT_GE(cache().getLastBuildTime(), 2000) << "once, at the first step from 2000 ms";
  EXPECT_LT(cache().getLastBuildTime(), 2250);
  EXPECT_EQ(cache().getBattleFields().size(), 1u);
}

TEST_F(UnitsIntersectionsTest, OnlyALargerMarginRebuildsAtOnceAndEmptiesTheCache) {
  AddEntity(kObstacle, kWall);
  cache().rebuild();
  const int32_t a = AddUnit(450, 200), b = AddUnit(550, 200);
  cache().test(a, b);
  // 100 is already the margin, so nothing is rebuilt and the pair's entry survives.
  cache().raiseMargin(100.0f);
  EXPECT_EQ(cache().getPairCache().size(), 1u);
  cache().invalidate();
  cache().raiseMargin(150.0f);
  EXPECT_TRUE(cache().getPairCache().empty());
  EXPECT_EQ(cache().getMargin(), 150.0f);
  ASSERT_EQ(cache().getBattleFields().size(), 1u);
  // 500 - 150: the region was built anew with the larger margin, without waiting for a step.
  EXPECT_EQ(cache().getBattleFields().front().m_bounds.minX, 350.0f);
  EXPECT_TRUE(cache().isRebuildPending()) << "the pending request stays";
}

TEST_F(UnitsIntersectionsTest, TheCrossingNearestToTheTargetIsFound) {
  EXPECT_TRUE(logic::IsNoPoint(cache().findObstacleCrossing({450, 200}, {550, 200})));  // no obstacles
  // Seen from the target at x = 550, the walls are 50 and 30 away, so the one at 520 must win
  // although the line meets the other first.
  AddEntity(kObstacle, {{{500.0f, 100.0f}, {500.0f, 300.0f}}, {{520.0f, 100.0f}, {520.0f, 300.0f}}});
  cache().rebuild();
  const common::PointT<float> nearest = cache().findObstacleCrossing({450, 200}, {550, 200});
  EXPECT_NEAR(nearest.x, 520.0f, 1e-3f);
  EXPECT_NEAR(nearest.y, 200.0f, 1e-3f);
  EXPECT_TRUE(logic::IsNoPoint(cache().findObstacleCrossing({450, 350}, {550, 350})));  // nothing crossed
  EXPECT_TRUE(logic::IsNoPoint(cache().findObstacleCrossing({450, 200}, {900, 200})));  // T in no region
}

TEST_F(UnitsIntersectionsTest, TheSavedFormRoundTripsAndDamagedCountsFailTheLoad) {
  AddEntity(kObstacle, kWall);
  AddEntity(kObstacle, {{{20.0f, 550.0f}, {40.0f, 560.0f}}});
  // Being above the default of 100, this margin builds the regions at once, which is why no
  // rebuild() is needed here. The corner's box stays over 120 away from the wall's and remains a
  // second region.
  cache().raiseMargin(120.0f);
  cache().test(AddUnit(450, 200), AddUnit(550, 200));
  cache().invalidate();
  for (bool simple : {false, true}) {
    const order_test::Bytes bytes = order_test::Save(cache(), simple);
    ASSERT_FALSE(bytes.empty());
    logic::UnitsIntersections copy;
    ASSERT_TRUE(order_test::Load(bytes, copy, simple));
    EXPECT_EQ(copy.getMargin(), 120.0f);
    EXPECT_EQ(copy.getBattleFields().size(), 2u);
    EXPECT_EQ(copy.getPairCache(), cache().getPairCache());
    EXPECT_TRUE(copy.isRebuildPending());
    // Saving the loaded copy must give the same bytes, which also covers values without a getter
    // checked above.
    EXPECT_EQ(order_test::Save(copy, simple), bytes);
  }
  // A count raised far beyond the bytes left fails the load instead of allocating.
  order_test::Bytes bytes = order_test::Save(cache());
  bool damaged = false;
  // Looks for the first little-endian 2 and sets its highest byte, which makes it 0x7F000002, over
  // two thousand million.
  for (size_t i = 0; i + 4 <= bytes.size() && !damaged; ++i) {
    if (bytes[i] == 2 && bytes[i + 1] == 0 && bytes[i + 2] == 0 && bytes[i + 3] == 0) {
      bytes[i + 3] = 0x7F;  // the region count 2 becomes huge
      damaged = true;
    }
  }
  // Without this check, a search that found nothing would load intact bytes and the last
  // expectation would mislead.
  ASSERT_TRUE(damaged);
  logic::UnitsIntersections copy;
  EXPECT_FALSE(order_test::Load(bytes, copy));
}

}  // namespace
