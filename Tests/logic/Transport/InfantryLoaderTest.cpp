// The infantry loader: how many places its columns get behind each vehicle and who takes them,
// the hand-over of vehicles it no longer needs, the shift of the columns to where a vehicle really
// stopped, and the boarding itself, one soldier per column and step.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "dsp/Commands/TransportCommands.h"
#include "logic/Combat/CombatState.h"
#include "logic/Transport/TransportLoaders.h"
#include "tests/logic/Transport/TransportFixture.h"

namespace {

using logic::squad::InfantryLoader;
using logic::squad::TransportLoaderBase;

// Tests first place vehicles and soldiers and then call Load, which hands both to a loader. Most
// then play the part of the world: they report arrivals, put walkers on their goals and step the
// loader.
class InfantryLoaderTest : public transport_test::TransportTest {
 protected:
  InfantryLoaderTest() { InfantryPassengers(); }

  // Vehicles in a row along y, facing +x, each with `aboard` passengers of the company already in.
  void Vehicles(int32_t count, const std::vector<int32_t>& aboard = {}) {
    for (int32_t i = 0; i < count; ++i) {
      const float y = 100.0f + 30.0f * static_cast<float>(i);
      vehicles.push_back(Vehicle(200.0f, y));
      // A vehicle beyond the end of aboard starts empty, so the list may be shorter than count.
      const int32_t riding = static_cast<size_t>(i) < aboard.size() ? aboard[static_cast<size_t>(i)] : 0;
      // These riders belong to the company but are not added to soldiers, which holds just those
      // that start outside.
      for (int32_t r = 0; r < riding; ++r) Passenger(soldier, vehicles.back(), 200.0f, y);
    }
  }
  // Soldiers standing in a block west of the vehicles.
  void Soldiers(int32_t count) {
    // Rows of five: soldier 6 stands at x = 150 - 2 = 148 and y = 100 + 3 = 103.
    for (int32_t i = 0; i < count; ++i)
      soldiers.push_back(Passenger(soldier, -1, 150.0f - 2.0f * static_cast<float>(i % 5),
                                   100.0f + 3.0f * static_cast<float>(i / 5)));
  }
  // The company and the vehicle places must be set before addSquad, since the columns are already
  // laid out when it returns. The force owns the loader from then on, and the reference is good as
  // long as the squad stays there.
  InfantryLoader& Load(bool ordering = false) {
    auto loader = std::make_unique<InfantryLoader>(ordering);
    loader->setUnitsOfCompany(passengers);
    for (int32_t v : vehicles) loader->AddTransportPlace(U(v).m_position, v);
    return static_cast<InfantryLoader&>(*force->addSquad(std::move(loader)));
  }
  // Column sizes vehicle by vehicle: places, then soldiers.
  static std::vector<std::vector<size_t>> Places(const InfantryLoader& loader) {
    std::vector<std::vector<size_t>> sizes;
    for (const auto& place : loader.m_vecOfTransportPositions) {
      sizes.emplace_back();
      for (const auto& column : place.listPassengerColumns) sizes.back().push_back(column.vecPositions.size());
    }
    return sizes;
  }
  // Counts the entries in each column's soldier list, which may be shorter than its list of
  // places.
  static std::vector<std::vector<size_t>> Soldiers(const InfantryLoader& loader) {
    std::vector<std::vector<size_t>> sizes;
    for (const auto& place : loader.m_vecOfTransportPositions) {
      sizes.emplace_back();
      for (const auto& column : place.listPassengerColumns) sizes.back().push_back(column.listUnitStates.size());
    }
    return sizes;
  }
  // Every soldier of the loader that walks somewhere gets there.
  void WalkAll(const InfantryLoader& loader) {
    // Soldiers marked bFinishMovement have reported arrival and are left alone; the others are put
    // on their current goal.
    for (const auto& place : loader.m_vecOfTransportPositions)
      for (const auto& column : place.listPassengerColumns)
        for (const auto& entry : column.listUnitStates)
          if (!entry.bFinishMovement) PutOnGoal(entry.nUnitID);
  }
  // Steps, putting walkers on their goals after each step, until the loader is finished.
  int32_t BoardAll(InfantryLoader& loader, int32_t steps = 100) {
    // All vehicles arrive before the first step. Walkers reach their goals after each step, so the
    // loader notices them in the following one. The result is the number of steps taken; a loader
    // that never finishes gives the limit, so callers check IsFinished as well.
    for (const int32_t v : vehicles) loader.OnTransportArrived(v);
    int32_t taken = 0;
    for (; taken < steps && !loader.IsFinished(); ++taken) {
      loader.Step(cs);
      WalkAll(loader);
    }
    return taken;
  }
  // A place out of range throws through at(), but the column is not checked: advancing past the
  // end of the list is undefined, so the caller must know that the column exists.
  const InfantryLoader::StPassangerColumn& Column(const InfantryLoader& loader, size_t place, size_t column) {
    auto it = loader.m_vecOfTransportPositions.at(place).listPassengerColumns.begin();
    std::advance(it, static_cast<std::ptrdiff_t>(column));
    return *it;
  }

