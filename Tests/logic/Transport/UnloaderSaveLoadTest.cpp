// A battle saved while soldiers leave their lorries and guns are unhooked from their tractors: it
// reloads to the same bytes and runs on with the same exit points, places, leaving order and
// checksums as the battle never saved.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Transport/TransportUnloaders.h"
#include "logic/Units/PrototypeData.h"
#include "tests/logic/Transport/SavedRunOn.h"

namespace {

using logic::squad::CannonUnloader;
using logic::squad::InfantryUnloader;
using logic::squad::TransportUnloaderBase;
using transport_test::Seen;

// Sets up transport battles with loaded vehicles that already stand at their stops, saves each one
// partway through unloading and compares the reloaded battle's course with the unsaved one. Each
// test fills vehicles and watched first, because Unload reads vehicles to build the places. It
// then runs to a moment when some passengers are out and others are not, and passes Battle and
// Looking to SaveAndRunOn. Looking turns a squad's inner state into plain lists and poses, so a
// difference shows up even when the units' positions still agree.
class UnloaderSaveLoadTest : public transport_test::SavedRunOnTest {
 protected:
  // Cleared on both sides of a test, so that choices remembered under this gun's address do not
  // pass between tests whose fixtures may occupy the same memory.
  UnloaderSaveLoadTest() { logic::ForgetChosenStates(&gun); }
  ~UnloaderSaveLoadTest() override { logic::ForgetChosenStates(&gun); }
  // Lists all three unit prototypes, so the same helper serves the battle with soldiers and the
  // one with guns.
  tactics_test::SavedBattle Battle(logic::CombatState& battle) { return {battle, {&infantry}, {&truck, &soldier, &gun}}; }

  // The destination formation: two rows of slots west of the vehicles.
  static std::unique_ptr<logic::Shape> Slots(size_t count) {
    // Count must be at least 1, since the anchor is the first point. Integer division pairs the
    // slots: for 3 they are (170, 95), (164, 95) and (170, 100).
    std::vector<common::PointT<float>> points;
    for (size_t i = 0; i < count; ++i)
      points.push_back({170.0f - 6.0f * static_cast<float>(i % 2), 95.0f + 5.0f * static_cast<float>(i / 2)});
    return Formation({points.front().x, points.front().y, 0.0f}, points);
  }
  // The unloader with a place for each vehicle where it stands, added to the task force; every
  // vehicle has stopped.
  template <class Squad>
  Squad& Unload(size_t slots) {
    auto squad = std::make_unique<Squad>(Slots(slots));
    std::vector<logic::Position> stops;
    // Stops run parallel to vehicles: the entry at an index is the pose of the vehicle at that
    // index.
    for (int32_t v : vehicles) stops.push_back(U(v).m_position);
    squad->setTransports(vehicles, stops);
    squad->setUnitsOfCompany(passengers);
    // The force takes ownership here, so from now on the squad is reached through the returned
    // object and not through the emptied pointer.
    auto& added = static_cast<Squad&>(*force->addSquad(std::move(squad)));
    for (int32_t v : vehicles) added.OnTransportArrived(v);
    return added;
  }
  // The squad's units, sent units, vehicles to hand back and waiting guns; every vehicle's
  // passengers; every exit point and the records still aboard with their places.
  Look Looking() {
    // The vehicles' passenger lists must stay first: the tests read lists[v] as the passengers of
    // vehicle v. Everything is looked up in the battle passed in, so the same function serves the
    // saved and the reloaded one.
    return [this](logic::CombatState& battle, Seen& seen) {
      for (int32_t v : vehicles) seen.lists.push_back(battle.GetUnit(v)->m_Passagers);
      // Once the squad is gone, a look holds the passenger lists alone.
      if (Force(battle).m_squads.empty()) return;
      const auto& squad = static_cast<const TransportUnloaderBase&>(*Force(battle).m_squads.front());
      seen.lists.emplace_back(squad.m_units.begin(), squad.m_units.end());
      seen.lists.emplace_back(squad.m_listOfUnnecessaryTransportIDs.begin(), squad.m_listOfUnnecessaryTransportIDs.end());
      // Each pair is flattened into two neighbouring numbers. The reference is filled before the
      // next list is appended, as growth may invalidate it.
      auto& going = seen.lists.emplace_back();
      for (const auto& entry : squad.m_GoingUnitIDs) going.insert(going.end(), {entry.nUnitID, entry.ststeRepearTime});
      if (const auto* cannons = dynamic_cast<const CannonUnloader*>(&squad))
        seen.lists.emplace_back(cannons->m_waitingForUnloading.begin(), cannons->m_waitingForUnloading.end());
      for (const auto& place : squad.m_listOfUnloadingPlaces) {
        auto& exits = seen.lists.emplace_back();
        for (const auto& exit : place.listOfUnloadingStreams) {
          exits.insert(exits.end(), {exit.processingPassenger.nPassengerUnitID, exit.nLastDirectedUnitID,
                                     exit.unloadingStartTime, exit.bUnloadingIsGoing ? 1 : 0});
          // Poses follow the order of places, exits before records, so a changed leaving order
          // also shows here.
          seen.poses.push_back(exit.appearancePosision);
        }
        auto& aboard = seen.lists.emplace_back();
        for (const auto& record : place.listPassengersInfo) {
          aboard.insert(aboard.end(), {record.nPassengerUnitID, record.forcedStartTime});
          seen.poses.push_back(record.passengerUnitDestination);
        }
      }
    };
  }

