// Groups formed from companies: which group a selection gets, the orders and layout it carries
// over, the task forces that follow, and companies handed to another combatant.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "logic/Orders/Layout.h"
#include "logic/Tactics/Tactics.h"
#include "tests/logic/Combat/CombatStateFixture.h"

namespace {

using logic::Group;

class MovementTaskForce : public logic::taskforce::TaskForce {
 public:
  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<MovementTaskForce>(); }
};

class GroupsTest : public combat_test::CombatStateTest {
 protected:
  // A group of new companies of the owner, each company's shape at (x + 10 i, y) heading
  // direction; extraOrders more orders after the first.
  int32_t MakeGroup(int count, float x, float y, float direction, int extraOrders, std::vector<int32_t>& ids) {
    const int32_t groupID = AddGroup();
    Group* group = cs.GetGroup(groupID);
    logic::Layout layout;
    for (int i = 0; i < count; ++i) {
      const int32_t id = AddCompany(owner);
      group->addCompany(id);
      auto shape = std::make_unique<logic::Shape>();
      shape->setPosition(x + 10.0f * static_cast<float>(i), y, direction);
      layout.setShape(id, std::move(shape));
      ids.push_back(id);
    }
    group->currentOrder()->setLayout(layout, true);
    for (int i = 0; i < extraOrders; ++i) group->appendOrder(std::make_unique<logic::order::Default>());
    return groupID;
  }
  const logic::Layout& LayoutOf(int32_t groupID) { return cs.GetGroup(groupID)->currentOrder()->getDestination(); }

  int32_t owner = AddCombatant();
};

TEST_F(GroupsTest, TheWholeGroupInAnyOrderWithDuplicatesIsThatGroup) {
  std::vector<int32_t> c;
  const int32_t g = MakeGroup(3, 0.0f, 0.0f, 0.0f, 0, c);
  std::vector<int32_t> selection = {c[2], c[0], c[1], c[0], 99999};
  EXPECT_EQ(cs.GetGroupForCompanies(selection), g);
  EXPECT_EQ(selection, (std::vector<int32_t>{c[0], c[1], c[2]}));
  EXPECT_EQ(cs.m_groups.Count(), 1);

  std::vector<int32_t> none = {99999};
  EXPECT_EQ(cs.GetGroupForCompanies(none), -1);
  EXPECT_TRUE(none.empty());
}

TEST_F(GroupsTest, PartOfOneGroupClonesItsOrdersAndTakesItsTaskForce) {
  std::vector<int32_t> c;
  const int32_t g = MakeGroup(3, 100.0f, 50.0f, 0.5f, 1, c);
  auto taskForce = std::make_unique<MovementTaskForce>();
  taskForce->m_companies = {c[0], c[1]};
  logic::taskforce::TaskForce* moving = taskForce.get();
  cs.m_tactics->registerTaskForce(g, std::move(taskForce), false);

  std::vector<int32_t> selection = {c[1], c[0]};
  const int32_t n = cs.GetGroupForCompanies(selection);
  ASSERT_NE(n, g);
  EXPECT_EQ(cs.GetGroup(n)->m_companies, (std::list<int32_t>{c[0], c[1]}));
  EXPECT_EQ(cs.GetGroup(n)->m_Orders.size(), 2u);
  EXPECT_EQ(cs.GetGroup(g)->m_companies, (std::list<int32_t>{c[2]}));
  EXPECT_EQ(cs.GetGroup(g)->m_Orders.size(), 2u);
  EXPECT_EQ(cs.GetCompany(c[0])->m_groupID, n);
  EXPECT_EQ(cs.m_tactics->GetTaskForces(n), (std::vector<logic::taskforce::TaskForce*>{moving}));
  EXPECT_TRUE(cs.m_tactics->GetTaskForces(g).empty());
  // The reference is the anchors' mean, the heading theirs.
  EXPECT_FLOAT_EQ(LayoutOf(n).getX(), 105.0f);
  EXPECT_FLOAT_EQ(LayoutOf(n).getY(), 50.0f);
  EXPECT_NEAR(LayoutOf(n).getAngle(), 0.5f, 1e-6f);
  EXPECT_NE(LayoutOf(n).getShape(c[0]), nullptr);
  EXPECT_EQ(LayoutOf(n).getShape(c[2]), nullptr);
}

