// The crowding pass: candidate plans, followers, infantry dodging vehicles, arrival times, the
// random draws, units at their final destination and carried units; a golden checksum of a jam.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/Random/Random.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Movement/Grid.h"
#include "logic/Movement/MovementReviewer.h"
#include "logic/Movement/TrafficController.h"
#include "tests/logic/Movement/MovementFixture.h"

namespace {

using logic::Position;
using logic::TrafficController;

class CrowdingTest : public movement_test::MovementTest {
 protected:
  CrowdingTest() { cs.m_grid->init(200, 200, 5); }
  TrafficController& tc() { return *cs.m_trafficCtrlr; }
  // Sends the unit to p: every destination and its goal become p.
  void Send(int32_t unit, Position p, int32_t arrival = 0) {
    tc().resetUnitDestination(unit, p, 0);
    tc().setUnitGoal(unit, p, 0, arrival);
  }
  Position PlanEnd(int32_t unit) {
    const auto& motion = U(unit).m_directMoveData;
    return U(unit).calcPosition(motion.stopTime - motion.progressTime);
  }
};

TEST_F(CrowdingTest, ALoneVehiclePlansToItsGoal) {
  const int32_t tank = AddUnit(Prototype(2, u"Tracks"), 50.0f, 50.0f, 0.0f);
  Send(tank, {70.0f, 50.0f, 0.0f});
  tc().resolveCrowding();
  const Position end = PlanEnd(tank);
  EXPECT_NEAR(end.x, 70.0f, 0.5f);
  EXPECT_NEAR(end.y, 50.0f, 0.5f);
  EXPECT_NEAR(tc().m_PFData.at(tank).mxProgressP.x, end.x, 1e-4f);
  EXPECT_GE(tc().m_PFData.at(tank).resetTime, 2000);  // kept until replanned
}

TEST_F(CrowdingTest, AFollowerHeadingTheSameWayDoesNotBlock) {
  const auto& tank = Prototype(2, u"Tracks");
  const int32_t follower = AddUnit(tank, 50.0f, 50.0f, 0.0f);
  const int32_t leader = AddUnit(tank, 56.0f, 50.0f, 0.0f);
  Send(follower, {90.0f, 50.0f, 0.0f});
  tc().m_nearestUnits[follower] = {leader};
  const Position into{56.0f, 50.0f, 0.0f};  // a step onto the leader
  for (const auto& [leaderGoal, blocks] : {std::pair{Position{96.0f, 52.0f, 0.0f}, false},  // within 30 degrees
                                           std::pair{Position{56.0f, 90.0f, 0.0f}, true},   // crossing
                                           std::pair{Position{10.0f, 50.0f, 0.0f}, true}})  // oncoming
  {
    Send(leader, leaderGoal);
    EXPECT_EQ(tc().hitsNeighbour(follower, U(follower).m_position, into, 0.0f), blocks) << leaderGoal.y;
  }
  // A much slower leader blocks even when it goes the same way.
  Send(leader, {96.0f, 52.0f, 0.0f});
  tc().m_PFData.at(leader).squadSpeedLimit = 1.0f;
  tc().m_PFData.at(follower).squadSpeedLimit = 8.0f;
  EXPECT_TRUE(tc().hitsNeighbour(follower, U(follower).m_position, into, 0.0f));
}

TEST_F(CrowdingTest, InfantryInAVehiclesPathStepsAsideAndHoldsTheDodge) {
  const int32_t tank = AddUnit(Prototype(2, u"Tracks"), 50.0f, 50.0f, 0.0f);
  const int32_t soldier = AddUnit(Prototype(1, u"Feet", 3.0f), 60.0f, 50.5f, 0.0f);
  std::vector<logic::MoveSample> road;
  for (int32_t i = 0; i <= 12; ++i) road.push_back({50.0f + 2.5f * float(i), 50.0f, 0.0f, 0.5f});
  U(tank).m_directMoveData = {road, 0.0f, 6.0f};
  Send(soldier, U(soldier).m_position);
  tc().m_nearestUnits[soldier] = {tank};
  tc().planInfantryMove(soldier, false);
  // Half width 1 + 3.5 - lateral offset 0.5 = 4, to the left where it stands.
  const Position end = PlanEnd(soldier);
  EXPECT_NEAR(end.x, 60.0f, 0.1f);
  EXPECT_NEAR(end.y, 54.5f, 0.1f);
  EXPECT_TRUE(tc().m_PFData.at(soldier).actionFlags & TrafficController::kFinalApproach);
  EXPECT_EQ(tc().m_PFData.at(soldier).resetTime, 1000);

  // Within the hold the dodge stays, even with the vehicle gone.
  tc().m_nearestUnits[soldier].clear();
  const auto before = U(soldier).m_directMoveData.aLocalTraj.size();
  tc().planInfantryMove(soldier, true);
  EXPECT_EQ(U(soldier).m_directMoveData.aLocalTraj.size(), before);
  EXPECT_NEAR(PlanEnd(soldier).y, 54.5f, 0.1f);

  // On the right of the vehicle it steps to the right.
  U(soldier).m_position = {60.0f, 49.0f, 0.0f};
  U(soldier).resetTrajectory();
  tc().m_nearestUnits[soldier] = {tank};
  tc().planInfantryMove(soldier, false);
  EXPECT_NEAR(PlanEnd(soldier).y, 49.0f - 3.5f, 0.1f);
}

TEST_F(CrowdingTest, InfantryDodgesOnlyAVehicleWhosePlanComesNear) {
  // The tank starts 40 units away; what decides is where its plan takes it within the horizon.
  const int32_t tank = AddUnit(Prototype(2, u"Tracks"), 20.0f, 50.0f, 0.0f);
  const int32_t soldier = AddUnit(Prototype(1, u"Feet", 3.0f), 60.0f, 50.5f, 0.0f);
  for (const auto& [speed, dodges] : {std::pair{10.0f, true},    // reaches the soldier after 4 s
                                      std::pair{2.0f, false}}) {  // still 28 units short at the end
    std::vector<logic::MoveSample> road;
    for (int32_t i = 0; i <= 12; ++i) road.push_back({20.0f + 0.5f * speed * float(i), 50.0f, 0.0f, 0.5f});
    U(tank).m_directMoveData = {road, 0.0f, 6.0f};
    U(soldier).resetTrajectory();
    Send(soldier, U(soldier).m_position);
    tc().m_PFData.at(soldier).actionFlags = 0;
    tc().m_PFData.at(soldier).resetTime = 0;
    tc().m_nearestUnits[soldier] = {tank};
    tc().planInfantryMove(soldier, false);
    EXPECT_EQ((tc().m_PFData.at(soldier).actionFlags & TrafficController::kFinalApproach) != 0, dodges) << speed;
    EXPECT_NEAR(PlanEnd(soldier).y, dodges ? 54.5f : 50.5f, 0.1f) << speed;
  }
}

// The look at the cells around a plan answers "no step blocked" only for plans whose every step
// the obstacle test finds free: straight plans of a tank and a soldier along a house's wall, at
// gaps from through the house to well clear of it, with turning headings.
TEST_F(CrowdingTest, APlanClearOfObstaclesByItsCellsHasNoBlockedStep) {
  logic::Grid::MapEntityData house(0x7, 1);
  house.position = {100, 100, 0};
  house.HP = 10;
  cs.m_grid->addMapEntity(house, {{{-5, -5}, {5, -5}}, {{5, -5}, {5, 5}}, {{5, 5}, {-5, 5}}, {{-5, 5}, {-5, -5}}});
  const int32_t tank = AddUnit(Prototype(2, u"Tracks"), 80.0f, 100.0f, 0.0f);
  const int32_t soldier = AddUnit(Prototype(1, u"Feet", 3.0f, 1.0f, 4.0f, 0.3f, 0.6f, 0.6f), 80.0f, 100.0f, 0.0f);
  int32_t clear = 0;
  int32_t blocked = 0;
  for (const int32_t unit : {tank, soldier}) {
    for (float gap = -6.0f; gap <= 14.0f; gap += 0.25f) {
      std::vector<logic::MoveSample> plan;
      for (int32_t i = 0; i <= 16; ++i)
        plan.push_back({85.0f + 2.0f * float(i), 105.0f + gap, 0.3f * float(i % 5) - 0.6f, i == 0 ? 0.0f : 0.5f});
      U(unit).m_position = {plan[0].x, plan[0].y, plan[0].heading};
      U(unit).m_directMoveData = {plan, 0.0f, 8.0f};
      bool anyBlocked = false;
      for (float t = 0.05f; t <= 8.0f; t += 0.05f)
        anyBlocked = anyBlocked || tc().isPoseBlocked(unit, U(unit).calcPosition(t - 0.05f), U(unit).calcPosition(t));
      if (!tc().planMayMeetObstacles(unit)) {
        EXPECT_FALSE(anyBlocked) << "unit " << unit << " gap " << gap;
        ++clear;
      }
      blocked += anyBlocked ? 1 : 0;
    }
  }
  EXPECT_GT(clear, 20);
  EXPECT_GT(blocked, 20);
}

TEST_F(CrowdingTest, AnArrivalTimeLimitsTheSpeed) {
  const int32_t tank = AddUnit(Prototype(2, u"Tracks", 8.0f, 1.0f, 20.0f), 50.0f, 50.0f, 0.0f);
  Send(tank, {90.0f, 50.0f, 0.0f}, 20000);  // 40 units in 20 s: 2 units/s
  tc().planLocalMove(tank, false);
  const auto& samples = U(tank).m_directMoveData.aLocalTraj;
  ASSERT_GT(samples.size(), 2u);
  float fastest = 0.0f;
  for (size_t i = 1; i < samples.size(); ++i)
    fastest = std::max(fastest, std::hypot(samples[i].x - samples[i - 1].x, samples[i].y - samples[i - 1].y) / samples[i].time);
  EXPECT_LE(fastest, 2.0f + 1e-3f);
  EXPECT_GT(fastest, 1.5f);
}

TEST_F(CrowdingTest, OneRandomDrawPerCompletedPlanPerPass) {
  const auto& tank = Prototype(2, u"Tracks");
  const int32_t a = AddUnit(tank, 50.0f, 50.0f, 0.0f);
  const int32_t b = AddUnit(tank, 50.0f, 80.0f, 0.0f);
  const int32_t parked = AddUnit(tank, 50.0f, 110.0f, 0.0f);
  const int32_t carried = AddUnit(tank, 50.0f, 140.0f, 0.0f);
  Send(a, {80.0f, 50.0f, 0.0f});
  Send(b, {80.0f, 80.0f, 0.0f});
  Send(parked, U(parked).m_position);
  Send(carried, {80.0f, 140.0f, 0.0f});
  U(carried).m_transportID = b;
  cs.m_random = std::make_unique<app::RandomCongruent>(logic::CombatState::kRandomSeed);
  app::RandomCongruent expected(logic::CombatState::kRandomSeed);
  tc().resolveCrowding();
  for (int32_t i = 0; i < 4; ++i) expected.Next(1 << 30);  // a and b, in both passes
  EXPECT_EQ(cs.RandomInt(), expected.Next(1 << 30));
}

TEST_F(CrowdingTest, AUnitAtItsFinalDestinationAfterItsHoldStands) {
  const int32_t tank = AddUnit(Prototype(2, u"Tracks"), 50.0f, 50.0f, 0.7f);
  Send(tank, U(tank).m_position);
  U(tank).m_directMoveData = {{{50, 50, 0.7f, 0.75f}, {52, 50, 0.7f, 0.75f}}, 0.0f, 0.75f};
  tc().m_PFData.at(tank).actionFlags = 1 | 2 | 4;
  tc().m_PFData.at(tank).resetTime = -1;
  tc().planLocalMove(tank, true);
  EXPECT_EQ(tc().m_PFData.at(tank).actionFlags, 1u);
  EXPECT_EQ(U(tank).m_directMoveData.aLocalTraj.size(), 1u);
  EXPECT_EQ(U(tank).m_directMoveData.stopTime, 0.0f);
}

TEST_F(CrowdingTest, ACarriedUnitIsNeverPlanned) {
  const int32_t truck = AddUnit(Prototype(3, u"Wheel"), 50.0f, 50.0f, 0.0f);
  const int32_t gun = AddUnit(Prototype(2, u"Towed"), 46.0f, 50.0f, 0.0f);
  U(gun).m_transportID = truck;
  Send(gun, {90.0f, 90.0f, 0.0f});
  const logic::DirectMoveData before = U(gun).m_directMoveData;
  tc().resolveCrowding();
  EXPECT_EQ(U(gun).m_directMoveData.aLocalTraj.size(), before.aLocalTraj.size());
  EXPECT_EQ(U(gun).m_directMoveData.stopTime, before.stopTime);
}

// Ten tanks driving into one another's way: the traffic records after twenty steps are fixed.
TEST_F(CrowdingTest, TheRecordsOfATenUnitJamAreGolden) {
  const auto& tank = Prototype(2, u"Tracks");
  std::vector<int32_t> units;
  for (int32_t i = 0; i < 10; ++i) {
    const float angle = 0.6283185f * float(i);
    const int32_t id = AddUnit(tank, 100.0f + 20.0f * std::cos(angle), 100.0f + 20.0f * std::sin(angle), angle + 3.14159f);
    cs.m_grid->fileUnit(id, U(id).m_position.x, U(id).m_position.y);
    units.push_back(id);
  }
  cs.m_random = std::make_unique<app::RandomCongruent>(logic::CombatState::kRandomSeed);
  cs.m_MovementReviewer->Start();
  for (int32_t id : units) {
    U(id).setMoveStart(U(id).m_position, 0);
    tc().setUnitDestination(id, {100.0f, 100.0f, 0.0f}, TrafficController::kRecomputeFinalDest, {100.0f, 100.0f});
    tc().setUnitGoal(id, {100.0f, 100.0f, 0.0f}, 0, 0);
  }
  cs.m_evaluationQueue->RunUntil(19 * 500);
  EXPECT_EQ(cs.CalcCRC(0x4), 3890890460u);
}

}  // namespace
