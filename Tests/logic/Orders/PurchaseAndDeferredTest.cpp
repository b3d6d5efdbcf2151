// Buying companies in two phases, the wrappers that hold deferred commands until they are due
// (also across a save), and who may send the unpaid creators and purchases.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dsp/Commands/ReinforcementCommands.h"
#include "logic/Combat/Combatant.h"
#include "logic/Orders/DamageTaggedBuilding.h"
#include "logic/Orders/TransportOrders.h"
#include "tests/logic/Combat/SavedBattle.h"
#include "tests/logic/Orders/ArchiveRoundTrip.h"
#include "tests/logic/Orders/CreationFixture.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

using creation_test::CreationTest;
using logic::BuyCompanyEvalWrapper;
using logic::CreateCompaniesFromFLEvalWrapper;
using logic::DamageTaggedBuildingEvalWrapper;
using logic::cmd::control::BuyCompany;
using logic::cmd::control::ControlSender;
using logic::cmd::control::CreateCompaniesFromFL;
using logic::cmd::control::CreateCompany;
using logic::cmd::control::DamageTaggedBuilding;
using logic::cmd::control::DelayedCreateCompaniesFromFL;
using logic::cmd::control::DelayedDamageTaggedBuilding;

// Both sides start with 1000 money and the same two offers at 100, but only the owner has
// reinforcement points. A placement at (110, 100) lies 70 from point 7 and about 134.5 from point
// 8, so tests can tell the nearest point from any other.
class PurchaseTest : public CreationTest {
 protected:
  PurchaseTest() {
    Offer(creation_test::kRifles, 100);
    Offer(creation_test::kGun, 100);
    Buyer(owner, 1000.0f);
    Buyer(other, 1000.0f);
    Tracker().insertReinforcementPoint(owner, LongFree(point, {40.0f, 100.0f}));
    Tracker().insertReinforcementPoint(owner, LongFree(8, {10.0f, 190.0f}));  // farther from every placement
  }
  // A point whose last purchase lies long enough back for the next one.
  static logic::ReinforcementPoint LongFree(int32_t id, common::PointT<float> at) {
    // Setting the last purchase one whole reuse interval before time zero makes the point usable
    // at once. With a last purchase at zero, the first arrival could be held back and the expected
    // times would shift.
    logic::ReinforcementPoint made;
    made.id = id;
    made.point = at;
    made.lastBuyTime = -logic::ScenarioTracker::kPointReuseInterval;
    return made;
  }
  // The purchases waiting for the point.
  int32_t PendingAt(int32_t pointId) { return Tracker().getReinforcementPoint(owner, pointId)->cmdCount; }
  // Key of the point at (40, 100). PendingAt dereferences the lookup unchecked, so it may be asked
  // only for points registered to the owner.
  static constexpr int32_t point = 7;
};

TEST_F(PurchaseTest, ARefusedPurchaseNeitherPaysNorSchedules) {
  // One below the price of 100, so the boundary itself is tested: 99 buys nothing and must still
  // be 99 afterwards.
  Buyer(owner, 99.0f);
  Purchase(owner, creation_test::kRifles, 110.0f, 100.0f)->Apply(cs);
  Purchase(owner, u"CreationTest Nothing", 110.0f, 100.0f)->Apply(cs);  // no such offer
  EXPECT_EQ(Money(owner), 99);
  EXPECT_EQ(PendingAt(point), 0);
  EXPECT_EQ(Waiting<BuyCompanyEvalWrapper>(), 0u);
  // Runs far beyond the usual arrival at 1001 and a retry 6000 ms later, so a company that was
  // scheduled by mistake would have shown up by now.
  cs.m_evaluationQueue->RunUntil(20000);
  EXPECT_TRUE(CompaniesOf(owner).empty());
}

