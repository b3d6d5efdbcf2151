// Company groups: pushing, appending, inserting and finishing orders on the never-empty queue,
// the queue's copy and take-over, companies joining and leaving, the layout of where a group
// stands, and a group's archive with its orders.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "logic/Combat/EvaluationQueue.h"
#include "engine/Math/FloatMath.h"
#include "logic/Orders/Movement.h"
#include "logic/Orders/Shape.h"
#include "logic/Units/UnitPrototype.h"
#include "tests/logic/Combat/CombatStateFixture.h"
#include "tests/logic/Orders/ArchiveRoundTrip.h"

namespace {

using logic::Group;
using logic::order::OrderBase;

// An order that remembers which order its takeOver saw.
class Probe : public OrderBase {
 public:
  // The type id is free to choose, so one class can stand in for several kinds of order in a
  // queue; the default 3 is the id of a Movement.
  explicit Probe(bool prolonged, int32_t typeId = 3) : m_typeId(typeId) { m_prolonged = prolonged; }
  int32_t getTypeId() const override { return m_typeId; }
  std::unique_ptr<OrderBase> clone() const override { return std::make_unique<Probe>(*this); }
  void takeOver(const OrderBase* last) override { sawLast = last; }
  Probe(const Probe&) = default;

  // Borrowed and only compared, never dereferenced: the push that calls takeOver may destroy the
  // order it points to.
  const OrderBase* sawLast = nullptr;

