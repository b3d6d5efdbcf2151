// The combat state's clock and random numbers, enemy tests, placement, state switching, targeting
// look-ups, the lazy path planner and the grid's rectangle query.
#include <cmath>
#include <limits>
#include <utility>

#include "app/Random/Random.h"
#include "dsp/Commands/AbsolutePlacement.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Combat/Map.h"
#include "engine/Math/FloatMath.h"
#include "logic/Movement/Grid.h"
#include "logic/Movement/PathPlanner.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Tactics/StateController.h"
#include "logic/Tactics/TargetingTable.h"
#include "logic/Units/UnitsIntersections.h"
#include "tests/logic/Combat/CombatStateFixture.h"

namespace {

using combat_test::CombatStateTest;

// Units hold only a pointer to their prototype, so a static one outlives each test that uses it.
// The low four bits of 0x31 are 1, the infantry kind, and the 3 above them is an armour class, so
// comparing the whole value with 1 would miss this soldier.
const logic::UnitPrototype* Infantry() {
  static const logic::UnitPrototype prototype = [] {
    logic::UnitPrototype p;
    p.unit_class = 0x31;  // the high bits are not the mobility kind
    return p;
  }();
  return &prototype;
}

class CombatStateQueries : public CombatStateTest {
 protected:
  CombatStateQueries() {
    map.m_width = 2048;
    map.m_height = 1024;
    cs.m_pMap = &map;
  }
  Map map;
};

TEST_F(CombatStateQueries, TheBattleDrawsFromItsOwnGeneratorSeededTen) {
  EXPECT_EQ(cs.RandomInt(), 760058871);
  EXPECT_EQ(cs.RandomInt(), 1072444576);
  logic::CombatState other;  // a second battle starts the same sequence
  EXPECT_EQ(other.RandomInt(), 760058871);
  app::RandomCongruent reference(10);
  // Skips the two numbers cs has already drawn, so the reference stands at the third. Another
  // RandomInt call on cs above would need another skip here; draws by the other battle do not
  // count.
  reference.NextUInt();
  reference.NextUInt();
  const float expected = static_cast<float>(reference.NextUnit());
  const float drawn = cs.GetRandomFloat();
  EXPECT_EQ(drawn, expected);
  EXPECT_GE(drawn, 0.0f);
  EXPECT_LT(drawn, 1.0f);
}

TEST_F(CombatStateQueries, GetTimeIsTheQueueClock) {
  cs.m_evaluationQueue->RunUntil(1500);
  EXPECT_EQ(cs.GetTime(), 1500);
}

TEST_F(CombatStateQueries, EnemyTestsFollowEachCombatantsOwnSet) {
  const int32_t a = AddCombatant(), b = AddCombatant();
  cs.AddEnemy(a, b);
  // A unit's side is found through its company: ua stands for a, ub for b, and loose, with company
  // -1, has no side. A missing side and an unknown id (combatant 77, unit 999) both answer false
  // instead of failing.
  const int32_t ua = AddUnit(AddCompany(a)), ub = AddUnit(AddCompany(b)), loose = AddUnit(-1);
  EXPECT_TRUE(cs.AreEnemies(a, b));
  EXPECT_FALSE(cs.AreEnemies(b, a));
  EXPECT_FALSE(cs.AreEnemies(77, a));
  EXPECT_TRUE(cs.UnitsAreEnemies(ua, ub));
  EXPECT_FALSE(cs.UnitsAreEnemies(ub, ua));
  EXPECT_FALSE(cs.UnitsAreEnemies(ua, loose));
  EXPECT_FALSE(cs.UnitsAreEnemies(ua, 999));
  cs.GetCombatant(b)->m_combatantState = 2;
  EXPECT_TRUE(cs.CombatantHasFlag2(b));
  EXPECT_FALSE(cs.CombatantHasFlag2(a));
}

TEST_F(CombatStateQueries, PlaceUnitClampsWrapsAndResetsTheUnitTrafficAndDisplay) {
  struct Case {
    float x, y, heading;
    float wantX, wantY, wantHeading;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Positions are limited to 0..2048 and 0..1024, so (-5, 1e6) becomes (0, 1024). A heading of 3.5
  // exceeds pi and turns into about -2.78, while -pi is kept, so the lower end belongs to the
  // range. NaN becomes 0 in each field. An infinite coordinate goes to the limit on its side, but
  // an infinite heading becomes 0.
  const Case cases[] = {
      {-5.0f, 1e6f, 0.5f, 0.0f, 1024.0f, 0.5f},
      {10.0f, 20.0f, 3.5f, 10.0f, 20.0f, 3.5f - logic::kTwoPi},
      {10.0f, 20.0f, -logic::kPi, 10.0f, 20.0f, -logic::kPi},
      {nan, nan, nan, 0.0f, 0.0f, 0.0f},
      {inf, -inf, inf, 2048.0f, 0.0f, 0.0f},
  };
  const int32_t unit = AddUnit(-1, 7.0f, 7.0f);
  cs.m_evaluationQueue->RunUntil(300);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << "," << c.heading);
    // Made non-zero before each placement, so the zero expected below has to come from PlaceUnit
    // and not from the round before.
    cs.GetUnit(unit)->m_moveVector[0] = 3.0f;
    cs.PlaceUnit(unit, c.x, c.y, c.heading, 1, true);
    const logic::Position want{c.wantX, c.wantY, c.wantHeading};
    const logic::Unit* placed = cs.GetUnit(unit);
    EXPECT_EQ(placed->m_position, want);
    EXPECT_EQ(placed->m_moveVector[0], 0.0f);
    EXPECT_EQ(placed->m_moveStart, want);
    EXPECT_EQ(placed->m_moveStartTime, 300);
    const auto& traffic = cs.m_trafficCtrlr->getUnitData(unit);
    EXPECT_EQ(traffic.finalDest, want);
    EXPECT_EQ(traffic.originalIdealDest, want);
    EXPECT_EQ(traffic.idealFinalDest, want);
    EXPECT_EQ(traffic.attractionPoint, (common::PointT<float>{want.x, want.y}));
    EXPECT_EQ(traffic.movementFlags, 0u);
    EXPECT_EQ(traffic.arrivalTime, -1);
    EXPECT_EQ(cs.m_trafficCtrlr->m_UnitsToUpdateFinalDest.back(), unit);
    const auto shown = Take<dsp::cmd::AbsolutePlacement>();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->m_zLogicalID, unit);
    EXPECT_EQ(shown[0]->m_Position[0], want.x);
    EXPECT_EQ(shown[0]->m_Position[2], want.heading);
  }
  // The last argument decides whether the display is told. The unit exists here, so the empty list
  // comes from that flag alone.
  cs.PlaceUnit(unit, 1.0f, 1.0f, 0.0f, 0, false);
  EXPECT_TRUE(Take<dsp::cmd::AbsolutePlacement>().empty());
  cs.PlaceUnit(999, 1.0f, 1.0f, 0.0f, 0, true);  // absent: nothing
  EXPECT_TRUE(Take<dsp::cmd::AbsolutePlacement>().empty());
}

