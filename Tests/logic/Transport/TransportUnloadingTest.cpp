// The unloading task force: the unloading mover (done at once when every vehicle stands on its
// place), a partly carried company, a transport company alone driving away (shorter when its way
// is blocked) to vanish, passengers set down at once, splitting, the order completion that moves
// an infantry formation and unlinks the pair, and more vehicles than places.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dsp/Commands/TransportCommands.h"
#include "logic/Transport/PassengerInTransport.h"
#include "logic/Transport/TransportMover.h"
#include "logic/Transport/TransportUnloaders.h"
#include "tests/logic/Transport/TaskForcesFixture.h"

namespace {

using logic::order::TransportUnloading;
using logic::squad::TransportMover;
using Unloading = logic::taskforce::TransportUnloading;

// Sets up a loaded transport company and its passengers, gives the group an unloading order and
// installs the unloading task force on it. Order comes before Unload, because the task force takes
// its places and formations from the order as it starts. Most outcomes can be read right after
// Unload; the tests that need driving or getting out run the battle on. The company ids, the squad
// pointers and the passengers' state bits are what the tests follow: which companies the task
// force holds decides whether it unloads, drives empty vehicles away or sets the passengers down.
class TransportUnloadingTest : public transport_test::TaskForcesTest {
 protected:
  // Two lorries at (150, 100) and (150, 110) facing +x, each with two soldiers aboard; the
  // passengers count as carried.
  TransportUnloadingTest() {
    InfantryPassengers();
    for (const float y : {100.0f, 110.0f}) {
      vehicles.push_back(Vehicle(150.0f, y));
      for (int32_t i = 0; i < 2; ++i) soldiers.push_back(Passenger(soldier, vehicles.back(), 150.0f, y));
    }
    // Bit 0x40 is left out here. The tests find it added, as 0x10042, once the company is partly
    // aboard.
    C(passengers).m_companyState = 0x10002;
  }
  // The unloading order: the vehicles' places and the soldiers' formation west of them.
  TransportUnloading& Order(const std::vector<common::PointT<float>>& places) {
    // Four slots for the four soldiers, at x 120 and 4 apart in y. The vehicles' places vary by
    // test and may be fewer than the vehicles.
    return Ordered<TransportUnloading>(
        {{company, places}, {passengers, {{120.0f, 100.0f}, {120.0f, 104.0f}, {120.0f, 108.0f}, {120.0f, 112.0f}}}});
  }
  // With no companies given the task force takes both, the passengers and their vehicles; a list
  // narrows it to those named.
  Unloading& Unload(std::vector<int32_t> companies = {}) { return Install(std::make_unique<Unloading>(), companies); }
  // Compares addresses without looking into the task force, so it may be asked about one that the
  // tactics have already destroyed.
  bool Registered(const logic::taskforce::TaskForce* taskForce) {
    for (const auto* held : cs.m_tactics->GetTaskForces(group))
      if (held == taskForce) return true;
    return false;
  }

