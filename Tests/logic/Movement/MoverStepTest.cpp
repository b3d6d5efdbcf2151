// The mover's marching step: the centre along the path, the side squeeze, infantry halts, turning
// in place, completion, and a squad that cannot move.
#include <gtest/gtest.h>

#include <limits>
#include <list>
#include <memory>
#include <vector>

#include "engine/Math/FloatMath.h"
#include "logic/Movement/MoverGeometry.h"
#include "logic/Units/WeaponPrototype.h"
#include "tests/logic/Movement/MoverFixture.h"

namespace {

using logic::Position;
using logic::TrafficController;
using logic::squad::Mover;
using movement_test::MoverTest;
using movement_test::OpenMover;

// Tests the marching step by setting a mover's records directly and then calling one of its
// methods, or a whole Step, and reading back the centre, the unit records and the arrival times.
// Units are added before the mover is made, because OnStraightPath hands out slots by walking the
// mover's unit list. The path runs along x from 0 with length 1000, so a distance along it equals
// an x coordinate, and a lateral offset is simply added to y = 100. Tests of completion and
// turning use Make and Prepare with a formation instead, since they need units standing at their
// places, not a march.
class MoverStepTest : public MoverTest {
 protected:
  // A mover of the company's units on a straight path from (0, 100) to (1000, 100), with a
  // marching shape whose slots lie at the lateral offsets given (one per unit, in id order).
  std::unique_ptr<OpenMover> OnStraightPath(const std::vector<float>& lateral = {}) {
    const auto shape = Formation({1000.0f, 100.0f, 0.0f}, {{1000.0f, 100.0f}});
    auto mover = Make(*shape);
    mover->m_PathPoints = {{0.0f, 100.0f}, {1000.0f, 100.0f}};
    const std::list<common::PointT<float>> points{{0.0f, 100.0f}, {1000.0f, 100.0f}};
    mover->m_path = std::make_unique<logic::Path>(points, points, 0.0f);
    // The distance is larger than any path, so all segments are built here and getLength covers
    // the full 1000 from the start.
    mover->m_path->buildSegments(3.4e38f, 1.0f);
    auto marching = std::make_unique<logic::AbsoluteShape>();
    marching->setPosition(0.0f, 100.0f, 0.0f);
    marching->resizePoints(static_cast<int32_t>(lateral.size()));
    int32_t slot = 0;
    for (int32_t id : mover->m_units) {
      // With fewer offsets than units, the units left over get no slot index; with the default
      // empty list no unit has one.
      if (static_cast<size_t>(slot) >= lateral.size()) break;
      marching->setUnitPoint(slot, {0.0f, 100.0f + lateral[static_cast<size_t>(slot)], 0.0f});
      mover->m_unitTemporaryShapeIndex[id] = slot++;
    }
    mover->m_shapeTemporary = std::move(marching);
    return mover;
  }
};

TEST_F(MoverStepTest, TheCentreWaitsForUnitsThatLag) {
  const auto& soldier = Infantry(2.0f);
  for (int32_t i = 0; i < 20; ++i) Member(soldier, static_cast<float>(i), 0.0f);
  struct Case {
    float lag;
    float advance;
  };
  // 20 infantry: allowance min(0.7 x 20, 30) = 14; one step at speed 2 is 0.5 x 2 x 0.75 = 0.75.
  for (const Case& c : {Case{40.0f, 0.75f}, Case{100.0f, 0.6f}, Case{239.0f, 0.6f}, Case{240.0f, 0.0f}}) {
    // A fresh mover per case, so the centre starts at 500 each time. A lag of 40 still allows the
    // full step of 0.75, lags of 100 and 239 slow it to 0.6, which is 0.8 of the step, and 240
    // stops it. The last two cases pin the edge of the stop.
    auto mover = OnStraightPath();
    mover->m_center = 500.0f;
    for (int32_t id : mover->m_units) {
      // All units get the same progress, so the average checked below is exactly 500 - lag.
      mover->unitData(id).fCenter = 500.0f - c.lag;
      Record(id).finalDest = {900.0f, 0.0f, 0.0f};  // all away from their targets
    }
    EXPECT_FLOAT_EQ(mover->getAverageMovingProgress(), 500.0f - c.lag);
    mover->advanceCenter(mover->getSquadSpeed());
    EXPECT_NEAR(mover->m_center - 500.0f, c.advance, 1e-4f) << c.lag;
  }
  auto mover = OnStraightPath();
  // The units lag by only 0.9 here, so a full step of 0.75 would end at 1000.65; the centre must
  // stop at 1000 instead.
  mover->m_center = 999.9f;
  for (int32_t id : mover->m_units) mover->unitData(id).fCenter = 999.0f;
  mover->advanceCenter(2.0f);
  EXPECT_EQ(mover->m_center, mover->GetPath()->getLength());  // never beyond the path
}

TEST_F(MoverStepTest, ANarrowSideSqueezesTheMarchingShape) {
  const auto& soldier = Infantry();
  for (int32_t i = 0; i < 5; ++i) Member(soldier, 100.0f, 90.0f + 5.0f * static_cast<float>(i));
  const std::vector<float> lateral{-12.0f, -6.0f, 0.0f, 6.0f, 12.0f};
  {
    auto mover = OnStraightPath(lateral);
    for (int32_t id : mover->m_units) mover->unitData(id).fCenter = 100.0f;
    Mover::StepContext open;
    mover->computeSideScales(open);
    EXPECT_EQ(open.positiveScale, 1.0f);
    EXPECT_EQ(open.negativeScale, 1.0f);
  }
  // A wall 8 to the left of the path: the outermost clear line on that side is 6 of 12.
  Wall(0.0f, 108.0f, 1000.0f, 108.0f, 0x1000001);
  // A new mover, so that nothing from the open-ground run can carry over into the scales.
  auto mover = OnStraightPath(lateral);
  for (int32_t id : mover->m_units) mover->unitData(id).fCenter = 100.0f;
  Mover::StepContext corridor;
  mover->computeSideScales(corridor);
  EXPECT_EQ(corridor.positiveScale, 0.5f);
  EXPECT_EQ(corridor.negativeScale, 1.0f);
  // A wall that does not grow the heavy graph does not squeeze.
  Wall(0.0f, 91.0f, 1000.0f, 91.0f, 0x1);
  // This wall is 9 to the right, nearer than the outermost slot at 12, so a scale of 1 shows that
  // the kind of wall decides and not its distance.
  Mover::StepContext again;
  mover->computeSideScales(again);
  EXPECT_EQ(again.negativeScale, 1.0f);
}

TEST_F(MoverStepTest, InfantryHaltsToFireForItsTurnAndWeaponTime) {
  logic::UnitWeaponInfo rifle;
  rifle.min_range = 0.0f;
  rifle.max_range = 100.0f;
  rifle.pre_fire_time = 1000;
  logic::WeaponSetInfo mount;
  mount.m_pWeapon = &rifle;
  // One weapon record aiming at the target, ready to fire from game time ready.
  const auto aiming = [&mount](int32_t target, int32_t ready) {
    logic::WeaponData record;
    // The record points at the local mount, which points at the local rifle. Both must outlive the
    // records, and later changes to the rifle's range act on records already made.
    record.pWeaponSet = &mount;
    record.targetID = target;
    record.nextShotTime = ready;
    return std::vector<logic::WeaponData>{record};
  };
  logic::UnitPrototype& soldier = Infantry();
  const int32_t shooter = Member(soldier, 0.0f, 0.0f, 0.0f);
  // Both targets are 50 away, within the range of 100. The shooter faces heading 0, so the angles
  // 0.6 and 0.2 are also the angles it has to turn.
  const int32_t far = AddUnit(soldier, 50.0f * logic::FloatCos(0.6f), 50.0f * logic::FloatSin(0.6f), 0.0f);
  const int32_t near = AddUnit(soldier, 50.0f * logic::FloatCos(0.2f), 50.0f * logic::FloatSin(0.2f), 0.0f);
  cs.m_evaluationQueue->RunUntil(3000);
  auto mover = OnStraightPath();
  struct Case {
    int32_t target;
    float turnSeconds;  // set through the turn speed
    int32_t halt;
  };
  for (const Case& c : {Case{far, 0.6005f, 4000}, Case{near, 0.2005f, 1400}}) {
    U(shooter).m_WeaponsData = aiming(c.target, 0);
    float aim = 0.0f;
    ASSERT_TRUE(U(shooter).getWeaponAimDirection(aim));
    // The turn speed is derived from the measured aim angle, so the turn takes turnSeconds. The
    // extra half millisecond keeps rounding from cutting 600 down to 599 when the time is
    // truncated.
    soldier.m_states[0].angular_velocity = aim / c.turnSeconds;
    EXPECT_EQ(mover->getAimTurnTime(U(shooter)), c.turnSeconds > 0.5f ? 600 : 200);
    Mover::UnitData data;
    // The change time equals the game time of 3000, so the change is just due; the waiting unit
    // below uses 3001 and is one millisecond early.
    data.nStateChangeTime = 3000;
    mover->updateFiringHalt(U(shooter), data);
    EXPECT_EQ(data.MovingState, 1);
    // The 600 ms turn gives a halt of 4000 and the 200 ms turn one of 1400, which still covers the
    // turn and the weapon's 1000 ms.
    EXPECT_EQ(data.nStateChangeTime, 3000 + c.halt) << c.halt;
  }
  // Not ready, out of range, or not yet time: no halt.
  U(shooter).m_WeaponsData = aiming(near, 3500);
  EXPECT_FALSE(mover->hasTargetInRange(U(shooter)));
  rifle.max_range = 10.0f;
  U(shooter).m_WeaponsData = aiming(near, 0);
  EXPECT_FALSE(mover->hasTargetInRange(U(shooter)));
  // Range and readiness are good again, so only the change time can hold back the halt in the next
  // check.
  rifle.max_range = 100.0f;
  Mover::UnitData waiting;
  waiting.nStateChangeTime = 3001;
  mover->updateFiringHalt(U(shooter), waiting);
  EXPECT_EQ(waiting.MovingState, 0);

  // The halt ends with a march of 0.75 to 1 of 7000 ms, firing held meanwhile.
  Mover::UnitData halted;
  halted.MovingState = 1;
  halted.nStateChangeTime = 3000;
  // The copy of the random generator must be taken before the call, so that r is the same number
  // the mover draws. The march then ends between 8250 and 10000.
  app::RandomCongruent mirror = Mirror();
  const float r = static_cast<float>(mirror.NextUnit());
  mover->updateFiringHalt(U(shooter), halted);
  EXPECT_EQ(halted.MovingState, 0);
  EXPECT_EQ(halted.nStateChangeTime, 3000 + static_cast<int32_t>((0.75f + 0.25f * r) * 7000.0f));
  EXPECT_EQ(U(shooter).getRestrictionExpiry(2), halted.nStateChangeTime);

  // A unit that cannot turn counts as a slow turner.
  logic::UnitPrototype& stiff = Infantry();
  stiff.m_states[0].angular_velocity = 0.0f;
  U(shooter).m_pPrototype = &stiff;
  EXPECT_GT(mover->getAimTurnTime(U(shooter)), 500);
}

TEST_F(MoverStepTest, LookaheadGrowsWithSpeedAboveItsFloor) {
  EXPECT_EQ(Mover::Lookahead(2.0f), 30.0f);
  EXPECT_EQ(Mover::Lookahead(10.0f), 50.0f);
  EXPECT_EQ(Mover::Lookahead(0.0f), 30.0f);
}

TEST_F(MoverStepTest, CompletesOnlyWhenEveryUnitStandsAtItsPlace) {
  const auto& soldier = Infantry();
  const int32_t a = Member(soldier, 10.0f, 10.0f), b = Member(soldier, 14.0f, 10.0f);
  const auto shape = Formation({10.0f, 10.0f, 0.0f}, {{10.0f, 10.0f}, {14.0f, 10.0f}});
  auto mover = Make(*shape);
  mover->Prepare();
  for (int32_t id : {a, b}) Record(id).finalDest = U(id).m_position;
  // Both units already stand at their targets, so the pending start of b alone keeps the squad
  // unfinished.
  mover->unitData(b).nStartDelay = cs.GetTime() + 1000;  // waits for its start
  mover->Step(cs);
  EXPECT_FALSE(mover->IsFinished());
  mover->unitData(b).nStartDelay = cs.GetTime();
  mover->Step(cs);
  EXPECT_TRUE(mover->IsFinished());
  // Being finished is not kept once reached: each step judges it anew, and one unit 1 off its
  // place is enough to undo it.
  U(a).m_position.x += 1.0f;
  mover->Step(cs);
  EXPECT_FALSE(mover->IsFinished());
}

TEST_F(MoverStepTest, AUnitAtItsPlaceFacingAwayTurnsThereUntilItFacesRight) {
  const auto& tank = Tank();
  // The position matches the place exactly and only the heading is off by a quarter turn, so the
  // turn is the only thing left to do.
  const int32_t id = Member(tank, 10.0f, 10.0f, logic::kHalfPi);
  const auto shape = Formation({10.0f, 10.0f, 0.0f}, {{10.0f, 10.0f}});
  auto mover = Make(*shape);
  mover->Prepare();
  Record(id).finalDest = {10.0f, 10.0f, 0.0f};
  mover->Step(cs);
  EXPECT_EQ(mover->unitData(id).State, Mover::kStateTurning);
  EXPECT_EQ(Record(id).movementFlags & Mover::kTurnInPlace, Mover::kTurnInPlace);
  EXPECT_EQ(Record(id).arrivalTime, -1);
  // The test sets the heading by hand; the next step has to notice it, clear the flag and finish.
  U(id).m_position.heading = 0.0f;  // it has turned
  mover->Step(cs);
  EXPECT_EQ(Record(id).movementFlags & Mover::kTurnInPlace, 0u);
  EXPECT_TRUE(mover->IsFinished());
}

TEST_F(MoverStepTest, ASquadThatCannotMoveGivesNoArrivalTime) {
  const auto& still = Infantry(0.0f);
  const int32_t id = Member(still, 0.0f, 100.0f);
  auto mover = OnStraightPath({0.0f});
  Record(id).finalDest = {1000.0f, 100.0f, 0.0f};
  mover->m_bResetShapeIndeces = true;
  // A started unit must still go on to marching at speed 0, while the arrival time stays -1 and
  // the centre stays at the path's start.
  mover->unitData(id).State = Mover::kStateStarted;
  ASSERT_EQ(mover->getSquadSpeed(), 0.0f);
  mover->Step(cs);
  EXPECT_EQ(mover->unitData(id).State, Mover::kStateMarching);
  EXPECT_EQ(Record(id).arrivalTime, -1);
  EXPECT_EQ(mover->m_center, 0.0f);
}

TEST(MoverTimes, FloatsBecomeGameTimesOnlyWhenTheyFit) {
  using logic::squad::AddTime;
  using logic::squad::TruncToInt32;
  struct Case {
    float value;
    int32_t expected;
  };
  // Fractions are cut toward zero, finite values outside the range stop at the nearest limit, and
  // only infinity and NaN give the fallback, here -7. The value 2147483648 is 2^31, the first
  // float above the largest int32, so a test with > against the limit converted to float would
  // miss it.
  const Case cases[] = {{1400.9f, 1400},  {-2.7f, -2},           {3.0e9f, 2147483647},
                        {-3.0e9f, -2147483647 - 1}, {2147483648.0f, 2147483647}, {std::numeric_limits<float>::infinity(), -7},
                        {std::numeric_limits<float>::quiet_NaN(), -7}};
  for (const Case& c : cases) EXPECT_EQ(TruncToInt32(c.value, -7), c.expected) << c.value;
  // The sum would be 2147484000, which is 353 above the limit, so it stops there instead of
  // wrapping to a negative time.
  EXPECT_EQ(AddTime(2147483000, 1000), 2147483647);
  EXPECT_EQ(AddTime(-2147483000, -1000), -2147483647 - 1);
  EXPECT_EQ(AddTime(500, -700), -200);
}

TEST_F(MoverStepTest, ItsDebugNameNamesItsDestination) {
  Mover mover;
  mover.m_ID = 4;
  EXPECT_EQ(mover.GetDebugName(), u"Mover(4)");
  // The name uses the shape's own position, cut toward zero, and not its unit point: y shows -100
  // although the point lies at 100.
  mover.setShape(Formation({1000.7f, -100.2f, 0.0f}, {{1000.0f, 100.0f}}));
  EXPECT_EQ(mover.GetDebugName(), u"Mover(4) Dst: x1000 y-100");
}

}  // namespace