TEST_F(PurchaseTest, ThePurchasePaysAtOnceAndTheCompanyArrivesAtTheNearestPoint) {
  auto sent = Purchase(owner, creation_test::kRifles, 110.0f, 100.0f);
  sent->Apply(cs);
  // The first phase takes 1000 - 100 = 900 as soon as the command is applied, while the company
  // exists only after the second phase has run from the queue.
  EXPECT_EQ(Money(owner), 900);
  EXPECT_EQ(PendingAt(point), 1);
  ASSERT_EQ(Waiting<BuyCompanyEvalWrapper>(), 1u);
  EXPECT_TRUE(CompaniesOf(owner).empty());

  // The second phase first runs at 1001, and RunUntil includes its limit, so this single step
  // carries out the arrival.
  cs.m_evaluationQueue->RunUntil(1001);
  const auto companies = CompaniesOf(owner);
  ASSERT_EQ(companies.size(), 1u);
  EXPECT_EQ(companies[0]->m_units.size(), 9u);  // the prototype's units_count
  EXPECT_EQ(Money(owner), 900);  // paid once
  EXPECT_EQ(PendingAt(point), 0);
  // The point is stamped with the arrival time, not the time of payment. The wait for the next
  // purchase at this point counts from here.
  EXPECT_EQ(Tracker().getPointLastBuyTime(owner, point), 1001);
  EXPECT_EQ(Waiting<BuyCompanyEvalWrapper>(), 0u);
  const auto markers = Take<dsp::cmd::CallReinforcement>();
  ASSERT_EQ(markers.size(), 1u);
  // x = 40 identifies point 7; the farther point 8 would give 10.
  EXPECT_EQ(markers[0]->m_point[0], 40.0f);
  EXPECT_EQ(markers[0]->m_combatantID, owner);
}

struct ArrivalCase {
  const char16_t* prototype;
  float distance;  // from the reinforcement point to the placed shape
  // The expected outcome rather than an input: true when the company must ride instead of walking
  // from the point.
  bool byTransport;
};

class Arrival : public PurchaseTest, public testing::WithParamInterface<ArrivalCase> {};

TEST_P(Arrival, WalksUpToOneHundredElseComesByTransport) {
  const ArrivalCase& c = GetParam();
  // The placement shares y = 100 with point 7, so the offset in x is the whole distance: 100.5
  // places the shape at 140.5.
  Purchase(owner, c.prototype, 40.0f + c.distance, 100.0f)->Apply(cs);
  cs.m_evaluationQueue->RunUntil(1001);
  const auto companies = CompaniesOf(owner);
  // A company that comes by transport gets its vehicles when the tactics layer initialises the
  // loading order, right after the company was created.
  ASSERT_EQ(companies.size(), c.byTransport ? 2u : 1u);
  // The bought company is created before its vehicles and so stands first in the list; its group
  // carries the orders examined below.
  const logic::Group& group = *cs.GetGroup(companies[0]->m_groupID);
  const int32_t current = group.currentOrder()->getTypeId();
  if (c.byTransport) {
    EXPECT_EQ(current, logic::order::kOrderTransportLoading);
    // Loading is the current order and unloading the last one, so the placed shape must be the
    // destination of the unloading.
    const logic::order::OrderBase* last = group.lastOrder();
    ASSERT_EQ(last->getTypeId(), logic::order::kOrderTransportUnloading);
    EXPECT_TRUE(last->m_prolonged);
    // The cast relies on the type id asserted just above; without that assertion a different order
    // would be read as an unloading.
    const auto& unloading = static_cast<const logic::order::TransportUnloading&>(*last);
    // Destination layouts are keyed by company id, so the bought company's own entry is looked up,
    // not the first one present.
    const logic::Shape* destination = unloading.m_UnloadDestination.getShape(companies[0]->m_companyID);
    ASSERT_NE(destination, nullptr);
    EXPECT_EQ(destination->getX(), 40.0f + c.distance);
  } else {
    EXPECT_EQ(current, logic::order::kOrderMovement);  // marched by MoveCompaniesToPoint
    // A walking company has the march and nothing else; a leftover transport order would raise the
    // count.
    EXPECT_EQ(group.m_Orders.size(), 1u);
    const logic::Shape* destination = group.currentOrder()->getDestination().getShape(companies[0]->m_companyID);
    ASSERT_NE(destination, nullptr);
    EXPECT_EQ(destination->getX(), 40.0f + c.distance);
  }
  // Only the bought company's creation is compared. It must start hidden when it rides and visible
  // when it walks; the vehicles' company is left out by the id check.
  for (const auto& create : Take<dsp::cmd::Create>())
    if (create->m_zLogicalCompanyID == companies[0]->m_companyID) {
      EXPECT_EQ(create->m_bHiddenState, c.byTransport);
    }
}

