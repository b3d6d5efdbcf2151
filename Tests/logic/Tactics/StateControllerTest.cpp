// The state controller: danger decay and impacts, visibility and exposure, required states and
// the weighted choice of infantry states, and its saved form.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Combat/Map.h"
#include "logic/Tactics/StateController.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"
#include "tests/logic/Orders/ArchiveRoundTrip.h"
#include "zorez/Factory/PatternFactory.h"

namespace {

using logic::StateController;

struct StateRange {
  int32_t minDanger;
  int32_t maxDanger;
  bool armed;
};

class StateControllerTest : public testing::Test {
 protected:
  StateControllerTest() {
    map.m_width = 100;
    map.m_height = 100;
    cs.m_pMap = &map;
    rifle.max_range = 20.0f;
    mount.m_pWeapon = &rifle;
    blue = cs.AddCombatant(std::make_unique<logic::Combatant>());
    red = cs.AddCombatant(std::make_unique<logic::Combatant>());
    cs.GetCombatant(blue)->m_Enemies.insert(red);
    cs.GetCombatant(red)->m_Enemies.insert(blue);
    blueCompany = cs.AddCompany(std::make_unique<logic::Company>(), blue, -1);
    redCompany = cs.AddCompany(std::make_unique<logic::Company>(), red, -1);
    sc().Start(100, 100, 5);
  }
  StateController& sc() { return *cs.m_stateController; }

  // An infantry prototype (layer class 1) with the given states; the first armed state is primary.
  logic::UnitPrototype& Infantry(const std::vector<StateRange>& states, int32_t unitClass = 1) {
    auto prototype = std::make_unique<logic::UnitPrototype>();
    prototype->unit_class = unitClass;
    prototype->m_layerClass = unitClass & 15;
    for (const StateRange& range : states) {
      logic::UnitStateInfo state;
      state.min_danger = range.minDanger;
      state.max_danger = range.maxDanger;
      if (range.armed) state.m_weapons.push_back(mount);
      if (range.armed && prototype->m_primaryState < 0) prototype->m_primaryState = static_cast<int32_t>(prototype->m_states.size());
      prototype->m_states.push_back(state);
    }
    prototypes.push_back(std::move(prototype));
    return *prototypes.back();
  }
  int32_t AddUnit(const logic::UnitPrototype& prototype, int32_t company, float x, float y) {
    auto unit = std::make_unique<logic::Unit>();
    unit->m_pPrototype = &prototype;
    unit->m_position = {x, y, 0.0f};
    return cs.AddUnit(std::move(unit), company);
  }
  logic::Unit& U(int32_t id) { return *cs.GetUnit(id); }
  int32_t& Danger(int32_t x, int32_t y) { return sc().getDangerTable().at(x, y); }

