// Battles saved while a transport task force works: a boarding and an unloading in mid-drive, and
// a ride. Each reloads to the same bytes with its members, and runs on with the same poses, squad
// lists and checksums as the battle never saved.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Orders/TransportOrders.h"
#include "logic/Transport/TransportTaskForces.h"
#include "tests/logic/Transport/SavedRunOn.h"
#include "tests/logic/Transport/TaskForcesFixture.h"

namespace {

using logic::taskforce::TransportInside;
using logic::taskforce::TransportLoading;
using logic::taskforce::TransportUnloading;
using transport_test::Seen;

// Starts a transport task force, runs the battle into the middle of its work and hands over to
// SaveAndRunOn, which saves, reloads and compares both runs. Each test follows the same order:
// units and company states, then the group's order if it needs one, then the task force, which
// starts as soon as it is registered and so must find the rest in place. Units are watched by id,
// which works in either battle. The task force is looked up afresh in each battle, because the
// reloaded one has its own copy.
class TaskForcesSaveLoadTest : public transport_test::SavedRunOnTest {
 protected:
  TaskForcesSaveLoadTest() {
    // Force() takes the group's first task force, so the fixture's own has to go before a test
    // registers another.
    cs.m_tactics->unregisterTaskForce(group, force, true);
    force = nullptr;
    InfantryPassengers();
    transport_test::PairForTaskForces(cs, company, passengers);
  }
  // Both battles refer to the same prototype objects of the fixture, so the records of the
  // reloaded one resolve to the very prototypes the saved one used.
  tactics_test::SavedBattle Battle(logic::CombatState& battle) { return {battle, {&infantry}, {&truck, &soldier, &gun}}; }
  template <class Order>
  void Ordered(const std::vector<std::pair<int32_t, std::vector<common::PointT<float>>>>& shapes) {
    auto order = std::make_unique<Order>();
    logic::Layout layout;
    // The first slot also serves as the formation's position, with heading 0, so a slot list must
    // not be empty.
    for (const auto& [id, slots] : shapes) layout.setShape(id, Formation({slots.front().x, slots.front().y, 0.0f}, slots));
    order->setLayout(layout, true);
    Give(std::move(order));
  }
  // The tactics layer takes ownership and starts the task force within this call, so its members
  // must be set beforehand. The reference returned is good only while the task force stays
  // registered.
  template <class T>
  T& Install(std::unique_ptr<T> taskForce) {
    taskForce->AddCompany(company);
    taskForce->AddCompany(passengers);
    return static_cast<T&>(*cs.m_tactics->registerTaskForce(group, std::move(taskForce), true));
  }
  // Lorries that drive (they take part in the traffic).
  int32_t DrivingVehicle(float x, float y) {
    const int32_t id = MemberOf(company, truck, x, y);
    watched.push_back(id);
    return id;
  }
  // What the squads of the battle's task force hold, in order.
  static void LookAtSquads(logic::taskforce::TaskForce& taskForce, Seen& seen) {
    // One list per squad, so a squad that ends earlier in one battle shows up as a difference,
    // just as a changed order of units does.
    for (const auto& squad : taskForce.m_squads) seen.lists.emplace_back(squad->m_units.begin(), squad->m_units.end());
  }
  // Compares at multiples of 500: after a save at time 3000 the first look is at 3500 and the last
  // at end.
  std::vector<Seen> SaveRunOn(int32_t end, const std::function<void(logic::CombatState&)>& loaded) {
    return SaveAndRunOn([this](logic::CombatState& battle) { return Battle(battle); }, 500, end,
                        [this](logic::CombatState& battle, Seen& seen) { LookAtSquads(Force(battle), seen); }, loaded);
  }
};

TEST_F(TaskForcesSaveLoadTest, ABoardingSavedWhileTheLorriesDriveRunsOnAsNeverSaved) {
  DrivingVehicle(200.0f, 100.0f);
  DrivingVehicle(200.0f, 120.0f);
  for (int32_t i = 0; i < 6; ++i)
    watched.push_back(MemberOf(passengers, soldier, 130.0f - 2.0f * static_cast<float>(i % 3), 100.0f + 4.0f * static_cast<float>(i / 3)));
  const std::vector<common::PointT<float>> slots{{150.0f, 100.0f}, {150.0f, 110.0f}};
  Ordered<logic::order::TransportLoading>({{company, slots}});
  auto made = std::make_unique<TransportLoading>();
  // Set before Install, since the start already sends the lorries off: the mover is checked right
  // after it.
  made->m_pTransportDestination = Formation({150.0f, 100.0f, 0.0f}, slots);
  TransportLoading& loading = Install(std::move(made));
  ASSERT_NE(loading.m_pTransportMover, nullptr);
  Run(3000);
  // The check of the copy runs before either battle goes on, so loading still stands as it was at
  // the save and can be compared directly. A failed ASSERT leaves only this lambda; the run-on
  // still follows.
  const std::vector<Seen> unsaved = SaveRunOn(20000, [this, &loading](logic::CombatState& battle) {
    const auto* copy = dynamic_cast<const TransportLoading*>(&Force(battle));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->m_pTransportDestination, nullptr);
    EXPECT_EQ(copy->m_pTransportDestination->getPosition(), loading.m_pTransportDestination->getPosition());
    EXPECT_EQ(copy->m_nPassengerCompanyID, passengers);
    EXPECT_EQ(copy->m_nTransportCompanyID, company);
    ASSERT_NE(copy->m_pTransportMover, nullptr);
    ASSERT_NE(copy->m_pInfantryLoader, nullptr);
    EXPECT_EQ(copy->m_squads.size(), 2u);
  });
  EXPECT_FALSE(unsaved.empty());
}