// The first two cases pin the limit as inclusive: 100 still walks, 100.5 rides. The gun rides even
// at 20, so distance is not the only thing that decides.
INSTANTIATE_TEST_SUITE_P(Distances, Arrival,
                         testing::Values(ArrivalCase{creation_test::kRifles, 100.0f, false},
                                         ArrivalCase{creation_test::kRifles, 100.5f, true},
                                         ArrivalCase{creation_test::kGun, 20.0f, true}));

// Both purchases try at 1001. The first takes the point and stamps it, the second finds it just
// used and tries again 6000 ms later, at 7001.
TEST_F(PurchaseTest, TwoPurchasesAtOnePointArriveSixSecondsApart) {
  Purchase(owner, creation_test::kRifles, 120.0f, 100.0f)->Apply(cs);
  Purchase(owner, creation_test::kRifles, 120.0f, 130.0f)->Apply(cs);
  // Both are paid when applied, 1000 - 2 * 100 = 800, although the second company has to wait. The
  // last check shows that the retry does not charge again.
  EXPECT_EQ(Money(owner), 800);
  EXPECT_EQ(PendingAt(point), 2);
  cs.m_evaluationQueue->RunUntil(1001);
  EXPECT_EQ(CompaniesOf(owner).size(), 1u);
  // One millisecond before the retry: the second purchase must still be queued, neither dropped
  // nor early.
  cs.m_evaluationQueue->RunUntil(7000);
  EXPECT_EQ(CompaniesOf(owner).size(), 1u);
  EXPECT_EQ(Waiting<BuyCompanyEvalWrapper>(), 1u);
  cs.m_evaluationQueue->RunUntil(7001);
  EXPECT_EQ(CompaniesOf(owner).size(), 2u);
  EXPECT_EQ(Tracker().getPointLastBuyTime(owner, point), 7001);
  EXPECT_EQ(PendingAt(point), 0);
  EXPECT_EQ(Money(owner), 800);
}

TEST_F(PurchaseTest, ABusyPointDelaysTheArrivalToTheSecondRun) {
  cs.m_evaluationQueue->RunUntil(1001);
  // Called without a time, this stamps the point with the current game time, 1001.
  Tracker().setPointLastBuyTime(owner, point);  // 2000 ms before the first run
  // Moves the clock on before buying, so that the purchase makes its first attempt at 3001.
  cs.m_evaluationQueue->RunUntil(3000);
  Purchase(owner, creation_test::kRifles, 120.0f, 100.0f)->Apply(cs);
  // The delay counts from the failed attempt, not from the point's last purchase: 3001 + 6000 =
  // 9001, whereas 1001 + 6000 would have brought the company at 7001.
  cs.m_evaluationQueue->RunUntil(9000);
  EXPECT_TRUE(CompaniesOf(owner).empty());
  cs.m_evaluationQueue->RunUntil(9001);
  EXPECT_EQ(CompaniesOf(owner).size(), 1u);
}

TEST_F(PurchaseTest, AFreePurchaseTakesAFreeReinforcementNotMoney) {
  // Exactly one free reinforcement, so the first free purchase uses up the stock and the second
  // meets a count of zero.
  Tracker().addFreeReinforcement(owner, creation_test::kRifles, 1);
  auto sent = Purchase(owner, creation_test::kRifles, 120.0f, 100.0f);
  sent->m_bFree = true;
  sent->Apply(cs);
  EXPECT_EQ(Money(owner), 1000);
  EXPECT_EQ(Tracker().getFreeReinforcementCount(owner, creation_test::kRifles), 0);
  auto again = Purchase(owner, creation_test::kRifles, 120.0f, 100.0f);
  again->m_bFree = true;
  again->Apply(cs);  // none left
  // The one wrapper belongs to the first purchase. The second schedules nothing, even though the
  // 1000 money left would cover the price.
  EXPECT_EQ(Waiting<BuyCompanyEvalWrapper>(), 1u);
}

