// The infantry unloader: the row of exit points behind a stopped vehicle, the leaving order that
// sends the first soldiers farthest, one soldier per exit point at a time (the next when the last
// has walked more than 1.5 away or strictly after the forced delay), the state repetition, the
// hand-back of empty vehicles, and vehicles that carry nobody alive or are destroyed on the way.
#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <vector>

#include "dsp/Commands/TransportCommands.h"
#include "logic/Combat/CombatState.h"
#include "logic/Core/Angles.h"
#include "logic/Units/PrototypeData.h"
#include "tests/logic/Transport/UnloaderFixture.h"

namespace {

using logic::Position;
using logic::squad::InfantryUnloader;
using Going = logic::squad::TransportUnloaderBase::StUnlodingUnitInfo;

constexpr float kAway = -logic::kPi;  // the heading of a soldier leaving a vehicle that faces 0

class InfantryUnloaderTest : public transport_test::UnloaderTest {
 protected:
  // Soldiers walk (state 0) or run (state 1, their fastest); neither is armed, so state 0 is the
  // one of most firepower. Both coupling distances are 1.
  InfantryUnloaderTest() {
    InfantryPassengers();
    logic::ForgetChosenStates(&soldier);
    soldier.m_states.resize(2, soldier.m_states.front());
    soldier.m_states[1].velocity = 5.0f;
    soldier.coupling_distance = 1.0f;
    truck.coupling_distance = 1.0f;
  }
  ~InfantryUnloaderTest() override { logic::ForgetChosenStates(&soldier); }

  // A vehicle at (100, 100) facing 0 with soldiers aboard, and an unloader (stepped by the test)
  // with destination slots behind it.
  InfantryUnloader& Carry(int32_t count, std::vector<common::PointT<float>> slots = {{90.0f, 100.0f},
                                                                                    {90.0f, 106.0f},
                                                                                    {90.0f, 94.0f}}) {
    vehicle = Vehicle(100.0f, 100.0f);
    for (int32_t i = 0; i < count; ++i) aboard.push_back(Passenger(soldier, vehicle, 100.0f, 100.0f));
    InfantryUnloader& squad = Unload<InfantryUnloader>(slots, {vehicle}, {}, false);
    squad.Prepare();
    return squad;
  }
  std::vector<int32_t> Records(const InfantryUnloader& squad) const {
    std::vector<int32_t> ids;
    for (const auto& record : squad.m_listOfUnloadingPlaces.front().listPassengersInfo) ids.push_back(record.nPassengerUnitID);
    return ids;
  }
  std::vector<Position> Exits(const InfantryUnloader& squad) const {
    std::vector<Position> poses;
    for (const auto& exit : squad.m_listOfUnloadingPlaces.front().listOfUnloadingStreams)
      poses.push_back(exit.appearancePosision);
    return poses;
  }

