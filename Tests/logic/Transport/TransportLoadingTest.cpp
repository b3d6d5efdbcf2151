// The loading task force: the mover and loader it makes for infantry and for guns, a company
// already aboard, more vehicles than places, the guns' wait for a ready gun, the end of boarding,
// who may replace it and how it splits.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "logic/Transport/TransportMover.h"
#include "tests/logic/Transport/TaskForcesFixture.h"

namespace {

using logic::taskforce::TransportLoading;
using logic::taskforce::TransportUnloading;
using logic::taskforce::TransportInside;
using logic::squad::TransportMover;

// Sets up the loading task force for a transport and a passenger company and checks the squads,
// states and order marks that follow. The tests place vehicles and passengers first, then give the
// order and call Load, because the force plans with what is there at that moment. Later events
// such as an arrival or a boarded soldier are faked by writing to the squads' members, and Step or
// UpdateOrderCompletion then shows how the force reacts.
class TransportLoadingTest : public transport_test::TaskForcesTest {};

TEST_F(TransportLoadingTest, TenSoldiersAndTwoLorriesGetTheInfantryMoverAndOnePlacePerLorrySlot) {
  const int32_t a = Vehicle(150.0f, 140.0f);
  const int32_t b = Vehicle(160.0f, 140.0f);
  Soldiers(10);
  const std::vector<common::PointT<float>> slots{{120.0f, 100.0f}, {120.0f, 110.0f}};
  Ordered({{company, slots}});
  TransportLoading& loading = Load(slots);

  EXPECT_EQ(loading.m_nTransportCompanyID, company);
  EXPECT_EQ(loading.m_nPassengerCompanyID, passengers);
  ASSERT_NE(loading.m_pTransportMover, nullptr);
  const TransportMover& mover = *loading.m_pTransportMover;
  EXPECT_EQ(mover.m_SquadMovingFlags, 0xC91u);
  EXPECT_EQ(mover.m_rStartRegionRadiusQuad, 900.0f);
  EXPECT_EQ(mover.m_rArriveRegionRadiusQuad, 100.0f);
  EXPECT_EQ(mover.m_BeforeArriveDelay, 15000);
  EXPECT_EQ(mover.m_CommonReverseArriveDelay, 15000);
  ASSERT_NE(loading.m_pInfantryLoader, nullptr);
  EXPECT_EQ(loading.m_pCannonLoader, nullptr);
  const auto& places = loading.m_pInfantryLoader->m_vecOfTransportPositions;
  ASSERT_EQ(places.size(), 2u);
  for (size_t slot = 0; slot < places.size(); ++slot) {
    // Place number n belongs to the vehicle the mover assigned to formation slot n, so places and
    // slots run in the same order.
    EXPECT_EQ(mover.getUnitShapeIndex(places[slot].nTransportUnitID), static_cast<int32_t>(slot));
    // A place lies on its slot unless it is already marked as arrived, in which case another
    // position is accepted.
    EXPECT_TRUE(transport_test::UnloaderTest::XY(places[slot].position) == slots[slot] || places[slot].bArrived);
  }
  // Which lorry takes which slot is the mover's choice, so both assignments pass as long as each
  // lorry is used once.
  EXPECT_TRUE((places[0].nTransportUnitID == a && places[1].nTransportUnitID == b) ||
              (places[0].nTransportUnitID == b && places[1].nTransportUnitID == a));
  EXPECT_FALSE(HasState(passengers, 0x20)) << "no vehicle stands ready yet";
}

// Removing a company: one it does not hold changes nothing; either of the pair going leaves the
// other's id alone, forgets the one that went and drops every squad.
class TransportLoadingRemoval : public TransportLoadingTest, public ::testing::WithParamInterface<bool> {};

// Runs once with the passengers removed first and once with the vehicles, and finally removes the
// other company too, so that both ids end at -1.
TEST_P(TransportLoadingRemoval, ForgetsTheIdOfTheCompanyThatWentAndDropsEverySquad) {
  const bool passengersGo = GetParam();
  Vehicle(150.0f, 140.0f);
  Vehicle(160.0f, 140.0f);
  Soldiers(4);
  const std::vector<common::PointT<float>> slots{{120.0f, 100.0f}, {120.0f, 110.0f}};
  Ordered({{company, slots}});
  TransportLoading& loading = Load(slots);
  // Without squads at the start, finding none after the removal would prove nothing.
  ASSERT_FALSE(loading.m_squads.empty());
  const size_t squads = loading.m_squads.size();
  // The sum plus 100 is larger than either id, so it matches neither: ids 1 and 2, for example,
  // would give 103.
  loading.RemoveCompany(company + passengers + 100);
  EXPECT_EQ(loading.m_squads.size(), squads) << "not one of its companies";
  EXPECT_EQ(loading.m_nTransportCompanyID, company);
  EXPECT_EQ(loading.m_nPassengerCompanyID, passengers);

  loading.RemoveCompany(passengersGo ? passengers : company);
  EXPECT_EQ(loading.m_nPassengerCompanyID, passengersGo ? -1 : passengers);
  EXPECT_EQ(loading.m_nTransportCompanyID, passengersGo ? company : -1);
  EXPECT_TRUE(loading.m_squads.empty());
  EXPECT_EQ(loading.m_pTransportMover, nullptr);
  EXPECT_EQ(loading.m_pInfantryLoader, nullptr);

  loading.RemoveCompany(passengersGo ? company : passengers);
  EXPECT_EQ(loading.m_nPassengerCompanyID, -1);
  EXPECT_EQ(loading.m_nTransportCompanyID, -1);
}

// The lambda turns the parameter into a word, so that the two runs are reported by name and not by
// index.
INSTANTIATE_TEST_SUITE_P(Pair, TransportLoadingRemoval, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "PassengersGo" : "VehiclesGo"); });