TEST_F(PurchaseTest, ThePurchaseRoundTripsWithItsPhase) {
  auto sent = Purchase(owner, creation_test::kRifles, 120.0f, 100.0f);
  // These two flags together describe the arrival phase, the opposite of what a freshly sent
  // purchase carries, so a read that lost them would show.
  sent->m_bCharge = false;
  sent->m_bArrive = true;
  sent->m_nReinforcementPoint = 1;
  sent->m_reinforcementPoint = {190.0f, 190.0f};
  sent->m_bIgnoreEnemies = true;
  // Both archive forms must keep the fields. The target is declared inside the loop so that
  // nothing read in the first pass can satisfy the second.
  for (bool simple : {false, true}) {
    BuyCompany read;
    ASSERT_TRUE(order_test::Load(order_test::Save(*sent, simple), read, simple));
    EXPECT_FALSE(read.m_bCharge);
    EXPECT_TRUE(read.m_bArrive);
    EXPECT_TRUE(read.m_bIgnoreEnemies);
    EXPECT_EQ(read.m_nReinforcementPoint, 1);
    EXPECT_EQ(read.m_reinforcementPoint.y, 190.0f);
    EXPECT_EQ(read.m_sPrototypeName, creation_test::kRifles);
    ASSERT_NE(read.m_pShape, nullptr);
    EXPECT_EQ(read.m_pShape->getX(), 120.0f);
  }
}

// Deferred commands ----------------------------------------------------------------------------

TEST_F(CreationTest, ACollapseWithoutDelayIsAppliedOneMillisecondLater) {
  DelayedDamageTaggedBuilding delayed;
  delayed.m_pCmd = std::make_unique<DamageTaggedBuilding>();
  delayed.m_pCmd->m_delay = 0;
  delayed.Apply(cs);
  // Apply hands the command over to the queued wrapper, which owns it from then on, so the delayed
  // command is left empty and can schedule it only once.
  EXPECT_EQ(delayed.m_pCmd, nullptr);
  ASSERT_EQ(Waiting<DamageTaggedBuildingEvalWrapper>(), 1u);
  const DamageTaggedBuildingEvalWrapper* wrapper = nullptr;
  // The queue holds evaluations of other kinds as well, so the wrapper is picked out by its class.
  for (const logic::Evaluation* e : cs.m_evaluationQueue->PeriodicInRunOrder())
    if (auto* found = dynamic_cast<const DamageTaggedBuildingEvalWrapper*>(e)) wrapper = found;
  ASSERT_NE(wrapper, nullptr);
  // A delay of 0 leaves the execution time at the current 1000, and the run falls one millisecond
  // after it, at 1001.
  EXPECT_EQ(wrapper->m_execTime, 1000);
  EXPECT_EQ(wrapper->GetTime(), 1001);
  EXPECT_EQ(wrapper->GetObjectID(), logic::Evaluation::MakeTypeId(0, -1));
  cs.m_evaluationQueue->RunUntil(1001);
  // One run is enough: a wrapper that has applied its command leaves the queue instead of being
  // run again.
  EXPECT_EQ(Waiting<DamageTaggedBuildingEvalWrapper>(), 0u);
}

// The command pointer is null in both. Apply must notice that before it queues anything, since a
// wrapper would have nothing to carry out.
TEST_F(CreationTest, ADelayedCommandWithoutItsCommandSchedulesNothing) {
  DelayedDamageTaggedBuilding collapse;
  collapse.Apply(cs);
  DelayedCreateCompaniesFromFL handOver;
  handOver.Apply(cs);
  EXPECT_EQ(Waiting<DamageTaggedBuildingEvalWrapper>(), 0u);
  EXPECT_EQ(Waiting<CreateCompaniesFromFLEvalWrapper>(), 0u);
}