TEST_F(CombatStateQueries, SetUnitMoveStartClampsLikePlacementAndKeepsTheTraffic) {
  const int32_t unit = AddUnit(-1);
  cs.SetUnitMoveStart(unit, std::nanf(""), 5000.0f, 3.5f);
  const logic::Position want{0.0f, 1024.0f, 3.5f - logic::kTwoPi};
  EXPECT_EQ(cs.GetUnit(unit)->m_position, want);
  EXPECT_EQ(cs.GetUnit(unit)->m_moveStart, want);
  EXPECT_TRUE(cs.m_trafficCtrlr->m_UnitsToUpdateFinalDest.empty());
  cs.SetUnitMoveStart(999, 1.0f, 1.0f, 0.0f);  // absent: ignored
}

TEST_F(CombatStateQueries, AnInfantryStateChangeDrawsOnceAndOnlyForInfantry) {
  const int32_t soldier = AddUnit(-1);
  cs.GetUnit(soldier)->m_pPrototype = Infantry();
  const int32_t tank = AddUnit(-1);
  cs.m_evaluationQueue->RunUntil(1000);
  app::RandomCongruent reference(10);
  // The first number from seed 10 is 760058871, and 760058871 % 2000 = 871, so the soldier's delay
  // is stored as 1000 + 871 = 1871: a point on the queue's clock, not a length of time.
  const int32_t delay = reference.Next(1 << 30) % 2000;

  cs.SetUnitState(soldier, 3, 9);
  const auto* record = cs.m_stateController->getRequiredState(soldier);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->iState, 3);
  EXPECT_EQ(record->dwFlags, 9u);
  EXPECT_EQ(cs.m_stateController->getDelay(soldier), 1000 + delay);
  cs.SetUnitState(soldier, 3, 10);  // the same state: no draw, only the flags change
  EXPECT_EQ(cs.m_stateController->getRequiredState(soldier)->dwFlags, 10u);
  EXPECT_EQ(cs.m_stateController->getDelay(soldier), 1000 + delay);
  cs.SetUnitState(tank, 4, 1);      // not infantry: no draw
  EXPECT_EQ(cs.m_stateController->getRequiredState(tank)->iState, 4);
  EXPECT_EQ(cs.m_stateController->getDelay(tank), 0);
  EXPECT_EQ(cs.RandomInt(), reference.Next(1 << 30));  // exactly one draw was made
}

