// The fortification orders and the fortification manager's lookups they use: the nearest
// fortification chosen at initialisation, the company's shape placed there, the waypoint of a
// known fortification, and the manager's lookups by number, id and nearest point.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "logic/Fortification/LFortificationManager.h"
#include "logic/Orders/FortificationOrders.h"
#include "tests/logic/Combat/CombatStateFixture.h"

namespace {

using logic::LFortificationManager;
using logic::order::FortificationOccupy;

// Sets up three fortifications and a company of three units around x = 100, then checks what
// occupy orders and the manager make of them. The fixture fills the manager before each test body,
// and the order of adding fixes the numbers that orders store, while ids are separate values.
// Orders are built with a position but no company shape, so a shape found later comes from
// initialisation. The last test needs no combat state and checks the modifier lists on a bare
// manager.
std::unique_ptr<logic::LFortification> FortAt(int32_t id, float x, float y, float angle = 0.0f) {
  auto fort = std::make_unique<logic::LFortification>();
  fort->m_nFortID = id;
  fort->m_Centre = {x, y, angle};
  return fort;
}

class FortificationOrdersTest : public combat_test::CombatStateTest {
 protected:
  // Ids 10, 11 and 12 become numbers 0, 1 and 2, which the tests rely on. Only id 11 has an angle,
  // so a copied angle can be told from a default one.
  FortificationOrdersTest() {
    manager().addFortification(FortAt(10, 0.0f, 0.0f));
    manager().addFortification(FortAt(11, 90.0f, 5.0f, 1.0f));
    manager().addFortification(FortAt(12, 200.0f, 0.0f));
    group = cs.GetGroup(AddGroup());
    company = AddCompany(AddCombatant());
    for (int i = 0; i < 3; ++i) AddUnit(company, 100.0f + static_cast<float>(i), 0.0f);
    group->addCompany(company);
  }
  LFortificationManager& manager() { return *cs.m_poFortificationManager; }
  // An occupy order whose destination's reference lies at (x, 0).
  std::unique_ptr<FortificationOccupy> OccupyNear(float x, int32_t number = -1) {
    auto order = std::make_unique<FortificationOccupy>();
    logic::Layout layout;
    layout.transform(logic::Position{x, 0.0f, 0.0f}, false);
    order->setLayout(layout, true);
    order->m_nFortNumber = number;
    return order;
  }

  logic::Group* group = nullptr;
  int32_t company = -1;
};

TEST_F(FortificationOrdersTest, InitialisingPicksTheNearestAndPlacesTheCompanyThere) {
  // From (100, 0) number 1 is about 11.2 away and the other two are 100 away.
  auto order = OccupyNear(100.0f);
  EXPECT_EQ(order->initialize(group->m_groupID), 0);
  EXPECT_TRUE(order->m_initialized);
  EXPECT_EQ(order->m_nFortNumber, 1);
  EXPECT_FLOAT_EQ(order->getDestination().getX(), 90.0f);
  EXPECT_FLOAT_EQ(order->getDestination().getY(), 5.0f);
  EXPECT_FLOAT_EQ(order->getDestination().getAngle(), 1.0f);
  const logic::Shape* shape = order->getDestination().getShape(company);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->getPosition(), (logic::Position{90.0f, 5.0f, 1.0f}));
  EXPECT_EQ(shape->getUnitCount(), 3u);
  ASSERT_NE(order->getVisualizationLayout().getShape(company), nullptr);
  EXPECT_NE(order->getVisualizationLayout().getShape(company), shape) << "the shown shape is a clone";

  // Distance alone would give number 1 here, so keeping 2 shows that a preset number skips the
  // search.
  auto named = OccupyNear(100.0f, 2);
  named->initialize(group->m_groupID);
  EXPECT_EQ(named->m_nFortNumber, 2) << "a named fortification is kept";
  EXPECT_FLOAT_EQ(named->getDestination().getX(), 200.0f);
}