// Builds a hand-over of two units for one combatant, due at an absolute game time. Passing
// kTimeNever leaves the field untouched, so callers test the command's own default.
std::unique_ptr<DelayedCreateCompaniesFromFL> HandOver(int32_t combatantID, int32_t at) {
  auto delayed = std::make_unique<DelayedCreateCompaniesFromFL>();
  delayed->m_pCmd = std::make_unique<CreateCompaniesFromFL>();
  delayed->m_pCmd->m_combatantID = combatantID;
  delayed->m_pCmd->m_sPrototypeName = creation_test::kRifles;
  delayed->m_pCmd->m_position = {100.0f, 100.0f, 0.0f};
  delayed->m_pCmd->m_pShape = creation_test::ShapeAt(90.0f, 90.0f);
  delayed->m_pCmd->m_flUnits = {1, 2};
  if (at != logic::kTimeNever) delayed->m_TimeGoToLogic = at;
  return delayed;
}

TEST_F(CreationTest, AHandOverInThePastComesAtTheFirstRunAndAnUnsetOneNever) {
  HandOver(owner, 500)->Apply(cs);
  HandOver(other, logic::kTimeNever)->Apply(cs);
  // The due time of 500 has already passed, so the first check at 1001 finds it reached and
  // creates the company.
  cs.m_evaluationQueue->RunUntil(1001);
  EXPECT_EQ(CompaniesOf(owner).size(), 1u);
  cs.m_evaluationQueue->RunUntil(60000);
  EXPECT_TRUE(CompaniesOf(other).empty());
  // This is the other side's wrapper: an unset time is never reached, and the wrapper stays queued
  // rather than being discarded.
  EXPECT_EQ(Waiting<CreateCompaniesFromFLEvalWrapper>(), 1u);  // still waiting
}

TEST_F(CreationTest, AHandOverAskingForAnIdNear2To31TakesTheNextFreeIdAndKeepsTheTableBounded) {
  auto handOver = HandOver(owner, 500);
  // Only 648 below 2^31. A company table that grew to reach this id would need about two thousand
  // million entries.
  handOver->m_pCmd->m_companyID = 2147483000;
  // Read before the command is applied, because creating the company moves the counter on.
  const int32_t next = cs.m_nextCompanyID;
  handOver->Apply(cs);
  cs.m_evaluationQueue->RunUntil(1001);
  ASSERT_EQ(CompaniesOf(owner).size(), 1u);
  EXPECT_NE(cs.GetCompany(next), nullptr) << "counted as -1";
  // Checks the table as well as the id: the refused request must not have enlarged it on the way.
  EXPECT_LE(cs.m_companies.Capacity(), logic::CombatState::kRequestedIDBound);
}

// The game time at which the hand-over due at 3005 creates its company, polling 1 ms at a time,
// with or without a save and load at 2000.
int32_t HandOverTime(bool saveOnTheWay) {
  // The battle is held by pointer and built without the fixture, because the save branch replaces
  // it halfway through.
  auto cs = std::make_unique<logic::CombatState>();
  // The hand-over names combatant 0, so that one has to exist before the command is applied.
  cs->AddCombatant(std::make_unique<logic::Combatant>());
  cs->m_evaluationQueue->RunUntil(1000);
  HandOver(0, 3005)->Apply(*cs);
  cs->m_evaluationQueue->RunUntil(2000);
  if (saveOnTheWay) {
    ArchiveHolder holder;
    kv::kvMemStream stream;
    combat_test::SavedBattle saved{*cs};
    EXPECT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, saved));
    std::vector<uint8_t> bytes = stream.ToBytes();
    // The old battle is destroyed once its bytes are copied out, so whatever the new one knows can
    // come only from the save. No combatant is added again for the same reason.
    cs.reset();
    cs = std::make_unique<logic::CombatState>();
    kv::kvMemStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
    ArchiveHolder reader;
    combat_test::SavedBattle loaded{*cs};
    EXPECT_TRUE(kv::LoadRoot(*reader.CreateBinary(), in, loaded));
  }
  // Steps one millisecond at a time so that the returned value is the exact time of creation; a
  // coarser step would report only the end of the step.
  for (int32_t t = 2001; t < 4000; ++t) {
    cs->m_evaluationQueue->RunUntil(t);
    // The counter leaves its starting value when the first company is created, which makes it a
    // cheap sign that the hand-over has run.
    if (cs->m_nextCompanyID != logic::CombatState::kFirstCompanyID) return t;
  }
  // Reached when no company appeared before 4000.
  return -1;
}

