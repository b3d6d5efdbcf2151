// The paratroop delivery: its task force flies each plane company on the first stage and drops the
// others, and its mover ends the first stage at the first key point that switches a weapon on,
// once, for the whole company, whichever plane gets there first.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "logic/Combat/EvaluationQueue.h"
#include "logic/Core/Evaluation.h"
#include "logic/Orders/ParatroopOrders.h"
#include "logic/Tactics/ParashuteDeliveryMover.h"
#include "logic/Tactics/ParashuteTaskForces.h"
#include "logic/Tactics/Tactics.h"
#include "logic/Units/WeaponData.h"
#include "tests/logic/Orders/ArchiveRoundTrip.h"
#include "tests/logic/Tactics/AirstrikeFixture.h"
#include "zorez/Factory/PatternFactory.h"

namespace {

using airstrike_test::AirstrikeTest;
using logic::order::ParashuteDeliveryFirstStage;
using logic::squad::ParashuteDeliveryMover;
using logic::taskforce::ParashuteDelivery;

// The game's air tracker, with formation member 0 passing every key point `lag` seconds after the
// others.
class LaggingTracker : public dsp::TrajectoryAirTracker {
 public:
  static constexpr const char* kTypeName = "class LaggingTracker";
  static constexpr float kLag = 0.5f;

  std::vector<int32_t> GetPassedPoints(int32_t member) const override {
    if (member != 0) return TrajectoryAirTracker::GetPassedPoints(member);
    std::vector<int32_t> passed;
    for (int32_t i = 0; i < m_pTrajectory->GetPointCount(); ++i) {
      const float t = m_pTrajectory->GetPoint(i)->m_fTime + kLag;
      if (t >= m_fPrevTime && t < m_fTime) passed.push_back(i);
    }
    return passed;
  }
};

class LaggingDeliveryMover : public ParashuteDeliveryMover {
 protected:
  std::unique_ptr<dsp::TrajectoryAirTracker> CreateTracker() const override {
    return std::make_unique<LaggingTracker>();
  }
};

class ParashuteDeliveryTest : public AirstrikeTest {
 protected:
  ParashuteDeliveryTest() {
    // The tactics layer would re-plan and finish orders on its own; these tests watch one stage.
    cs.m_evaluationQueue->RemoveObject(logic::Evaluation::MakeTypeId(5, -1));
  }