  std::vector<int32_t> vehicles;
  std::vector<int32_t> soldiers;
};

// In places, the outer list goes by vehicle and the inner one by column, each number being the
// places in that column, whether taken or free.
struct ColumnCase {
  const char* name;
  int32_t soldiers;
  std::vector<int32_t> aboard;  // per vehicle, of the company
  std::vector<std::vector<size_t>> places;
  size_t waiting;  // soldiers left in the squad
  bool anyLoaded;
};

class InfantryLoaderColumnsTest : public InfantryLoaderTest, public testing::WithParamInterface<ColumnCase> {};

TEST_P(InfantryLoaderColumnsTest, ColumnsGetFourOrFivePlacesAndEverySoldierLeftHoldsOne) {
  const ColumnCase& c = GetParam();
  Vehicles(2, c.aboard);
  Soldiers(c.soldiers);
  const InfantryLoader& loader = Load();
  EXPECT_EQ(Places(loader), c.places);
  EXPECT_EQ(loader.m_units.size(), c.waiting);
  EXPECT_EQ(loader.m_bAnyUnitLoaded, c.anyLoaded);
  // With nobody left waiting the loader is finished before its first step.
  EXPECT_EQ(loader.IsFinished(), c.waiting == 0);
  size_t placed = 0;
  for (const auto& sizes : Soldiers(loader))
    for (size_t s : sizes) placed += s;
  EXPECT_EQ(placed, c.waiting) << "every soldier left in the squad holds a place";
}

// Two vehicles with two columns of four hold 16, so 18 soldiers need columns of five. Five is the
// limit: 25 soldiers find 20 places and 5 leave the squad. With 3 aboard, 8 - 3 = 5 places remain,
// split 3 and 2. In the last case 16 ride and 4 wait, yet the columns are not raised to five, so
// nobody gets a place.
INSTANTIATE_TEST_SUITE_P(
    Cases, InfantryLoaderColumnsTest,
    testing::Values(ColumnCase{"Sixteen_FourPerColumn", 16, {}, {{4, 4}, {4, 4}}, 16, false},
                    ColumnCase{"Eighteen_FivePerColumn", 18, {}, {{5, 5}, {5, 5}}, 18, false},
                    ColumnCase{"ThreeAboard_FivePlacesLeft", 8, {3, 0}, {{3, 2}, {4, 4}}, 8, true},
                    ColumnCase{"EightAboard_OneEmptyColumn", 8, {8, 0}, {{0}, {4, 4}}, 8, true},
                    ColumnCase{"NineAboard_TwoEmptyColumns", 8, {9, 0}, {{0, 0}, {4, 4}}, 8, true},
                    ColumnCase{"TwentyFive_FiveWithoutAPlaceLeave", 25, {}, {{5, 5}, {5, 5}}, 20, false},
                    ColumnCase{"EveryVehicleFull_FinishedAtPrepare", 4, {8, 8}, {{0}, {0}}, 0, true}),
    [](const testing::TestParamInfo<ColumnCase>& info) { return std::string(info.param.name); });

// The soldier at (195, 101) is about 1.1 from (196, 100.5) and 1.8 from (196, 99.5), so it goes
// left. The one at (189, 99) is equally close to (190, 99.5), the last place on the right.
TEST_F(InfantryLoaderTest, ColumnsRunParallelBehindTheVehicleAndEachSoldierTakesItsNearestPlace) {
  Vehicles(1);
  const int32_t nearFront = Passenger(soldier, -1, 195.0f, 101.0f);
  const int32_t nearRear = Passenger(soldier, -1, 189.0f, 99.0f);
  const InfantryLoader& loader = Load();
  // Tow bar 2 of the lorry, spacing 1: columns at y = 100.5 and 99.5, places 2 apart from x = 196.
  const auto& left = Column(loader, 0, 0);
  const auto& right = Column(loader, 0, 1);
  ASSERT_EQ(left.vecPositions.size(), 4u);
  EXPECT_EQ(left.vecPositions[0], (logic::Position{196.0f, 100.5f, 0.0f}));
  EXPECT_EQ(left.vecPositions[3], (logic::Position{190.0f, 100.5f, 0.0f}));
  EXPECT_EQ(right.vecPositions[0], (logic::Position{196.0f, 99.5f, 0.0f}));
  // The list holds soldiers, not places: the second soldier is at the front of its list although
  // its place is the fourth.
  ASSERT_EQ(left.listUnitStates.size(), 1u);
  ASSERT_EQ(right.listUnitStates.size(), 1u);
  EXPECT_EQ(left.listUnitStates.front().nUnitID, nearFront);
  EXPECT_EQ(right.listUnitStates.front().nUnitID, nearRear) << "its place is the rear of the right column";
}

TEST_F(InfantryLoaderTest, AnArrivalShiftsTheColumnsToWhereTheVehicleStoppedAndAnUnknownIdChangesNothing) {
  Vehicles(1);
  Soldiers(8);
  InfantryLoader& loader = Load();
  // A copy, because the arrival changes the places themselves.
  const std::vector<logic::Position> before = Column(loader, 0, 0).vecPositions;
  loader.OnTransportArrived(vehicles[0] + 100);
  EXPECT_FALSE(loader.m_vecOfTransportPositions[0].bArrived);
  EXPECT_EQ(Column(loader, 0, 0).vecPositions, before);

  // The vehicle was expected at (200, 100) with heading 0, so the shift is +3 in x and -4 in y.
  // The third place moves from (192, 100.5) to (195, 96.5); the column is not swung round the
  // vehicle.
  Put(vehicles[0], {203.0f, 96.0f, 0.25f});
  loader.OnTransportArrived(vehicles[0]);
  EXPECT_TRUE(loader.m_vecOfTransportPositions[0].bArrived);
  EXPECT_EQ(loader.m_vecOfTransportPositions[0].position, (logic::Position{203.0f, 96.0f, 0.25f}));
  const logic::Position& moved = Column(loader, 0, 0).vecPositions[2];
  EXPECT_FLOAT_EQ(moved.x, before[2].x + 3.0f);
  EXPECT_FLOAT_EQ(moved.y, before[2].y - 4.0f);
  EXPECT_FLOAT_EQ(moved.heading, 0.25f) << "translated, its heading turned by the difference";
}

// The answer -1 can mean an empty list or a vehicle that no longer exists. A caller that stops at
// the first -1 may therefore leave a living vehicle in the list until it asks again.
TEST_F(InfantryLoaderTest, UnnecessaryVehiclesComeBackInOrderAndAGoneOneAnswersMinusOne) {
  Vehicles(2);
  InfantryLoader& loader = Load();
  EXPECT_EQ(loader.PopUnnecessaryUnit(), -1) << "nothing to hand back";
  loader.m_listOfUnnecessaryUnitIDs = {vehicles[0], vehicles[1]};
  cs.RemoveUnit(vehicles[0]);
  EXPECT_EQ(loader.PopUnnecessaryUnit(), -1);
  EXPECT_EQ(loader.PopUnnecessaryUnit(), vehicles[1]) << "the gone id was dropped, the next one waited";
  EXPECT_EQ(loader.PopUnnecessaryUnit(), -1);
}

// The vehicle has no place left to offer, so it is handed back without having reported its
// arrival. Clearing bValid keeps the second step from listing it again.
TEST_F(InfantryLoaderTest, AFullVehicleIsHandedBackAtTheFirstStep) {
  Vehicles(2, {8, 0});
  Soldiers(8);
  InfantryLoader& loader = Load();
  loader.Step(cs);
  EXPECT_EQ(loader.m_listOfUnnecessaryUnitIDs, std::list<int32_t>{vehicles[0]});
  EXPECT_FALSE(loader.m_vecOfTransportPositions[0].bValid);
  loader.Step(cs);
  EXPECT_EQ(loader.m_listOfUnnecessaryUnitIDs.size(), 1u) << "a place is handed back once";
}

TEST_F(InfantryLoaderTest, TwentyFiveSoldiersForTwoVehicles_TwentyBoardAndTheSquadFinishes) {
  Vehicles(2);
  Soldiers(25);
  InfantryLoader& loader = Load();
  (void)Take<dsp::cmd::TransportLoading>();
  const int32_t steps = BoardAll(loader);
  EXPECT_TRUE(loader.IsFinished());
  // Each of the four columns holds five soldiers, and the bound is 2 * 5 + 2 = 12 steps, far below
  // the limit of 100 in BoardAll.
  EXPECT_LE(steps, 2 * 5 + 2) << "one soldier per column and step, with a step to walk up";
  int32_t aboard = 0;
  for (int32_t id : soldiers) {
    const logic::Unit& s = U(id);
    // The five soldiers who found no place are still outside and are skipped.
    if (s.m_transportID == -1) continue;
    ++aboard;
    EXPECT_TRUE(s.hasFlags(logic::Unit::kDisappearsOnDeath)) << "a hidden passenger";
    EXPECT_TRUE(s.hasFlags(0x8));
    EXPECT_FALSE(s.hasFlags(logic::Unit::kTakesPartInTraffic | logic::Unit::kMoving));
    EXPECT_EQ(s.m_position, U(s.m_transportID).m_position) << "it sits on its vehicle";
  }
  EXPECT_EQ(aboard, 20);
  // Two columns of five.
  EXPECT_EQ(U(vehicles[0]).m_Passagers.size(), 10u);
  EXPECT_EQ(U(vehicles[1]).m_Passagers.size(), 10u);
  EXPECT_TRUE(loader.m_bAnyUnitLoaded);
  // Both bits of the mask must be set, not just one of them.
  EXPECT_EQ(cs.GetCompany(passengers)->m_companyState & 0x10002u, 0x10002u);
  EXPECT_EQ(loader.m_listOfUnnecessaryUnitIDs, (std::list<int32_t>{vehicles[0], vehicles[1]}));
  const auto loading = Take<dsp::cmd::TransportLoading>();
  // One command for each soldier that boarded, none for the five left behind.
  ASSERT_EQ(loading.size(), 20u);
  EXPECT_TRUE(loading.front()->m_bEntryPassenger);
  EXPECT_EQ(loading.front()->m_rTransportDistance, 0.0f);
}

// A head needs three steps: one sends it to the boarding point, one notices that it is there and
// one takes it aboard. The next soldier is sent off in that same third step, so the column loses
// no step between two soldiers.
TEST_F(InfantryLoaderTest, OneSoldierPerColumnBoardsPerStepAndTheColumnMovesUp) {
  Vehicles(1);
  Soldiers(8);
  InfantryLoader& loader = Load();
  loader.OnTransportArrived(vehicles[0]);
  loader.Step(cs);  // the heads set off, the others stay: nobody has boarded yet
  const int32_t head = Column(loader, 0, 0).listUnitStates.front().nUnitID;
  // Read now, while the head is still in the list; after boarding this soldier is the first entry.
  const int32_t second = std::next(Column(loader, 0, 0).listUnitStates.begin())->nUnitID;
  EXPECT_TRUE(Column(loader, 0, 0).bLoadingIsGoing);
  // Boarding point: 2 + 0 behind the lorry, 0.5 * (0.5 * 1 - 0) = 0.25 to its left.
  EXPECT_EQ(Record(head).finalDest, (logic::Position{198.0f, 100.25f, 0.0f}));
  WalkAll(loader);
  loader.Step(cs);  // the heads report arrival
  EXPECT_EQ(U(head).m_transportID, -1);
  loader.Step(cs);  // and board
  EXPECT_EQ(U(head).m_transportID, vehicles[0]);
  EXPECT_EQ(U(vehicles[0]).m_Passagers.size(), 2u) << "one per column";
  const auto& column = Column(loader, 0, 0);
  EXPECT_EQ(column.listUnitStates.front().nUnitID, second) << "the next soldier leads";
  EXPECT_TRUE(column.bLoadingIsGoing) << "and walks to the vehicle at once";
  EXPECT_EQ(Record(second).finalDest, (logic::Position{198.0f, 100.25f, 0.0f}));
  EXPECT_TRUE(std::next(column.listUnitStates.begin())->bMovement) << "the one behind it is sent one place up";
}

// The wait started at about 5000, and 5000 + INT32_MAX - 100 does not fit in 32 bits. A sum that
// wrapped round would be negative and look long past, and the head would board at once.
TEST_F(InfantryLoaderTest, AnArchivedLoadingTimeNearTheInt32EndKeepsTheHeadWaiting) {
  Vehicles(1);
  Soldiers(2);
  InfantryLoader& loader = Load();
  Run(5000);
  loader.m_LoadingTime = INT32_MAX - 100;  // as a saved game may hold it
  loader.OnTransportArrived(vehicles[0]);
  loader.Step(cs);
  const int32_t head = Column(loader, 0, 0).listUnitStates.front().nUnitID;
  WalkAll(loader);
  loader.Step(cs);  // the heads report arrival
  // A nonzero start time proves that the wait has begun, so the next step really tests the loading
  // time and not a head still walking.
  ASSERT_NE(Column(loader, 0, 0).unloadingStartTime, 0);
  loader.Step(cs);
  EXPECT_EQ(U(head).m_transportID, -1) << "the loading time has not passed";
}

// The limit is a squared distance of 2: 1.3 gives 1.69 and counts as arrived, 1.5 gives 2.25 and
// does not.
TEST_F(InfantryLoaderTest, AHeadWithinTheSquareRootOfTwoOfTheBoardingPointHasArrived) {
  Vehicles(1);
  Soldiers(2);
  InfantryLoader& loader = Load();
  loader.OnTransportArrived(vehicles[0]);
  loader.Step(cs);
  const float offs[] = {1.3f, 1.5f};  // left head, right head
  for (size_t c = 0; c < 2; ++c) {
    const int32_t head = Column(loader, 0, c).listUnitStates.front().nUnitID;
    // Taken by value, because the destination is set again below and the record may change with
    // it.
    const logic::Position goal = Record(head).finalDest;
    Put(head, {goal.x - offs[c], goal.y, goal.heading});
    // The goal is given again after the soldier has been moved, so it stands short of the same
    // boarding point and not on its destination.
    cs.m_trafficCtrlr->resetUnitDestination(head, goal, 0);
  }
  loader.Step(cs);
  EXPECT_TRUE(Column(loader, 0, 0).listUnitStates.front().bFinishMovement) << "1.3 away";
  EXPECT_FALSE(Column(loader, 0, 1).listUnitStates.front().bFinishMovement) << "1.5 away";
}

TEST_F(InfantryLoaderTest, AVehicleDestroyedWhileItsColumnWalksSendsTheHeadBackAndIsNeverHandedBack) {
  Vehicles(1);
  Soldiers(8);
  InfantryLoader& loader = Load();
  loader.OnTransportArrived(vehicles[0]);
  loader.Step(cs);
  const int32_t head = Column(loader, 0, 0).listUnitStates.front().nUnitID;
  const logic::Position first = Column(loader, 0, 0).vecPositions.front();
  // The heads are on their way to the boarding point at this moment, which is the case where they
  // have to be called back.
  cs.RemoveUnit(vehicles[0]);
  loader.Step(cs);
  EXPECT_FALSE(Column(loader, 0, 0).bLoadingIsGoing);
  // The sum of the x and y differences may be up to 2, so the head need not be sent to exactly its
  // old place.
  EXPECT_LT(std::fabs(Record(head).finalDest.x - first.x) + std::fabs(Record(head).finalDest.y - first.y), 2.0f)
      << "back to its first place";
  EXPECT_EQ(loader.m_vecOfTransportPositions[0].nTransportUnitID, -1);
  loader.Step(cs);
  EXPECT_TRUE(loader.m_listOfUnnecessaryUnitIDs.empty());
  // A destroyed vehicle is marked by the id -1, not by bValid, which stays set while soldiers hold
  // places there.
  EXPECT_TRUE(loader.m_vecOfTransportPositions[0].bValid) << "its soldiers still wait";
}

TEST_F(InfantryLoaderTest, OrderingBeforeLoadingWalksEverySoldierToItsPlaceAtOnce) {
  Vehicles(1);
  Soldiers(8);
  // No arrival and no step follow: with ordering on, the destinations are given while the squad is
  // being added. Without it, the heads are sent off in the first step after the vehicle arrives.
  const InfantryLoader& loader = Load(true);
  for (size_t c = 0; c < 2; ++c) {
    const auto& column = Column(loader, 0, c);
    // Eight soldiers fill both columns of four, so the n-th soldier in a list holds the n-th
    // place.
    size_t n = 0;
    for (const auto& entry : column.listUnitStates) {
      EXPECT_EQ(Record(entry.nUnitID).originalIdealDest, column.vecPositions[n]);
      ++n;
    }
  }
}

TEST_F(InfantryLoaderTest, ABareLoaderBaseStopsItsUnitsAndWaitsTwoSecondsPerUnit) {
  Soldiers(2);
  U(soldiers[0]).setFlags(logic::Unit::kTakesPartInTraffic);
  auto base = std::make_unique<TransportLoaderBase>();
  EXPECT_EQ(base->m_LoadingTime, 2000);
  // The infantry loader does not keep the two seconds of its base: its soldiers board without a
  // loading time.
  EXPECT_EQ(InfantryLoader().m_LoadingTime, 0);
  // The soldier gets a distant goal first, so that its own position as the destination afterwards
  // shows that adding the squad stopped it.
  cs.m_trafficCtrlr->setUnitDestination(soldiers[0], {300.0f, 300.0f, 0.0f});
  base->setUnitsOfCompany(passengers);
  force->addSquad(std::move(base));
  EXPECT_EQ(Record(soldiers[0]).finalDest, U(soldiers[0]).m_position) << "it stops where it stands";
}

}  // namespace