TEST_F(FortificationOrdersTest, ACompanyPastItsInitialStateOnlyMarksTheOrderInitialised) {
  // This call is the one difference in setup from the test before, so the untouched number,
  // position and empty layout below follow from the company's state.
  cs.GetCompany(company)->ChangeState(0, logic::Company::kStateInitial);
  auto order = OccupyNear(100.0f);
  order->initialize(group->m_groupID);
  EXPECT_TRUE(order->m_initialized);
  EXPECT_EQ(order->m_nFortNumber, -1);
  EXPECT_FLOAT_EQ(order->getDestination().getX(), 100.0f);
  EXPECT_TRUE(order->getDestination().empty());

  auto lost = OccupyNear(100.0f);
  lost->initialize(4242);  // no such group
  EXPECT_TRUE(lost->m_initialized);
  EXPECT_EQ(lost->m_nFortNumber, -1);
}

TEST_F(FortificationOrdersTest, OnlyAKnownFortificationGivesAWaypoint) {
  // Takes number 3. The loop below thus covers a number under the range (-1), one in range whose
  // record has id -1 (3), and one past the end (99).
  manager().addFortification(FortAt(-1, 7.0f, 7.0f));  // a record without identity
  // The waypoint is the fortification's centre without its angle, not the order's own position at
  // 0, and it is available without initialising the order.
  EXPECT_EQ(OccupyNear(0.0f, 1)->getWaypoints(company), (std::list<common::PointT<float>>{{90.0f, 5.0f}}));
  for (int32_t number : {-1, 3, 99}) {
    SCOPED_TRACE(number);
    EXPECT_TRUE(OccupyNear(0.0f, number)->getWaypoints(company).empty());
  }
}

TEST_F(FortificationOrdersTest, TheManagerFindsByNumberIdAndNearestPoint) {
  EXPECT_EQ(manager().findFortificationIndex(12), 2);
  EXPECT_EQ(manager().findFortificationIndex(99), -1);
  EXPECT_EQ(manager().findFortification(12), manager().m_conFortifications[2].get());
  EXPECT_EQ(manager().findFortification(99), nullptr);
  // Both numbers are out of range with three fortifications. The lookup returns a reference, so
  // callers recognise a miss by the id -1 instead of a null.
  EXPECT_EQ(&manager().getFortification(-1), &manager().getFortification(3)) << "one shared empty record";
  EXPECT_EQ(manager().getFortification(3).m_nFortID, -1);
  EXPECT_EQ(manager().findNearestFortification({100.0f, 0.0f}), 1);
  EXPECT_EQ(manager().findNearestFortificationId({100.0f, 0.0f}), 11);
  // Number 3 shares its centre with number 0, so both lie exactly 1 from the point asked for.
  manager().addFortification(FortAt(13, 0.0f, 0.0f));
  EXPECT_EQ(manager().findNearestFortification({1.0f, 0.0f}), 0) << "the lower number on ties";
  EXPECT_EQ(manager().findNearestFortificationId({1.0f, 0.0f}), 10);
  EXPECT_EQ(LFortificationManager().findNearestFortification({1.0f, 0.0f}), -1);
  EXPECT_EQ(LFortificationManager().findNearestFortificationId({1.0f, 0.0f}), -1);
}

TEST(FortificationManager, ModifierEntriesAreKeptOnceAndGroupsConcatenateTheirMembers) {
  LFortificationManager manager;
  manager.setModifierPrototypes(1, {5, 6});
  manager.setModifierPrototypes(1, {9});  // already has an entry
  manager.setModifierPrototypes(2, {7});
  // Members are resolved in the order given: 2 yields 7, -1 and 4 have no entry and add nothing, 1
  // yields 5 and 6.
  manager.setGroupModifierPrototypes(10, {2, -1, 4, 1});
  // Had this second call replaced the first, the list would be 5, 6 without the 7.
  manager.setGroupModifierPrototypes(10, {1});
  ASSERT_NE(manager.getModifierPrototypes(10), nullptr);
  EXPECT_EQ(*manager.getModifierPrototypes(10), (std::list<int32_t>{7, 5, 6}));
  EXPECT_EQ(*manager.getModifierPrototypes(1), (std::list<int32_t>{5, 6}));
  EXPECT_EQ(manager.getModifierPrototypes(4), nullptr);
}

}  // namespace