  // Soldier i rides in vehicle i / 2: soldiers 0 and 1 in the first, 2 and 3 in the second.
  std::vector<int32_t> vehicles;
  std::vector<int32_t> soldiers;
};

TEST_F(TransportUnloadingTest, VehiclesDrivingToTheirPlacesGetTheUnloadingMoverAndThePassengersTheirSquad) {
  Order({{90.0f, 100.0f}, {90.0f, 110.0f}});
  Unloading& unloading = Unload();
  ASSERT_NE(unloading.m_pTransportMover, nullptr);
  const TransportMover& mover = *unloading.m_pTransportMover;
  // The mover for vehicles with a way to go. The next test gets 0xF80, which differs in the one
  // bit 0x100, for vehicles already on their places.
  EXPECT_EQ(mover.m_SquadMovingFlags, 0xE80u);
  EXPECT_EQ(mover.m_rArriveRegionRadiusQuad, 225.0f);
  EXPECT_EQ(mover.m_rStartRegionRadiusQuad, 625.0f);
  EXPECT_EQ(mover.m_BeforeArriveDelay, 2000);
  EXPECT_EQ(mover.m_CommonReverseArriveDelay, 15000);
  ASSERT_NE(mover.m_pPassengerShape, nullptr);
  EXPECT_EQ(mover.m_pPassengerShape->getUnitCount(), 4u);
  ASSERT_NE(unloading.m_pPassengerInTransport, nullptr);
  // The riders' squad holds the whole company in the company's own order, since all four soldiers
  // are aboard.
  EXPECT_EQ(unloading.m_pPassengerInTransport->m_units, C(passengers).m_units);
  EXPECT_EQ(unloading.m_pInfantryUnloader, nullptr) << "made when the first vehicle arrives";
  EXPECT_EQ(unloading.m_nPassengerCompanyID, passengers);
  EXPECT_EQ(unloading.m_nTransportCompanyID, company);
}

TEST_F(TransportUnloadingTest, VehiclesAlreadyOnTheirPlacesAreDoneAtOnceAndThePassengersGetOut) {
  // The places are listed in the opposite order to the vehicles: the first lorry stands at y 100,
  // the first place lies at y 110. Both lorries stand on a place, though not on the one with their
  // own index.
  logic::order::OrderBase& order = Order({{150.0f, 110.0f}, {150.0f, 100.0f}});
  Unloading& unloading = Unload();
  ASSERT_NE(unloading.m_pTransportMover, nullptr);
  EXPECT_EQ(unloading.m_pTransportMover->m_SquadMovingFlags, 0xF80u);
  // Both stand where they unload: the first step makes the unloader and marks the passengers.
  EXPECT_NE(unloading.m_pInfantryUnloader, nullptr);
  EXPECT_TRUE(unloading.m_bChangeStateTrigger);
  EXPECT_TRUE(HasState(passengers, 0x10042));
  // Once its squads are done the task force completes the order, which the tactics then finish.
  for (int32_t time = 1000; time <= 30000 && Registered(&unloading) && !unloading.m_squads.empty(); time += 1000) Run(time);
  // Two endings are possible. If the task force is still held, completion is called by hand and
  // the order is checked; otherwise the tactics have finished it already and neither object is
  // touched again.
  if (Registered(&unloading)) {
    EXPECT_TRUE(unloading.m_squads.empty());
    unloading.UpdateOrderCompletion();
    EXPECT_TRUE(order.isCompanyComplete(passengers));
    EXPECT_TRUE(order.isCompanyComplete(company));
  }
  for (const int32_t s : soldiers) EXPECT_EQ(U(s).m_transportID, -1) << s;
  // The mask covers the two starting bits, 0x10002, and the 0x40 added while getting out; all
  // three must be cleared.
  EXPECT_EQ(C(passengers).m_companyState & 0x10042u, 0u);
  EXPECT_EQ(C(passengers).m_transportCompany, -1);
  EXPECT_EQ(C(company).m_transportCompany, -1);
}

TEST_F(TransportUnloadingTest, APartlyCarriedCompanyIsMarkedAndGetsItsUnloaderAtOnce) {
  // A fifth soldier on foot makes the company partly carried: four of five are aboard. That alone
  // brings the mark and the unloader, before any vehicle has arrived.
  soldiers.push_back(Passenger(soldier, -1, 120.0f, 100.0f));
  Order({{90.0f, 100.0f}, {90.0f, 110.0f}});
  Unloading& unloading = Unload();
  EXPECT_TRUE(HasState(passengers, 0x10042));
  ASSERT_NE(unloading.m_pInfantryUnloader, nullptr);
  EXPECT_EQ(unloading.m_pInfantryUnloader->m_listOfUnloadingPlaces.size(), 2u);
  ASSERT_NE(unloading.m_pPassengerInTransport, nullptr);
  EXPECT_EQ(unloading.m_pPassengerInTransport->m_units.size(), 4u) << "only the riders";
}

TEST_F(TransportUnloadingTest, ThreeLorriesForTwoPlacesUnloadTheThirdWhereItStands) {
  const int32_t third = Vehicle(170.0f, 130.0f);
  soldiers.push_back(Passenger(soldier, third, 170.0f, 130.0f));
  soldiers.push_back(Passenger(soldier, -1, 120.0f, 100.0f));  // partly carried: unloader at once
  Order({{90.0f, 100.0f}, {90.0f, 110.0f}});
  Unloading& unloading = Unload();
  ASSERT_NE(unloading.m_pInfantryUnloader, nullptr);
  const auto& places = unloading.m_pInfantryUnloader->m_listOfUnloadingPlaces;
  ASSERT_EQ(places.size(), 3u);
  const TransportMover& mover = *unloading.m_pTransportMover;
  for (const auto& place : places) {
    // Which lorry ends up without a slot is the mover's choice, so the test asks the mover instead
    // of assuming it. An index outside 0 and 1 means no slot, and the place is then the vehicle's
    // current position.
    const int32_t slot = mover.getUnitShapeIndex(place.nCorrespondingTransportID);
    if (slot >= 0 && slot < 2)
      EXPECT_EQ(place.transportPosition, mover.getUnitShapePosition(place.nCorrespondingTransportID));
    else
      EXPECT_EQ(place.transportPosition, U(place.nCorrespondingTransportID).m_position) << "no slot: where it stands";
  }
  // The places follow the company's list of vehicles and not the slots, so the lorry added last
  // comes last.
  EXPECT_EQ(places.back().nCorrespondingTransportID, third) << "one place per vehicle in the company's order";
}

TEST_F(TransportUnloadingTest, PassengersOfATaskForceWithoutItsTransportAreSetDownAtOnce) {
  Order({{90.0f, 100.0f}, {90.0f, 110.0f}});
  // Empties the queue of leaving commands from earlier, so that the count below covers this
  // set-down alone.
  combat_test::TakeQueued<dsp::cmd::TransportLeaving>();
  // With the passengers alone there is no vehicle to ride to the places, so everything happens
  // during the start: no squads are made and the passenger id is back at -1.
  Unloading& unloading = Unload({passengers});
  EXPECT_TRUE(unloading.m_squads.empty());
  EXPECT_EQ(unloading.m_nPassengerCompanyID, -1);
  EXPECT_EQ(C(passengers).m_transportCompany, -1);
  EXPECT_EQ(C(passengers).m_companyState & 0x10062u, 0u);
  const auto leaving = Take<dsp::cmd::TransportLeaving>();
  ASSERT_EQ(leaving.size(), soldiers.size());
  for (size_t i = 0; i < soldiers.size(); ++i) {
    EXPECT_EQ(leaving[i]->m_nTrailedLogicalUnitID, soldiers[i]);
    // Each command names the vehicle the soldier was in: i / 2 gives 0, 0, 1, 1. By now the
    // soldier's own m_transportID is already -1.
    EXPECT_EQ(leaving[i]->m_nTransportLogicalUnitID, vehicles[i / 2]);
    EXPECT_TRUE(leaving[i]->m_bInfantry);
    EXPECT_EQ(U(soldiers[i]).m_transportID, -1);
    // Once out, the soldiers take part in traffic and movement again; both flags are needed for
    // them to walk on.
    EXPECT_TRUE(U(soldiers[i]).hasFlags(logic::Unit::kTakesPartInTraffic | logic::Unit::kMoving));
  }
  EXPECT_TRUE(U(vehicles[0]).m_Passagers.empty());
}

// The rule presets the passenger company; a task force that holds only the vehicles keeps that id
// (it names the company whose state the order completion reads).
TEST_F(TransportUnloadingTest, APresetPassengerIdOutsideTheTaskForceIsKept) {
  // The vehicle is looked up through the soldier before the removal, because afterwards the
  // soldier no longer refers to it.
  for (const int32_t s : soldiers) U(U(s).m_transportID).removePassenger(s, true);
  C(passengers).m_companyState = 0;
  Order({{90.0f, 100.0f}, {90.0f, 110.0f}});
  auto made = std::make_unique<Unloading>();
  // Has to be set before Install, whose start must find the id and leave it alone although the
  // company is not among those passed.
  made->m_nPassengerCompanyID = passengers;
  Unloading& unloading = Install(std::move(made), {company});
  EXPECT_EQ(unloading.m_nPassengerCompanyID, passengers);
  EXPECT_EQ(unloading.m_nTransportCompanyID, company);
  ASSERT_NE(unloading.m_pTransportMover, nullptr) << "the vehicles drive away";
  // The same leaving mover that a transport company alone gets: the preset id does not make the
  // task force wait for passengers.
  EXPECT_EQ(unloading.m_pTransportMover->m_SquadMovingFlags, 0xA8Eu);
}

// Removing a company: one the task force does not hold changes nothing; the passengers going
// leaves the vehicles to start over and drive away; the vehicles going leaves no squad.
TEST_F(TransportUnloadingTest, RemovingACompanyStartsTheVehiclesOverOrDropsEverySquad) {
  Order({{90.0f, 100.0f}, {90.0f, 110.0f}});
  Unloading& unloading = Unload();
  ASSERT_NE(unloading.m_pTransportMover, nullptr);
  const size_t squads = unloading.m_squads.size();
  // The sum plus 100 is larger than either id, so it names neither company.
  unloading.RemoveCompany(passengers + company + 100);
  EXPECT_EQ(unloading.m_squads.size(), squads) << "not one of its companies";
  EXPECT_EQ(unloading.m_nPassengerCompanyID, passengers);

  // The start-over happens inside the call, with no step in between: the new mover is there at
  // once, the riders' squad is gone and its pointer is null.
  unloading.RemoveCompany(passengers);
  EXPECT_EQ(unloading.m_nPassengerCompanyID, -1);
  EXPECT_EQ(unloading.m_nTransportCompanyID, company);
  ASSERT_NE(unloading.m_pTransportMover, nullptr);
  EXPECT_EQ(unloading.m_pTransportMover->m_SquadMovingFlags, 0xA8Eu) << "the leaving mover of a fresh start";
  EXPECT_EQ(unloading.m_pPassengerInTransport, nullptr);
  EXPECT_EQ(unloading.m_squads.size(), 1u);

  // With the last company gone both ids are -1.
  unloading.RemoveCompany(company);
  EXPECT_EQ(unloading.m_nPassengerCompanyID, -1);
  EXPECT_EQ(unloading.m_nTransportCompanyID, -1);
}

TEST_F(TransportUnloadingTest, RemovingTheVehiclesLeavesThePassengersWithoutSquads) {
  Order({{90.0f, 100.0f}, {90.0f, 110.0f}});
  Unloading& unloading = Unload();
  ASSERT_FALSE(unloading.m_squads.empty());
  // The reverse case is not symmetrical: the passengers stay in the task force under their id, but
  // no new squad is started for them. Both squad pointers are cleared together with the squads
  // they pointed to.
  unloading.RemoveCompany(company);
  EXPECT_EQ(unloading.m_nTransportCompanyID, -1);
  EXPECT_EQ(unloading.m_nPassengerCompanyID, passengers);
  EXPECT_TRUE(unloading.m_squads.empty());
  EXPECT_EQ(unloading.m_pTransportMover, nullptr);
  EXPECT_EQ(unloading.m_pPassengerInTransport, nullptr);
}

// One way out for the empty vehicles, open or blocked, with the distance the leaving formation is
// expected to be set ahead.
struct AwayCase {
  const char* name;
  bool wall;
  float distance;  // how far the vehicles' formation moves east
};

class TransportCompanyAlone : public TransportUnloadingTest, public ::testing::WithParamInterface<AwayCase> {};

TEST_P(TransportCompanyAlone, DrivesAwayTowardItsReinforcementPointAndVanishes) {
  // The vehicles must be empty and the passengers' state cleared first, so that the company counts
  // as a transport with nothing to carry.
  for (const int32_t s : soldiers) U(U(s).m_transportID).removePassenger(s, true);
  C(passengers).m_companyState = 0;
  Put(vehicles[0], {50.0f, 100.0f, 0.0f});
  Put(vehicles[1], {50.0f, 110.0f, 0.0f});
  // Without a map every point counts as passable: the targets are the distances themselves.
  cs.m_pMap = nullptr;
  if (GetParam().wall) {
    // Blocks 150 and 120 away, not 90.
    cs.m_pSegmentCells = &cs.m_grid->GetSegmentCells();
    // The wall stands at x 160 and the formation starts at x 50. Targets 150 and 120 ahead, at 200
    // and 170, lie behind it; 90 ahead, at 140, lies before it and is taken.
    Wall(160.0f, 0.0f, 160.0f, 400.0f, 0x4);
  }
  // The ordered places at x 90 play no part for a company driving away: the formation goes to x
  // 200 or x 140 instead.
  Order({{90.0f, 100.0f}, {90.0f, 110.0f}});
  Unloading& unloading = Unload({company});
  ASSERT_NE(unloading.m_pTransportMover, nullptr);
  const TransportMover& mover = *unloading.m_pTransportMover;
  EXPECT_EQ(mover.m_SquadMovingFlags, 0xA8Eu);
  EXPECT_EQ(mover.m_BeforeArriveDelay, 25000);
  ASSERT_NE(mover.getShape(), nullptr);
  // No reinforcement point nearer than where they stand: they keep their heading (+x).
  EXPECT_NEAR(mover.getShape()->getX(), 50.0f + GetParam().distance, 0.05f);
  // The middle of the two vehicles at y 100 and 110: the formation moves straight ahead without a
  // sideways shift.
  EXPECT_NEAR(mover.getShape()->getY(), 105.0f, 0.05f);
  // The link to the passengers is already cut at the start, before the vehicles have moved.
  EXPECT_EQ(C(company).m_transportCompany, -1);
  Run(45000);
  for (const int32_t v : vehicles) EXPECT_TRUE(Dead(v)) << v;
  // The pointer was borrowed from the grid for this test and is put back to null before the
  // fixture is torn down.
  cs.m_pSegmentCells = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Ways, TransportCompanyAlone,
                         ::testing::Values(AwayCase{"Open", false, 150.0f}, AwayCase{"Walled", true, 90.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransportUnloadingTest, BothPartsOfASplitStartOverAtTheirNextStep) {
  Order({{90.0f, 100.0f}, {90.0f, 110.0f}});
  Unloading& unloading = Unload();
  ASSERT_FALSE(unloading.m_squads.empty());
  // The part that is split off belongs to the caller until it is registered; other is just a typed
  // view of it.
  std::unique_ptr<logic::taskforce::TaskForce> part = unloading.Split({passengers});
  auto* other = dynamic_cast<Unloading*>(part.get());
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(other->m_bInitAfterSplit);
  EXPECT_TRUE(unloading.m_bInitAfterSplit);
  // The squads have different types, so they are compared by bare address. This works as long as
  // the SquadBase part lies at the start of both classes. A null pointer is fine too, since its
  // squad may have gone with the other part.
  for (auto* reference : {static_cast<void*>(unloading.m_pTransportMover), static_cast<void*>(unloading.m_pPassengerInTransport)}) {
    if (reference == nullptr) continue;
    bool held = false;
    for (const auto& squad : unloading.m_squads) held = held || squad.get() == reference;
    EXPECT_TRUE(held) << "no reference outlives a squad that went with the part";
  }
  // The split only marks both parts; the new start waits for each part's own step, and stepping
  // one leaves the other's mark to its own step.
  unloading.Step(cs);
  EXPECT_FALSE(unloading.m_bInitAfterSplit);
  EXPECT_EQ(unloading.m_nTransportCompanyID, company) << "started over with the vehicles alone";
  ASSERT_NE(unloading.m_pTransportMover, nullptr);
  EXPECT_EQ(unloading.m_pTransportMover->m_SquadMovingFlags, 0xA8Eu);
  other->Step(cs);
  EXPECT_FALSE(other->m_bInitAfterSplit);
  // Hands the part to the tactics, which own it from here on; other must not be used once they
  // have dropped it.
  cs.m_tactics->registerTaskForce(group, std::move(part), false);
}

TEST_F(TransportUnloadingTest, TheEndMovesTheInfantryFormationAlongXUnlinksThePairAndCompletesTheOrder) {
  TransportUnloading& order = Order({{90.0f, 100.0f}, {90.0f, 110.0f}});
  // Copied by value before completion, because the formation in the order is changed by it. The
  // shape is fetched anew afterwards for the same reason.
  const logic::Position before = order.getDestination().getShape(passengers)->getPosition();
  auto made = std::make_unique<Unloading>();
  made->m_nPassengerCompanyID = passengers;
  made->m_nTransportCompanyID = company;
  // Adds 0x40 to the starting 0x10002, the state of a company in the middle of getting out, so
  // that the check below sees all three bits cleared.
  C(passengers).ChangeState(0x40, 0);
  Unloading& unloading = Install(std::move(made), {}, false);
  // Called once and directly, without running the battle, so the formation moves by exactly one
  // step of 1.0 in x while y and the four slots stay as they were.
  unloading.UpdateOrderCompletion();
  const logic::Shape* shape = order.getDestination().getShape(passengers);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->getX(), before.x + 1.0f);
  EXPECT_EQ(shape->getY(), before.y);
  EXPECT_EQ(shape->getUnitCount(), 4u);
  EXPECT_EQ(C(passengers).m_transportCompany, -1);
  EXPECT_EQ(C(company).m_transportCompany, -1);
  EXPECT_EQ(C(passengers).m_companyState & 0x10042u, 0u);
  EXPECT_TRUE(order.isCompanyComplete(passengers));
  EXPECT_TRUE(order.isCompanyComplete(company));
}

TEST_F(TransportUnloadingTest, ReplacementAndSamenessFollowThePassengersState) {
  Order({{90.0f, 100.0f}, {90.0f, 110.0f}});
  Unloading& unloading = Unload();
  // Blank task forces without companies: for these two the answers below turn on their type and on
  // the passengers' state. The pair is given both companies so that it covers the same ones as the
  // running task force.
  const logic::taskforce::TransportLoading loading;
  const logic::taskforce::TransportInside inside;
  Unloading pair;
  pair.AddCompany(company);
  pair.AddCompany(passengers);
  EXPECT_FALSE(unloading.IsReplaceableBy(nullptr));
  EXPECT_TRUE(unloading.IsReplaceableBy(&inside)) << "carried";
  EXPECT_TRUE(unloading.IsReplaceableBy(&pair));
  EXPECT_FALSE(unloading.IsReplaceableBy(&loading)) << "carried, squads running";
  // The first argument holds the bits to set, the second the bits to clear. Setting 0x40 turns
  // both answers round: loading may now replace the unloading, and riding inside may not.
  C(passengers).ChangeState(0x40, 0);
  EXPECT_TRUE(unloading.IsReplaceableBy(&loading));
  EXPECT_FALSE(unloading.IsReplaceableBy(&inside)) << "partly aboard while squads remain";

  pair.m_rDestinationLayoutPosition = unloading.m_rDestinationLayoutPosition;
  // Moved by 1 so that the destinations differ; the answer is still yes, because the 0x40 state
  // with squads running outweighs the destination.
  pair.m_rDestinationLayoutPosition.x += 1.0f;
  EXPECT_TRUE(unloading.isSameType(&pair)) << "partly aboard with squads, whatever the destination";
  pair.m_rDestinationLayoutPosition = unloading.m_rDestinationLayoutPosition;
  // With 0x40 cleared the destination decides again: equal positions count as the same task, and a
  // shift of 1 in x is enough to make it another.
  C(passengers).ChangeState(0, 0x40);
  EXPECT_TRUE(unloading.isSameType(&pair));
  pair.m_rDestinationLayoutPosition.x += 1.0f;
  EXPECT_FALSE(unloading.isSameType(&pair)) << "another destination";
}

}  // namespace