TEST_F(GroupsTest, CompaniesOfTwoGroupsGetTheDefaultOrderWithTheLayout) {
  std::vector<int32_t> a, b;
  const int32_t ga = MakeGroup(2, 0.0f, 0.0f, 3.1f, 1, a);
  const int32_t gb = MakeGroup(2, 20.0f, 40.0f, -3.1f, 1, b);
  // An id naming no company still counts in the reference's divisor.
  std::vector<int32_t> ids = {a[0], b[0], 99999};
  const int32_t n = cs.CreateGroupFromCompanies(ids);
  EXPECT_EQ(cs.GetGroup(n)->m_Orders.size(), 1u);
  EXPECT_EQ(cs.GetGroup(n)->currentOrder()->getTypeId(), 0);
  EXPECT_NE(LayoutOf(n).getShape(a[0]), nullptr);
  EXPECT_NE(LayoutOf(n).getShape(b[0]), nullptr);
  EXPECT_FLOAT_EQ(LayoutOf(n).getX(), 20.0f / 3.0f);
  EXPECT_FLOAT_EQ(LayoutOf(n).getY(), 40.0f / 3.0f);
  // Headings either side of the half turn average near it, not near 0.
  EXPECT_GT(std::abs(LayoutOf(n).getAngle()), 3.1f);
  EXPECT_NE(cs.GetGroup(ga), nullptr);
  EXPECT_NE(cs.GetGroup(gb), nullptr);
}

TEST_F(GroupsTest, AllOfOneGroupAndPartOfAnotherRemovesTheFirst) {
  std::vector<int32_t> a, b;
  const int32_t ga = MakeGroup(1, 0.0f, 0.0f, 0.0f, 1, a);
  const int32_t gb = MakeGroup(2, 0.0f, 0.0f, 0.0f, 1, b);
  std::vector<int32_t> selection = {a[0], b[0]};
  const int32_t n = cs.GetGroupForCompanies(selection);
  EXPECT_NE(n, ga);  // made before a's group emptied
  EXPECT_EQ(cs.GetGroup(ga), nullptr);
  EXPECT_EQ(cs.GetGroup(n)->m_Orders.size(), 1u);
  EXPECT_EQ(cs.GetGroup(gb)->m_companies, (std::list<int32_t>{b[1]}));
}

TEST_F(GroupsTest, HandingOverMovesCompaniesThroughNewGroups) {
  const int32_t other = AddCombatant();
  std::vector<int32_t> a, b;
  const int32_t ga = MakeGroup(1, 0.0f, 0.0f, 0.0f, 2, a);
  const int32_t gb = MakeGroup(2, 0.0f, 0.0f, 0.0f, 1, b);
  logic::order::OrderBase* firstOfA = cs.GetGroup(ga)->currentOrder();

  // To the owner it already has: nothing changes.
  cs.AddGroupOfCompanies({a[0], b[0]}, owner);
  EXPECT_EQ(cs.m_groups.Count(), 2);
  EXPECT_EQ(cs.GetCompany(a[0])->m_groupID, ga);
  cs.AddGroupOfCompanies({a[0]}, 77);  // no such combatant
  EXPECT_EQ(cs.m_groups.Count(), 2);

  cs.AddGroupOfCompanies({b[0], a[0]}, other);
  // Group a emptied: its orders moved over and it is gone (its id serves again); group b keeps
  // b[1] and its orders.
  EXPECT_EQ(cs.m_groups.Count(), 3);
  const Group* fromA = cs.GetGroup(cs.GetCompany(a[0])->m_groupID);
  ASSERT_NE(fromA, nullptr);
  EXPECT_NE(fromA->m_groupID, gb);
  EXPECT_EQ(fromA->currentOrder(), firstOfA);
  EXPECT_EQ(fromA->m_Orders.size(), 3u);
  const Group* fromB = cs.GetGroup(cs.GetCompany(b[0])->m_groupID);
  ASSERT_NE(fromB, nullptr);
  EXPECT_NE(fromB->m_groupID, gb);
  EXPECT_EQ(fromB->m_Orders.size(), 2u);
  EXPECT_EQ(cs.GetGroup(gb)->m_Orders.size(), 2u);
  EXPECT_EQ(cs.GetCompany(a[0])->m_combatantID, other);
  EXPECT_EQ(cs.GetCompany(b[0])->m_combatantID, other);
  EXPECT_EQ(cs.GetCompany(b[1])->m_combatantID, owner);
}

}  // namespace