TEST(DeferredAcrossASave, TheHandOverComesAtTheSameTimeAfterALoad) {
  // These tests run without the creation fixture, so the prototypes have to be registered here
  // before any hand-over asks for one.
  creation_test::RegisterPrototypes();
  const int32_t plain = HandOverTime(false);
  // The due time 3005 falls between two checks: at 3001 it is not yet reached, so the company
  // comes at 3011.
  EXPECT_EQ(plain, 3011);  // runs at 1001, 1011, ... 3001, 3011
  // The first result is pinned to 3011 above, so two runs that both failed with -1 could not pass
  // as equal.
  EXPECT_EQ(HandOverTime(true), plain);
}

TEST(DeferredArchive, WrappersAndDelayedCommandsKeepTheirCommandAndTimes) {
  DelayedCreateCompaniesFromFL delayed;
  delayed.m_pCmd = std::make_unique<CreateCompaniesFromFL>();
  delayed.m_pCmd->m_companyID = 1234;
  delayed.m_TimeGoToLogic = 4321;
  DelayedCreateCompaniesFromFL read;
  ASSERT_TRUE(order_test::Load(order_test::Save(delayed, true), read, true));
  ASSERT_NE(read.m_pCmd, nullptr);
  EXPECT_EQ(read.m_pCmd->m_companyID, 1234);
  EXPECT_EQ(read.m_TimeGoToLogic, 4321);

  DamageTaggedBuildingEvalWrapper wrapper;
  wrapper.m_pCmd = std::make_unique<DamageTaggedBuilding>();
  wrapper.m_pCmd->m_tag = u"church";
  // The two times get different values so that a read which swapped them would be noticed.
  wrapper.m_nextRunIn = 100;
  wrapper.m_execTime = 777;
  DamageTaggedBuildingEvalWrapper back;
  ASSERT_TRUE(order_test::Load(order_test::Save(wrapper), back));
  ASSERT_NE(back.m_pCmd, nullptr);
  EXPECT_EQ(back.m_pCmd->m_tag, u"church");
  EXPECT_EQ(back.m_nextRunIn, 100);
  EXPECT_EQ(back.m_execTime, 777);
}

// Sender rules -------------------------------------------------------------------------------

class SenderRules : public PurchaseTest {
 protected:
  // An ordinary client that commands the owner's side only. The battle is supplied because some
  // checks depend on it, such as whether a placement lies on the battlefield.
  ControlSender Remote() {
    ControlSender sender;
    sender.clientID = 2;
    sender.combatants = {owner};
    sender.battle = &cs;
    return sender;
  }
  ControlSender Host() {
    ControlSender sender = Remote();
    sender.host = true;
    // With no combatant of its own, the host can be admitted only because of the host flag.
    sender.combatants.clear();
    return sender;
  }
};