 private:
  int32_t m_typeId;
};

// Gives the order a single shape at (x, 0) for the company. The id is just a key in the layout, so
// tests may pass ids of companies that were never added.
std::unique_ptr<logic::order::Movement> MovementTo(int32_t companyID, float x, bool prolonged) {
  auto move = std::make_unique<logic::order::Movement>();
  logic::Layout layout;
  auto shape = std::make_unique<logic::Shape>();
  shape->setPosition(x, 0.0f, 0.0f);
  layout.setShape(companyID, std::move(shape));
  move->setLayout(layout, true);
  move->m_prolonged = prolonged;
  return move;
}

// Lists the type ids from front to back, the first being the current order.
std::vector<int32_t> TypesOf(const Group& group) {
  std::vector<int32_t> out;
  for (const auto& order : group.m_Orders.orders()) out.push_back(order->getTypeId());
  return out;
}

class GroupTest : public combat_test::CombatStateTest {
 protected:
  Group& NewGroup() { return *cs.GetGroup(AddGroup()); }
  // Initialised after the base fixture is constructed, so the combat state already exists when the
  // combatant is added.
  int32_t owner = AddCombatant();
};

TEST_F(GroupTest, ANewGroupHoldsOneStampedDefaultAndHasNoActiveOrder) {
  // Moving the clock first makes the stamp 700 distinguishable from a start time left at zero.
  cs.m_evaluationQueue->RunUntil(700);
  Group& group = NewGroup();
  ASSERT_EQ(group.m_Orders.size(), 1u);
  EXPECT_EQ(group.currentOrder()->getTypeId(), logic::order::kOrderDefault);
  EXPECT_EQ(group.currentOrder()->m_StartTime, 700);
  EXPECT_EQ(group.lastOrder(), group.currentOrder());
  EXPECT_FALSE(group.hasActiveOrder());
  EXPECT_EQ(group.getCombatantId(), -1);
}

TEST_F(GroupTest, PushingClearsOrQueuesByProlongationAndAbsorbs) {
  struct Row {
    const char* name;
    std::vector<int32_t> before;  // type ids queued before the push (9: Neutral, 3: Movement)
    bool prolonged;
    std::vector<int32_t> after;
  };
  // The first row drops all three waiting orders. In the second the Default gives way, so the
  // result is 3 alone and not 0, 3. In the third nothing is dropped and the new order goes to the
  // end.
  const Row rows[] = {
      {"not prolonged onto three orders", {9, 9, 9}, false, {3}},
      {"prolonged onto the resting Default", {}, true, {3}},
      {"prolonged behind other orders", {9, 9}, true, {9, 9, 3}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Group& group = NewGroup();
    if (!row.before.empty()) {
      // Removes the Default too, so that only the listed orders are queued; a row with an empty
      // list keeps the Default.
      group.m_Orders.clear();
      for (int32_t type : row.before) group.appendOrder(std::make_unique<Probe>(false, type));
    }
    const OrderBase* last = group.lastOrder();
    // Any value other than kReplanNow will do: the check after the push must see a change.
    group.m_LastUpdateTime = 5;
    auto probe = std::make_unique<Probe>(row.prolonged);
    // The group owns the probe after the push; this pointer stays valid because the probe remains
    // queued.
    Probe* pushed = probe.get();
    group.pushOrder(std::move(probe));
    EXPECT_EQ(pushed->sawLast, last) << "takeOver sees the old last order before any clearing";
    EXPECT_EQ(TypesOf(group), row.after);
    EXPECT_EQ(group.lastOrder(), pushed);
    EXPECT_EQ(group.m_LastUpdateTime, Group::kReplanNow);
    EXPECT_TRUE(group.hasActiveOrder());
  }
  Group& group = NewGroup();
  group.pushOrder(nullptr);
  EXPECT_EQ(TypesOf(group), std::vector<int32_t>{0}) << "null is ignored";

  // A prolonged move behind a move becomes one of its waypoints.
  group.pushOrder(MovementTo(1, 10.0f, false));
  // The order count stays at one and the company's shape moves on from 10 to 20.
  group.pushOrder(MovementTo(1, 20.0f, true));
  ASSERT_EQ(group.m_Orders.size(), 1u);
  EXPECT_EQ(group.currentOrder()->getCompanyShape(1).getX(), 20.0f);
}

TEST_F(GroupTest, InsertingInFrontInterruptsWithoutMessageAndFinishingResumes) {
  Group& group = NewGroup();
  group.pushOrder(MovementTo(1, 10.0f, false));
  // Delivers what the push above has queued before the log exists, so the log only sees messages
  // from the insertions and the finish.
  logic::DispatchLogicMessages();
  combat_test::MessageLog messages({u"CS::Group::OrderChange"});
  cs.m_evaluationQueue->RunUntil(300);
  group.m_LastUpdateTime = 5;
  group.insertOrderInFront(std::make_unique<logic::order::Idle>());
  group.insertOrderInFront(nullptr);
  EXPECT_EQ(TypesOf(group), (std::vector<int32_t>{16, 3}));
  EXPECT_EQ(group.currentOrder()->m_StartTime, 300);
  EXPECT_EQ(group.m_LastUpdateTime, Group::kReplanNow);
  logic::DispatchLogicMessages();
  EXPECT_TRUE(messages.received.empty());

  // Replaces kReplanNow with the current time, without which the check after finishing would pass
  // even if finishing set nothing.
  group.touch();
  EXPECT_EQ(group.m_LastUpdateTime, 300);
  group.finishCurrentOrder();
  EXPECT_EQ(TypesOf(group), std::vector<int32_t>{3});
  EXPECT_EQ(group.m_LastUpdateTime, Group::kReplanNow);
  logic::DispatchLogicMessages();
  EXPECT_EQ(messages.received.size(), 1u);
}

TEST_F(GroupTest, FinishingTheOnlyOrderLeavesADefaultInItsFormation) {
  Group& group = NewGroup();
  group.pushOrder(MovementTo(4, 25.0f, false));
  // A copy, because finishing removes the order that holds the original.
  const logic::Layout destination = group.currentOrder()->getDestination();
  group.finishCurrentOrder();
  ASSERT_EQ(group.m_Orders.size(), 1u);
  const OrderBase& rest = *group.currentOrder();
  EXPECT_EQ(rest.getTypeId(), logic::order::kOrderDefault);
  EXPECT_EQ(rest.m_StartTime, 0);
  EXPECT_TRUE(rest.getDestination().isEqual(destination));
  EXPECT_TRUE(rest.getVisualizationLayout().isEqual(destination));
  EXPECT_EQ(rest.getVisualizationLayout().getCompanyIds(), std::vector<int32_t>{4});
  EXPECT_FALSE(group.hasActiveOrder());
}

TEST(OrdersManager, ReplaceCopyAndTakeKeepOrderAndOwnership) {
  logic::order::OrdersManager a;
  a.append(std::make_unique<Probe>(false, 9));
  a.append(std::make_unique<Probe>(false, 14));
  // Swaps only the front, 9 for 2, and leaves 14 behind it; the null that follows changes nothing.
  a.replaceCurrent(std::make_unique<Probe>(false, 2));
  a.replaceCurrent(nullptr);
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a.front()->getTypeId(), 2);

  logic::order::OrdersManager b;
  // An order already in the target shows that copying replaces the queue: appending would give
  // three orders, not two.
  b.append(std::make_unique<Probe>(false, 0));
  b.copyFrom(a);
  ASSERT_EQ(b.size(), 2u);
  EXPECT_NE(b.front(), a.front()) << "clones";
  EXPECT_EQ(b.back()->getTypeId(), 14);

  const OrderBase* first = a.front();
  logic::order::OrdersManager c;
  c.takeFrom(a);
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(c.front(), first) << "the same orders move";
  a.popOrder();  // nothing on an empty queue
  EXPECT_TRUE(a.empty());
}

TEST_F(GroupTest, CompaniesJoinLeaveAndMoveToTheEnd) {
  Group& first = NewGroup();
  Group& second = NewGroup();
  const int32_t a = AddCompany(owner), b = AddCompany(owner);
  first.addCompany(a);
  first.addCompany(b);
  first.addCompany(99999);  // unknown: nothing
  EXPECT_EQ(first.m_companies, (std::list<int32_t>{a, b}));
  EXPECT_EQ(first.getCombatantId(), owner);

  first.addCompany(a);
  EXPECT_EQ(first.m_companies, (std::list<int32_t>{b, a})) << "a repeat moves to the end";

  // Both groups start from 5, so the checks below show that a company changing groups makes the
  // one it leaves and the one it joins replan.
  first.m_LastUpdateTime = second.m_LastUpdateTime = 5;
  second.addCompany(b);
  EXPECT_EQ(first.m_companies, std::list<int32_t>{a});
  EXPECT_EQ(second.m_companies, std::list<int32_t>{b});
  EXPECT_EQ(cs.GetCompany(b)->m_groupID, second.m_groupID);
  EXPECT_EQ(first.m_LastUpdateTime, Group::kReplanNow);
  EXPECT_EQ(second.m_LastUpdateTime, Group::kReplanNow);

  // Unlike a move to another group, a plain removal leaves the update time alone; it still resets
  // the company's own group id to -1.
  second.m_LastUpdateTime = 5;
  second.removeCompany(b);
  EXPECT_TRUE(second.m_companies.empty());
  EXPECT_EQ(cs.GetCompany(b)->m_groupID, -1);
  EXPECT_EQ(second.m_LastUpdateTime, 5);
}

class GroupLayoutTest : public GroupTest {
 protected:
  // The two units share x and heading and stand at y 0 and 4, so the company's centre is (x, 2)
  // and its direction is the heading itself.
  int32_t CompanyFacing(Group& group, float x, float heading) {
    const int32_t id = AddCompany(owner);
    AddUnit(id, x, 0.0f, heading);
    AddUnit(id, x, 4.0f, heading);
    group.addCompany(id);
    return id;
  }
};

TEST_F(GroupLayoutTest, TheGroupFacesTheCircularMeanOfItsCompanies) {
  // A plain average of 3 and -3 would be 0, the opposite direction. The sign of the expected -pi
  // matters too, since the comparison does not wrap angles.
  const struct {
    float a, b, want;
  } rows[] = {
      {3.0f, -3.0f, -logic::kPi},
      {0.1f, 0.3f, 0.2f},
      {1.0f, 1.0f + logic::kPi, 1.0f},  // opposite: the first company's direction
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.a << " and " << row.b);
    Group& group = NewGroup();
    const int32_t a = CompanyFacing(group, 0.0f, row.a);
    const int32_t b = CompanyFacing(group, 10.0f, row.b);
    logic::Layout layout;
    group.buildLayout(layout);
    EXPECT_NEAR(layout.getAngle(), row.want, 1e-5f);
    // The centre is the mean of both companies: (0 + 10) / 2 in x, and 2 in y for each.
    EXPECT_FLOAT_EQ(layout.getX(), 5.0f);
    EXPECT_FLOAT_EQ(layout.getY(), 2.0f);
    EXPECT_EQ(layout.getCompanyIds(), (std::vector<int32_t>{a, b}));
    ASSERT_NE(dynamic_cast<logic::AbsoluteShape*>(layout.getShape(b)), nullptr);
    EXPECT_FLOAT_EQ(layout.getShape(b)->getX(), 10.0f);
  }
  Group& empty = NewGroup();
  logic::Layout layout;
  // Starts from a moved layout so that the zero below proves a group without companies still
  // resets it.
  layout.transform(logic::Position{1.0f, 1.0f, 1.0f}, false);
  empty.buildLayout(layout);
  EXPECT_TRUE(layout.empty());
  EXPECT_EQ(layout.getX(), 0.0f);
}