TEST_F(TaskForcesSaveLoadTest, AnUnloadingSavedWhileTheLorriesDriveRunsOnAsNeverSaved) {
  for (const float y : {100.0f, 120.0f}) {
    const int32_t v = DrivingVehicle(200.0f, y);
    for (int32_t i = 0; i < 2; ++i) {
      const int32_t s = MemberOf(passengers, soldier, 200.0f, y);
      // The soldiers are put aboard by hand, two to a lorry, so the traffic flags that boarding
      // would take from a rider are cleared here as well.
      U(v).addPassenger(s, true);
      U(s).clearFlags(logic::Unit::kTakesPartInTraffic | logic::Unit::kMoving);
      watched.push_back(s);
    }
  }
  // Replaces the 0 that the pairing gave the company, and must do so before Install starts the
  // task force.
  cs.GetCompany(passengers)->m_companyState = 0x10002;
  Ordered<logic::order::TransportUnloading>(
      {{company, {{150.0f, 100.0f}, {150.0f, 110.0f}}}, {passengers, {{130.0f, 100.0f}, {130.0f, 104.0f}, {130.0f, 108.0f}, {130.0f, 112.0f}}}});
  auto made = std::make_unique<TransportUnloading>();
  // The heading 0.5 differs from the 0 of the order's formations, so the reloaded value can only
  // match if this member was itself saved.
  made->m_rDestinationLayoutPosition = {130.0f, 100.0f, 0.5f};
  TransportUnloading& unloading = Install(std::move(made));
  ASSERT_NE(unloading.m_pTransportMover, nullptr);
  Run(3000);
  const std::vector<Seen> unsaved = SaveRunOn(30000, [this](logic::CombatState& battle) {
    const auto* copy = dynamic_cast<const TransportUnloading*>(&Force(battle));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_nPassengerCompanyID, passengers);
    EXPECT_EQ(copy->m_nTransportCompanyID, company);
    EXPECT_EQ(copy->m_rDestinationLayoutPosition, (logic::Position{130.0f, 100.0f, 0.5f}));
    EXPECT_NE(copy->m_pTransportMover, nullptr);
    EXPECT_NE(copy->m_pPassengerInTransport, nullptr);
  });
  EXPECT_FALSE(unsaved.empty());
}

TEST_F(TaskForcesSaveLoadTest, ARideSavedOnTheWayRunsOnAsNeverSaved) {
  const int32_t v = DrivingVehicle(200.0f, 100.0f);
  const int32_t s = MemberOf(passengers, soldier, 200.0f, 100.0f);
  U(v).addPassenger(s, true);
  cs.GetCompany(passengers)->m_companyState = 0x10002;
  watched.push_back(s);
  auto inside = std::make_unique<TransportInside>();
  // Registered directly and not through Install, which would add the transport company too; the
  // ride is given just the passengers and no group order.
  inside->AddCompany(passengers);
  cs.m_tactics->registerTaskForce(group, std::move(inside), true);
  Run(1000);
  const std::vector<Seen> unsaved = SaveRunOn(5000, [this](logic::CombatState& battle) {
    // Force() returns the base class, so the cast shows that the reload made a task force of the
    // right kind.
    EXPECT_NE(dynamic_cast<const TransportInside*>(&Force(battle)), nullptr);
    EXPECT_EQ(Force(battle).m_squads.size(), 1u);
  });
  EXPECT_FALSE(unsaved.empty());
}

}  // namespace