TEST_F(TransportLoadingTest, ACompanyAlreadyAboardIsCarriedAtOnceAndGetsNoSquads) {
  InfantryPassengers();
  const int32_t v = Vehicle(150.0f, 140.0f);
  Passenger(soldier, v, 150.0f, 140.0f);
  Passenger(soldier, v, 150.0f, 140.0f);
  // Of this state nothing remains: 0x20 and 0x40 are cleared and 0x10002 is set during Load,
  // without a Step.
  C(passengers).m_companyState = 0x60;
  Ordered({{company, {{120.0f, 100.0f}}}});
  TransportLoading& loading = Load({{120.0f, 100.0f}});
  EXPECT_TRUE(loading.m_squads.empty());
  EXPECT_EQ(C(passengers).m_companyState, 0x10002u);
}

TEST_F(TransportLoadingTest, AVehicleBeyondTheSlotsGetsNoPlaceAndVanishesOnceHandedBack) {
  const std::vector<int32_t> lorries{Vehicle(120.0f, 100.0f), Vehicle(120.0f, 110.0f), Vehicle(200.0f, 200.0f)};
  Soldiers(4);
  Ordered({{company, {{120.0f, 100.0f}, {120.0f, 110.0f}}}});
  TransportLoading& loading = Load({{120.0f, 100.0f}, {120.0f, 110.0f}});
  ASSERT_NE(loading.m_pInfantryLoader, nullptr);
  const TransportMover& mover = *loading.m_pTransportMover;
  int32_t spare = -1;
  // Two slots have the indexes 0 and 1, so with three lorries the one with index 2 or more is the
  // spare. It is searched for because the mover decides which lorry that is.
  for (const int32_t v : lorries)
    if (mover.getUnitShapeIndex(v) >= 2) spare = v;
  ASSERT_NE(spare, -1) << "the mover gives one lorry a slot beyond the shape";
  std::vector<int32_t> placed;
  for (const auto& place : loading.m_pInfantryLoader->m_vecOfTransportPositions) {
    placed.push_back(place.nTransportUnitID);
    EXPECT_LT(mover.getUnitShapeIndex(place.nTransportUnitID), 2);
  }
  EXPECT_EQ(placed.size(), 2u);
  // The spare one is reported arrived like the others; the loader gives it back and, carrying
  // nobody, it is removed from the battle.
  loading.m_pTransportMover->m_listArrivedUnitIDs.push_back(spare);
  // The spare goes onto the loader's list of units to hand back by hand, so the test need not run
  // the battle until the loader does it.
  loading.m_pInfantryLoader->m_listOfUnnecessaryUnitIDs.push_back(spare);
  loading.Step(cs);
  // Both directions are checked at once: the spare must be dead and the two lorries with places
  // must be alive.
  for (const int32_t v : lorries) EXPECT_EQ(Dead(v), v == spare) << v;
}