TEST_F(GroupLayoutTest, ACompanyShapeHoldsItsUnitsWrappedWithTheLargestRadius) {
  // The units keep plain pointers to these locals, so they have to outlive the shape calls below.
  logic::UnitPrototype small, large;
  small.radius = 1.5f;
  large.radius = 2.5f;
  const int32_t id = AddCompany(owner);
  const int32_t u0 = AddUnit(id, 10.0f, 20.0f, 3.5f);
  const int32_t u1 = AddUnit(id, 14.0f, 20.0f, 0.5f);
  cs.GetUnit(u0)->m_pPrototype = &small;
  cs.GetUnit(u1)->m_pPrototype = &large;

  // Unit points are relative to the anchor: the second unit at x 14 ends up at 4. Without an
  // anchor, as further down, the shape sits at the units' mean, (10 + 14) / 2 = 12.
  const logic::Position anchor{10.0f, 20.0f, 0.0f};
  std::unique_ptr<logic::AbsoluteShape> shape = logic::MakeCompanyAbsoluteShape(id, &anchor);
  ASSERT_EQ(shape->getUnitPointCount(), 2u);
  // A heading of 3.5 lies past pi and is wrapped to about -2.78.
  EXPECT_FLOAT_EQ(shape->getUnitPoint(0).heading, 3.5f - logic::kTwoPi);
  EXPECT_FLOAT_EQ(shape->getUnitPoint(1).x, 4.0f);
  EXPECT_EQ(shape->getUnitCount(), 2u);
  // Both units have y 20, so the size is 1 plus 2.5 on each side, 6 in all; the smaller radius
  // would give 4.
  EXPECT_FLOAT_EQ(shape->getSize().y, 1.0f + 2.0f * 2.5f) << "margin: the largest radius on both sides";

  std::unique_ptr<logic::AbsoluteShape> centred = logic::MakeCompanyAbsoluteShape(id);
  EXPECT_FLOAT_EQ(centred->getX(), 12.0f);
  // An unknown company yields an empty shape, not a null pointer.
  EXPECT_EQ(logic::MakeCompanyAbsoluteShape(99999)->getUnitPointCount(), 0u);
}

