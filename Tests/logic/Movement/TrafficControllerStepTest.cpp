// The traffic controller's periodic step, its repeater and its archive form.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "logic/Combat/EvaluationQueue.h"
#include "logic/Movement/Grid.h"
#include "logic/Movement/TrafficController.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Movement/MovementFixture.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Factory/PatternFactory.h"
#include "zorez/Text/StringId.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

using logic::Position;
using logic::TrafficController;

// Time is driven through the battle's evaluation queue: RunUntil carries out the controller's
// steps due up to that time, at 0, 500, 1000 and so on. What a test changes between two calls is
// therefore seen by the next step, not at once. Tests of neighbour lists file their units in the
// grid before the first step.
class TrafficStepTest : public movement_test::MovementTest {
 protected:
  TrafficController& tc() { return *cs.m_trafficCtrlr; }
  void RunUntil(int32_t time) { cs.m_evaluationQueue->RunUntil(time); }
  // Files the unit in the grid cell under its position.
  void File(int32_t unit) { cs.m_grid->fileUnit(unit, U(unit).m_position.x, U(unit).m_position.y); }
};

TEST_F(TrafficStepTest, TheRepeaterStepsEvery500MsAndRegistersTrafficUnitsOnly) {
  const auto& tank = Prototype(2, u"Tracks");
  const int32_t moving = AddUnit(tank, 1.0f, 2.0f, 0.0f);
  const int32_t parked = AddUnit(tank, 5.0f, 5.0f, 0.0f);
  // Without the traffic bit the step passes this unit over, so only the other one gets a record.
  U(parked).m_abilitiesMask = 0;
  RunUntil(0);
  ASSERT_EQ(tc().m_PFData.size(), 1u);
  EXPECT_EQ(tc().m_PFData.begin()->first, moving);
  EXPECT_EQ(tc().m_PFData.at(moving).arrivalTime, 0);
  U(parked).m_abilitiesMask = logic::Unit::kTakesPartInTraffic;
  // The bit is set now, but no step falls between 0 and 499, so there is still one record.
  RunUntil(499);
  EXPECT_EQ(tc().m_PFData.size(), 1u);
  RunUntil(500);
  EXPECT_EQ(tc().m_PFData.size(), 2u);
  // A new record takes the time of the step that made it: 0 for the first unit, 500 for this one.
  EXPECT_EQ(tc().m_PFData.at(parked).arrivalTime, 500);
}

TEST(TrafficRepeater, LoadsUnderItsNameAndItsClassName) {
  auto& evaluations = kv::PatternFactory<logic::Evaluation>::getInstance();
  // Both spellings have to produce the repeater. The id is made from the exact text, so the second
  // key must keep its "class" prefixes and spacing.
  for (const char* key : {"Repeater_TrafficController", "class logic::eval::Repeater<class logic::TrafficController>"}) {
    std::unique_ptr<logic::Evaluation> loaded(evaluations.CreateById(StringId::Of(key)));
    EXPECT_NE(dynamic_cast<logic::eval::Repeater<TrafficController>*>(loaded.get()), nullptr) << key;
  }
}

TEST_F(TrafficStepTest, ARemovedUnitLosesItsRecordButKeepsItsLists) {
  const auto& tank = Prototype(2, u"Tracks");
  const int32_t gone = AddUnit(tank, 1.0f, 2.0f, 0.0f);
  const int32_t stays = AddUnit(tank, 3.0f, 2.0f, 0.0f);
  RunUntil(0);
  // Written by hand after the step, so that the check below can tell a list left alone from one
  // that was rebuilt.
  tc().m_nearestUnits[gone] = {stays};
  cs.RemoveUnit(gone);
  RunUntil(500);
  EXPECT_EQ(tc().m_PFData.count(gone), 0u);
  EXPECT_EQ(tc().m_PFData.count(stays), 1u);
  // The step erases the record but not the entries in the three neighbour maps, so an id found
  // there does not prove that the unit still exists.
  EXPECT_EQ(tc().m_nearestUnits.at(gone), std::vector<int32_t>{stays});
  EXPECT_EQ(tc().m_nearestSegments.count(gone), 1u);
  EXPECT_EQ(tc().m_nearestDirs.count(gone), 1u);
}