TEST_F(TransportLoadingTest, GunsBeginLoadingOnlyWhenATractorArrivedAndAGunIsReady) {
  gun.unit_class = 0x102;  // towed artillery
  Vehicle(150.0f, 140.0f);
  Passenger(gun, -1, 100.0f, 100.0f);
  Ordered({{company, {{106.0f, 100.0f}}}});
  TransportLoading& loading = Load({{106.0f, 100.0f}});
  ASSERT_NE(loading.m_pCannonLoader, nullptr);
  ASSERT_NE(loading.m_pTransportMover, nullptr);
  // The guns' flag word 0xCD1 is the infantry's 0xC91 with the bit 0x40 added.
  EXPECT_EQ(loading.m_pTransportMover->m_SquadMovingFlags, 0xCD1u);
  EXPECT_EQ(loading.m_pTransportMover->m_rStartRegionRadiusQuad, 0.0f) << "guns keep the mover's start radius";
  // Readiness is cleared on all meeting places, so that the test alone decides when a gun counts
  // as ready.
  for (auto& place : loading.m_pCannonLoader->m_vecMeetingPlaces) place.bInitialised = false;

  // The arrival is faked through the mover's trigger. By itself it must not start the loading.
  loading.m_pTransportMover->m_bAnyUnitArrivedTrigger = true;
  loading.Step(cs);
  EXPECT_FALSE(loading.m_bChangeStateBeginLoading) << "the tractor is there, the gun is not ready";
  EXPECT_FALSE(HasState(passengers, 0x20));
  // front() on an empty vector is undefined behaviour, so an empty list has to stop the test here.
  ASSERT_FALSE(loading.m_pCannonLoader->m_vecMeetingPlaces.empty());
  loading.m_pCannonLoader->m_vecMeetingPlaces.front().bInitialised = true;
  // The test changed nothing but the gun's readiness since the last step, so that is what starts
  // the loading and sets 0x20.
  loading.Step(cs);
  EXPECT_TRUE(loading.m_bChangeStateBeginLoading);
  EXPECT_TRUE(HasState(passengers, 0x20));
}

TEST_F(TransportLoadingTest, TheFirstPassengerAboardAndTheEndOfBoardingSwitchThePassengerState) {
  Vehicle(120.0f, 100.0f);
  Soldiers(2);
  logic::order::OrderBase& order = Ordered({{company, {{120.0f, 100.0f}}}});
  TransportLoading& loading = Load({{120.0f, 100.0f}});
  ASSERT_NE(loading.m_pInfantryLoader, nullptr);
  // Stands in for a soldier who has climbed aboard. The step answers with 0x10022, which is the
  // boarding bit 0x20 together with the riding state 0x10002.
  loading.m_pInfantryLoader->m_bAnyUnitLoaded = true;
  loading.Step(cs);
  EXPECT_TRUE(HasState(passengers, 0x10022));

  // The loader has nobody left: the mover goes, the passengers ride, and the order's formation
  // holds where both companies stand.
  loading.m_pInfantryLoader->m_units.clear();
  // This step ends the boarding: 0x20 goes, 0x10002 stays, and the force gives up its squads along
  // with its pointer to the mover.
  loading.Step(cs);
  EXPECT_TRUE(loading.m_squads.empty());
  EXPECT_EQ(loading.m_pTransportMover, nullptr);
  EXPECT_TRUE(HasState(passengers, 0x10002));
  EXPECT_FALSE(HasState(passengers, 0x20));
  const logic::Shape* shape = order.getDestination().getShape(passengers);
  ASSERT_NE(shape, nullptr);
  // The new formation has one place for each of the two soldiers.
  EXPECT_EQ(shape->getUnitCount(), 2u);
  loading.UpdateOrderCompletion();
  EXPECT_TRUE(order.isCompanyComplete(company));
  EXPECT_TRUE(order.isCompanyComplete(passengers));
}