  Map map;
  logic::UnitWeaponInfo rifle;
  logic::WeaponSetInfo mount;
  std::vector<std::unique_ptr<logic::UnitPrototype>> prototypes;
  logic::CombatState cs;
  int32_t blue = -1, red = -1, blueCompany = -1, redCompany = -1;
};

TEST_F(StateControllerTest, StartSizesTheTablesForTheMapAndEveryCombatant) {
  EXPECT_EQ(sc().GetCellsX(), 20);
  EXPECT_EQ(sc().GetCellsY(), 20);
  ASSERT_NE(sc().getVisibilityTable(red), nullptr);
  EXPECT_EQ(sc().getVisibilityTable(red)->cells.size(), 400u);
  sc().Start(101, 50, 5);
  EXPECT_EQ(sc().GetCellsX(), 21);
  EXPECT_EQ(sc().GetCellsY(), 10);
}

TEST_F(StateControllerTest, TheControllerAndTheCacheRunAsRegisteredRepeaters) {
  auto& factory = kv::PatternFactory<logic::Evaluation>::getInstance();
  for (const char* name : {"Repeater_StateController", "logic::eval::Repeater<logic::UnitsIntersections>"})
    EXPECT_NE(factory.GetFactoryInfo(name), nullptr) << name;
  EXPECT_EQ(cs.m_evaluationQueue->CountRegistered(logic::Evaluation::MakeTypeId(0, -3)), 1u);
  EXPECT_EQ(sc().GetPeriod(), 100);
  EXPECT_EQ(sc().GetBasePeriod(), 100);
}

TEST_F(StateControllerTest, DangerDecaysEveryEighthStep) {
  Danger(3, 4) = 100;
  const int32_t expected[] = {91, 82, 74};
  for (int32_t round = 0; round < 3; ++round) {
    for (int32_t i = 0; i < 7; ++i) sc().step(cs);
    EXPECT_EQ(Danger(3, 4), round == 0 ? 100 : expected[round - 1]);
    sc().step(cs);
    EXPECT_EQ(Danger(3, 4), expected[round]) << "step " << sc().getCounter();
  }
}

TEST_F(StateControllerTest, ImpactsRaiseDangerByDistanceOrTheWholeSquare) {
  sc().addDangerAt(100, 1, common::PointT<float>{52.5f, 52.5f}, true);  // on the centre of cell (10, 10)
  EXPECT_EQ(Danger(10, 10), 19);
  EXPECT_EQ(Danger(12, 10), 6);  // its centre lies 10 away
  EXPECT_EQ(Danger(13, 10), 0);  // 15 away: the edge of the radius
  sc().addDangerAt(100, 1, common::PointT<float>{52.5f, 52.5f}, true);
  EXPECT_EQ(Danger(10, 10), 38) << "impacts add up";

  const std::vector<int32_t> before = sc().getDangerTable().cells;
  sc().addDangerAt(0, 1, common::PointT<float>{52.5f, 52.5f}, true);
  sc().addDangerAt(-5, 1, common::PointT<float>{52.5f, 52.5f}, false);
  sc().addDangerAt(100, 1, common::PointT<float>{-500.0f, 52.5f}, false);  // off the tables
  EXPECT_EQ(sc().getDangerTable().cells, before);

  sc().addDangerAt(100, 1, common::PointT<float>{22.0f, 22.0f}, false);  // cells 1 .. 7 both ways
  for (int32_t i = 0; i <= 8; ++i) {
    const bool inside = i >= 1 && i <= 7;
    EXPECT_EQ(Danger(i, 4) >= 100, inside) << i;
    EXPECT_EQ(Danger(4, i) >= 100, inside) << i;
  }
  sc().addDangerAt(100, 1, common::PointT<float>{98.0f, 98.0f}, false);  // clipped at the far edges
  EXPECT_EQ(Danger(19, 19), 100);
}

TEST_F(StateControllerTest, VisibilityCoversTheWeaponsRangeAndACoveredCellAddsNothing) {
  const logic::UnitPrototype& soldier = Infantry({{0, 100, true}});
  const int32_t scout = AddUnit(soldier, redCompany, 52.5f, 52.5f);  // cell (10, 10)
  sc().step(cs);  // refreshes combatant 1 (red)
  ASSERT_EQ(sc().getCurrentCombatant(), red);
  const logic::CellTable& seen = *sc().getVisibilityTable(red);
  EXPECT_EQ(seen.at(10, 10), 15);
  EXPECT_EQ(seen.at(11, 10), 11);  // 5 away: 1 + trunc(14 * 15 / 20)
  EXPECT_EQ(seen.at(9, 10), 11);
  EXPECT_EQ(seen.at(10, 6), 1);    // at the edge of the range
  EXPECT_EQ(seen.at(10, 5), 0);
  EXPECT_EQ(seen.at(13, 13), 0);   // hypot(3, 3) * 5 > 20

  AddUnit(soldier, redCompany, 53.0f, 53.0f);  // the same cell, already 15
  sc().step(cs);                               // blue's table
  sc().step(cs);                               // red's again
  EXPECT_EQ(seen.at(11, 10), 11);

  // Blue's units are seen by red: exposure 15, and the level adds the cell's danger, up to 100.
  const int32_t target = AddUnit(soldier, blueCompany, 57.5f, 52.5f);
  EXPECT_EQ(sc().exposureOf(U(target)), 11);
  Danger(11, 10) = 95;
  EXPECT_EQ(sc().dangerLevelOf(U(target)), 100);
  EXPECT_EQ(sc().exposureOf(U(scout)), 0) << "its own side's table does not count";

  // Moved away, the scouts leave nothing behind at the next refresh of their table.
  for (auto it = cs.m_units.begin(); it != cs.m_units.end(); ++it)
    if (it.value()->getCombatantId() == red) it.value()->m_position = {12.5f, 12.5f, 0.0f};
  sc().step(cs);
  sc().step(cs);
  EXPECT_EQ(seen.at(10, 10), 0);
  EXPECT_EQ(seen.at(11, 10), 0);
  EXPECT_EQ(seen.at(2, 2), 15);
  EXPECT_EQ(seen.at(6, 2), 1);
}

TEST_F(StateControllerTest, UnitsOffTheTablesHaveNoDangerAndAddNoVisibility) {
  const logic::UnitPrototype& soldier = Infantry({{0, 100, true}});
  const int32_t west = AddUnit(soldier, redCompany, -3.0f, 52.5f);   // truncates to column 0
  const int32_t east = AddUnit(soldier, redCompany, 140.0f, 52.5f);  // past the edge
  const int32_t south = AddUnit(soldier, blueCompany, 50.0f, -6.0f);  // row -1
  Danger(0, 10) = 40;
  sc().step(cs);
  const logic::CellTable& seen = *sc().getVisibilityTable(red);
  EXPECT_EQ(seen.at(0, 10), 15);  // the unit at -3 stands in column 0
  EXPECT_EQ(seen.at(19, 10), 0);  // the one past the edge adds nothing
  EXPECT_EQ(sc().dangerLevelOf(U(west)), 40);
  EXPECT_EQ(sc().dangerLevelOf(U(east)), 0);
  EXPECT_EQ(sc().exposureOf(U(south)), 0);
  sc().setRequiredState(east, 0, 0);
  sc().setRequiredState(south, 0, 0);
  sc().step(cs);  // no reads off the tables
}

TEST_F(StateControllerTest, NonInfantryTakesItsRequiredStateAfterItsDelay) {
  const logic::UnitPrototype& tank = Infantry({{0, 100, true}, {0, 100, false}}, 2);
  const int32_t id = AddUnit(tank, blueCompany, 10.0f, 10.0f);
  sc().setRequiredState(id, 1, 0);
  EXPECT_EQ(sc().getDelay(id), 0) << "no draw for vehicles";
  sc().step(cs);  // time 0: not above the delay
  EXPECT_EQ(U(id).m_StateID, 0);
  cs.m_evaluationQueue->RunUntil(150);
  EXPECT_EQ(U(id).m_StateID, 1);
}

// A step walks the units and the required states together: every unit with an entry takes its
// state, whatever entries lie between (units removed since, ids never used), and no other unit does;
// entries added between steps, before and after the others, count at the next.
TEST_F(StateControllerTest, EveryUnitWithARequiredStateTakesItAndNoOtherUnit) {
  const logic::UnitPrototype& tank = Infantry({{0, 100, true}, {0, 100, false}, {0, 100, false}}, 2);
  std::vector<int32_t> ids;
  for (int32_t k = 0; k < 40; ++k) ids.push_back(AddUnit(tank, blueCompany, 10.0f + 2.0f * k, 10.0f));
  const auto removed = [](size_t k) { return k % 7 == 5; };
  sc().setRequiredState(-3, 1, StateController::kFlagImmediate);
  sc().setRequiredState(ids.back() + 50, 1, StateController::kFlagImmediate);
  for (size_t k = 0; k < ids.size(); ++k) {
    if (k % 3 == 0) sc().setRequiredState(ids[k], 1, StateController::kFlagImmediate);
    if (removed(k)) {
      sc().setRequiredState(ids[k], 2, StateController::kFlagImmediate);
      cs.RemoveUnit(ids[k]);
    }
  }
  const auto expect = [&](int32_t laterState) {
    for (size_t k = 0; k < ids.size(); ++k) {
      if (removed(k)) continue;
      const int32_t wanted = k % 3 == 0 ? 1 : (k % 3 == 1 ? laterState : 0);
      EXPECT_EQ(U(ids[k]).m_StateID, wanted) << "unit " << k;
    }
  };
  sc().step(cs);
  expect(0);
  for (size_t k = 1; k < ids.size(); k += 3)
    if (!removed(k)) sc().setRequiredState(ids[k], 2, StateController::kFlagImmediate);
  sc().step(cs);
  expect(2);
}

TEST_F(StateControllerTest, AChosenStateMustBeAtLeastAsStrongAndSuitTheLevel) {
  // Level 0 lies below every taking part state's min_danger: only the required state weighs.
  const logic::UnitPrototype& soldier = Infantry({{30, 60, true}, {40, 80, true}, {50, 100, true}});
  const int32_t id = AddUnit(soldier, blueCompany, 10.0f, 10.0f);
  sc().setRequiredState(id, 1, 0);
  const int32_t delay = sc().getDelay(id);
  cs.m_evaluationQueue->RunUntil(delay - 1);  // the first steps wait for the delay
  EXPECT_EQ(U(id).m_StateID, 0);
  cs.m_evaluationQueue->RunUntil(delay + 100);
  EXPECT_EQ(U(id).m_StateID, 1);
  EXPECT_GE(sc().getDelay(id), delay + 7000);
  EXPECT_LT(sc().getDelay(id), delay + 100 + 14000);
}

TEST_F(StateControllerTest, FlagTwoSwitchesAtOnceAndFlagFourPrefersArmedStates) {
  const logic::UnitPrototype& soldier = Infantry({{0, 100, false}, {0, 100, true}, {0, 60, false}});
  const int32_t a = AddUnit(soldier, blueCompany, 10.0f, 10.0f);
  const int32_t b = AddUnit(soldier, blueCompany, 30.0f, 10.0f);
  sc().setRequiredState(a, 2, StateController::kFlagImmediate);
  for (int32_t i = 0; i < 20; ++i) {
    sc().setRequiredState(b, 0, StateController::kFlagArmed);
    U(b).m_StateID = 2;
    sc().getDangerTable().fill(80);  // beyond what state 2 copes with
    sc().step(cs);
    EXPECT_EQ(U(b).m_StateID, 1) << "only the armed state keeps a weight";
  }
  EXPECT_EQ(U(a).m_StateID, 2);
}

TEST_F(StateControllerTest, ASeededRunChoosesTheSameStates) {
  const logic::UnitPrototype& soldier =
      Infantry({{0, 40, false}, {0, 70, true}, {20, 100, true}, {50, 100, false}});
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < 8; ++i) {
    ids.push_back(AddUnit(soldier, i % 2 ? redCompany : blueCompany, 10.0f + 10.0f * i, 40.0f + 3.0f * i));
    sc().setRequiredState(ids.back(), i % 3, i == 5 ? StateController::kFlagArmed : 0);
  }
  sc().addDangerAt(100, 1, common::PointT<float>{45.0f, 50.0f}, false);
  sc().addDangerAt(80, 20, common::PointT<float>{20.0f, 45.0f}, true);
  std::vector<int32_t> states;
  for (int32_t t = 1000; t <= 30000; t += 1000) {
    cs.m_evaluationQueue->RunUntil(t);
    if (t % 7000 == 0)
      for (int32_t id : ids) states.push_back(U(id).m_StateID);
    if (t == 12000) sc().addDangerAt(100, 10, common::PointT<float>{60.0f, 55.0f}, true);
  }
  // The states at 7, 14, 21 and 28 s, eight units each: a change in the draws, their order or the
  // weights shows here.
  const std::vector<int32_t> golden = {0, 1, 2, 2, 3, 2, 1, 1, 0, 1, 2, 2, 1, 2, 2, 1,
                                       1, 1, 2, 2, 1, 2, 2, 1, 1, 1, 2, 1, 1, 2, 0, 1};
  EXPECT_EQ(states, golden);
}