TEST_F(TrafficStepTest, UnitsThatMakeNoProgressGetMoveProblemsAndThoseAtTheirDestinationNone) {
  // The tank and the soldier cannot move (no speed in their state): their plans go nowhere.
  const int32_t tank = AddUnit(Prototype(2, u"Tracks", 0.0f), 0.0f, 0.0f, 0.0f);
  const int32_t soldier = AddUnit(Prototype(1, u"Feet", 0.0f), 20.0f, 0.0f, 0.0f);
  const int32_t arrived = AddUnit(Prototype(2, u"Tracks"), 40.0f, 0.0f, 0.0f);
  for (int32_t unit : {tank, soldier, arrived}) tc().resetUnitDestination(unit, U(unit).m_position, 0);
  RunUntil(0);
  // Every unit stood at its final destination at 0; from now on two are sent away and stay.
  tc().resetUnitDestination(tank, {0.0f, 90.0f, 0.0f}, 0);
  tc().resetUnitDestination(soldier, {20.0f, 90.0f, 0.0f}, 0);
  tc().resetUnitDestination(arrived, {40.0f, 0.0f, 0.0f}, 0);
  struct Expect {
    int32_t time;
    uint32_t tank, soldier;
  };
  // Bit 0 appears for both at the step at 4000, counted from the last success at 0. Bit 1 follows
  // one step later for the soldier, at 4500, but only at 7500 for the tank. The rows on either
  // side of each change pin it to a single step.
  for (const Expect e :
       {Expect{3500, 0, 0}, Expect{4000, 1, 1}, Expect{4500, 1, 3}, Expect{7000, 1, 3}, Expect{7500, 3, 3}}) {
    RunUntil(e.time);
    EXPECT_EQ(tc().getUnitData(tank).moveProblemsFlags, e.tank) << e.time;
    EXPECT_EQ(tc().getUnitData(soldier).moveProblemsFlags, e.soldier) << e.time;
    // This unit does not move either, but it stands at its destination, which counts as success.
    EXPECT_EQ(tc().getUnitData(arrived).moveProblemsFlags, 0u) << e.time;
  }
  // Motion along samples counts as progress.
  U(tank).m_directMoveData.aLocalTraj = {{0.0f, 0.0f, 0.0f, 0.5f}, {0.0f, 40.0f, 0.0f, 10.0f}};
  U(tank).m_directMoveData.stopTime = 10.0f;
  // A due replanning would overwrite the samples set above; a resetTime far ahead keeps them for
  // the step at 8000.
  tc().getUnitData(tank).resetTime = 100000;  // kept, not replanned
  RunUntil(8000);
  // One step with progress clears both bits at once, from 3 to 0, and records its own time as the
  // last success.
  EXPECT_EQ(tc().getUnitData(tank).moveProblemsFlags, 0u);
  EXPECT_EQ(tc().getUnitData(tank).lastSuccessMoveTime, 8000);
}