  std::vector<int32_t> vehicles;
};

TEST_F(UnloaderSaveLoadTest, ABattleSavedWhileSoldiersLeaveTheirLorriesRunsOnAsTheBattleNeverSaved) {
  InfantryPassengers();
  for (int32_t i = 0; i < 2; ++i) {
    const float y = 100.0f + 30.0f * static_cast<float>(i);
    vehicles.push_back(Vehicle(200.0f, y));
    watched.push_back(vehicles.back());
    // Five soldiers in each of two lorries make ten, one for each slot requested below.
    for (int32_t k = 0; k < 5; ++k) watched.push_back(Passenger(soldier, vehicles.back(), 200.0f, y));
  }
  InfantryUnloader& squad = Unload<InfantryUnloader>(10);
  Run(1250);
  ASSERT_FALSE(squad.m_GoingUnitIDs.empty()) << "saved in mid-unloading";
  // Together with the check above, this ensures the save catches both soldiers on their way and
  // soldiers still aboard.
  ASSERT_FALSE(squad.m_listOfUnloadingPlaces.front().listPassengersInfo.empty());

  const std::vector<Seen> unsaved = SaveAndRunOn(
      [this](logic::CombatState& battle) { return Battle(battle); }, 500, 12000, Looking(),
      [this](logic::CombatState& loaded) {
        EXPECT_NE(dynamic_cast<const InfantryUnloader*>(Force(loaded).m_squads.at(0).get()), nullptr);
      });
  ASSERT_FALSE(unsaved.empty());
  // Lists 0 and 1 are the two lorries' passengers; without this the runs could agree merely
  // because nobody moved.
  EXPECT_TRUE(unsaved.back().lists[0].empty() && unsaved.back().lists[1].empty()) << "everybody got out in the run";
}

TEST_F(UnloaderSaveLoadTest, ABattleSavedWhileGunsAreUnhookedRunsOnAsTheBattleNeverSaved) {
  // State 1 starts as a copy of state 0 and differs only in its zero velocity.
  gun.m_states.resize(2, gun.m_states.front());
  gun.m_states[1].velocity = 0.0f;  // towed
  gun.m_changeoverTime = {std::vector<int32_t>(4, 0), 2, 2};
  // Row 1, column 0 of the 2 by 2 table, which is index 2. The guns start in state 1, so leaving
  // the towed state takes time while the other cells stay zero.
  gun.m_changeoverTime.cells[1 * 2 + 0] = 1500;
  for (int32_t i = 0; i < 3; ++i) {
    const float y = 100.0f + 30.0f * static_cast<float>(i);
    vehicles.push_back(Vehicle(200.0f, y));
    watched.push_back(vehicles.back());
    watched.push_back(Passenger(gun, vehicles.back(), 195.0f, y, -logic::kPi));
    U(watched.back()).m_StateID = 1;
    // The restrictions last 1000, 2000 and 3000, so at 2250 the third gun is still held in its
    // towed state.
    U(watched.back()).restrictFor(logic::Unit::kRestrictStateChange, 1000 + 1000 * i);  // unhooked one by one
  }
  CannonUnloader& squad = Unload<CannonUnloader>(3);
  Run(2250);
  ASSERT_FALSE(squad.m_waitingForUnloading.empty()) << "saved while guns still wait";
  ASSERT_FALSE(squad.m_listOfUnloadingPlaces.empty());
  ASSERT_FALSE(squad.m_listOfUnloadingPlaces.front().listOfUnloadingStreams.empty()) << "and one waits for its release";

  const std::vector<Seen> unsaved = SaveAndRunOn(
      [this](logic::CombatState& battle) { return Battle(battle); }, 500, 8000, Looking(),
      [this](logic::CombatState& loaded) {
        // The squad must come back as its derived type, or Looking would leave out the waiting
        // guns.
        EXPECT_NE(dynamic_cast<const CannonUnloader*>(Force(loaded).m_squads.at(0).get()), nullptr);
      });
  ASSERT_FALSE(unsaved.empty());
  for (size_t v = 0; v < vehicles.size(); ++v) EXPECT_TRUE(unsaved.back().lists[v].empty()) << "every gun unhooked";
}

}  // namespace
