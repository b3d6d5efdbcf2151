// The movement order: waypoints per company (carried companies ride their transport's route),
// waypoint chaining of queued moves, shapes set and removed, its archive form; and the orders that
// show the formation of the order they follow.
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <memory>
#include <vector>

#include "logic/Orders/BasicOrders.h"
#include "logic/Orders/Movement.h"
#include "tests/logic/Combat/CombatStateFixture.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

using logic::order::Movement;
using logic::order::OrderBase;
using Points = std::list<common::PointT<float>>;

std::unique_ptr<logic::Shape> ShapeAt(float x, float y) {
  auto shape = std::make_unique<logic::RectangularShape>();
  shape->setPosition(x, y, 0.0f);
  return shape;
}

// A move of the companies to shapes at (x, y + 100 i), each with the given points.
std::unique_ptr<Movement> MoveTo(const std::vector<int32_t>& companies, float x, float y, const Points& points) {
  auto move = std::make_unique<Movement>();
  logic::Layout layout;
  float row = 0.0f;
  for (int32_t id : companies) {
    layout.setShape(id, ShapeAt(x, y + row));
    row += 100.0f;
  }
  move->setLayout(layout, true);
  for (int32_t id : companies) move->addIntermediatePoints(id, points);
  return move;
}

class MovementOrder : public combat_test::CombatStateTest {
 protected:
  int32_t owner = AddCombatant();
  int32_t a = AddCompany(owner);
  int32_t b = AddCompany(owner);
};

TEST_F(MovementOrder, ThreeChainedMovesPassEveryDestinationAndEveryPointInOrder) {
  std::unique_ptr<Movement> first = MoveTo({a, b}, 10.0f, 0.0f, {{1, 1}});
  first->setCompanyComplete(a, true);
  std::unique_ptr<Movement> second = MoveTo({a, b}, 20.0f, 0.0f, {{2, 2}, {3, 3}});
  std::unique_ptr<Movement> third = MoveTo({a, b}, 30.0f, 0.0f, {{4, 4}});
  first->fSpeedLimit = 5.0f;
  first->m_Modifiers = 1;

  ASSERT_TRUE(first->absorb(*second));
  EXPECT_TRUE(first->getCompleteCompanies().empty()) << "every company has to reach the new destination";
  first->setCompanyComplete(b, true);
  ASSERT_TRUE(first->absorb(*third));
  EXPECT_TRUE(first->getCompleteCompanies().empty());

  EXPECT_EQ(first->getWaypoints(a), (Points{{1, 1}, {10, 0}, {2, 2}, {3, 3}, {20, 0}, {4, 4}, {30, 0}}));
  EXPECT_EQ(first->getWaypoints(b), (Points{{1, 1}, {10, 100}, {2, 2}, {3, 3}, {20, 100}, {4, 4}, {30, 100}}));
  EXPECT_EQ(first->getVisualizationLayout().getShape(a)->getX(), 30.0f) << "shows the newest destination";
  EXPECT_EQ(first->fSpeedLimit, 5.0f);
  EXPECT_EQ(first->m_Modifiers, 1);

  logic::order::Rotate turn;
  EXPECT_FALSE(first->absorb(turn)) << "another kind of order is queued on its own";
}

TEST_F(MovementOrder, ACompanyAbsentFromTheFirstDestinationGetsNoChainedPoints) {
  std::unique_ptr<Movement> first = MoveTo({a}, 10.0f, 0.0f, {});
  std::unique_ptr<Movement> second = MoveTo({a, b}, 20.0f, 0.0f, {{7, 7}});
  ASSERT_TRUE(first->absorb(*second));
  EXPECT_EQ(first->getWaypoints(b), (Points{{20, 100}}));
  EXPECT_EQ(first->getWaypoints(a), (Points{{10, 0}, {7, 7}, {20, 0}}));
}

