// The activity task forces: holding the formation the companies stand in, completing the cancel
// and idle orders, and the neutral task force that keeps its order from completing.
#include <gtest/gtest.h>

#include <memory>

#include "logic/Orders/BasicOrders.h"
#include "logic/Tactics/ActivityTaskForces.h"
#include "logic/Tactics/MovementTaskForces.h"
#include "tests/logic/Tactics/TaskForceFixture.h"

namespace {

using logic::squad::SquadBase;

using ActivityTaskForceTest = tactics_test::TaskForceTest;

// The units stand at uneven spots and headings in two companies, so neither falls into a regular
// formation by accident. Start must give both companies a mover whose destinations are the places
// the units already hold.
TEST_F(ActivityTaskForceTest, ScatteredCompaniesHoldWhereTheyStandAndTheCancelCompletes) {
  const int32_t other = NewCompany();
  const std::vector<int32_t> units{Member(Tank(), 100.0f, 100.0f, 0.3f), Member(Tank(), 170.0f, 90.0f, -2.0f),
                                   Member(Tank(), 130.0f, 260.0f, 1.0f), MemberOf(other, Infantry(), 400.0f, 40.0f),
                                   MemberOf(other, Infantry(), 330.0f, 95.0f)};
  Give(std::make_unique<logic::order::CancelActivity>());
  logic::taskforce::CancelActivity tf;
  tf.AddCompany(company);
  tf.AddCompany(other);
  tf.Start();
  for (int32_t id : {company, other}) {
    EXPECT_NE(tf.findSquad(id, SquadBase::kKindMover), nullptr);
    EXPECT_EQ(tf.findSquad(id, SquadBase::kKindAttacker), nullptr) << "holding, not engaging";
  }
  // Compared exactly, not nearly: the destination has to be the unit's present position unchanged,
  // so a formation place computed for it, even a close one, fails here.
  for (int32_t u : units) {
    EXPECT_EQ(Record(u).finalDest.x, U(u).m_position.x) << u;
    EXPECT_EQ(Record(u).finalDest.y, U(u).m_position.y) << u;
  }
  // Built after Start from the group as it stands; the order's own destination must equal this
  // layout, so the order and the unit records agree on where the hold is.
  logic::Layout present;
  cs.GetGroup(group)->buildLayout(present);
  EXPECT_TRUE(Current().getDestination().isEqual(present));

  tf.UpdateOrderCompletion();
  EXPECT_TRUE(Current().isCompanyComplete(company));
  EXPECT_TRUE(Current().isCompanyComplete(other));
}

TEST_F(ActivityTaskForceTest, AnIdleHoldCompletesOnlyOnceReleased) {
  Member(Tank(), 100.0f, 100.0f);
  auto order = std::make_unique<logic::order::Idle>();
  auto& idle = static_cast<logic::order::Idle&>(Give(std::move(order)));
  logic::taskforce::Idle tf;
  tf.AddCompany(company);
  tf.Start();
  EXPECT_NE(tf.findSquad(company, SquadBase::kKindMover), nullptr);
  // Three updates rather than one show that repetition does not complete the order. The status
  // alone decides: the first update after kReleased sets the company complete.
  for (int i = 0; i < 3; ++i) tf.UpdateOrderCompletion();
  EXPECT_FALSE(idle.isCompanyComplete(company));
  idle.m_eStatus = logic::order::Idle::kReleased;
  tf.UpdateOrderCompletion();
  EXPECT_TRUE(idle.isCompanyComplete(company));

  // Under any other order the hold leaves the completion alone.
  logic::order::OrderBase& cancel = Give(std::make_unique<logic::order::CancelActivity>());
  tf.UpdateOrderCompletion();
  EXPECT_FALSE(cancel.isCompanyComplete(company));
}

// Both companies are marked complete by hand first, so the false read after the update can only
// come from the update clearing the marks.
TEST_F(ActivityTaskForceTest, TheNeutralTaskForceUnmarksItsCompaniesUpToAMissingOne) {
  const int32_t second = NewCompany();
  logic::order::OrderBase& order = Give(std::make_unique<logic::order::Neutral>());
  logic::taskforce::NeutralBehaviour tf;
  EXPECT_EQ(tf.GetPeriod(), SquadBase::kPeriodNever);
  tf.AddCompany(company);
  tf.AddCompany(second);
  order.setCompanyComplete(company, true);
  order.setCompanyComplete(second, true);
  tf.UpdateOrderCompletion();
  EXPECT_FALSE(order.isCompanyComplete(company));
  EXPECT_FALSE(order.isCompanyComplete(second));

  // The first company is gone: the walk stops before the second.
  order.setCompanyComplete(second, true);
  // The second company's mark was set again by hand just above. It stays true because the walk
  // ends at the missing first company instead of skipping it.
  cs.RemoveCompany(company);
  tf.UpdateOrderCompletion();
  EXPECT_TRUE(order.isCompanyComplete(second));
}

}  // namespace