TEST_F(StateControllerTest, TheSavedFormRoundTripsAndBadTableSizesFailTheLoad) {
  const logic::UnitPrototype& soldier = Infantry({{0, 100, true}});
  const int32_t id = AddUnit(soldier, redCompany, 52.5f, 52.5f);
  sc().setRequiredState(id, 0, 6);
  sc().addDangerAt(100, 1, common::PointT<float>{52.5f, 52.5f}, true);
  sc().step(cs);
  for (bool simple : {false, true}) {
    const order_test::Bytes bytes = order_test::Save(sc(), simple);
    ASSERT_FALSE(bytes.empty());
    StateController copy;
    ASSERT_TRUE(order_test::Load(bytes, copy, simple));
    EXPECT_EQ(copy.getDangerTable().cells, sc().getDangerTable().cells);
    EXPECT_EQ(copy.getVisibilityTable(red)->cells, sc().getVisibilityTable(red)->cells);
    EXPECT_EQ(copy.getRequiredState(id)->dwFlags, 6u);
    EXPECT_EQ(copy.getDelay(id), sc().getDelay(id));
    EXPECT_EQ(order_test::Save(copy, simple), bytes);
  }
  // A danger table that does not cover the map's cells, and a visibility table of another size.
  {
    StateController other;
    other.Start(50, 100, 5);
    StateController copy;
    EXPECT_FALSE(order_test::Load(order_test::Save(other), copy));
  }
  {
    cs.m_pMap = nullptr;  // without a map only the tables' own sizes are checked
    StateController other;
    other.Start(100, 50, 5);
    StateController copy;
    ASSERT_TRUE(order_test::Load(order_test::Save(other), copy));
    logic::CellTable wrong;
    wrong.resize(3, 3, 0);
    StateController broken;
    broken.Start(100, 100, 5);
    broken.getDangerTable() = wrong;  // the visibility tables stay 20 x 20
    EXPECT_FALSE(order_test::Load(order_test::Save(broken), copy));
    cs.m_pMap = &map;
  }
}

}  // namespace