TEST_F(CombatStateQueries, TargetingLookupsUseTheBandsOfTheWeaponsRange) {
  auto weapon = std::make_unique<logic::UnitWeaponInfo>();
  weapon->max_range = 100.0f;
  weapon->hit_chance = 0.25f;
  weapon->name = u"CombatStateQueries gun";
  const int32_t index = logic::RegisterWeaponPrototype(std::move(weapon))->prototypeID;
  cs.m_pTargetingTable->SetPriority(index, 5, 2.0f, 3.0f, 4.0f);
  cs.m_pTargetingTable->SetHitChance(index, 5, 0.75f);
  // At range 100, a distance of 20 still gets the first priority and exactly 100 still gets the
  // third. The next float above 100 is out of range and gives a neutral 1, as does target 6, which
  // has no entry. A missing hit chance falls back differently, to the weapon's own 0.25.
  EXPECT_EQ(cs.GetTargetPriority(index, 5, 0.2f * 100.0f), 2.0f);
  EXPECT_EQ(cs.GetTargetPriority(index, 5, 50.0f), 3.0f);
  EXPECT_EQ(cs.GetTargetPriority(index, 5, 100.0f), 4.0f);
  EXPECT_EQ(cs.GetTargetPriority(index, 5, std::nextafter(100.0f, 200.0f)), 1.0f);
  EXPECT_EQ(cs.GetTargetPriority(index, 6, 10.0f), 1.0f);
  EXPECT_EQ(cs.GetHitChance(index, 5), 0.75f);
  EXPECT_EQ(cs.GetHitChance(index, 6), 0.25f);
}

TEST_F(CombatStateQueries, WeaponRangesRaiseTheIntersectionMarginAndThePairTestReachesIt) {
  logic::UnitWeaponInfo gun;
  gun.max_range = 300.0f;
  cs.RegisterWeaponRange(gun);
  gun.max_range = 100.0f;
  cs.RegisterWeaponRange(gun);
  EXPECT_EQ(cs.m_UnitsIntersections->getMargin(), 300.0f);
  EXPECT_FALSE(cs.m_UnitsIntersections->isRebuildPending()) << "a raised margin rebuilds at once";
  EXPECT_TRUE(cs.CanUnitsPass(AddUnit(-1), AddUnit(-1)));
}

TEST_F(CombatStateQueries, ThePathPlannerIsMadeOnFirstUseOverTheStatesStructures) {
  // Has to come before the first GetRoadPathFinder: peeking does not create the planner, and after
  // that call both methods return the same object.
  EXPECT_EQ(cs.PeekRoadPathFinder(), nullptr);
  PathPlanner* planner = cs.GetRoadPathFinder();
  ASSERT_NE(planner, nullptr);
  EXPECT_EQ(cs.GetRoadPathFinder(), planner);
  EXPECT_EQ(cs.PeekRoadPathFinder(), planner);
  EXPECT_EQ(planner->GetMap(), &map);
  EXPECT_EQ(planner->GetGrid(), cs.m_grid.get());
  EXPECT_EQ(planner->GetRoads(), cs.m_roadsMap.get());
}