  // A plane company of `planes` aircraft in a group on a first stage aimed at (500, 400) from the
  // west, delivering in one second.
  int32_t PlaneCompany(int planes) {
    const int32_t company = Company(red, airstrike_test::kWing);
    for (int i = 0; i < planes; ++i) Aircraft(company);
    auto order = std::make_unique<ParashuteDeliveryFirstStage>();
    order->m_prototypeID = Prototype(airstrike_test::kWing).prototypeID;
    order->m_originalPoint = {500.0f, 400.0f};
    order->m_timeToDeliver = 1000;
    Group(company).m_Orders.clear();
    Group(company).m_Orders.append(std::move(order));
    return company;
  }
  int32_t NewGroupOf(int32_t company) {
    const int32_t g = AddGroup();
    cs.GetGroup(g)->addCompany(company);
    return g;
  }
  logic::Group& Group(int32_t company) {
    if (cs.GetCompany(company)->m_groupID < 0) NewGroupOf(company);
    return *cs.GetGroup(cs.GetCompany(company)->m_groupID);
  }
  ParashuteDeliveryFirstStage& FirstStage(int32_t company) {
    return dynamic_cast<ParashuteDeliveryFirstStage&>(*Group(company).currentOrder());
  }
  // The delivery task force of the company's group, flying it with a lagging mover from now.
  ParashuteDelivery& Fly(int32_t company) {
    auto* delivery = static_cast<ParashuteDelivery*>(cs.m_tactics->registerTaskForce(
        Group(company).m_groupID, std::make_unique<ParashuteDelivery>(), false));
    delivery->AddCompany(company);
    auto mover = std::make_unique<LaggingDeliveryMover>();
    mover->setUnitsOfCompany(company);
    mover->m_prototypeID = FirstStage(company).m_prototypeID;
    mover->m_rAirstrikeBasePoint = {500.0f, 400.0f};
    mover->m_TimeToStrike = 1000;
    delivery->addSquad(std::move(mover));
    return *delivery;
  }
  const ParashuteDeliveryMover& MoverOf(const ParashuteDelivery& delivery) const {
    return dynamic_cast<const ParashuteDeliveryMover&>(*delivery.m_squads.front());
  }
};

// The flight starts at 1000 ms with the tracker at 0 s: key point k is passed by the leading plane
// in the step after 1000 + 1000 k ms, by the lagging plane (member 0) 500 ms later.

TEST_F(ParashuteDeliveryTest, OnlySwitchingAWeaponOnEndsTheStageAndOnlyOnce) {
  CacheTrajectory({u"weapon_0: off", u"offset_0: 40", u"weapon_0: on", u"weapon_1: on"});
  const int32_t company = PlaneCompany(2);
  ParashuteDelivery& delivery = Fly(company);
  Group(company).m_LastUpdateTime = 5;

  RunUntil(2900);  // key points 0 and 1 passed by both planes
  EXPECT_FALSE(FirstStage(company).m_bPassedNeedPoint) << "a weapon switched off";
  EXPECT_FALSE(FirstStage(company).isCompanyComplete(company));
  EXPECT_EQ(Group(company).m_LastUpdateTime, 5);
  EXPECT_EQ(MoverOf(delivery).m_mapUnitInfo.begin()->second.weapons.at(0).offset, 40);

  RunUntil(3100);  // the leading plane passes key point 2
  EXPECT_TRUE(FirstStage(company).m_bPassedNeedPoint);
  EXPECT_EQ(Group(company).m_LastUpdateTime, logic::Group::kReplanNow) << "re-planned at the next pass";
  RunUntil(3350);  // the task force's next step
  EXPECT_TRUE(FirstStage(company).isCompanyComplete(company));
  // The mover aims no weapon.
  for (int32_t unit : cs.GetCompany(company)->m_units)
    for (const logic::WeaponData& weapon : cs.GetUnit(unit)->m_WeaponsData) EXPECT_EQ(weapon.targetPoint.x, -10000.0f);

  // Later planes and key points switching weapons on change nothing more.
  Group(company).m_LastUpdateTime = 5;
  RunUntil(4800);
  EXPECT_EQ(Group(company).m_LastUpdateTime, 5);
}

TEST_F(ParashuteDeliveryTest, TheFirstPlaneToPassEndsTheStageForItsCompany) {
  CacheTrajectory({u"", u"", u"weapon_2: on"});
  const int32_t company = PlaneCompany(2);
  const int32_t other = PlaneCompany(1);  // another group, still on its way
  const ParashuteDelivery& delivery = Fly(company);
  const int32_t lagging = cs.GetCompany(company)->m_units.front();

  RunUntil(3350);
  EXPECT_TRUE(FirstStage(company).m_bPassedNeedPoint);
  EXPECT_TRUE(FirstStage(company).isCompanyComplete(company));
  EXPECT_TRUE(MoverOf(delivery).m_mapUnitInfo.at(lagging).weapons.empty()) << "member 0 has not got there yet";
  EXPECT_FALSE(FirstStage(other).m_bPassedNeedPoint);
}

TEST_F(ParashuteDeliveryTest, StartFliesTheCompaniesOnTheFirstStageAndDropsTheOthers) {
  const int32_t flying = PlaneCompany(1);
  ParashuteDeliveryFirstStage& order = FirstStage(flying);
  order.m_originalPoint = {300.0f, 200.0f};
  order.m_direction = 1.5f;
  order.m_timeToDeliver = 1000000;
  order.m_isRandomTrajectory = true;
  const int32_t dropping = PlaneCompany(1);
  Group(dropping).m_Orders.clear();
  Group(dropping).m_Orders.append(std::make_unique<logic::order::ParashuteDeliverySecondStage>());
  const int32_t gone = PlaneCompany(1);
  cs.RemoveCompany(gone);

  auto* delivery = static_cast<ParashuteDelivery*>(cs.m_tactics->registerTaskForce(
      Group(flying).m_groupID, std::make_unique<ParashuteDelivery>(), false));
  for (int32_t c : {dropping, flying, gone}) delivery->AddCompany(c);
  delivery->Start();

  EXPECT_EQ(delivery->m_companies, (std::vector<int32_t>{flying}));
  ASSERT_EQ(delivery->m_squads.size(), 1u);
  const ParashuteDeliveryMover& mover = MoverOf(*delivery);
  EXPECT_EQ(mover.m_companyID, flying);
  EXPECT_EQ(mover.m_units, cs.GetCompany(flying)->m_units);
  EXPECT_EQ(mover.m_prototypeID, Prototype(airstrike_test::kWing).prototypeID);
  EXPECT_EQ(mover.m_rAirstrikeBasePoint.x, 300.0f);
  EXPECT_EQ(mover.m_rAirstrikeBasePoint.y, 200.0f);
  EXPECT_EQ(mover.m_TimeToStrike, 1000000);
  EXPECT_EQ(mover.m_rArriveDirection, 1.5f);
  EXPECT_TRUE(mover.m_isRandomTrajectory);
  EXPECT_NE(mover.m_ID, -1) << "added and scheduled";

  // Planned while the group is in the second stage: no mover, no company.
  ParashuteDelivery late;
  late.AddCompany(dropping);
  late.Start();
  EXPECT_TRUE(late.m_companies.empty());
  EXPECT_TRUE(late.m_squads.empty());
}

TEST_F(ParashuteDeliveryTest, TheStageEndsOnlyForCompaniesWhoseOrderWasPassed) {
  const int32_t passed = PlaneCompany(1);
  const int32_t waiting = PlaneCompany(1);
  const int32_t moved = PlaneCompany(1);
  FirstStage(passed).m_bPassedNeedPoint = true;
  Group(moved).m_Orders.clear();
  Group(moved).m_Orders.append(std::make_unique<logic::order::ParashuteDeliverySecondStage>());
  ParashuteDelivery delivery;
  for (int32_t c : {passed, waiting, moved}) delivery.AddCompany(c);
  delivery.Step(cs);
  EXPECT_TRUE(FirstStage(passed).isCompanyComplete(passed));
  EXPECT_FALSE(FirstStage(waiting).isCompanyComplete(waiting));
  EXPECT_FALSE(Group(moved).currentOrder()->isCompanyComplete(moved));
  EXPECT_FALSE(delivery.IsReplaceableBy(&delivery));
  EXPECT_EQ(delivery.GetPeriod(), 250);
}

TEST_F(ParashuteDeliveryTest, BothClassesComeBackFromASaveByTheirNames) {
  auto mover = std::make_unique<ParashuteDeliveryMover>();
  mover->m_TimeToStrike = 2500;
  mover->m_rArriveDirection = 0.5f;
  auto delivery = std::make_unique<ParashuteDelivery>();
  delivery->m_companies = {4, 9};
  delivery->m_taskForceID = 3;

  std::unique_ptr<logic::squad::SquadBase> squadOut = std::move(mover);
  std::unique_ptr<logic::taskforce::TaskForce> taskForceOut = std::move(delivery);
  for (bool simple : {false, true}) {
    std::unique_ptr<logic::squad::SquadBase> squadIn;
    std::unique_ptr<logic::taskforce::TaskForce> taskForceIn;
    ASSERT_TRUE(order_test::Load(order_test::Save(squadOut, simple), squadIn, simple));
    ASSERT_TRUE(order_test::Load(order_test::Save(taskForceOut, simple), taskForceIn, simple));
    const auto* readMover = dynamic_cast<const ParashuteDeliveryMover*>(squadIn.get());
    ASSERT_NE(readMover, nullptr);
    EXPECT_EQ(readMover->m_TimeToStrike, 2500);
    EXPECT_EQ(readMover->m_rArriveDirection, 0.5f);
    const auto* readDelivery = dynamic_cast<const ParashuteDelivery*>(taskForceIn.get());
    ASSERT_NE(readDelivery, nullptr);
    EXPECT_EQ(readDelivery->m_companies, (std::vector<int32_t>{4, 9}));
    EXPECT_EQ(readDelivery->m_taskForceID, 3);
  }
}

}  // namespace
