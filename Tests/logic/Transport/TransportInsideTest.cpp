// The riding task force: a passenger squad for a company riding whole, the unloading mark for one
// that is partly outside, partners pointing elsewhere, creation mode and the order completion.
#include <gtest/gtest.h>

#include <memory>

#include "logic/Transport/PassengerInTransport.h"
#include "tests/logic/Transport/TaskForcesFixture.h"

namespace {

using logic::squad::PassengerInTransport;
using logic::taskforce::TransportInside;

// Installs the riding task force on a passenger company and checks the squad it makes, the
// company's state word and the order completion. The constructor puts two soldiers into one
// vehicle, and each test then changes the state, the partner or the riders before calling Ride,
// because the squads are already decided when Ride returns.
class TransportInsideTest : public transport_test::TaskForcesTest {
 protected:
  TransportInsideTest() {
    InfantryPassengers();
    vehicle = Vehicle(150.0f, 140.0f);
    Passenger(soldier, vehicle, 150.0f, 140.0f);
    Passenger(soldier, vehicle, 150.0f, 140.0f);
  }
  TransportInside& Ride() { return Install(std::make_unique<TransportInside>(), {passengers}); }
  // Null means either that there is no squad or that the first one has another class. The pointer
  // still belongs to the task force.
  PassengerInTransport* SquadOf(TransportInside& inside) {
    return inside.m_squads.empty() ? nullptr : dynamic_cast<PassengerInTransport*>(inside.m_squads.front().get());
  }
  int32_t vehicle = -1;
};

TEST_F(TransportInsideTest, ACompanyRidingWholeGetsItsPassengerSquad) {
  C(passengers).m_companyState = 0x10002;
  TransportInside& inside = Ride();
  PassengerInTransport* squad = SquadOf(inside);
  ASSERT_NE(squad, nullptr);
  EXPECT_TRUE(squad->m_bPassengerInside);
  EXPECT_FALSE(squad->m_bCreation);
  EXPECT_EQ(squad->m_units, C(passengers).m_units);
  EXPECT_EQ(C(passengers).m_companyState, 0x10002u);
}

TEST_F(TransportInsideTest, OneSoldierOutsideMarksTheCompanyForUnloadingWithoutASquad) {
  C(passengers).m_companyState = 0x10002;
  // A third soldier with vehicle -1 is outside. The state then goes from 0x10002 to 0x10042, which
  // is the added bit 0x40.
  Passenger(soldier, -1, 120.0f, 100.0f);
  TransportInside& inside = Ride();
  EXPECT_TRUE(inside.m_squads.empty());
  EXPECT_EQ(C(passengers).m_companyState, 0x10042u);
}

TEST_F(TransportInsideTest, ACompanyWhosePartnerPointsElsewhereIsSkipped) {
  C(passengers).m_companyState = 0x10002;
  C(passengers).m_nLastTransportCompany = NewCompany();
  TransportInside& inside = Ride();
  EXPECT_TRUE(inside.m_squads.empty());
  EXPECT_EQ(C(passengers).m_companyState, 0x10002u);
}

TEST_F(TransportInsideTest, ACompanyBeingCreatedInItsVehiclesGetsItsSquadInCreationMode) {
  // 0x10402 is the riding state 0x10002 with 0x400 added, and that bit alone switches the squad to
  // creation mode.
  C(passengers).m_companyState = 0x10402;
  PassengerInTransport* squad = SquadOf(Ride());
  ASSERT_NE(squad, nullptr);
  EXPECT_TRUE(squad->m_bCreation);
}

TEST_F(TransportInsideTest, RidersCompleteTheOrderUntilTheirTransportHasCompletedIt) {
  C(passengers).m_companyState = 0x10002;
  logic::order::OrderBase& order = Ordered({{company, {{150.0f, 140.0f}}}});
  TransportInside& inside = Ride();
  inside.UpdateOrderCompletion();
  EXPECT_TRUE(order.isCompanyComplete(passengers));
  // The mark from the first update is taken back by hand; otherwise it would still be set and the
  // second update could not show that it leaves the riders incomplete.
  order.setCompanyComplete(passengers, false);
  order.setCompanyComplete(company, true);
  inside.UpdateOrderCompletion();
  EXPECT_FALSE(order.isCompanyComplete(passengers)) << "once the transport is complete the riders wait";
}

}  // namespace