TEST_F(GroupTest, AGroupComesBackWithItsMixedOrdersAndTimes) {
  Group& group = NewGroup();
  const int32_t a = AddCompany(owner);
  group.addCompany(a);
  group.pushOrder(MovementTo(a, 30.0f, false));
  auto rotate = std::make_unique<logic::order::Rotate>();
  rotate->m_fDirection = 1.25f;
  // Without this flag the push would clear the Movement and leave only one order to save.
  rotate->m_prolonged = true;
  group.pushOrder(std::move(rotate));
  ASSERT_EQ(group.m_LastUpdateTime, Group::kReplanNow);

  Group loaded;
  ASSERT_TRUE(order_test::Load(order_test::Save(group), loaded));
  EXPECT_EQ(loaded.m_groupID, group.m_groupID);
  // Spelled as a number to pin the value of kReplanNow that ends up in the archive, the largest
  // 32-bit signed integer.
  EXPECT_EQ(loaded.m_LastUpdateTime, 2147483647);
  EXPECT_EQ(loaded.m_companies, std::list<int32_t>{a});
  EXPECT_EQ(TypesOf(loaded), (std::vector<int32_t>{3, 14}));
  // The cast relies on the last order being of type 14, which the line above checks.
  EXPECT_EQ(static_cast<logic::order::Rotate*>(loaded.lastOrder())->m_fDirection, 1.25f);
  EXPECT_EQ(loaded.currentOrder()->getCompanyShape(a).getX(), 30.0f);
}

}  // namespace