TEST_F(TrafficStepTest, NeighbourListsHoldNearbyVehiclesOnlyNearestFirst) {
  // The grid gets its size before the units are filed, since the cell of a position depends on it.
  cs.m_grid->init(200, 200, 5);
  const auto& soldierProto = Prototype(1, u"Feet");
  const auto& tankProto = Prototype(2, u"Tracks");
  const auto& truckProto = Prototype(3, u"Wheel");
  const auto& pillboxProto = Prototype(5, u"Tracks");
  const int32_t soldier = AddUnit(soldierProto, 50.0f, 50.0f, 0.0f);
  const int32_t farTank = AddUnit(tankProto, 80.0f, 50.0f, 0.0f);
  const int32_t truck = AddUnit(truckProto, 55.0f, 50.0f, 0.0f);
  const int32_t gun = AddUnit(truckProto, 51.0f, 50.0f, 0.0f);
  const int32_t otherGun = AddUnit(truckProto, 57.0f, 52.0f, 0.0f);
  const int32_t pillbox = AddUnit(pillboxProto, 52.0f, 50.0f, 0.0f);
  const int32_t fortified = AddUnit(tankProto, 53.0f, 50.0f, 0.0f);
  const int32_t mate = AddUnit(soldierProto, 50.5f, 50.0f, 0.0f);
  const int32_t outside = AddUnit(tankProto, 190.0f, 190.0f, 0.0f);
  U(fortified).m_abilitiesMask |= logic::Unit::kNotANeighbour;
  // The carrier and its passenger each hold one side of the link, so both sides are set.
  U(truck).m_Passagers = {gun};
  U(gun).m_transportID = truck;
  for (int32_t unit : {soldier, farTank, truck, gun, otherGun, pillbox, fortified, mate, outside}) File(unit);
  RunUntil(0);
  // Distances from the soldier are 1, 5, about 7.3 and 30. The pillbox at 2, the fortified tank at
  // 3 and the other soldier at 0.5 are nearer than most of these but left out, and the tank at
  // (190, 190) is too far away.
  EXPECT_EQ(tc().m_nearestUnits.at(soldier), (std::vector<int32_t>{gun, truck, otherGun, farTank}));
  // The gun is 4 away but rides in this truck, so it is missing here, although the soldier's list
  // has it.
  EXPECT_EQ(tc().m_nearestUnits.at(truck), (std::vector<int32_t>{otherGun, farTank}));
  // Being left out of other units' lists does not stop a unit from getting a list of its own.
  EXPECT_EQ(tc().m_nearestUnits.at(pillbox), (std::vector<int32_t>{gun, truck, otherGun, farTank}));
  // With no obstacles in the grid the entries still exist, since at() would throw without them,
  // but they are empty.
  EXPECT_TRUE(tc().m_nearestSegments.at(soldier).empty());
  EXPECT_TRUE(tc().m_nearestDirs.at(soldier).empty());

  // A unit whose replanning lies more than 100 ms ahead keeps its list, without the dead.
  tc().getUnitData(soldier).resetTime = 100000;
  // The truck leaves the battle while its id is still in the soldier's kept list; the next step
  // has to take it out and leave the others in order.
  cs.RemoveUnit(truck);
  RunUntil(500);
  EXPECT_EQ(tc().m_nearestUnits.at(soldier), (std::vector<int32_t>{gun, otherGun, farTank}));
}

TEST_F(TrafficStepTest, EqualDistancesKeepTheOrderOfTheGridVisit) {
  cs.m_grid->init(200, 200, 5);
  const auto& tankProto = Prototype(2, u"Tracks");
  const int32_t east = AddUnit(tankProto, 60.0f, 50.0f, 0.0f);  // lower id, later column
  const int32_t centre = AddUnit(tankProto, 50.0f, 50.0f, 0.0f);
  const int32_t west = AddUnit(tankProto, 40.0f, 50.0f, 0.0f);
  const int32_t north = AddUnit(tankProto, 50.0f, 60.0f, 0.0f);  // same column as centre, later row
  for (int32_t unit : {east, centre, west, north}) File(unit);
  RunUntil(0);
  // All three are exactly 10 away. The grid is visited column by column and by row within a
  // column, which gives x = 40, then (50, 60), then x = 60. Order by id or by filing would put
  // east first, so sorting by distance must keep equal entries in the order they were met.
  EXPECT_EQ(tc().m_nearestUnits.at(centre), (std::vector<int32_t>{west, north, east}));
}

