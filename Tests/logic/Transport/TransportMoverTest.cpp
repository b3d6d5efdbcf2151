// The transport mover: registration, when a vehicle counts as done (its goal, the start region,
// the common timeout, fading and removal, the slot approach), the read and take passes over the
// arrived vehicles, giving vehicles up, the immunity rule, the global timer and the road path.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <list>
#include <map>
#include <utility>
#include <vector>

#include "dsp/Commands/UnitCommands.h"
#include "logic/Core/Angles.h"
#include "engine/Math/FloatMath.h"
#include "logic/Movement/Path.h"
#include "logic/Movement/PathPlanner.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Units/CompanyPrototype.h"
#include "tests/logic/Movement/PlannerMap.h"
#include "tests/logic/Transport/TransportFixture.h"

namespace {

using transport_test::TransportMover;
using Info = TransportMover::StAdditionalUnitInfo;
using logic::Unit;

// A vehicle's id sits in m_units while it drives and moves to m_listArrivedUnitIDs when it is
// done. One that vanishes on arrival, or is taken by a loader, ends up in neither, so the two
// helpers below are not each other's opposite.
class TransportMoverTest : public transport_test::TransportTest {
 protected:
  bool Arrived(const TransportMover& mover, int32_t id) {
    for (int32_t a : mover.m_listArrivedUnitIDs)
      if (a == id) return true;
    return false;
  }
  bool Driving(const TransportMover& mover, int32_t id) {
    for (int32_t a : mover.m_units)
      if (a == id) return true;
    return false;
  }
};

TEST_F(TransportMoverTest, RegistrationSetsTheBitsItsFlagsAsk) {
  const int32_t v = Vehicle(100.0f, 100.0f);
  // Set by hand beforehand, so that the first mover, which has no flags, has something to clear.
  U(v).setFlags(Unit::kDisappearsOnDeath);
  Run(300);
  TransportMover& plain = Drive(0, {{300.0f, 100.0f}});
  EXPECT_FALSE(U(v).hasFlags(Unit::kDisappearsOnDeath)) << "cleared without bit 0x1";
  EXPECT_FALSE(U(v).hasFlags(Unit::kTakesNoDamage));
  EXPECT_TRUE(plain.m_listForUnsetIgnorDamageWhenUnitUnnecessary.empty());
  // The first mover has to go before the second one registers the same vehicle, otherwise two
  // movers would hold it at once.
  force->removeSquad(&plain);

  TransportMover& mover = Drive(TransportMover::kDisappearOnDeath | TransportMover::kImmuneWhileDriving |
                                    TransportMover::kClearMovementBit | TransportMover::kGlobalTimer,
                                {{300.0f, 100.0f}}, [&](TransportMover& m) { m.setUnitMovementFlags(v, 0x201, 0); });
  EXPECT_TRUE(U(v).hasFlags(Unit::kDisappearsOnDeath | Unit::kTakesNoDamage));
  EXPECT_EQ(mover.m_listForUnsetIgnorDamageWhenUnitUnnecessary, std::list<int32_t>{v});
  // The setup callback stored 0x201 and 0x1 is read back: kClearMovementBit took out bit 0x200 and
  // left the other bit alone.
  EXPECT_EQ(mover.getUnitMovementFlags(v), 0x1u);
  // The timer starts from the battle clock at registration. Run takes the time to reach rather
  // than a span, so that is the 300 from above.
  EXPECT_EQ(mover.m_GlobalDelayStartTime, 300);
  ASSERT_EQ(mover.m_listOfUnitsAdditionalInfo.count(v), 1u);
  const Info& info = mover.m_listOfUnitsAdditionalInfo.at(v);
  EXPECT_EQ(info.unitDestination, (logic::Position{300.0f, 100.0f, 0.0f}));
  // True from the start because kCorrectArrivePoint was not asked for. With that flag it begins
  // false and turns true once the vehicle comes near, as a later test shows.
  EXPECT_TRUE(info.bArrivePointCorrectedTrigger);
  EXPECT_TRUE(info.bStartMovingTrigger) << "its first step found it away from its goal";
}

TEST_F(TransportMoverTest, WithTheDefaultRadiiAVehicleIsDoneOnlyOnItsGoalWithItsHeading) {
  const int32_t v = Vehicle(100.0f, 100.0f);
  TransportMover& mover = Drive(0, {{200.0f, 100.0f}}, {}, 0.5f);
  // The goal is read back from the vehicle's record because planning may shift it a little from
  // the slot asked for; the next check allows a total of 3 units. Poses below are built from this
  // goal and not from 200, 100.
  const logic::Position goal = Record(v).finalDest;
  EXPECT_LT(std::fabs(goal.x - 200.0f) + std::fabs(goal.y - 100.0f), 3.0f);
  EXPECT_TRUE(Driving(mover, v));

  // Position and heading are spoiled one at a time: first the exact point with the heading one
  // radian off, then the right heading half a unit off. Each alone must keep the vehicle driving.
  Put(v, {goal.x, goal.y, goal.heading + 1.0f});
  mover.Step(cs);
  EXPECT_TRUE(Driving(mover, v)) << "on the point with the wrong heading";
  Put(v, {goal.x + 0.5f, goal.y, goal.heading});
  mover.Step(cs);
  EXPECT_TRUE(Driving(mover, v)) << "half a unit short, though the arrival region would hold it";
  PutOnGoal(v);
  mover.Step(cs);
  EXPECT_FALSE(Driving(mover, v));
  EXPECT_TRUE(Arrived(mover, v));
  // The counter goes up on arrival while the id still waits in the list, so the mover is not
  // finished although nothing drives any more.
  EXPECT_EQ(mover.m_nAmountOfArrivedUnits, 1);
  EXPECT_TRUE(mover.m_bAnyUnitArrivedTrigger);
  EXPECT_FALSE(mover.IsFinished()) << "an arrived vehicle waits to be handed over";
}

TEST_F(TransportMoverTest, AVehicleInsideTheStartRadiusIsPlacedWhereItStandsAtOnce) {
  // The radius is given squared: 900 means 30 units. This vehicle is 10 from its slot, and 100 is
  // below 900. The other is 50 from its slot, and 2500 is above it.
  const int32_t near = Vehicle(190.0f, 100.0f, 0.3f);
  const int32_t far = Vehicle(200.0f, 210.0f);
  TransportMover& mover =
      Drive(0, {{200.0f, 100.0f}, {200.0f, 160.0f}}, [](TransportMover& m) { m.m_rStartRegionRadiusQuad = 900.0f; });
  EXPECT_EQ(mover.m_listArrivedUnitIDs, std::list<int32_t>{near});
  // The vehicle keeps its own spot and its heading of 0.3; it is not moved onto the slot at 200,
  // 100.
  EXPECT_EQ(U(near).m_position, (logic::Position{190.0f, 100.0f, 0.3f}));
  EXPECT_EQ(Record(near).finalDest, (logic::Position{190.0f, 100.0f, 0.3f})) << "placed: its destinations reset";
  EXPECT_EQ(mover.m_units, std::list<int32_t>{far}) << "50 away it drives";
}

TEST_F(TransportMoverTest, TheCommonTimeoutPlacesTheRestWhenItEndsAndStopsWithTheLastOne) {
  std::vector<int32_t> v;
  std::vector<common::PointT<float>> slots;
  for (int32_t i = 0; i < 4; ++i) {
    v.push_back(Vehicle(100.0f, 100.0f + 30.0f * static_cast<float>(i)));
    slots.push_back({500.0f, 100.0f + 30.0f * static_cast<float>(i)});
  }
  Run(100);
  TransportMover& mover = Drive(TransportMover::kCommonTimeout, slots);
  // Zero means the timeout is not running. With four driving and none done there is nothing yet to
  // start it.
  EXPECT_EQ(mover.m_CommonReverseArriveTime, 0);
  PutOnGoal(v[0]);
  PutOnGoal(v[1]);
  mover.Step(cs);
  EXPECT_EQ(mover.m_nAmountOfArrivedUnits, 2);
  // Two drive and two are done, which is enough to start it. The field holds the end and not the
  // start: the clock still reads 100, plus a delay of 15000.
  EXPECT_EQ(mover.m_CommonReverseArriveTime, 100 + 15000) << "no more driving than done";
  // The end has to be passed, not just reached: at 15100 the two are still driving, and only the
  // run beyond it places them.
  Run(15100);
  EXPECT_EQ(mover.m_units.size(), 2u) << "the timeout has not passed yet";
  Run(15350);
  EXPECT_TRUE(mover.m_units.empty());
  EXPECT_EQ(mover.m_listArrivedUnitIDs, (std::list<int32_t>{v[0], v[1], v[2], v[3]}));
  EXPECT_EQ(U(v[2]).m_position, (logic::Position{100.0f, 160.0f, 0.0f})) << "placed where it stood";
  EXPECT_EQ(mover.m_CommonReverseArriveTime, 0) << "stopped when nothing drives any more";
}

TEST_F(TransportMoverTest, AVanishingVehicleFadesWithinOneSecondOfTravelAndGoesOneSecondLater) {
  const int32_t v = Vehicle(100.0f, 100.0f);
  TransportMover& mover = Drive(TransportMover::kVanishOnArrival | TransportMover::kArriveByRegion, {{200.0f, 100.0f}});
  const logic::Position goal = Record(v).finalDest;
  // Throws away the commands issued while the mover was set up, so that the checks below see only
  // what the following steps send.
  Take<dsp::CmdBase>();
  Put(v, {goal.x - 8.0f, goal.y, 0.0f});
  mover.Step(cs);
  EXPECT_TRUE(Take<dsp::cmd::FluentlyShowHide>().empty()) << "8 away is one second of travel, not less";
  // At 8 units a second, 7 units take 875 ms, which is under the limit of one second, so the fade
  // starts on this step. Exactly 1000 ms did not start it.
  Put(v, {goal.x - 7.0f, goal.y, 0.0f});
  mover.Step(cs);
  const auto fades = Take<dsp::cmd::FluentlyShowHide>();
  ASSERT_EQ(fades.size(), 1u);
  EXPECT_EQ(fades[0]->m_unitID, v);
  EXPECT_FALSE(fades[0]->m_bShow);
  const Info& info = mover.m_listOfUnitsAdditionalInfo.at(v);
  EXPECT_TRUE(info.bDisappearingBegan);
  EXPECT_TRUE(info.bUnitInArriveRegionTrigger);
  // The start is set back to -4000, so that a delay of 5000 counted from it ends at 1000. That is
  // one second after the fade began at time 0, whatever the vehicle's distance by then.
  EXPECT_EQ(info.beforeArriveDelayStartTime, 0 + 1000 - 5000);

  Run(750);
  EXPECT_FALSE(Dead(v));
  Run(1000);
  EXPECT_TRUE(Dead(v)) << "done by region one second after the fade began, and removed";
  // The vehicle is neither driving nor waiting for a loader, so unlike a normal arrival it does
  // not hold the mover open.
  EXPECT_TRUE(mover.m_listArrivedUnitIDs.empty()) << "a vanished vehicle is not handed over";
  EXPECT_TRUE(mover.IsFinished());
}

TEST_F(TransportMoverTest, AReadPassReturnsEachArrivedVehicleOnceThenMinusOne) {
  const int32_t a = Vehicle(100.0f, 100.0f);
  const int32_t b = Vehicle(100.0f, 130.0f);
  TransportMover& mover = Drive(TransportMover::kDoneAtOnce, {{200.0f, 100.0f}, {200.0f, 130.0f}});
  ASSERT_EQ(mover.m_listArrivedUnitIDs, (std::list<int32_t>{a, b}));
  // A read pass walks a copy of the arrived list, which is why the list itself still has both ids
  // afterwards. The -1 closes the pass and resets the trigger, so the call after it begins again
  // with the first vehicle.
  EXPECT_EQ(mover.popArrivedUnit(false), a);
  EXPECT_EQ(mover.popArrivedUnit(false), b);
  EXPECT_EQ(mover.popArrivedUnit(false), -1);
  EXPECT_FALSE(mover.m_bCopyingArrivedTriggerBegan);
  EXPECT_EQ(mover.popArrivedUnit(false), a) << "the next call starts a new pass";
  EXPECT_EQ(mover.m_listArrivedUnitIDs.size(), 2u) << "reading takes nothing";

  // Taking removes the id from the arrived list itself. The read pass restarted above is still
  // open at this point, having returned only its first vehicle.
  EXPECT_EQ(mover.popArrivedUnit(true), a);
  EXPECT_EQ(mover.m_listArrivedUnitIDs, std::list<int32_t>{b});
  // The id stays in the arrived list although the unit has left the battle. The take must drop it
  // and return -1, the same answer an empty list gives, so a caller cannot tell the two apart.
  cs.RemoveUnit(b);
  EXPECT_EQ(mover.popArrivedUnit(true), -1) << "a vehicle that is gone";
  EXPECT_EQ(mover.popArrivedUnit(true), -1);
  // Asking to read with nothing arrived also clears the copy left over from the open pass;
  // otherwise that pass could still return a vehicle that has already been taken.
  EXPECT_EQ(mover.popArrivedUnit(false), -1);
  EXPECT_TRUE(mover.m_listArrivedUnitIDsCopy.empty()) << "an empty arrived list ends the running pass";
}

// A loader's side of the hand-over.
struct FakeLoader {
  // The hand-over is a template over the loader's type, so a plain struct with the two methods
  // below will do; it needs no base class.
  std::vector<int32_t> arrived;
  std::list<int32_t> unnecessary;
  void OnTransportArrived(int32_t id) { arrived.push_back(id); }
  // Returns ids in the order they were queued and then -1, the same end mark that popArrivedUnit
  // uses. The hand-over can therefore drain it in a loop.
  int32_t PopUnnecessaryUnit() {
    if (unnecessary.empty()) return -1;
    const int32_t id = unnecessary.front();
    unnecessary.pop_front();
    return id;
  }
};

TEST_F(TransportMoverTest, GivenUpInModeOneAVehicleWithALivingPassengerStaysAndAnEmptyOneGoes) {
  const int32_t full = Vehicle(100.0f, 100.0f);
  const int32_t empty = Vehicle(100.0f, 130.0f);
  Passenger(soldier, full, 100.0f, 100.0f);
  TransportMover& mover = Drive(TransportMover::kDoneAtOnce, {{200.0f, 100.0f}, {200.0f, 130.0f}});
  FakeLoader loader;
  loader.unnecessary = {full, empty};
  // The false asks for reading and not taking: both vehicles are reported to the loader, yet the
  // full one is still in the arrived list afterwards. The empty one leaves that list because
  // giving it up in mode 1 kills it.
  TransportMover::handOverArrivedUnits(&mover, &loader, false, 1);
  EXPECT_EQ(loader.arrived, (std::vector<int32_t>{full, empty}));
  EXPECT_FALSE(Dead(full));
  EXPECT_EQ(mover.m_listArrivedUnitIDs, std::list<int32_t>{full});
  EXPECT_TRUE(Dead(empty));
  EXPECT_TRUE(U(empty).hasFlags(Unit::kDisappearsOnDeath));
  EXPECT_TRUE(mover.setUnitUnnecessary(full, 1));
  // Either side may be missing, and these calls only have to return. The loader type is spelled
  // out because a null loader gives the compiler nothing to deduce it from.
  TransportMover::handOverArrivedUnits<FakeLoader>(nullptr, &loader, true, 1);
  TransportMover::handOverArrivedUnits<FakeLoader>(&mover, nullptr, true, 1);
}

TEST_F(TransportMoverTest, AVanishingVehicleSurvivesOnlyWhenItsPassengersNeedEveryVehicle) {
  struct Case {
    const char* what;
    bool infantry;
    int32_t carried;
    uint32_t state;
    bool survives;
  };
  // One vehicle holds eight soldiers, and the one vehicle here is spared only when the number
  // needed equals the number there is. Eight need 1 and there is 1, so it stays; nine need 2,
  // which does not match, so it vanishes. The third case fails on the state bit alone.
  const Case cases[] = {
      {"eight soldiers need their one vehicle", true, 8, 0x20, true},
      {"nine soldiers need two", true, 9, 0x20, false},
      {"without state bit 0x20", true, 8, 0, false},
      {"one gun needs its one tractor", false, 1, 0x20, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t transports = NewCompany();
    const int32_t carried = NewCompany();
    Link(transports, carried);
    // Only the soldier cases get the infantry prototype; the gun's company keeps the one
    // NewCompany gave it, so the need is worked out for both kinds of company.
    if (c.infantry) cs.GetCompany(carried)->m_pPrototype = &infantry;
    cs.GetCompany(carried)->m_companyState |= c.state;
    const int32_t v = Vehicle(100.0f, 100.0f, 0.0f, transports);
    for (int32_t i = 0; i < c.carried; ++i) Parked(MemberOf(carried, c.infantry ? soldier : gun, 50.0f, 50.0f));
    // kDoneAtOnce lets the vehicle arrive inside Drive, so whether it vanishes is already settled
    // when the checks run. kImmuneAlways makes it immune first, which shows that vanishing has to
    // lift the immunity before the kill.
    TransportMover& mover =
        Drive(TransportMover::kVanishOnArrival | TransportMover::kImmuneAlways | TransportMover::kDoneAtOnce,
              {{200.0f, 100.0f}}, {}, 0.0f, transports);
    EXPECT_EQ(!Dead(v), c.survives);
    EXPECT_EQ(U(v).hasFlags(Unit::kTakesNoDamage), c.survives);
    // Each round uses new companies and drops its mover, so no mover from an earlier case keeps
    // running beside the next one.
    force->removeSquad(&mover);
  }
}

TEST_F(TransportMoverTest, TheGlobalTimerAlwaysKills) {
  InfantryPassengers();
  // This bit, the infantry company and one soldier for one vehicle are the conditions under which
  // the previous test spares a vanishing vehicle. The timer must kill regardless.
  cs.GetCompany(passengers)->m_companyState |= 0x20;
  const int32_t v = Vehicle(100.0f, 100.0f);
  Passenger(soldier, v, 100.0f, 100.0f);
  Run(1000);
  TransportMover& mover = Drive(TransportMover::kGlobalTimer | TransportMover::kImmuneAlways, {{500.0f, 100.0f}});
  EXPECT_TRUE(U(v).hasFlags(Unit::kTakesNoDamage));
  // The timer started at 1000 and lasts 40000, so it ends at 41000. As with the common timeout,
  // reaching the end is not enough; the vehicle dies in the run beyond it.
  Run(41000);
  EXPECT_FALSE(Dead(v)) << "the timer has not passed";
  Run(41250);
  EXPECT_TRUE(Dead(v)) << "immune, with the passengers needing it, and still killed";
  EXPECT_TRUE(mover.m_units.empty());
}

// The timer's start and delay come from a saved game as they stand: their sum is taken in 64 bits,
// so a long delay means a late end, not one that wrapped into the past.
TEST_F(TransportMoverTest, ATimerWhoseArchivedEndLiesPastTheInt32RangeNeverEndsEarly) {
  const int32_t v = Vehicle(100.0f, 100.0f);
  Run(1000);
  TransportMover& mover = Drive(TransportMover::kGlobalTimer | TransportMover::kCommonTimeout, {{500.0f, 100.0f}});
  // With the start at 1000, the end is 2147484637, which is 990 past INT32_MAX. In 32 bits the sum
  // would wrap to a negative time, and the vehicle would be killed on the next step.
  mover.m_GlobalDisappearDelay = INT32_MAX - 10;
  mover.m_CommonReverseArriveDelay = INT32_MAX - 10;
  mover.m_nAmountOfArrivedUnits = 1;  // every vehicle counted: the common timeout starts
  Run(3000);
  EXPECT_FALSE(Dead(v));
  // The global timer's end is only compared, but this one is stored in a 32-bit field, so the wide
  // sum has to be cut to the range before it is written.
  EXPECT_EQ(mover.m_CommonReverseArriveTime, INT32_MAX) << "held at the end of the range";
  EXPECT_TRUE(Driving(mover, v)) << "the common timeout has not ended either";
}

TEST_F(TransportMoverTest, ASlotApproachEndsOnTheExactSlotAndWaitsBeforeItIsDone) {
  const int32_t v = Vehicle(100.0f, 100.0f);
  TransportMover& mover = Drive(TransportMover::kSlotApproach | TransportMover::kWaitAfterApproach, {{200.0f, 100.0f}});
  const logic::Position first = Record(v).finalDest;
  EXPECT_LT(std::fabs(first.x - 208.0f) + std::fabs(first.y - 100.0f), 3.0f) << "an empty vehicle aims 8 ahead";
  // The approach has two stages. Reaching the point ahead ends the first: the vehicle enters
  // m_setOfIndisputableDestUnitIDs, its movement flags change, and the new goal is the slot
  // itself, with no shift allowed.
  PutOnGoal(v);
  mover.Step(cs);
  EXPECT_EQ(mover.m_setOfIndisputableDestUnitIDs.count(v), 1u);
  EXPECT_EQ(mover.m_listOfUnitsAdditionalInfo.at(v).UMS_Flags, 0x260u);
  EXPECT_EQ(Record(v).finalDest, (logic::Position{200.0f, 100.0f, 0.0f})) << "the exact slot";

  Run(250);
  // Reaching the slot ends the second stage: the vehicle leaves the set, but kWaitAfterApproach
  // holds it for 1000 more, until 1250. It counts as arrived only when that time has been passed.
  PutOnGoal(v);
  mover.Step(cs);
  EXPECT_EQ(mover.m_setOfIndisputableDestUnitIDs.count(v), 0u);
  EXPECT_EQ(mover.m_listOfUnitsAdditionalInfo.at(v).afterArriveDelayStopTime, 250 + 1000);
  Run(1250);
  EXPECT_TRUE(Driving(mover, v)) << "the wait has not passed";
  Run(1500);
  EXPECT_TRUE(Arrived(mover, v));
}

TEST_F(TransportMoverTest, ASlotWithoutRoomOrBehindAnObstacleEndsTheApproachWhereTheVehicleStands) {
  // The wall at x 190 stands between the second vehicle, put at x 185 below, and its slot at x
  // 200.
  Wall(190.0f, 150.0f, 190.0f, 250.0f, 0x4);
  const int32_t cramped = Vehicle(250.0f, 100.0f);
  const int32_t walled = Vehicle(180.0f, 200.0f, 3.0f);
  TransportMover& mover = Drive(TransportMover::kSlotApproach, {{310.0f, 100.0f}, {200.0f, 200.0f}});
  const std::map<int32_t, logic::Position> pose{{cramped, {310.0f, 100.0f, 0.0f}}, {walled, {185.0f, 200.0f, 0.0f}}};
  for (const auto& [id, at] : pose) {
    // The first goal lies 8 ahead of the slot; the vehicle stops short of it, facing its slot.
    mover.m_listOfUnitsAdditionalInfo.at(id).bStartIndisputableArrive = true;
    Put(id, at);
  }
  mover.Step(cs);
  // Neither vehicle may enter the exact-slot stage, since it could not finish it. Both are done in
  // this same step, at the pose they were put in.
  EXPECT_TRUE(mover.m_setOfIndisputableDestUnitIDs.empty());
  EXPECT_EQ(mover.m_listArrivedUnitIDs, (std::list<int32_t>{cramped, walled}));
}

TEST_F(TransportMoverTest, ABlockedStraightWayIsPutOnTheRoadPathAndFollowsIt) {
  // It crosses the straight line at y 100 that leads from the vehicle to its place, and this is
  // what sends the vehicle to the road path at y 200.
  Wall(250.0f, 50.0f, 250.0f, 150.0f, 1);   // between the vehicle and its place
  Wall(165.0f, 190.0f, 165.0f, 210.0f, 1);  // across the path, where the vehicle has to back off
  const int32_t v = Vehicle(100.0f, 100.0f);
  TransportMover& mover = Drive(0, {{400.0f, 100.0f}}, [](TransportMover& m) {
    m.setPathPoints({{100.0f, 200.0f}, {400.0f, 200.0f}});
  });
  ASSERT_NE(mover.m_path, nullptr);
  // The points given in the setup callback are used up once the path has been built from them.
  EXPECT_TRUE(mover.m_pathPoints.empty());
  ASSERT_EQ(mover.m_inPathUnits.count(v), 1u);
  // While the vehicle follows the path, its record aims at points along it, and its real place is
  // kept here. This reference dies when the vehicle leaves the path, so the loop below looks the
  // entry up afresh each time.
  const TransportMover::StPathInfo& info = mover.m_inPathUnits.at(v);
  EXPECT_LT(std::fabs(info.resultFinalDest.x - 400.0f) + std::fabs(info.resultFinalDest.y - 100.0f), 3.0f);
  const float length = mover.m_path->getLength();
  EXPECT_FLOAT_EQ(length, 300.0f);

  std::vector<float> progress{info.rProgress};
  // The limit of 20 rounds keeps a vehicle that never leaves the path from hanging the test. The
  // entry is checked again after the step, because the last step removes it and at() would then
  // throw.
  for (int32_t i = 0; i < 20 && mover.m_inPathUnits.count(v) == 1; ++i) {
    const logic::Position at = Record(v).finalDest;
    EXPECT_FLOAT_EQ(at.y, 200.0f);
    EXPECT_FLOAT_EQ(at.x, 100.0f + mover.m_inPathUnits.at(v).rProgress);
    PutOnGoal(v);
    mover.Step(cs);
    if (mover.m_inPathUnits.count(v) == 1) progress.push_back(mover.m_inPathUnits.at(v).rProgress);
  }
  // Progress normally grows by 30. The wall at x 165 lies at progress 65, and around it the steps
  // shrink to 15: 40, 55, 70. At 250 there are 50 left, so it goes on to 280; with 20 left it is
  // within 40 of the end and turns to its place.
  EXPECT_EQ(progress, (std::vector<float>{40, 55, 70, 100, 130, 160, 190, 220, 250, 280}));
  EXPECT_EQ(mover.m_inPathUnits.count(v), 0u) << "40 before the end it leaves the path";
  const logic::Position last = Record(v).finalDest;
  EXPECT_LT(std::fabs(last.x - 400.0f) + std::fabs(last.y - 100.0f), 3.0f) << "for its place";
}

TEST_F(TransportMoverTest, AVehicleWithAFreeWayOrNoVehicleAtAllPlansNoPath) {
  const int32_t v = Vehicle(100.0f, 100.0f);
  TransportMover& mover = Drive(0, {{400.0f, 100.0f}}, [](TransportMover& m) {
    m.setPathPoints({{100.0f, 200.0f}, {400.0f, 200.0f}});
  });
  // The path is built as soon as there is a vehicle to drive; whether a vehicle enters it is
  // decided separately, by what stands in its straight way.
  EXPECT_NE(mover.m_path, nullptr);
  EXPECT_TRUE(mover.m_inPathUnits.empty()) << "nothing between the vehicle and its place";
  EXPECT_TRUE(Driving(mover, v));

  const int32_t none = NewCompany();
  TransportMover& idle = Drive(
      0, {{400.0f, 100.0f}},
      [](TransportMover& m) {
        m.setPathPoints({{100.0f, 200.0f}, {400.0f, 200.0f}});
      },
      0.0f, none);
  // With no vehicles in the company the path is not even built, and the mover is finished at once.
  EXPECT_EQ(idle.m_path, nullptr);
  EXPECT_TRUE(idle.IsFinished());
}

TEST_F(TransportMoverTest, GivenUpInModeTwoAVehicleDrives150TowardTheNearestPointOrStraightOn) {
  const int32_t toward = Vehicle(100.0f, 100.0f, 0.5f);
  const int32_t atPoint = Vehicle(100.0f, 300.0f, 0.5f);
  cs.m_scenarioTracker->CreateReinforcementPoint(side, 1, {100.0f, 300.0f});
  TransportMover& mover = Drive(TransportMover::kDoneAtOnce, {{200.0f, 100.0f}, {200.0f, 300.0f}});
  // In mode 2 the vehicle is not killed on the spot. It moves to a second list with its own
  // records, which the mover goes on stepping.
  EXPECT_FALSE(mover.setUnitUnnecessary(toward, 2));
  EXPECT_FALSE(mover.setUnitUnnecessary(atPoint, 2));
  EXPECT_EQ(mover.m_listUnnecessaryUnitIDs, (std::list<int32_t>{toward, atPoint}));
  const Info& first = mover.m_listOfUnitsAdditionalInfoOfUnnecessaryUnits.at(toward);
  // The record keeps the place the vehicle left from, with the new heading; the goal itself is in
  // the unit's record. The point lies 200 straight up, so the heading is a quarter turn and the
  // goal is 150 along it, at 100, 250.
  EXPECT_EQ(first.unitDestination, (logic::Position{100.0f, 100.0f, logic::kHalfPi}));
  const Info& second = mover.m_listOfUnitsAdditionalInfoOfUnnecessaryUnits.at(atPoint);
  // With no distance to the point there is no direction to take from it, so the vehicle's own
  // heading of 0.5 is used. Its goal is then about 231.6, 371.9.
  EXPECT_EQ(second.unitDestination, (logic::Position{100.0f, 300.0f, 0.5f})) << "on the point: straight on";
  const logic::Position a = Record(toward).finalDest;
  EXPECT_LT(std::fabs(a.x - 100.0f) + std::fabs(a.y - 250.0f), 3.0f);
  const logic::Position b = Record(atPoint).finalDest;
  EXPECT_LT(std::fabs(b.x - (100.0f + 150.0f * std::cos(0.5f))) + std::fabs(b.y - (300.0f + 150.0f * std::sin(0.5f))),
            3.0f);

  PutOnGoal(toward);
  mover.Step(cs);
  EXPECT_EQ(mover.m_listUnnecessaryUnitIDs, std::list<int32_t>{atPoint});
  EXPECT_TRUE(U(toward).hasFlags(Unit::kDisappearsOnDeath)) << "there it only gets the vanishing bit";
  EXPECT_FALSE(Dead(toward));
  // Both were counted when they first arrived. Reaching the drive-away goal must not count a
  // vehicle a second time.
  EXPECT_EQ(mover.m_nAmountOfArrivedUnits, 2) << "given-up vehicles are not counted";
}

// The nearest reinforcement point is the nearest by a path on the vehicle's own layer, as for the
// unloading task force's drive-away: a wall only the heavy layer (2) has makes the straight point
// the far one for a vehicle of unit class 3.
TEST_F(TransportMoverTest, GivenUpInModeTwoAVehicleSeeksTheNearestPointByAPathOnItsOwnLayer) {
  // Two ways lead from left to right: along y 30 through the second node, or over the fourth node
  // at y 55. The block covers x 36 to 44 up to y 50, so it shuts the lower way and leaves the
  // upper one open.
  movement_test::PlannerMap field({80, 60, {{10, 30}, {40, 30}, {70, 30}, {40, 55}}, {{0, 1}, {1, 2}, {0, 3}, {3, 2}},
                                   {{36, 0, 44, 50, 4u | PathPlanner::kGrowHeavyGraph}}});
  logic::UnitPrototype& heavy = Prototype(3, u"Tracks", 8.0f, 1.0f, 4.0f, 3.0f, 3.0f, 6.0f);
  heavy.m_layerClass = 3;  // as pvt_PostInit sets it from the unit class
  ASSERT_EQ(heavy.getMapLayerIndex(), 2);
  const int32_t v = Vehicle(10.5f, 30.5f);
  U(v).m_pPrototype = &heavy;
  TransportMover& mover = Drive(TransportMover::kDoneAtOnce, {{30.0f, 30.0f}});
  cs.m_scenarioTracker->CreateReinforcementPoint(side, 1, {70.5f, 30.5f});  // 60 on layer 1, 86 on layer 2
  cs.m_scenarioTracker->CreateReinforcementPoint(side, 2, {75.5f, 55.5f});  // 70 on layer 1, 79 on layer 2
  // The small map goes in only now, after the mover has been set up on the fixture's own field.
  // The planner is dropped with each change of map, so that none built for the other map is used.
  cs.m_pMap = &field.map;
  cs.m_pLayerGraphs = &field.graphs;
  cs.m_pPathPlanner.reset();
  std::swap(cs.m_grid, field.grid);  // the wall's segments with its map
  EXPECT_FALSE(mover.setUnitUnnecessary(v, 2));
  // The fixture's map, grid and graphs are put back before the test ends, because field is a local
  // and the battle state outlives it.
  std::swap(cs.m_grid, field.grid);
  cs.m_pMap = &transport_test::FieldMap();
  cs.m_pLayerGraphs = nullptr;
  cs.m_pPathPlanner.reset();
  const Info& record = mover.m_listOfUnitsAdditionalInfoOfUnnecessaryUnits.at(v);
  // The path only chooses the point; the heading is the straight line to it. Toward point 2 that
  // is about 0.37, while point 1 at the same height would give 0, so the heading tells which one
  // was picked.
  EXPECT_EQ(record.unitDestination.heading, logic::FloatAtan2(55.5f - 30.5f, 75.5f - 10.5f)) << "toward point 2";
}

TEST_F(TransportMoverTest, TheArrivalPointTurnsToSuitThePassengersWhenTheVehicleComesNear) {
  struct Case {
    const char* what;
    bool gun;
    float heading;  // of the vehicle where it comes near
    bool reversing;
  };
  const Case cases[] = {
      {"soldiers, driving forward", false, 0.5f, false},
      {"soldiers, reversing", false, logic::kPi - 0.2f, true},
      {"a gun", true, 0.5f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t transports = NewCompany();
    const int32_t carried = NewCompany();
    Link(transports, carried);
    const int32_t v = Vehicle(100.0f, 100.0f, 0.0f, transports);
    // The passenger stands 5 behind the vehicle, the length of the tow bar that the gun case
    // checks below.
    const int32_t p = Parked(MemberOf(carried, c.gun ? gun : soldier, 95.0f, 100.0f));
    U(v).addPassenger(p, !c.gun);
    TransportMover& mover = Drive(
        TransportMover::kCorrectArrivePoint, {{200.0f, 100.0f}},
        [](TransportMover& m) {
          m.m_pPassengerShape = movement_test::Formation({200.0f, 100.0f, 0.0f}, {{200.0f, 100.0f}});
        },
        0.0f, transports);
    const logic::Position dest = Record(v).finalDest;
    const logic::Position gunDest = Record(p).finalDest;
    if (c.gun) {
      EXPECT_NEAR(gunDest.x, dest.x - 5.0f, 1.5f) << "the gun waits on the tow bar behind its tractor's place";
      EXPECT_NEAR(gunDest.y, dest.y, 1.5f);
    }
    EXPECT_FALSE(mover.m_listOfUnitsAdditionalInfo.at(v).bArrivePointCorrectedTrigger);

    Put(v, {150.0f, 90.0f, c.heading});
    mover.Step(cs);
    EXPECT_FALSE(mover.m_listOfUnitsAdditionalInfo.at(v).bArrivePointCorrectedTrigger)
        << "50 away is outside its radius";
    // Saved before the next step, because the correction overwrites the goal in the record. The
    // vehicle is then about 18 from its place, close enough to trigger it.
    const logic::Position before = Record(v).finalDest;
    Put(v, {185.0f, 90.0f, c.heading});
    mover.Step(cs);
    EXPECT_TRUE(mover.m_listOfUnitsAdditionalInfo.at(v).bArrivePointCorrectedTrigger);
    const logic::Position after = Record(v).finalDest;
    if (!c.gun) {
      // For soldiers only the heading changes: it points from the vehicle to its goal, here about
      // atan2(10, 15) or 0.59. A reversing vehicle arrives tail first, so half a turn is added and
      // the sum wrapped back into range.
      const float toward = std::atan2(before.y - 90.0f, before.x - 185.0f) + (c.reversing ? logic::kPi : 0.0f);
      EXPECT_NEAR(after.heading, logic::WrapAngle(toward, logic::kPi), 0.0001f);
      EXPECT_NEAR(after.x, before.x, 1.5f) << "it keeps its point";
      EXPECT_NEAR(after.y, before.y, 1.5f);
    } else {
      // For a gun the line runs to the gun's place instead, and the tractor's goal moves 5 beyond
      // it on that line. With the gun at 195, 100 the heading is about 0.79 and the tractor goes
      // to about 198.5, 103.5.
      const float toward = std::atan2(gunDest.y - 90.0f, gunDest.x - 185.0f);
      EXPECT_NEAR(after.heading, toward, 0.0001f);
      EXPECT_NEAR(after.x, gunDest.x + 5.0f * std::cos(toward), 1.5f) << "the tow bar's length beyond the gun";
      EXPECT_NEAR(after.y, gunDest.y + 5.0f * std::sin(toward), 1.5f);
    }
    force->removeSquad(&mover);
  }
}

TEST_F(TransportMoverTest, AGoingMoverKillsTheEmptyVehiclesItMadeImmuneWhileOthersStillCarry) {
  const int32_t full = Vehicle(100.0f, 100.0f);
  const int32_t empty = Vehicle(100.0f, 130.0f);
  Passenger(soldier, full, 100.0f, 100.0f);
  TransportMover& mover =
      Drive(TransportMover::kImmuneAlways | TransportMover::kDoneAtOnce, {{200.0f, 100.0f}, {200.0f, 130.0f}});
  EXPECT_TRUE(U(empty).hasFlags(Unit::kTakesNoDamage));
  // Removing the mover is what sets off the clean-up of the vehicles it made immune. The loaded
  // one only loses its immunity; the empty one is killed.
  force->removeSquad(&mover);
  EXPECT_FALSE(Dead(full)) << "it carries its passengers on";
  EXPECT_FALSE(U(full).hasFlags(Unit::kTakesNoDamage)) << "the passengers do not need every vehicle";
  EXPECT_TRUE(Dead(empty));

  // Without a battle the mover only frees what it owns.
  auto orphan = std::make_unique<TransportMover>(TransportMover::kImmuneAlways);
  orphan->BindBattle(nullptr);
  // A leftover id and an owned shape give the destructor both kinds of clean-up to deal with. With
  // no battle to look the id up in, it has to skip the vehicle and still free the shape.
  orphan->m_listForUnsetIgnorDamageWhenUnitUnnecessary = {full};
  orphan->m_pPassengerShape = movement_test::Formation({0.0f, 0.0f, 0.0f}, {{0.0f, 0.0f}});
  orphan.reset();
  EXPECT_FALSE(Dead(full));
}

}  // namespace