  int32_t vehicle = -1;
  std::vector<int32_t> aboard;
};

TEST_F(InfantryUnloaderTest, TheExitPointsOfAVehicleAtTheOriginLieTwoBehindItHalfAUnitToEitherSide) {
  const int32_t v = Vehicle(0.0f, 0.0f);
  Passenger(soldier, v, 0.0f, 0.0f);
  InfantryUnloader& squad = Unload<InfantryUnloader>({{-10.0f, 0.0f}}, {v}, {}, false);
  squad.initUnloadingPlace(v, false);
  EXPECT_EQ(Exits(squad), (std::vector<Position>{{-2.0f, 0.5f, kAway}, {-2.0f, -0.5f, kAway}}));
  EXPECT_TRUE(Records(squad).empty()) << "without assignPassengers the list is left for Prepare";
  EXPECT_FALSE(squad.m_listOfUnloadingPlaces.front().bTransportArrived);
}

// The worked example, moved to (100, 100) so that every exit point lies on the map.
TEST_F(InfantryUnloaderTest, TwoSoldiersLeaveAtOnceAndTheThirdStrictlyAfterTheForcedDelay) {
  InfantryUnloader& squad = Carry(3);
  EXPECT_TRUE(squad.m_GoingUnitIDs.empty()) << "nobody stood outside";
  Run(1000);
  squad.OnTransportArrived(vehicle);
  ASSERT_EQ(squad.m_listOfUnloadingPlaces.size(), 1u);
  const auto& place = squad.m_listOfUnloadingPlaces.front();
  EXPECT_TRUE(place.bTransportArrived);
  EXPECT_EQ(place.transportPosition, (Position{100.0f, 100.0f, 0.0f}));
  EXPECT_EQ(Exits(squad), (std::vector<Position>{{98.0f, 100.5f, kAway}, {98.0f, 99.5f, kAway}}));
  // Leaving order: the vehicle's; the first two go to the far places, each on the side of its exit.
  EXPECT_EQ(Records(squad), aboard);
  std::vector<Position> destinations;
  for (const auto& record : place.listPassengersInfo) destinations.push_back(record.passengerUnitDestination);
  EXPECT_EQ(destinations, (std::vector<Position>{{90.0f, 106.0f, 0.0f}, {90.0f, 94.0f, 0.0f}, {90.0f, 100.0f, 0.0f}}));

  (void)Take<dsp::cmd::TransportLeaving>();
  StepAt(squad, 1000);
  EXPECT_EQ(U(aboard[0]).m_position, (Position{98.0f, 100.5f, kAway}));
  EXPECT_EQ(U(aboard[1]).m_position, (Position{98.0f, 99.5f, kAway}));
  EXPECT_EQ(U(aboard[0]).m_transportID, -1);
  EXPECT_EQ(U(vehicle).m_Passagers, std::vector<int32_t>{aboard[2]});
  EXPECT_EQ(U(aboard[0]).m_abilitiesMask & 0x1Bu, 0x3u) << "in the traffic again, no longer riding or hidden";
  EXPECT_EQ(Required(aboard[0]).iState, 1) << "sent on at its fastest";
  EXPECT_EQ(Required(aboard[0]).dwFlags, 2u);
  ASSERT_EQ(squad.m_GoingUnitIDs.size(), 2u);
  EXPECT_EQ(squad.m_GoingUnitIDs.front().nUnitID, aboard[0]);
  EXPECT_EQ(squad.m_GoingUnitIDs.front().ststeRepearTime, 3000);
  const auto leaving = Take<dsp::cmd::TransportLeaving>();
  ASSERT_EQ(leaving.size(), 2u);
  EXPECT_EQ(leaving[1]->m_nTrailedLogicalUnitID, aboard[1]);
  EXPECT_EQ(leaving[1]->m_nTransportLogicalUnitID, vehicle);
  EXPECT_EQ(leaving[1]->m_PassengerPosition[1], 99.5f);
  EXPECT_TRUE(leaving[1]->m_bInfantry);

  // The two stay on their exit points: only the forced delay lets the third out.
  Parked(aboard[0]);
  Parked(aboard[1]);
  StepAt(squad, 1500);
  StepAt(squad, 3000);  // 1000 + 2000 is not before 3000
  EXPECT_EQ(U(aboard[2]).m_transportID, vehicle);
  EXPECT_EQ(squad.m_GoingUnitIDs.front().ststeRepearTime, 3000) << "the repetition compares strictly too";
  StepAt(squad, 3500);
  EXPECT_EQ(U(aboard[2]).m_position, (Position{98.0f, 100.5f, kAway})) << "the first exit point takes the third";
  EXPECT_EQ(U(aboard[2]).m_transportID, -1);
  EXPECT_EQ(squad.m_GoingUnitIDs.front().ststeRepearTime, 0);
  EXPECT_EQ(Required(aboard[0]).iState, 1);
  EXPECT_EQ(Required(aboard[0]).dwFlags, 0u) << "its state set once more";
  EXPECT_TRUE(HandedBack(squad).empty());

  StepAt(squad, 4000);  // the exit points find nobody: the vehicle goes back
  EXPECT_EQ(HandedBack(squad), std::vector<int32_t>{vehicle});
  EXPECT_NE(U(vehicle).m_abilitiesMask & logic::Unit::kTakesNoDamage, 0u);
  EXPECT_TRUE(squad.IsFinished());
}

TEST_F(InfantryUnloaderTest, PlacesEquallyFarFromTheExitPointsLeaveInTheExchangeOrder) {
  // From the vehicle the soldiers take (98, 104), (94, 100) and (90, 100), in this order; from the
  // exit points' centre (98, 100) the first two are equally far (4) and the last farthest (8). The
  // exchange passes put the farthest first and turn the equal pair round, which a stable sort
  // would not; the pairing leaves the equally good pair as it is.
  InfantryUnloader& squad = Carry(3, {{94.0f, 100.0f}, {98.0f, 104.0f}, {90.0f, 100.0f}});
  Run(1000);
  squad.OnTransportArrived(vehicle);
  std::vector<Position> destinations;
  for (const auto& record : squad.m_listOfUnloadingPlaces.front().listPassengersInfo)
    destinations.push_back(record.passengerUnitDestination);
  EXPECT_EQ(destinations, (std::vector<Position>{{90.0f, 100.0f, 0.0f}, {94.0f, 100.0f, 0.0f}, {98.0f, 104.0f, 0.0f}}));
}

TEST_F(InfantryUnloaderTest, ASoldierExactlyOnePointFiveAwayDoesNotReleaseTheNextOne) {
  InfantryUnloader& squad = Carry(3);
  Run(1000);
  squad.OnTransportArrived(vehicle);
  StepAt(squad, 1000);
  Parked(aboard[0]);
  Parked(aboard[1]);
  Put(aboard[0], {96.5f, 100.5f, kAway});
  StepAt(squad, 1500);
  EXPECT_EQ(U(aboard[2]).m_transportID, vehicle);
  Put(aboard[0], {96.4f, 100.5f, kAway});
  StepAt(squad, 2000);
  EXPECT_EQ(U(aboard[2]).m_transportID, -1);
  EXPECT_EQ(U(aboard[2]).m_position, (Position{98.0f, 100.5f, kAway}));
}

TEST_F(InfantryUnloaderTest, SoldiersReachingTheirPlacesTakeTheirStateOfMostFirepowerAndLeaveTheSquad) {
  const int32_t v = Vehicle(100.0f, 100.0f);
  const int32_t outside = MemberOf(passengers, soldier, 80.0f, 100.0f);  // walks, takes part in traffic
  const int32_t inside = Passenger(soldier, v, 100.0f, 100.0f);
  InfantryUnloader& squad = Unload<InfantryUnloader>({{90.0f, 106.0f}, {90.0f, 100.0f}}, {v}, {}, false);
  squad.Prepare();
  ASSERT_EQ(squad.m_GoingUnitIDs.size(), 1u) << "the soldier outside is sent at once";
  EXPECT_EQ(squad.m_GoingUnitIDs.front().nUnitID, outside);
  EXPECT_EQ(squad.m_GoingUnitIDs.front().ststeRepearTime, 0);
  EXPECT_EQ(Required(outside).iState, 1);
  EXPECT_EQ(squad.m_listOfFreePassengerPositions, (std::list<Position>{{90.0f, 106.0f, 0.0f}}));
  squad.OnTransportArrived(v);
  EXPECT_EQ(Records(squad), std::vector<int32_t>{inside}) << "the one inside gets the place left";
  EXPECT_EQ(squad.m_listOfUnloadingPlaces.front().listPassengersInfo.front().passengerUnitDestination,
            (Position{90.0f, 106.0f, 0.0f}));

  Run(500);
  PutOnGoal(outside);
  squad.Step(cs);
  EXPECT_EQ(squad.m_GoingUnitIDs.size(), 1u) << "only the one just sent on is on its way";
  EXPECT_EQ(squad.m_GoingUnitIDs.front().nUnitID, inside);
  EXPECT_EQ(Required(outside).iState, 0) << "arrived: its state of most firepower";
  EXPECT_EQ(squad.m_units, std::list<int32_t>{inside});
}

TEST_F(InfantryUnloaderTest, AVehicleWithNobodyAliveAboardLosesItsPlaceWithoutBeingHandedBack) {
  const int32_t empty = Vehicle(100.0f, 100.0f);
  const int32_t lost = Vehicle(100.0f, 130.0f);
  const int32_t dead = Passenger(soldier, lost, 100.0f, 130.0f);
  const int32_t full = Vehicle(100.0f, 160.0f);
  Passenger(soldier, full, 100.0f, 160.0f);
  InfantryUnloader& squad = Unload<InfantryUnloader>({{90.0f, 100.0f}, {90.0f, 130.0f}}, {empty, lost, full}, {}, false);
  squad.Prepare();
  cs.RemoveUnit(dead);
  Run(1000);
  for (int32_t v : {empty, lost, full}) squad.OnTransportArrived(v);
  ASSERT_EQ(squad.m_listOfUnloadingPlaces.size(), 1u);
  EXPECT_EQ(squad.m_listOfUnloadingPlaces.front().nCorrespondingTransportID, full);
  squad.Step(cs);
  EXPECT_TRUE(HandedBack(squad).empty());
}

TEST_F(InfantryUnloaderTest, AVehicleDestroyedInMidUnloadingLetsTheSoldiersAtItsExitPointsGoAndKeepsTheRest) {
  InfantryUnloader& squad = Carry(3);
  squad.m_UnloadingTime = 1000;  // the soldiers wait at their exit points for a step
  Run(1000);
  squad.OnTransportArrived(vehicle);
  StepAt(squad, 1000);
  ASSERT_EQ(U(aboard[0]).m_position, (Position{98.0f, 100.5f, kAway}));
  ASSERT_TRUE(squad.m_GoingUnitIDs.empty());
  cs.RemoveUnit(vehicle);
  StepAt(squad, 2000);
  ASSERT_EQ(squad.m_GoingUnitIDs.size(), 2u) << "both standing at exit points are sent on";
  EXPECT_TRUE(squad.m_listOfUnloadingPlaces.front().listPassengersInfo.empty()) << "the third one's record dropped";
  EXPECT_EQ(Required(aboard[1]).iState, 1);
  StepAt(squad, 2500);
  EXPECT_TRUE(squad.m_listOfUnloadingPlaces.empty());
  EXPECT_TRUE(squad.m_listOfUnnecessaryTransportIDs.empty()) << "nothing to hand back";
  EXPECT_EQ(U(aboard[2]).m_position, (Position{100.0f, 100.0f, 0.0f})) << "never put out";
}

TEST_F(InfantryUnloaderTest, WithTooFewFreePlacesNobodyIsSentAndTheVehicleGoesBackWithItsSoldiers) {
  std::vector<int32_t> outside;
  for (int32_t i = 0; i < 3; ++i) outside.push_back(Passenger(soldier, -1, 80.0f, 100.0f + 4.0f * static_cast<float>(i)));
  InfantryUnloader& squad = Carry(3, {{90.0f, 100.0f}, {90.0f, 106.0f}});
  EXPECT_TRUE(squad.m_GoingUnitIDs.empty()) << "Prepare sends none of the three outside";
  EXPECT_EQ(squad.m_units.size(), 6u);
  EXPECT_EQ(squad.m_listOfFreePassengerPositions.size(), 2u);
  Run(1000);
  squad.OnTransportArrived(vehicle);
  EXPECT_EQ(Records(squad), (std::vector<int32_t>{-1, -1, -1})) << "one record per passenger, none placed";
  StepAt(squad, 1000);
  EXPECT_EQ(HandedBack(squad), std::vector<int32_t>{vehicle});
  EXPECT_EQ(U(vehicle).m_Passagers, aboard);
  EXPECT_EQ(U(outside[0]).m_position, (Position{80.0f, 100.0f, 0.0f}));
}

TEST_F(InfantryUnloaderTest, OneExitPointLiesOnTheAxisAndThePairingComparesAgainstTheOrigin) {
  // Sorted farthest first, (98, 90) leads; paired against the origin, (98, 108) suits the exit
  // point better and the first soldier goes there.
  InfantryUnloader& squad = Carry(2, {{98.0f, 90.0f}, {98.0f, 108.0f}});
  squad.m_nAmountOfUnloadingPlacesPerTransport = 1;
  Run(1000);
  squad.OnTransportArrived(vehicle);
  EXPECT_EQ(Exits(squad), (std::vector<Position>{{98.0f, 100.0f, kAway}}));
  const auto& records = squad.m_listOfUnloadingPlaces.front().listPassengersInfo;
  EXPECT_EQ(records.front().passengerUnitDestination, (Position{98.0f, 108.0f, 0.0f}));
  EXPECT_EQ(records.back().passengerUnitDestination, (Position{98.0f, 90.0f, 0.0f}));
  StepAt(squad, 1000);
  EXPECT_EQ(U(aboard[0]).m_transportID, -1);
  EXPECT_EQ(U(aboard[1]).m_transportID, vehicle) << "one soldier per exit point at a time";
}

TEST_F(InfantryUnloaderTest, WhenTheSoldiersWereStillBoardingEveryVehicleCountsAsArrivedAndNoticesAreIgnored) {
  vehicle = Vehicle(100.0f, 100.0f);
  for (int32_t i = 0; i < 2; ++i) aboard.push_back(Passenger(soldier, vehicle, 100.0f, 100.0f));
  InfantryUnloader& squad = Unload<InfantryUnloader>(
      {{90.0f, 106.0f}, {90.0f, 94.0f}}, {vehicle},
      [](InfantryUnloader& s) { s.m_bLastCompanyStateWasLoadingInTransport = true; }, false);
  Run(1000);
  squad.Prepare();
  const auto& place = squad.m_listOfUnloadingPlaces.front();
  EXPECT_TRUE(place.bTransportArrived);
  EXPECT_EQ(place.listOfUnloadingStreams.size(), 2u);
  EXPECT_EQ(U(aboard[0]).m_position, (Position{98.0f, 100.5f, kAway})) << "Prepare's step put both out at once";
  EXPECT_EQ(U(aboard[1]).m_position, (Position{98.0f, 99.5f, kAway}));
  EXPECT_EQ(squad.m_GoingUnitIDs.size(), 2u);
  squad.OnTransportArrived(vehicle);
  EXPECT_EQ(place.listOfUnloadingStreams.size(), 2u) << "the notice is ignored";
  EXPECT_TRUE(place.listPassengersInfo.empty());
}

TEST_F(InfantryUnloaderTest, TheDestructorCompletesTheStateRepetitionsThatAreDue) {
  const int32_t due = Passenger(soldier, -1, 80.0f, 100.0f);
  const int32_t later = Passenger(soldier, -1, 80.0f, 104.0f);
  InfantryUnloader& squad = Unload<InfantryUnloader>({{90.0f, 100.0f}}, {}, {}, false);
  squad.m_GoingUnitIDs = {Going{due, 500}, Going{later, 1000}};
  Run(1000);
  cs.SetUnitState(due, 0, 2);
  cs.SetUnitState(later, 0, 2);
  made.clear();
  EXPECT_EQ(Required(due).iState, 1);
  EXPECT_EQ(Required(due).dwFlags, 0u);
  EXPECT_EQ(Required(later).iState, 0) << "1000 is not before 1000";
}

}  // namespace