TEST_F(TrafficStepTest, TheControllerRoundTripsThroughAnArchiveAndChangesTheChecksum) {
  const int32_t unit = AddUnit(Prototype(2, u"Tracks"), 1.0f, 2.0f, 0.5f);
  const int32_t other = AddUnit(Prototype(2, u"Tracks"), 8.0f, 2.0f, 0.5f);
  RunUntil(0);
  // Taken before the changes below, to show that the controller's state goes into the battle's
  // checksum.
  const uint32_t before = cs.CalcCRC(0x4);
  tc().setUnitDestination(unit, {30.0f, 40.0f, 1.0f}, 1, {3.0f, 4.0f});
  tc().setUnitGoal(unit, {5.0f, 6.0f, 0.0f}, 0x240, 1234);
  tc().getUnitData(other).squadSpeedLimit = 4.5f;
  tc().m_nearestUnits[unit] = {other};
  tc().m_nearestSegments[unit] = {{{1.0f, 2.0f}, {3.0f, 4.0f}, 17}};
  // An entry with an empty list: it has to come back as a present key, not vanish because there is
  // nothing in it.
  tc().m_nearestDirs[unit] = {};
  tc().lastRunTime = 250;
  EXPECT_NE(cs.CalcCRC(0x4), before);

  // A copy and not a reference, because the loop clears the records it would refer to.
  const TrafficController::UnitData saved = tc().getUnitData(unit);
  // The second pass saves what the first one loaded, so a value lost in the binary form would also
  // be missing in the simple one.
  for (bool binary : {true, false}) {
    ArchiveHolder holder;
    kv::kvMemStream stream;
    ASSERT_TRUE(kv::SaveRoot(binary ? *holder.CreateBinary() : *holder.CreateSimple(), stream, tc()));
    std::vector<uint8_t> bytes = stream.ToBytes();
    // Loading replaces every member: start from a controller with other contents.
    tc().m_PFData.clear();
    // Record 99, the queue {7, 7} and lastRunTime -1 must all be gone after loading: the size of 2
    // and the exact queue below show that loading replaces and does not add.
    tc().m_PFData[99].arrivalTime = 5;
    tc().m_nearestUnits.clear();
    tc().m_nearestSegments.clear();
    tc().m_nearestDirs.clear();
    tc().m_UnitsToUpdateFinalDest = {7, 7};
    tc().lastRunTime = -1;
    kv::kvMemStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
    ArchiveHolder loadHolder;
    ASSERT_TRUE(kv::LoadRoot(binary ? *loadHolder.CreateBinary() : *loadHolder.CreateSimple(), in, tc()));
    const TrafficController& loaded = tc();
    EXPECT_EQ(loaded.m_PFData.size(), 2u);
    const auto& data = loaded.m_PFData.at(unit);
    EXPECT_EQ(data.originalIdealDest, (Position{30.0f, 40.0f, 1.0f}));
    // The final destination carries random jitter, so it is compared with the saved copy, while
    // originalIdealDest is checked against the plain numbers.
    EXPECT_EQ(data.finalDest, saved.finalDest);
    EXPECT_EQ(data.companyCenter, saved.companyCenter);
    EXPECT_EQ(data.movementFlags, 0x240u);
    EXPECT_EQ(data.arrivalTime, 1234);
    EXPECT_EQ(data.fdfFlags, 1u);
    EXPECT_EQ(loaded.m_PFData.at(other).squadSpeedLimit, 4.5f);
    EXPECT_EQ(loaded.m_nearestUnits.at(unit), std::vector<int32_t>{other});
    ASSERT_EQ(loaded.m_nearestSegments.at(unit).size(), 1u);
    EXPECT_EQ(loaded.m_nearestSegments.at(unit)[0].entityID, 17);
    EXPECT_EQ(loaded.m_nearestSegments.at(unit)[0].b.y, 4.0f);
    EXPECT_EQ(loaded.m_nearestDirs.count(unit), 1u);
    // The unit was queued by flag bit 0 in setUnitDestination above.
    EXPECT_EQ(loaded.m_UnitsToUpdateFinalDest, std::vector<int32_t>{unit});
    EXPECT_EQ(loaded.lastRunTime, 250);
    kv::kvMemStream again;
    ArchiveHolder againHolder;
    ASSERT_TRUE(kv::SaveRoot(binary ? *againHolder.CreateBinary() : *againHolder.CreateSimple(), again, tc()));
    // Saving the loaded controller again must give the same bytes, which also covers saved values
    // that are not checked one by one above.
    EXPECT_EQ(again.ToBytes(), bytes);
  }
}

}  // namespace