TEST_F(SenderRules, APurchaseOnlyAsThePanelSendsItForTheSendersOwnCombatant) {
  // The pattern for the cases below: each refused purchase differs from this admitted one in a
  // single respect, so the refusal can be put down to that respect.
  auto own = Purchase(owner, creation_test::kRifles, 120.0f, 100.0f);
  EXPECT_TRUE(own->IsAdmittedFrom(Remote()));
  auto anothersMoney = Purchase(other, creation_test::kRifles, 120.0f, 100.0f);
  EXPECT_FALSE(anothersMoney->IsAdmittedFrom(Remote()));
  auto unpaid = Purchase(owner, creation_test::kRifles, 120.0f, 100.0f);
  unpaid->m_bCharge = false;  // would skip the check and the payment
  EXPECT_FALSE(unpaid->IsAdmittedFrom(Remote()));
  auto arrived = Purchase(owner, creation_test::kRifles, 120.0f, 100.0f);
  arrived->m_bArrive = true;  // would create the company at once
  EXPECT_FALSE(arrived->IsAdmittedFrom(Remote()));
  auto offMap = Purchase(owner, creation_test::kRifles, 1.0e7f, 100.0f);
  EXPECT_FALSE(offMap->IsAdmittedFrom(Remote()));
  // The host passes with every one of these, including another side's money and the flags of the
  // later phase. Raw pointers are used because the owning ones cannot be copied into the list.
  for (BuyCompany* command : {own.get(), anothersMoney.get(), unpaid.get(), arrived.get()})
    EXPECT_TRUE(command->IsAdmittedFrom(Host()));
}

// A side's start script runs on the client that commands the side: its army's creations are
// taken from that client while it sets the battle up, for its own side on the battlefield only.
TEST_F(SenderRules, APlayersClientCreatesItsOwnSidesArmyOnlyWhileSettingTheBattleUp) {
  ControlSender settingUp = Remote();
  // The one difference from the ordinary client; the same creation without this flag is refused in
  // the next test.
  settingUp.settingUp = true;
  EXPECT_TRUE(Creation(owner, creation_test::kRifles, 3, 0, 50.0f, 50.0f)->IsAdmittedFrom(settingUp));
  EXPECT_FALSE(Creation(other, creation_test::kRifles, 3, 0, 50.0f, 50.0f)->IsAdmittedFrom(settingUp))
      << "another side's army";
  EXPECT_FALSE(Creation(owner, creation_test::kRifles, 3, 0, 1.0e7f, 50.0f)->IsAdmittedFrom(settingUp))
      << "off the battlefield";
  // The hand-over names the sender's own side, so ownership is not the reason for the refusal:
  // setting up does not extend to this command.
  EXPECT_FALSE(HandOver(owner, 5000)->IsAdmittedFrom(settingUp)) << "scripted scenes run on the host";
}

TEST_F(SenderRules, TheUnpaidCreatorsOnlyFromTheHost) {
  EXPECT_FALSE(Creation(owner, creation_test::kRifles, 3, 0, 50.0f, 50.0f)->IsAdmittedFrom(Remote()))
      << "once the battle is set up a player's own companies are bought";
  EXPECT_FALSE(Creation(other, creation_test::kRifles, 3, 0, 50.0f, 50.0f)->IsAdmittedFrom(Remote()));
  EXPECT_TRUE(Creation(other, creation_test::kRifles, 3, 0, 50.0f, 50.0f)->IsAdmittedFrom(Host()));
  EXPECT_FALSE(HandOver(owner, 5000)->IsAdmittedFrom(Remote())) << "scripted scenes run on the host";
  // The inner command is checked on its own too, since wrapped and bare forms are separate
  // commands and each has to refuse the client.
  EXPECT_FALSE(HandOver(owner, 5000)->m_pCmd->IsAdmittedFrom(Remote()));
  EXPECT_FALSE(HandOver(other, 5000)->IsAdmittedFrom(Remote()));
  // A delayed command that holds nothing must be refused, not dereferenced, when its sender is
  // checked.
  EXPECT_FALSE(DelayedCreateCompaniesFromFL().IsAdmittedFrom(Remote()));
  EXPECT_TRUE(HandOver(other, 5000)->IsAdmittedFrom(Host()));
  EXPECT_TRUE(HandOver(other, 5000)->m_pCmd->IsAdmittedFrom(Host()));
  EXPECT_FALSE(HandOver(other, 5000)->m_pCmd->IsAdmittedFrom(Remote()));
  // A scripted collapse acts for nobody: the host's alone.
  DelayedDamageTaggedBuilding collapse;
  collapse.m_pCmd = std::make_unique<DamageTaggedBuilding>();
  EXPECT_FALSE(collapse.IsAdmittedFrom(Remote()));
  EXPECT_TRUE(collapse.IsAdmittedFrom(Host()));
}

}  // namespace