TEST_F(TransportLoadingTest, ACompanyCreatedInItsVehiclesIsPutAboardAtOnce) {
  InfantryPassengers();
  const int32_t v = Vehicle(150.0f, 140.0f);
  // The soldier starts outside and far from the lorry, at 10, 10 against 150, 140, so his
  // transport id can only come from the force putting him aboard.
  const int32_t s = Passenger(soldier, -1, 10.0f, 10.0f);
  C(passengers).m_companyState = 0x400;
  logic::order::OrderBase& order = Ordered({{company, {{150.0f, 140.0f}}}});
  TransportLoading& loading = Load({{150.0f, 140.0f}});
  // No Step is called in this test: the boarding, the state and both completion marks are already
  // there when Load returns.
  EXPECT_TRUE(loading.m_bCreationMode);
  EXPECT_TRUE(loading.m_squads.empty());
  EXPECT_EQ(U(s).m_transportID, v);
  EXPECT_TRUE(HasState(passengers, 0x10002));
  EXPECT_TRUE(order.isCompanyComplete(company));
  EXPECT_TRUE(order.isCompanyComplete(passengers));
}

// Asks the same force repeatedly while its state changes, so each answer depends on the lines
// before it. The rivals hold no companies and are only passed in for the question.
TEST_F(TransportLoadingTest, AValidPairRefusesAnotherLoadingAndGivesWayToUnloading) {
  Vehicle(150.0f, 140.0f);
  Soldiers(2);
  Ordered({{company, {{120.0f, 100.0f}}}});
  TransportLoading& loading = Load({{120.0f, 100.0f}});
  const TransportLoading anotherLoading;
  const TransportUnloading unloading;
  const TransportInside inside;
  EXPECT_FALSE(loading.IsReplaceableBy(&anotherLoading));
  EXPECT_TRUE(loading.IsReplaceableBy(&unloading));
  EXPECT_TRUE(loading.IsReplaceableBy(&inside)) << "passengers not yet carried";
  // From here on the passengers count as carried, which turns the answer for the riding force from
  // yes to no while the squads still exist.
  C(passengers).ChangeState(0x10002, 0);
  EXPECT_FALSE(loading.IsReplaceableBy(&inside)) << "carried, while squads remain";
  loading.m_bCreationMode = true;
  EXPECT_TRUE(loading.IsReplaceableBy(&inside));
  EXPECT_FALSE(loading.IsReplaceableBy(&anotherLoading)) << "creation mode does not let a loading in";
  // An invalid force lets in even the other loading that it refused twice above.
  loading.m_bInvalid = true;
  EXPECT_TRUE(loading.IsReplaceableBy(&anotherLoading));
}

TEST_F(TransportLoadingTest, SplittingLeavesBothPartsInvalidAndThisOneWithoutItsPairOrSquads) {
  Vehicle(150.0f, 140.0f);
  Soldiers(2);
  Ordered({{company, {{120.0f, 100.0f}}}});
  TransportLoading& loading = Load({{120.0f, 100.0f}});
  ASSERT_FALSE(loading.m_squads.empty());
  // The split-off part comes back as a new task force owned by the caller. It is a loading as
  // well, but it starts invalid and without squads.
  std::unique_ptr<logic::taskforce::TaskForce> part = loading.Split({passengers});
  auto* other = dynamic_cast<TransportLoading*>(part.get());
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(other->m_bInvalid);
  EXPECT_TRUE(other->m_squads.empty());
  EXPECT_TRUE(loading.m_bInvalid);
  EXPECT_TRUE(loading.m_squads.empty());
  EXPECT_EQ(loading.m_pTransportMover, nullptr);
  EXPECT_EQ(loading.m_pInfantryLoader, nullptr);
  // Both ids are cleared, although only the passengers were named in the split.
  EXPECT_EQ(loading.m_nTransportCompanyID, -1);
  EXPECT_EQ(loading.m_nPassengerCompanyID, -1);
}

TEST_F(TransportLoadingTest, LoadingsOfTheSamePairAreTheSameTypeAndOthersAreNot) {
  // a and b hold the same pair added in opposite order, which must not matter; c shares only the
  // transport company with them.
  TransportLoading a, b, c;
  a.AddCompany(company);
  a.AddCompany(passengers);
  b.AddCompany(passengers);
  b.AddCompany(company);
  c.AddCompany(company);
  c.AddCompany(NewCompany());
  EXPECT_TRUE(a.isSameType(&b));
  EXPECT_FALSE(a.isSameType(&c));
  // These two hold one company each and have none in common. They match because the fixture linked
  // the two companies as partners.
  TransportLoading first;
  first.AddCompany(passengers);
  TransportLoading partner;
  partner.AddCompany(company);
  EXPECT_TRUE(first.isSameType(&partner)) << "the other's first company is this first company's partner";
  const TransportUnloading unloading;
  EXPECT_FALSE(a.isSameType(&unloading));
}

}  // namespace