// A 4 x 3 grid of 5-unit cells whose unit lists hold (10 x + y) * 10 + list.
class GridRect : public testing::Test {
 protected:
  GridRect() {
    // 20 / 5 gives 4 columns and 15 / 5 gives 3 rows. An id tells its origin: 211 is column 2, row
    // 1, vehicle list.
    grid.init(20, 15, 5);
    for (int32_t x = 0; x < 4; ++x) {
      for (int32_t y = 0; y < 3; ++y) {
        logic::Grid::Item& cell = *grid.GetCell(x, y);
        const int32_t base = (10 * x + y) * 10;
        cell.m_units.push_back({base});
        cell.m_units_vehicle.push_back({base + 1});
        cell.m_units_infantry.push_back({base + 2});
      }
    }
  }
  std::vector<int32_t> Units(float ax, float ay, float bx, float by, uint32_t flags) {
    logic::GridCollector collector;
    grid.collectInRect(ax, ay, bx, by, collector, flags);
    return collector.units;
  }
  logic::Grid grid;
};

TEST_F(GridRect, VisitsColumnsThenRowsInAnyCornerOrder) {
  // x from 5 to 14.9 covers columns 1 and 2, y from 0 to 5 covers rows 0 and 1: a coordinate on a
  // cell's lower edge belongs to that cell, and the far corner's cell is included.
  const std::vector<int32_t> ordered = Units(5.0f, 0.0f, 14.9f, 5.0f, 1);
  EXPECT_EQ(ordered, (std::vector<int32_t>{100, 101, 110, 111, 200, 201, 210, 211}));
  EXPECT_EQ(Units(14.9f, 5.0f, 5.0f, 0.0f, 1), ordered);
  EXPECT_EQ(Units(14.9f, 0.0f, 5.0f, 5.0f, 1), ordered);
}

TEST_F(GridRect, SelectsListsByFlagBitsAndClampsToTheGrid) {
  // Bit 1 adds the vehicle list and bit 2 the infantry list; either one also brings the general
  // list. 12 sets neither bit, so no unit is collected.
  EXPECT_EQ(Units(0.0f, 0.0f, 0.0f, 0.0f, 2), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(Units(0.0f, 0.0f, 0.0f, 0.0f, 3), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_TRUE(Units(0.0f, 0.0f, 0.0f, 0.0f, 12).empty());
  // Both corners lie outside, yet the nearest cell is still visited. Such values must be limited
  // before they become cell indices, because converting a float that an integer cannot hold is
  // undefined in C++.
  EXPECT_EQ(Units(-1e30f, 1e30f, -50.0f, 1e9f, 1), (std::vector<int32_t>{20, 21}));  // cell (0, 2)
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(Units(nan, nan, -std::numeric_limits<float>::infinity(), nan, 1), (std::vector<int32_t>{0, 1}));
}

TEST_F(GridRect, TakesLiveMapEntitiesOnceWithFlagBitTwo) {
  // Three entities with a wall along y = 2 through cells (0, 0) and (1, 0).
  for (const auto& [id, hp] : {std::pair{7, 10}, std::pair{8, 0}, std::pair{-1, 10}}) {
    // The wall is given relative to the position, so it runs from (1, 2) to (9, 2). The grid
    // accepts all three entities and the collector filters them: 8 has no hit points left and -1
    // is no valid id. Entity 7 lies in both visited cells, and the set keeps it once.
    logic::Grid::MapEntityData entity(0, id);
    entity.HP = hp;
    entity.position = {1.0f, 2.0f, 0.0f};
    ASSERT_TRUE(grid.addMapEntity(entity, {{{0.0f, 0.0f}, {8.0f, 0.0f}}}));
  }
  logic::GridCollector collector;
  grid.collectInRect(0.0f, 0.0f, 9.0f, 0.0f, collector, 4);
  EXPECT_TRUE(collector.units.empty());
  EXPECT_EQ(collector.mapEntities, std::set<int32_t>{7});
}

}  // namespace