TEST_F(MovementOrder, WaypointsOfCarriedUnknownAndPointlessCompanies) {
  const int32_t transport = AddCompany(owner);
  const int32_t carried = AddCompany(owner);
  std::unique_ptr<Movement> move = MoveTo({transport, carried, a}, 50.0f, 0.0f, {});
  move->m_IntermediatePoints.erase(a);
  move->m_IntermediatePoints[transport] = {{5, 5}, {6, 6}};
  move->m_IntermediatePoints[carried] = {{9, 9}};
  logic::Company& rider = *cs.GetCompany(carried);
  rider.m_transportCompany = transport;

  struct Case {
    const char* what;
    uint32_t state;
    Points expected;
  };
  const Case cases[] = {
      {"on foot", 0x400u, {{9, 9}, {50, 100}}},
      {"boarding only (0x2 without 0x10000)", 0x2u, {{9, 9}, {50, 100}}},
      {"inside its transport", 0x10000u | 0x2u, {{5, 5}, {6, 6}, {50, 100}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rider.m_companyState = c.state;
    EXPECT_EQ(move->getWaypoints(carried), c.expected);
  }
  rider.m_transportCompany = 99999;
  EXPECT_EQ(move->getWaypoints(carried), (Points{{9, 9}, {50, 100}})) << "a transport that is gone";

  EXPECT_EQ(move->getWaypoints(a), (Points{{50, 200}})) << "no points: the anchor alone";
  cs.RemoveCompany(b);
  move->setCompanyShape(b, ShapeAt(1.0f, 1.0f));
  EXPECT_TRUE(move->getWaypoints(b).empty()) << "an id that names no company, though it has a shape";
  EXPECT_TRUE(move->getWaypoints(-1).empty());
}

TEST_F(MovementOrder, SetCompanyShapeForgetsPointsOrInheritsTheTransportPartners) {
  const int32_t transport = AddCompany(owner);
  std::unique_ptr<Movement> move = MoveTo({a, transport}, 0.0f, 0.0f, {{1, 2}});
  move->setCompanyShape(a, nullptr);
  EXPECT_EQ(move->m_IntermediatePoints.count(a), 0u);
  EXPECT_EQ(move->getDestination().getShape(a), nullptr);
  EXPECT_EQ(move->getVisualizationLayout().getShape(a), nullptr);

  cs.GetCompany(b)->m_transportCompany = transport;
  move->setCompanyShape(b, ShapeAt(3.0f, 4.0f));
  EXPECT_EQ(move->getIntermediatePoints(b), (Points{{1, 2}})) << "leaves its transport with the transport's route";
  move->addIntermediatePoints(b, {{8, 8}});
  move->setCompanyShape(b, ShapeAt(5.0f, 6.0f));
  EXPECT_EQ(move->getIntermediatePoints(b), (Points{{1, 2}, {8, 8}})) << "points of its own stay";
  EXPECT_NE(move->getVisualizationLayout().getShape(b), move->getDestination().getShape(b));
}

TEST_F(MovementOrder, ArchiveAndCloneKeepPointsShapeNameAndTheLargestFloat) {
  std::unique_ptr<OrderBase> out = MoveTo({a, b}, 10.0f, 20.0f, {{1, 2}, {3, 4}});
  auto& move = static_cast<Movement&>(*out);
  move.sTempShape = u"wedge";
  move.addIntermediatePoints(77, {});
  EXPECT_EQ(move.fSpeedLimit, 3.4028235e38f);

  ArchiveHolder h;
  kv::kvMemStream stream;
  ASSERT_TRUE(kv::SaveRoot(*h.CreateBinary(), stream, out));
  std::vector<uint8_t> bytes = stream.ToBytes();
  kv::kvMemStream input(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  std::unique_ptr<OrderBase> in;
  ASSERT_TRUE(kv::LoadRoot(*h.CreateBinary(), input, in));

  const std::unique_ptr<OrderBase> cloned = move.clone();
  for (const OrderBase* copy : {in.get(), cloned.get()}) {
    const auto* loaded = dynamic_cast<const Movement*>(copy);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_IntermediatePoints, move.m_IntermediatePoints);
    EXPECT_EQ(loaded->sTempShape, move.sTempShape);
    EXPECT_EQ(loaded->fSpeedLimit, 3.4028235e38f);
    EXPECT_TRUE(loaded->getDestination().isEqual(move.getDestination()));
    EXPECT_EQ(loaded->getWaypoints(a), move.getWaypoints(a));
  }
}

// The halt, hold and turn orders show the formation of the order they follow; their destination
// stays the formation they were given.
TEST_F(MovementOrder, TakeOverCopiesTheLastOrdersShownFormationOrKeepsItsOwn) {
  std::unique_ptr<Movement> last = MoveTo({a}, 300.0f, 0.0f, {});
  const std::function<std::unique_ptr<OrderBase>()> makers[] = {
      [] { return std::make_unique<logic::order::Rotate>(); },
      [] { return std::make_unique<logic::order::CancelActivity>(); },
      [] { return std::make_unique<logic::order::Idle>(); },
  };
  for (const auto& make : makers) {
    std::unique_ptr<OrderBase> order = make();
    SCOPED_TRACE(testing::Message() << order->getTypeId());
    logic::Layout here;
    here.setShape(a, ShapeAt(1.0f, 1.0f));
    order->setLayout(here, true);
    std::unique_ptr<OrderBase> alone = order->clone();

    order->takeOver(last.get());
    EXPECT_EQ(order->getVisualizationLayout().getShape(a)->getX(), 300.0f);
    EXPECT_NE(order->getVisualizationLayout().getShape(a), last->getVisualizationLayout().getShape(a)) << "deep";
    EXPECT_EQ(order->getDestination().getShape(a)->getX(), 1.0f);

    alone->takeOver(nullptr);
    EXPECT_EQ(alone->getVisualizationLayout().getShape(a)->getX(), 1.0f);
  }
  logic::order::Neutral neutral;
  neutral.takeOver(last.get());
  EXPECT_TRUE(neutral.getVisualizationLayout().empty()) << "the others take nothing over";
}

}  // namespace
